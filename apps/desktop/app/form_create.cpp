#include "app/main_form.h"
#include "app/status_texts.h"
#include "app/user_settings.h"
#include "base/error.h"
#include "lexicon/lexicon_store.h"
#include "lexicon/system_lexicon.h"
#include "lexicon/user_lexicon_path.h"
#include "platform/embedded_resource.h"
#include "platform/file_system.h"
#include "platform/user_data_folder.h"
#include "widgets/desktop.h"
#include "widgets/memo.h"
#include "widgets/status_bar.h"

namespace lumrask {

// Runs before the window is first shown. The steps keep this order: an error stops the rest,
// so a default user lexicon that cannot be read leaves both counts and panels unset.
void TForm1::FormCreate() {
    widgets::ActivateSkin();

    centreOnScreen();

    const auto note = findResource("f2", "txt");
    Memo1->setTextBytes({reinterpret_cast<const char*>(note.data()), note.size()});

    iSysKeyWordsList = std::make_unique<LexiconList>();
    iUseKeyWordsList = std::make_unique<LexiconList>();
    loadSystemLexicon(*iSysKeyWordsList);

    // Without a default user lexicon beside the program, the one loaded last, then the user's own.
    iUseKeyDir = defaultUserLexiconPath(programPath_);
    const std::string lastLoaded = UserSettings().lastUserLexicon().toStdString();
    const std::string userLexicon =
        startupUserLexiconPath(iUseKeyDir, lastLoaded, userDataFolder(),
                               [](const std::string& p) { return fileExists(p); });
    try {
        if (!userLexicon.empty()) loadUserLexicon(userLexicon);
    } catch (const Error& error) {
        // Remembered before such files were refused: said once, not at every start.
        if (error.kind() == ErrorKind::NotALexicon && userLexicon == lastLoaded) {
            UserSettings().setLastUserLexicon(QString());
        }
        throw;
    }

    iSysKeyCount = iSysKeyWordsList->count();
    iUseKeyCount = iUseKeyWordsList->count();
    StatusBar1->setPanelText(0, sysKeyCountText(iSysKeyCount));
    StatusBar1->setPanelText(1, useKeyCountText(iUseKeyCount));
}

}  // namespace lumrask
