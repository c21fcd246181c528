#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/article_file.h"
#include "app/main_form.h"
#include "app/status_texts.h"
#include "app/user_settings.h"
#include "text/matched_article.h"
#include "widgets/application.h"
#include "widgets/memo.h"
#include "widgets/message_box.h"
#include "widgets/open_dialog.h"

namespace lumrask {

// The editor's text is the file's, every character kept; a failure leaves the editor and the
// caption as they were.
void TForm1::OpenArticle(const std::string& path) {
    const QString article = readArticleFile(path, kMaxArticleFileBytes);
    Memo1->setText(article);
    const QFileInfo file(QString::fromStdString(path));
    setCaption(mainWindowCaption(file.fileName()));
    UserSettings settings;
    settings.setArticleFolder(file.absolutePath());
    settings.addRecentArticle(file.absoluteFilePath());
    const size_t leftOut = matchedArticle(article).leftOut;
    if (leftOut == 0) return;
    widgets::MessageBox(leftOutCharactersText(leftOut), widgets::TMessageIcon::Information);
}

// The dialog opens where it was last left, else in the user's documents.
void TForm1::ToolButton8Click() {
    OpenDialog2->Filter = QStringLiteral("文本文件|*.txt|所有文件|*");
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
