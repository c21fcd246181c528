/*
 * Shows the words of one file in a searchable list where the user adds, deletes and saves them.
 * Edits go to the string list model, which the view shows through a filter proxy, so rows must be
 * mapped between the two. Saving compares the model with saved_, the GBK words last read or
 * written, and hands just the differences to the file. LoadFile and a successful save bring the
 * two back in step and clear the modified flag, which decides whether closing asks first.
 */
#include "results/word_list_form.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "base/error.h"
#include "lexicon/lexicon_list.h"
#include "lexicon/user_lexicon_file.h"
#include "results/word_list_changes.h"
#include "text/qt_strings.h"
#include "widgets/application.h"
#include "widgets/desktop.h"
#include "widgets/status_bar.h"

namespace lumrask {

namespace {
constexpr int kFontPixels = 12;
constexpr int kMargin = 4;
constexpr int kStatusPanels = 2;
constexpr int kStatusPanelWidth = TWordListForm::kClientWidth / 2;  // two side by side
}  // namespace

TWordListForm::TWordListForm(QWidget* owner, const QString& caption, std::string path)
    : TForm(owner), path_(std::move(path)), caption_(caption) {
    setObjectName(QStringLiteral("WordListForm"));
    // In a window title Qt replaces [*] with its modified mark while setWindowModified is on, and
    // with nothing otherwise. Both arguments go in with one call, so a percent sign in the caption
    // is not taken for a placeholder.
    setCaption(QStringLiteral("%1 — %2[*]")
                   .arg(caption, QFileInfo(QString::fromStdString(path_)).fileName()));
    setFont(widgets::SongFont(kFontPixels));
    setClientSize(kClientWidth, kClientHeight);
    setDialogFrame();

    Label1 = new QLabel(QDir::toNativeSeparators(QString::fromStdString(path_)), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Without this, a path holding markup characters could be rendered as rich text.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("搜索（Ctrl+F，Esc清除）"));
    Edit1->setClearButtonEnabled(true);
    Edit1->installEventFilter(this);
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, Edit1, [this] {
        Edit1->setFocus();
        Edit1->selectAll();
    });
    addAction(find);

