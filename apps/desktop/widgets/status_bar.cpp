/*
 * Builds a row of sunken labels in the constructor, then reads and writes their texts and tooltips
 * by panel index, counted from 0. The labels are children of the bar, which frees them.
 */
#include "widgets/status_bar.h"

#include <QHBoxLayout>
#include <QLabel>

namespace lumrask::widgets {

TStatusBar::TStatusBar(QWidget* parent, int panelCount, int panelWidth) : QFrame(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < panelCount; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setFixedWidth(panelWidth);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setIndent(2);
        // Without this QLabel would guess the format, and a text that looks like markup would lose
        // its tags.
        panel->setTextFormat(Qt::PlainText);
        layout->addWidget(panel);
        panels_.append(panel);
    }
    // The stretch takes the spare width, which keeps the panels together at the left.
    layout->addStretch();
    setFixedHeight(kHeight);
}

QString TStatusBar::PanelText(int panel) const { return panels_.at(panel)->text(); }

void TStatusBar::setPanelText(int panel, const QString& text) { panels_.at(panel)->setText(text); }

QString TStatusBar::PanelHint(int panel) const { return panels_.at(panel)->toolTip(); }

void TStatusBar::setPanelHint(int panel, const QString& hint) {
    panels_.at(panel)->setToolTip(hint);
}

QRect TStatusBar::PanelRect(int panel) const { return panels_.at(panel)->geometry(); }

}  // namespace lumrask::widgets
