// The results window's undo: in-place edits of either grid, and "不再推荐".
#include <QUndoCommand>
#include <QUndoStack>
#include <utility>

#include "results/results_form.h"
#include "text/qt_strings.h"
#include "widgets/status_bar.h"

namespace lumrask {

namespace {
constexpr int kNoticePanel = 1;
}  // namespace

// A cell is found again by the row it was written at, whatever the order shown now; the edit is
// in the grid already when the command is pushed.
class TForm2::CellEdit : public QUndoCommand {
  public:
    CellEdit(TForm2& form, widgets::TStringGrid& grid, int col, int storedRow, QString before,
             QString after)
        : QUndoCommand(QStringLiteral("修改“%1”").arg(before)),
          form_(form),
          grid_(grid),
          col_(col),
          storedRow_(storedRow),
          before_(std::move(before)),
          after_(std::move(after)) {}

    void undo() override { write(before_, QStringLiteral("撤销")); }
    void redo() override {
        if (std::exchange(pushed_, false)) return;
        write(after_, QStringLiteral("重做"));
    }

  private:
    void write(const QString& text, const QString& done) {
        const int row = grid_.ShownRow(storedRow_);
        grid_.setCellText(col_, row, text);
        grid_.setSelection({col_, row, col_, row});
        form_.fitColumns(grid_);
        form_.setUndoNotice(done + QStringLiteral("了") + this->text());
    }

    TForm2& form_;
    widgets::TStringGrid& grid_;
    int col_;
    int storedRow_;
    QString before_;
    QString after_;
    bool pushed_ = true;
};

// Undone, the words leave the stop list and the rows come back where they were; done again,
// they go in and out as the first time. A stop list that fails leaves the command where it was.
class TForm2::NotRecommend : public QUndoCommand {
  public:
    NotRecommend(TForm2& form, NotRecommended taken)
        : QUndoCommand(QStringLiteral("不再推荐%1关键词").arg(taken.words.size())),
          form_(form),
          taken_(std::move(taken)) {}

    void undo() override {
        form_.recommendAgain(taken_);
        form_.setUndoNotice(QStringLiteral("撤销了") + text());
    }
    void redo() override {
        if (std::exchange(pushed_, false)) return;
        std::vector<int> storedRows;
        for (const widgets::TStringGrid::TRow& row : taken_.rows) storedRows.push_back(row.stored);
        taken_ = form_.notRecommend(std::move(storedRows), taken_.words);
        form_.setUndoNotice(QStringLiteral("重做了") + text());
    }

  private:
    TForm2& form_;
    NotRecommended taken_;
    bool pushed_ = true;
};

void TForm2::pushCellEdit(widgets::TStringGrid& grid, int col, int storedRow, const QString& before,
                          const QString& after) {
    UndoStack->push(new CellEdit(*this, grid, col, storedRow, before, after));
}

void TForm2::pushNotRecommend(NotRecommended taken) {
    UndoStack->push(new NotRecommend(*this, std::move(taken)));
}

void TForm2::setUndoNotice(const QString& text) {
    StatusBar1->setPanelText(kNoticePanel, text);
    StatusBar1->setPanelHint(kNoticePanel, text);
}

}  // namespace lumrask
