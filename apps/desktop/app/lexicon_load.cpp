#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <span>
#include <utility>

#include "app/dialog_folders.h"
#include "app/main_form.h"
#include "app/status_texts.h"
#include "app/user_settings.h"
#include "base/error.h"
#include "lexicon/lexicon_store.h"
#include "lexicon/user_lexicon_file.h"
#include "lexicon/user_lexicon_path.h"
#include "platform/file_system.h"
#include "platform/user_data_folder.h"
#include "widgets/application.h"
#include "widgets/background_work.h"
#include "widgets/message_box.h"
#include "widgets/open_dialog.h"
#include "widgets/status_bar.h"

namespace lumrask {

namespace {

struct LoadedLexicon {
    LexiconList list;
    UserLexiconLoad load;
};

// The per-user data folder is made when the dialog is to open there.
QString lexiconDialogStart(const std::string& programPath) {
    const DialogFolderChoice choice{
        .lastFolder = UserSettings().lexiconFolder().toStdString(),
        .programFolder =
            directoryOf(std::filesystem::absolute(std::filesystem::path(programPath)).string()),
        .userDataFolder = userDataFolder(),
    };
    const std::string folder = lexiconDialogFolder(
        choice, [](const std::string& p) { return QFileInfo(QString::fromStdString(p)).isDir(); },
        [](const std::string& p) { return QFileInfo(QString::fromStdString(p)).isWritable(); });
    if (folder == choice.userDataFolder) QDir().mkpath(QString::fromStdString(folder));
    return QString::fromStdString(folder);
}

}  // namespace

void TForm1::loadUserLexicon(const std::string& path) {
    LexiconList list;
    const UserLexiconLoad load = loadUserLexiconFile(list, path);
    useUserLexicon(std::move(list), load, path);
}

void TForm1::useUserLexicon(LexiconList&& list, const UserLexiconLoad& load,
                            const std::string& path) {
    *iUseKeyWordsList = std::move(list);
    userLexiconPath_ = path;
    iUseKeyCount = iUseKeyWordsList->count();
    StatusBar1->setPanelText(1, useKeyCountText(iUseKeyCount));
    const QString file = QString::fromStdString(path);
    StatusBar1->setPanelText(2, QFileInfo(file).fileName());
    StatusBar1->setPanelHint(2, QDir::toNativeSeparators(file));
    QStringList notices;
    if (const QString reading = readingNoticeText(load.reading); !reading.isEmpty()) {
        notices << reading;
    }
    if (load.leftOut > 0) notices << leftOutLinesText(load);
    if (notices.isEmpty()) return;
    widgets::MessageBox(notices.join(QLatin1Char('\n')), widgets::TMessageIcon::Information);
}

std::string TForm1::userLexiconFile() const {
    if (!userLexiconPath_.empty()) return userLexiconPath_;
    return (std::filesystem::path(userDataFolder()) /
            std::filesystem::path(defaultUserLexiconPath(programPath_)).filename())
        .string();
}

void TForm1::reloadUserLexicon(const std::string& path, std::unique_ptr<LexiconList>& replaced) {
    LexiconList list;
    const UserLexiconLoad load = withReasonShown([&] { return loadUserLexiconFile(list, path); });
    replaced = std::exchange(iUseKeyWordsList, std::make_unique<LexiconList>());
    useUserLexicon(std::move(list), load, path);
}

int32_t TForm1::addToUserLexicon(std::span<const std::string> words,
                                 std::unique_ptr<LexiconList>& replaced) {
    const std::string path = userLexiconFile();
    const int32_t added = withReasonShown([&] { return addToUserLexiconFile(path, words); });
    reloadUserLexicon(path, replaced);
    return added;
}

// The lexicon hits of a results window point into the list: the window is modal, so none is
// open when the menu is used.
void TForm1::UnloadUserLexicon() {
    if (!iUseKeyWordsList) return;
    *iUseKeyWordsList = LexiconList();
    userLexiconPath_.clear();
    iUseKeyCount = 0;
    StatusBar1->setPanelText(1, useKeyCountText(iUseKeyCount));
    StatusBar1->setPanelText(2, QString());
    StatusBar1->setPanelHint(2, QString());
    UserSettings().setLastUserLexicon(QString());
}

// The file is loaded into a list of its own, off the window's thread: a load that fails or is
// cancelled leaves the current lexicon, its count and its panels as they are.
void TForm1::ToolButton4Click() {
    if (!iUseKeyWordsList) return;  // a damaged program stopped start-up before the lists

    OpenDialog1->Filter = QStringLiteral("用户词库文件 .KeyWords|*.KeyWords|所有文件|*");
    OpenDialog1->InitialDir = lexiconDialogStart(programPath_);
    OpenDialog1->FileName.clear();
    if (!OpenDialog1->Execute(this)) return;
    const std::string fileName = OpenDialog1->FileName.toStdString();
    UserSettings settings;
    settings.setLexiconFolder(QFileInfo(OpenDialog1->FileName).absolutePath());

    const auto loaded = std::make_shared<LoadedLexicon>();
    const bool finished = BackgroundWork1->Run(
        this, loadingLexiconText(QFileInfo(OpenDialog1->FileName).fileName()),
        [loaded, fileName] { loaded->load = loadUserLexiconFile(loaded->list, fileName); });
    if (!finished) return;
    useUserLexicon(std::move(loaded->list), loaded->load, fileName);
    settings.setLastUserLexicon(OpenDialog1->FileName);
}

}  // namespace lumrask
