#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>

namespace lumrask::widgets {

// ssVertical: a vertical scroll bar, and long lines wrap at the right edge. ssBoth: both scroll
// bars, and long lines do not wrap.
enum class TScrollStyle { ssVertical, ssBoth };

// A multi-line, editable plain text editor. Its text is the user's and keeps every character;
// it goes out as GBK bytes with CR LF line ends, the form the lexicons and the matcher work on.
class TMemo : public QPlainTextEdit {
    Q_OBJECT

  public:
    // Called with the local files dropped on the editor, in place of inserting their names, once
    // the drop has ended.
    using TDropFilesEvent = std::function<void(const QStringList& paths)>;

    explicit TMemo(QWidget* parent);

    TScrollStyle ScrollBars() const { return scrollBars_; }
    void setScrollBars(TScrollStyle style);

    // Without tabs (the default), Tab and Shift+Tab move the focus on to the window's next or
    // previous control instead of typing a tab.
    bool WantTabs() const { return !tabChangesFocus(); }
    void setWantTabs(bool want) { setTabChangesFocus(!want); }

    // Replaces the whole text; CR LF, a lone CR and a lone LF each end a line.
    void setText(QString text);
    void setTextBytes(std::string_view gbk);  // the same, from GBK bytes
    // The text as the matcher takes it (see matchedArticle).
    std::string TextBytes() const;

    TDropFilesEvent OnDropFiles;

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    TScrollStyle scrollBars_ = TScrollStyle::ssVertical;
};

// The local files of a drag, in order; empty when it carries none.
QStringList droppedFiles(const QMimeData* data);

}  // namespace lumrask::widgets
