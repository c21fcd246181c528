#pragma once

#include <QFrame>
#include <QList>

class QLabel;

namespace lumrask::widgets {

// A status bar along the bottom edge with a row of fixed-width text panels.
class TStatusBar : public QFrame {
    Q_OBJECT

  public:
    static constexpr int kHeight = 19;

    TStatusBar(QWidget* parent, int panelCount, int panelWidth);

    int PanelCount() const { return static_cast<int>(panels_.size()); }
    QString PanelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    // The tooltip of a panel, for a text longer than the panel shows.
    QString PanelHint(int panel) const;
    void setPanelHint(int panel, const QString& hint);
    // Where a panel stands in the status bar, for tools that look at the drawn window.
    QRect PanelRect(int panel) const;

  private:
    QList<QLabel*> panels_;
};

}  // namespace lumrask::widgets
