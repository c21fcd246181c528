#pragma once

#include "widgets/form.h"

namespace lumrask {

namespace widgets {
class TMemo;
}

// The keyword list window: the results grid's keywords as text to copy, one a line on the
// left, run together with commas on the right.
class TForm3 : public widgets::TForm {
    Q_OBJECT

  public:
    static constexpr int kClientWidth = 424;
    static constexpr int kClientHeight = 446;

    explicit TForm3(QWidget* owner);
    ~TForm3() override;

    widgets::TMemo* Memo1;
    widgets::TMemo* Memo2;

  protected:
    void FormCreate() override;
};

}  // namespace lumrask
