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
    // A dialog frame: the client size stays as it is now, and the caption bar has only the
    // close button.
    void setDialogFrame();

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
};

}  // namespace lumrask::widgets