    words_ = new QStringListModel(this);
    shown_ = new QSortFilterProxyModel(this);
    shown_->setSourceModel(words_);
    // The search ignores case, but the duplicate test in Button1Click does not: "abc" and "ABC"
    // are found together and can both be listed.
    shown_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    ListBox1 = new QListView(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setModel(shown_);
    ListBox1->setUniformItemSizes(true);  // no measuring of a hundred thousand rows
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With no editing in place, new words come in through Button1Click alone, which tests that GBK
    // can hold them.
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->installEventFilter(this);

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setPlaceholderText(QStringLiteral("要加入的词"));
    Button1 = new QPushButton(QStringLiteral("加入"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("删除"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setToolTip(QStringLiteral("从表中删除选中的词（Delete）"));
    Button3 = new QPushButton(QStringLiteral("保存"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setToolTip(QStringLiteral("把改动写进文件，编码和换行方式照旧"));
    Button4 = new QPushButton(QStringLiteral("关闭"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    // In a dialog, Enter would also click an auto-default button; with this off, Enter in Edit2
    // just adds the word through returnPressed.
    for (QPushButton* button : {Button1, Button2, Button3, Button4}) button->setAutoDefault(false);
    StatusBar1 = new widgets::TStatusBar(this, kStatusPanels, kStatusPanelWidth);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // The panels' width must not dictate how narrow the window can be.
    StatusBar1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kMargin, 0, 0);
    layout->setSpacing(kMargin);
    auto* top = new QVBoxLayout;
    top->setContentsMargins(kMargin, 0, kMargin, 0);
    top->setSpacing(kMargin);
    top->addWidget(Label1);
    top->addWidget(Edit1);
    top->addWidget(ListBox1, 1);
    auto* adding = new QHBoxLayout;
    adding->addWidget(Edit2, 1);
    adding->addWidget(Button1);
    adding->addWidget(Button2);
    top->addLayout(adding);
    auto* closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(Button3);
    closing->addWidget(Button4);
    top->addLayout(closing);
    layout->addLayout(top, 1);
    layout->addWidget(StatusBar1);
    rememberSize();

    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        shown_->setFilterFixedString(text);
        // Comes after the filter is set, because it counts the rows the proxy lets through.
        showCount();
    });
    connect(Edit2, &QLineEdit::returnPressed, this, &TWordListForm::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &TWordListForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TWordListForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TWordListForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &QWidget::close);
    // Needs Button3 to exist, as it also disables saving until the first change.
    setModified(false);
    DoCreate();
}

TWordListForm::~TWordListForm() = default;

// Replaces the model and saved_ together, dropping unsaved edits. An exception from the read
// leaves before either is touched, so the old list stays.
void TWordListForm::LoadFile() {
    LexiconList list = LexiconList::unindexed();
    UserLexiconLoad load;
    // Anything of that name is read, so that a folder in the way is named at once.
    std::error_code none;
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and is read. With nothing at that path, no read is tried and the list stays empty.
    if (std::filesystem::exists(std::filesystem::symlink_status(path_, none)))
        load = withReasonShown([&] { return loadUserLexiconFile(list, path_); });
    saved_.clear();
    QStringList words;
    for (int32_t i = 0; i < list.count(); ++i) {
        // Skipped for both lists at once, so a blank entry never looks like a removed word when
        // saving.
        if (list.entry(i).empty()) continue;
        saved_.emplace_back(list.entry(i));
        words.append(decodeGbk(list.entry(i)));
    }
    words_->setStringList(words);
    setModified(false);
    showCount();
    tell(load.leftOut == 0
             ? QString()
             : QStringLiteral("%1行GBK无法表示，不列出，保存时保留").arg(load.leftOut));
}

QStringList TWordListForm::Words() const { return words_->stringList(); }

bool TWordListForm::Modified() const { return modified_; }

// Keeps the flag, the title's mark and the save button in step; change modified_ only through
// here.
void TWordListForm::setModified(bool modified) {
    modified_ = modified;
    setWindowModified(modified);
    Button3->setEnabled(modified);
}

// The second panel is cut at the window's edge: its hint holds all of it.
void TWordListForm::tell(const QString& text) {
    StatusBar1->setPanelText(1, text);
    StatusBar1->setPanelHint(1, text);
}

// Call it after each change to the model or the filter. With 120 words of which 3 match, it shows
// "找到3个词，共120个"; without a filter, "120个词".
void TWordListForm::showCount() {
    const int all = words_->rowCount();
    StatusBar1->setPanelText(
        0, Edit1->text().isEmpty()
               ? QStringLiteral("%1个词").arg(all)
               : QStringLiteral("找到%1个词，共%2个").arg(shown_->rowCount()).arg(all));
}

// A word is one line of the file: it holds no line break, and only what GBK can hold, as the
// lists are matched in GBK.
void TWordListForm::Button1Click() {
    const QString word = Edit2->text().trimmed();
    if (word.isEmpty()) return;
    bool lossy = false;
    // Only the lossy flag matters here; the encoded bytes are dropped, as the model holds QStrings
    // and saving encodes them again.
    encodeGbk(word, &lossy);
    if (lossy) {
        tell(QStringLiteral("“%1”有GBK无法表示的字，未加入").arg(word));
        return;
    }
    // Searches the whole model, so a word the filter hides is still recognised as a duplicate.
    int row = static_cast<int>(words_->stringList().indexOf(word));
    if (row >= 0) {
        tell(QStringLiteral("已有“%1”").arg(word));
    } else {
        row = words_->rowCount();
        // The new row is blank until setData fills it, and the proxy then filters it by its text.
        words_->insertRows(row, 1);
        words_->setData(words_->index(row), word);
        setModified(true);
        tell(QStringLiteral("加入“%1”").arg(word));
    }
    Edit2->clear();
    showCount();
    // A word that does not match the filter has no row in the proxy and maps to an invalid index:
    // it is added, but cannot be selected or scrolled to.
    const QModelIndex shown = shown_->mapFromSource(words_->index(row));
    if (shown.isValid()) {
        ListBox1->setCurrentIndex(shown);
        ListBox1->scrollTo(shown);
    }
}

// The rows go from the bottom up, runs of neighbours at once.
void TWordListForm::Button2Click() {
    // All selected rows are mapped to model rows before the first removal, since each removal
    // shifts the rows after it.
    std::vector<int> rows;
    for (const QModelIndex& index : ListBox1->selectionModel()->selectedIndexes())
        rows.push_back(shown_->mapToSource(index).row());
    if (rows.empty()) return;
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // Rows 7, 6, 5, 2 become two calls: three rows from 5, then one from 2. Going downwards keeps
    // the smaller numbers valid.
    for (size_t i = 0; i < rows.size();) {
        size_t j = i + 1;
        while (j < rows.size() && rows[j] == rows[j - 1] - 1) ++j;
        words_->removeRows(rows[j - 1], static_cast<int>(j - i));
        i = j;
    }
    setModified(true);
    tell(QStringLiteral("删除%1个词").arg(rows.size()));
    showCount();
}

// If the file cannot be changed, the exception leaves before saved_ and the flag are updated, so
// the same changes can be saved again. FormClose relies on this.
void TWordListForm::Button3Click() {
    std::vector<std::string> now;
    for (const QString& word : words_->stringList()) now.push_back(encodeGbk(word));
    // With a, b saved and b, c held now, c is added and a removed. Lines that were never listed
    // are not in saved_, so they cannot turn up as removed.
    const WordListChanges changes = wordListChanges(saved_, now);
    const WordListChange change =
        withReasonShown([&] { return changeWordListFile(path_, changes.added, changes.removed); });
    saved_ = std::move(now);
    setModified(false);
    tell(QStringLiteral("已保存：加入%1，删除%2").arg(change.added).arg(change.removed));
    // Adding a word and deleting it again sets the modified flag but leaves no difference, and
    // then OnSaved is not called.
    if (change.added + change.removed > 0 && OnSaved) OnSaved();
}

// Changes not saved are not lost without asking.
void TWordListForm::FormClose(widgets::TCloseAction& action) {
    // Leaving action as it is lets the window close; Discard does the same by matching neither
    // branch below.
    if (!modified_) return;
    const auto answer = QMessageBox::question(
        this, caption_, QStringLiteral("保存对%1的改动吗？").arg(caption_),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel) {
        action = widgets::TCloseAction::caNone;
    } else if (answer == QMessageBox::Save) {
        // Caught here so that a failed save can stop the close as well as be reported.
        try {
            Button3Click();
        } catch (...) {
            action = widgets::TCloseAction::caNone;  // the changes stay, to be saved elsewhere
            widgets::HandleException(std::current_exception());
        }
    }
}

// Delete removes words only while the list has the focus, so in the edits it still deletes text.
// Escape is consumed while there is search text to clear; with the search empty it passes on to
// TForm.
bool TWordListForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == ListBox1 && key->key() == Qt::Key_Delete &&
            key->modifiers() == Qt::NoModifier) {
            Button2Click();
            return true;
        }
        if (watched == Edit1 && key->matches(QKeySequence::Cancel) && !Edit1->text().isEmpty()) {
            Edit1->clear();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

}  // namespace lumrask
