#pragma once

#include <QPlainTextEdit>
#include <string>
#include <string_view>

namespace lumrask::widgets {

// ssVertical: a vertical scroll bar, and long lines wrap at the right edge. ssBoth: both scroll
// bars, and long lines do not wrap.
enum class TScrollStyle { ssVertical, ssBoth };

// A multi-line, editable plain text editor. Its text goes in and out as GBK bytes with CR LF
// line ends, the form the lexicons and the matcher work on.
class TMemo : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit TMemo(QWidget* parent);

    TScrollStyle ScrollBars() const { return scrollBars_; }
    void setScrollBars(TScrollStyle style);

    // Replaces the whole text; CR LF, a lone CR and a lone LF each end a line.
    void setTextBytes(std::string_view gbk);
    std::string TextBytes() const;

  private:
    TScrollStyle scrollBars_ = TScrollStyle::ssVertical;
};

}  // namespace lumrask::widgets
