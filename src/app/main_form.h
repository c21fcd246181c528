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
    widgets::TToolButton* ToolButton1;
    widgets::TToolButton* ToolButton2;
    widgets::TToolButton* ToolButton3;
    widgets::TToolButton* ToolButton4;
    widgets::TToolButton* ToolButton5;
    widgets::TToolButton* ToolButton6;
    widgets::TToolButton* ToolButton7;
    widgets::TMemo* Memo1;
    widgets::TStatusBar* StatusBar1;
    widgets::TOpenDialog* OpenDialog1;

  public slots:
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton4Click();
    void ToolButton6Click();
    void ToolButton7Click();

  protected:
    void FormCreate() override;
    void FormClose(widgets::TCloseAction& action) override;

  private:
    // Loads a user lexicon file into iUseKeyWordsList and tells the user about lines left out.
    void loadUserLexicon(const std::string& path);

    const std::string programPath_;
};

// The one main window, set when it is made.
extern TForm1* Form1;

}  // namespace lumrask
