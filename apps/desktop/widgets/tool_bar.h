#pragma once

#include <QToolButton>
#include <QWidget>

class QHBoxLayout;

namespace lumrask::widgets {

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsSeparator };

// A toolbar button of fixed size that shows its caption only. A check button toggles between
// pressed and released on each click; a separator is an empty gap. Buttons take the focus from
// the keyboard (Tab) only, so that a click leaves it where the user works.
class TToolButton : public QToolButton {
    Q_OBJECT

  public:
    TToolButton(QWidget* parent, TToolButtonStyle style, const QString& caption, int width);

    TToolButtonStyle Style() const { return style_; }
    bool Down() const { return isChecked(); }

    // What the button does, as its tooltip says it; with a shortcut, the tooltip names its key.
    void setHint(const QString& hint, const QKeySequence& shortcut = {});

  private:
    TToolButtonStyle style_;
};

// A toolbar along the top edge, as high as its buttons and its two margins.
class TToolBar : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kButtonWidth = 55;
    static constexpr int kButtonHeight = 20;
    static constexpr int kSeparatorWidth = 8;
    static constexpr int kMargin = 2;

    // Every button of a toolbar has the same width; windows differ in it.
    explicit TToolBar(QWidget* parent, int buttonWidth = kButtonWidth);

    // Adds a button at the right end, named for lookup by name.
    TToolButton* addButton(const QString& name, TToolButtonStyle style,
                           const QString& caption = {});
    // Adds another control at the right end, as high as the buttons.
    void addControl(QWidget* control);

  private:
    QHBoxLayout* layout_;
    int buttonWidth_;
};

}  // namespace lumrask::widgets
