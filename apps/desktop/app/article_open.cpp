#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include "app/article_file.h"
#include "app/main_form.h"
#include "app/status_texts.h"
#include "app/user_settings.h"
#include "pipeline/article_source.h"
#include "text/matched_article.h"
#include "widgets/application.h"
#include "widgets/memo.h"
#include "widgets/message_box.h"
#include "widgets/open_dialog.h"
#include "widgets/status_bar.h"
#include "widgets/tool_bar.h"

namespace lumrask {

namespace {

// The status panel that says what was read of the article file.
constexpr int kArticlePanel = 3;

// "文章文件" first: the files there are readers of; then text files alone, then all.
QString articleFilter() {
    QStringList patterns{QStringLiteral("*.txt")};
    for (const ArticleReader& reader : articleReaders()) {
        for (const std::string_view extension : reader.extensions) {
            patterns << QLatin1Char('*') + QString::fromLatin1(extension.data(), extension.size());
        }
    }
    return QStringLiteral("文章文件|") + patterns.join(QLatin1Char(';')) +
           QStringLiteral("|文本文件|*.txt|所有文件|*");
}

}  // namespace

// The editor's text is the file's, every character kept, or the text its reader took out of
// it; a failure leaves the editor, the caption and the status bar as they were.
void TForm1::OpenArticle(const std::string& path) {
    const bool allText = ToolButton10->Down();
    const ArticleFileText read = readArticleFile(path, kMaxArticleFileBytes, allText);
    const QString& article = read.text;
    Memo1->setText(article);
    const QFileInfo file(QString::fromStdString(path));
    setCaption(mainWindowCaption(file.fileName()));
    StatusBar1->setPanelText(kArticlePanel, articleReadText(*read.reader, allText, article));
    UserSettings settings;
    settings.setArticleFolder(file.absolutePath());
    settings.addRecentArticle(file.absoluteFilePath());
    const size_t leftOut = matchedArticle(article).leftOut;
    if (leftOut == 0) return;
    widgets::MessageBox(leftOutCharactersText(leftOut), widgets::TMessageIcon::Information);
}

// The dialog opens where it was last left, else in the user's documents.
void TForm1::ToolButton8Click() {
    OpenDialog2->Filter = articleFilter();
    QString folder = UserSettings().articleFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    OpenDialog2->InitialDir = folder;
    OpenDialog2->FileName.clear();
    if (!OpenDialog2->Execute(this)) return;
    OpenArticle(OpenDialog2->FileName.toStdString());
}

}  // namespace lumrask
