#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "widgets/form.h"

class QMenu;
class QMenuBar;

namespace lumrask {

namespace widgets {
class TBackgroundWork;
class TMemo;
class TOpenDialog;
class TStatusBar;
class TToolBar;
class TToolButton;
}  // namespace widgets

struct UserLexiconLoad;
class LexiconList;

// The main window: the toolbar of commands, the editor that holds the article and the status
// bar with the two lexicons' entry counts and the user lexicon's file name. Its creation loads
// both lexicons.
class TForm1 : public widgets::TForm {
    Q_OBJECT

  public:
    static constexpr int kClientWidth = 688;
    static constexpr int kClientHeight = 381;

    // programPath is the running program's full path: the default user lexicon and the load
    // dialog's directory are found beside it.
    explicit TForm1(std::string programPath, QWidget* parent = nullptr);
    ~TForm1() override;

    // article_open.cpp: opens an article file into the editor, as "打开文章", a file dropped on
    // the editor and `lumrask FILE` do.
    void OpenArticle(const std::string& path);

    widgets::TToolBar* ToolBar1;
    widgets::TToolButton* ToolButton1;  // "全部词库", F5
    widgets::TToolButton* ToolButton2;  // "系统词库", F6
    widgets::TToolButton* ToolButton3;  // "用户词库", F7
    widgets::TToolButton* ToolButton4;  // "载入词库"
    widgets::TToolButton* ToolButton5;  // a separator
    widgets::TToolButton* ToolButton6;  // "换行方式", a check button
    widgets::TToolButton* ToolButton7;  // "文章下载"
    widgets::TToolButton* ToolButton8;  // "打开文章", Ctrl+O
    // "全部文字", a check button, pressed while a web page opens with all its text rather than
    // its main content.
    widgets::TToolButton* ToolButton10;
    // "IDF表", a check button, pressed while the recommended view weighs by an IDF file chosen
    // here (a site's own, from lumrask-cli --make-idf) instead of the built-in table.
    widgets::TToolButton* ToolButton9;
    widgets::TMemo* Memo1;  // the article
    // "内置N词条", "用户N词条", the user lexicon's file name and an empty panel
    widgets::TStatusBar* StatusBar1;
    widgets::TOpenDialog* OpenDialog1;          // the user lexicon file to load
    widgets::TOpenDialog* OpenDialog2;          // the article file to open
    widgets::TBackgroundWork* BackgroundWork1;  // loads user lexicons off the window's thread
    // Under the toolbar: "文件" (the article, the recent articles, the user lexicon, quitting),
    // "编辑" (the editor's commands) and "帮助" ("关于").
    QMenuBar* MenuBar1;
    QMenu* RecentMenu;  // "最近打开的文章": the files opened last, the latest first

    // lexicon_load.cpp: adds the words (GBK) the user lexicon does not hold yet to its file, the
    // one loaded, else the default one in the per-user data folder, which start-up loads; then
    // loads that file in place of the lexicon. Returns how many were added. Lexicon hits of an
    // extraction point into the list loaded before: it goes to `replaced`, to outlive them.
    int32_t addToUserLexicon(std::span<const std::string> words,
                             std::unique_ptr<LexiconList>& replaced);

    // word_lists.cpp: the word list window, over owner, of the user stop list (the one the
    // recommended view reads) and of the user lexicon file (as addToUserLexicon finds it),
    // which is loaded again after a save, the list loaded before going to `replaced`.
    void EditStopList(QWidget* owner);
    void EditUserLexicon(QWidget* owner, std::vector<std::unique_ptr<LexiconList>>& replaced);

  public slots:
    void ToolButton1Click();  // extraction_commands.cpp: both lexicons
    void ToolButton2Click();  // extraction_commands.cpp: the system lexicon
    void ToolButton3Click();  // extraction_commands.cpp: the user lexicon
    void ToolButton4Click();  // lexicon_load.cpp
    void ToolButton6Click();  // line_wrap.cpp
    void ToolButton7Click();  // article_download.cpp
    void ToolButton8Click();  // article_open.cpp
    void ToolButton9Click();  // idf_choice.cpp
    // lexicon_load.cpp: the user lexicon loaded goes, and is no longer the one loaded last,
    // which the next start would load (the default one still is loaded then).
    void UnloadUserLexicon();
    // main_menu.cpp
    void AboutClick();

  protected:
    void FormCreate() override;                              // form_create.cpp
    void FormClose(widgets::TCloseAction& action) override;  // main_form.cpp

  private:
    // lexicon_load.cpp. Loads a user lexicon file in place of iUseKeyWordsList's content, which
    // stays as it is when the load fails.
    void loadUserLexicon(const std::string& path);
    // Puts a loaded lexicon in place and tells the user about lines left out.
    void useUserLexicon(LexiconList&& list, const UserLexiconLoad& load, const std::string& path);
    // The user lexicon file loaded, else the default one in the per-user data folder.
    std::string userLexiconFile() const;
    // Loads that file again in place of the lexicon; the list loaded before goes to `replaced`.
    void reloadUserLexicon(const std::string& path, std::unique_ptr<LexiconList>& replaced);
    // Restores what the user's settings remember of the window and its editor.
    void restoreRemembered();
    // main_menu.cpp
    void createMenuBar();
    void fillRecentMenu();

    const std::string programPath_;
    std::string userLexiconPath_;  // the user lexicon file loaded, if any
};

// The one main window, set when it is made.
extern TForm1* Form1;

}  // namespace lumrask
