#pragma once

#include <string>

#include "widgets/form.h"

namespace lumrask {

namespace widgets {
class TMemo;
class TOpenDialog;
class TStatusBar;
class TToolBar;
class TToolButton;
}  // namespace widgets

// The main window: the toolbar of commands, the editor that holds the article and the status
// bar with the two lexicons' entry counts. Its creation loads both lexicons.
class TForm1 : public widgets::TForm {
    Q_OBJECT

  public:
    static constexpr int kClientWidth = 688;
    static constexpr int kClientHeight = 381;

    // programPath is the running program's full path: the default user lexicon and the load
    // dialog's directory are found beside it.
    explicit TForm1(std::string programPath, QWidget* parent = nullptr);
    ~TForm1() override;

    widgets::TToolBar* ToolBar1;
    widgets::TToolButton* ToolButton1;  // "全部词库"
    widgets::TToolButton* ToolButton2;  // "系统词库"
    widgets::TToolButton* ToolButton3;  // "用户词库"
    widgets::TToolButton* ToolButton4;  // "载入词库"
    widgets::TToolButton* ToolButton5;  // a separator
    widgets::TToolButton* ToolButton6;  // "换行方式", a check button
    widgets::TToolButton* ToolButton7;  // "文章下载"
    widgets::TMemo* Memo1;              // the article
    widgets::TStatusBar* StatusBar1;    // "内置N词条", "用户N词条" and two empty panels
    widgets::TOpenDialog* OpenDialog1;  // the user lexicon file to load

  public slots:
    void ToolButton1Click();  // extraction_commands.cpp: both lexicons
    void ToolButton2Click();  // extraction_commands.cpp: the system lexicon
    void ToolButton3Click();  // extraction_commands.cpp: the user lexicon
    void ToolButton4Click();  // lexicon_load.cpp
    void ToolButton6Click();  // line_wrap.cpp
    void ToolButton7Click();  // article_download.cpp

  protected:
    void FormCreate() override;                              // form_create.cpp
    void FormClose(widgets::TCloseAction& action) override;  // main_form.cpp

  private:
    // Loads a user lexicon file into iUseKeyWordsList and tells the user about lines left out.
    void loadUserLexicon(const std::string& path);

    const std::string programPath_;
};

// The one main window, set when it is made.
extern TForm1* Form1;

}  // namespace lumrask
