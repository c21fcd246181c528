#include <QStringList>
#include <filesystem>

#include "app/main_form.h"
#include "app/status_texts.h"
#include "lexicon/lexicon_store.h"
#include "lexicon/user_lexicon_file.h"
#include "lexicon/user_lexicon_path.h"
#include "platform/file_system.h"
#include "widgets/message_box.h"
#include "widgets/open_dialog.h"
#include "widgets/status_bar.h"

namespace lumrask {

void TForm1::loadUserLexicon(const std::string& path) {
    const UserLexiconLoad load = loadUserLexiconFile(*iUseKeyWordsList, path);
    QStringList notices;
    if (const QString reading = readingNoticeText(load.reading); !reading.isEmpty()) {
        notices << reading;
    }
    if (load.leftOut > 0) notices << leftOutLinesText(load);
    if (notices.isEmpty()) return;
    widgets::MessageBox(notices.join(QLatin1Char('\n')), widgets::TMessageIcon::Information);
}

// A failed load leaves the user lexicon empty, while iUseKeyCount and panel 1 keep the last
// successful load's count until a load succeeds.
void TForm1::ToolButton4Click() {
    if (!iUseKeyWordsList) return;  // a damaged program stopped start-up before the lists

    OpenDialog1->Filter = QStringLiteral("用户词库文件 .KeyWords|*.KeyWords");
    OpenDialog1->InitialDir = QString::fromStdString(
        directoryOf(std::filesystem::absolute(std::filesystem::path(programPath_)).string()));
    OpenDialog1->FileName.clear();
    if (!OpenDialog1->Execute(this)) return;
    const std::string fileName = OpenDialog1->FileName.toStdString();

    iUseKeyWordsList->clear();
    loadUserLexicon(fileName);
    iUseKeyCount = iUseKeyWordsList->count();
    StatusBar1->setPanelText(1, useKeyCountText(iUseKeyCount));
}

}  // namespace lumrask
