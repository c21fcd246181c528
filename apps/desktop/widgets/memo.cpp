#include "widgets/memo.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "text/matched_article.h"
#include "text/qt_strings.h"

namespace lumrask::widgets {

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setScrollBars(TScrollStyle::ssVertical);
    setWantTabs(false);
}

void TMemo::setScrollBars(TScrollStyle style) {
    scrollBars_ = style;
    const bool wrap = style == TScrollStyle::ssVertical;
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

void TMemo::setText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(text);
}

void TMemo::setTextBytes(std::string_view gbk) { setText(decodeGbk(gbk)); }

std::string TMemo::TextBytes() const { return matchedArticle(toPlainText()).gbk; }

QStringList droppedFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) files.append(url.toLocalFile());
    }
    return files;
}

// Files are taken only by a handler; text, or files without one, drop as the editor has it.
void TMemo::dragEnterEvent(QDragEnterEvent* event) {
    if (OnDropFiles && !droppedFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void TMemo::dragMoveEvent(QDragMoveEvent* event) {
    if (OnDropFiles && !droppedFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

// The handler runs once the drop is over: a message it shows must not hold up the program the
// files were dragged from, which waits for the drop to end.
void TMemo::dropEvent(QDropEvent* event) {
    const QStringList files = droppedFiles(event->mimeData());
    if (OnDropFiles && !files.isEmpty()) {
        event->acceptProposedAction();
        QMetaObject::invokeMethod(
            this, [this, files] { OnDropFiles(files); }, Qt::QueuedConnection);
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

}  // namespace lumrask::widgets
