#pragma once

#include <string>
#include <vector>

#include "results/keyword_lists.h"
#include "widgets/form.h"

class QComboBox;
class QSpinBox;

namespace lumrask {

namespace widgets {
class TMemo;
class TToolBar;
class TToolButton;
}  // namespace widgets

// The keyword list window: the results grid's keywords as text to copy, one a line on the
// left, run together with commas on the right; all of them, or the first 10, 20 or 50, as
// tags are pasted. After those buttons: the first N for any N, the separator of the right-hand
// list, and a button that copies that list.
class TForm3 : public widgets::TForm {
    Q_OBJECT

  public:
    static constexpr int kClientWidth = 424;
    static constexpr int kClientHeight = 446;

    explicit TForm3(QWidget* owner);
    ~TForm3() override;

    // The keywords (GBK) the lists are made of, in order; the lists show all of them.
    void setKeywords(std::vector<std::string> keywords);

    widgets::TToolBar* ToolBar1;
    widgets::TToolButton* ToolButton1;  // "全部", a check button, pressed at first
    widgets::TToolButton* ToolButton2;  // "前10", a check button
    widgets::TToolButton* ToolButton3;  // "前20", a check button
    widgets::TToolButton* ToolButton4;  // "前50", a check button
    QSpinBox* SpinBox1;                 // "前N": the first N, once a number is chosen
    QComboBox* ComboBox1;               // the right-hand list's separator, kListSeparators
    widgets::TToolButton* ToolButton5;  // "复制": the right-hand list to the clipboard
    widgets::TMemo* Memo1;
    widgets::TMemo* Memo2;

  protected:
    void FormCreate() override;

  private:
    // Fills both lists with the first `limit` keywords (0: all) and presses that button alone
    // (none for the number box's).
    void showKeywords(size_t limit, widgets::TToolButton* button);
    // The lists again, with the separator chosen now.
    void showSeparator();

    std::vector<std::string> keywords_;
    size_t limit_ = 0;
    widgets::TToolButton* limitButton_ = nullptr;
};

}  // namespace lumrask
