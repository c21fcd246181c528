/*
 * Lays buttons and other controls of one height out in a row. The bar's constructor gives the
 * layout a stretch, and each later add goes in just before it, which keeps the widgets packed to
 * the left in the order of the calls.
 */
#include "widgets/tool_bar.h"

#include <QHBoxLayout>

namespace lumrask::widgets {

TToolButton::TToolButton(QWidget* parent, TToolButtonStyle style, const QString& caption, int width)
    : QToolButton(parent), style_(style) {
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAutoRaise(true);
    // A separator ignores the caption and width passed in, and returns before it could be made
    // checkable.
    if (style == TToolButtonStyle::tbsSeparator) {
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(TToolBar::kSeparatorWidth, TToolBar::kButtonHeight);
        setEnabled(false);
        return;
    }
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(width, TToolBar::kButtonHeight);
    setText(caption);
    setCheckable(style == TToolButtonStyle::tbsCheck);
}

void TToolButton::setHint(const QString& hint, const QKeySequence& shortcut) {
    // An empty shortcut clears an earlier one; a later setText would replace it with the text's
    // mnemonic, if any.
    setShortcut(shortcut);
    setToolTip(shortcut.isEmpty()
                   ? hint
                   : hint + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText) +
                         QLatin1Char(')'));
}

TToolBar::TToolBar(QWidget* parent, int buttonWidth)
    : QWidget(parent), layout_(new QHBoxLayout(this)), buttonWidth_(buttonWidth) {
    layout_->setContentsMargins(0, kMargin, 0, kMargin);
    layout_->setSpacing(0);
    layout_->addStretch();
    // 20 + 2 * 2 = 24 pixels.
    setFixedHeight(kButtonHeight + 2 * kMargin);
}

TToolButton* TToolBar::addButton(const QString& name, TToolButtonStyle style,
                                 const QString& caption) {
    auto* button = new TToolButton(this, style, caption, buttonWidth_);
    button->setObjectName(name);
    layout_->insertWidget(layout_->count() - 1, button);  // before the stretch
    return button;
}

void TToolBar::addControl(QWidget* control) {
    control->setParent(this);
    control->setFixedHeight(kButtonHeight);
    // With two widgets in, count() is 3 and the stretch is at 2.
    layout_->insertWidget(layout_->count() - 1, control);
}

}  // namespace lumrask::widgets
