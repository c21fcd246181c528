#pragma once

#include <QWidget>

class QEventLoop;

namespace lumrask::widgets {

enum class TCloseAction { caNone, caHide };

// A window with creation, activation and close events, shown modeless or modally. Left, Top,
// Width and Height are those of the outer frame, as the centring of every window needs.
class TForm : public QWidget {
    Q_OBJECT

  public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    void setCaption(const QString& caption) { setWindowTitle(caption); }
    void setClientSize(int width, int height) { resize(width, height); }
    // A dialog frame: the caption bar has only the close button. The user may resize it.
    void setDialogFrame();
    // Keeps the window's size in the user's settings, under its object name: the size it was
    // last closed at replaces the current one now, within the screen, and hiding it keeps the
    // size it has then.
    void rememberSize();

    int Left() const { return pos().x(); }
    int Top() const { return pos().y(); }
    void setLeft(int left) { move(left, Top()); }
    void setTop(int top) { move(Left(), top); }
    int Width() const;
    int Height() const;
    // Moves the outer frame to the middle of the primary screen (see centredPosition).
    void centreOnScreen();

    void Show() { show(); }
    // Shows the form application-modal and returns when it is closed; Escape closes it, as it
    // closes a dialog.
    void ShowModal();

  protected:
    // Runs FormCreate; a derived class calls it at the end of its constructor, once its
    // controls exist. An exception in FormCreate goes to the application's report, the rest of
    // FormCreate is skipped and the form is made all the same.
    void DoCreate();

    virtual void FormCreate() {}
    virtual void FormActivate() {}
    virtual void FormClose(TCloseAction& action) { (void)action; }

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QEventLoop* modalLoop_ = nullptr;
    bool remembersSize_ = false;
};

}  // namespace lumrask::widgets
