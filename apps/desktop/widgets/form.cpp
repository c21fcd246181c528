#include "widgets/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

#include "widgets/application.h"
#include "widgets/desktop.h"
#include "widgets/settings.h"
#include "widgets/window_placement.h"

namespace lumrask::widgets {

namespace {
// The window manager's frame is known only once a window has been shown; until then the frame
// of a sizeable window with a caption is assumed, so that centring at creation sees the outer
// size the window will have.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 34;
}  // namespace

TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window) {}

TForm::~TForm() = default;

void TForm::setDialogFrame() {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
}

void TForm::rememberSize() {
    remembersSize_ = true;
    const QSize stored = StoredWindowSize(objectName());
    if (!stored.isValid()) return;
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    resize(stored.boundedTo(screen).expandedTo(minimumSizeHint()));
}

int TForm::Width() const {
    return testAttribute(Qt::WA_WState_Created) && isVisible() ? frameGeometry().width()
                                                               : width() + kFrameWidth;
}

int TForm::Height() const {
    return testAttribute(Qt::WA_WState_Created) && isVisible() ? frameGeometry().height()
                                                               : height() + kFrameHeight;
}

void TForm::centreOnScreen() {
    const WindowPosition position =
        centredPosition(ScreenWidth(), ScreenHeight(), Width(), Height());
    move(position.left, position.top);
}

// Once closed, the activation goes back to the window the modal one was opened from, which
// the window manager does not always do by itself.
void TForm::ShowModal() {
    const QPointer<QWidget> opener = QApplication::activeWindow();
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec();
    modalLoop_ = nullptr;
    if (opener && opener->isVisible()) opener->activateWindow();
}

void TForm::DoCreate() {
    try {
        FormCreate();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TForm::closeEvent(QCloseEvent* event) {
    TCloseAction action = TCloseAction::caHide;
    FormClose(action);
    if (action == TCloseAction::caNone) {
        event->ignore();
    } else {
        event->accept();
    }
}

// Escape reaches the form when the control with the focus has no use for it; an in-place
// editor takes the first Escape itself.
void TForm::keyPressEvent(QKeyEvent* event) {
    if (modalLoop_ && event->matches(QKeySequence::Cancel)) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    QWidget::changeEvent(event);
}

void TForm::hideEvent(QHideEvent* event) {
    if (remembersSize_) StoreWindowSize(objectName(), size());
    if (modalLoop_) modalLoop_->quit();
    QWidget::hideEvent(event);
}

}  // namespace lumrask::widgets
