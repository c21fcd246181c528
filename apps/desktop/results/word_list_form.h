#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "widgets/form.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSortFilterProxyModel;
class QStringListModel;

namespace lumrask {

namespace widgets {
class TStatusBar;
}

// A word list file in a window: the user stop list or the user lexicon, one word a line. The
// user searches it, adds words and removes them, and saves: the file then loses the lines of
// the words removed and gains the words added (changeWordListFile), in its own encoding and
// line ends, replaced whole or not at all. The list is a model under a view, filtered in the
// model, so that a list of a hundred thousand words stays quick.
class TWordListForm : public widgets::TForm {
    Q_OBJECT

  public:
    static constexpr int kClientWidth = 320;
    static constexpr int kClientHeight = 446;

    // caption names the list ("停用词表", "用户词库"); path is its file, which need not exist.
    TWordListForm(QWidget* owner, const QString& caption, std::string path);
    ~TWordListForm() override;

    // Reads the file into the list; a file that is not there is an empty list. Fails as
    // loadUserLexiconFile does, the reason in the message.
    void LoadFile();

    // After a save that changed the file, for what loaded the file to load it again.
    std::function<void()> OnSaved;

    QLabel* Label1;    // the file's path
    QLineEdit* Edit1;  // the search: the words holding its text (letters of any case)
    QListView* ListBox1;
    QLineEdit* Edit2;      // the word to add; Enter adds it
    QPushButton* Button1;  // "加入"
    QPushButton* Button2;  // "删除": the words selected; the Delete key in the list too
    QPushButton* Button3;  // "保存"
    QPushButton* Button4;  // "关闭"
    // "N个词" (of those the search shows, when it is on) and what the last action did
    widgets::TStatusBar* StatusBar1;

    // The words as the list holds them now, unsaved changes included.
    QStringList Words() const;
    bool Modified() const;

  public slots:
    void Button1Click();
    void Button2Click();
    // Writes the changes into the file; an error goes to the report and leaves the file and
    // the list's changes as they were.
    void Button3Click();

  protected:
    void FormClose(widgets::TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showCount();
    void tell(const QString& text);  // what the last action did
    void setModified(bool modified);

    const std::string path_;
    const QString caption_;
    QStringListModel* words_;
    QSortFilterProxyModel* shown_;
    std::vector<std::string> saved_;  // the words (GBK) the file held when read or saved
    bool modified_ = false;
};

}  // namespace lumrask
