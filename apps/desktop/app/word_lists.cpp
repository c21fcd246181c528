// The word list windows of the user stop list and the user lexicon, from the main window's
// menu and the results window's.
#include <memory>
#include <vector>

#include "app/main_form.h"
#include "lexicon/lexicon_store.h"
#include "platform/file_system.h"
#include "results/recommended_view.h"
#include "results/word_list_form.h"

namespace lumrask {

void TForm1::EditStopList(QWidget* owner) {
    TWordListForm form(owner, QStringLiteral("停用词表"), userStopListPath(folderOf(programPath_)));
    form.LoadFile();
    form.ShowModal();
}

// The next extraction matches the words saved; a results window open meanwhile keeps the hits
// of the list it was made with, which `replaced` keeps alive.
void TForm1::EditUserLexicon(QWidget* owner, std::vector<std::unique_ptr<LexiconList>>& replaced) {
    if (!iUseKeyWordsList) return;  // a damaged program stopped start-up before the lists
    const std::string path = userLexiconFile();
    TWordListForm form(owner, QStringLiteral("用户词库"), path);
    form.OnSaved = [this, &path, &replaced] {
        std::unique_ptr<LexiconList> old;
        reloadUserLexicon(path, old);
        replaced.push_back(std::move(old));
    };
    form.LoadFile();
    form.ShowModal();
}

}  // namespace lumrask
