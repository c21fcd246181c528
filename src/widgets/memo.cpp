/*
 * Shows GBK text in a Qt editor, which works on Unicode with LF line ends, and converts on the way
 * in and out.
 */
#include "widgets/memo.h"

#include "text/gbk.h"
#include "text/text_decoding.h"

namespace lumrask::widgets {

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) { setScrollBars(TScrollStyle::ssVertical); }

void TMemo::setScrollBars(TScrollStyle style) {
    scrollBars_ = style;
    const bool wrap = style == TScrollStyle::ssVertical;
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

void TMemo::setTextBytes(std::string_view gbk) {
    QString text = decodeGbk(gbk);
    // Pairs go first: if lone CRs were replaced before them, "a\r\nb" would become "a\n\nb" and
    // gain an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(text);
}

std::string TMemo::TextBytes() const { return articleToGbk(toPlainText()); }

}  // namespace lumrask::widgets
