/*
 * Lets a test handle a results window that opens modally. A handler is queued before the click
 * that opens the window; once the window shows, the handler copies its grid and both status panels
 * into a plain struct and closes it. The test then compares the struct after the window has gone.
 */
#pragma once

#include <QStringList>
#include <functional>

#include "gui_test_support.h"
#include "results/results_form.h"
#include "widgets/status_bar.h"
#include "widgets/string_grid.h"
#include "widgets/tool_bar.h"

namespace lumrask::test {

// What a results window held when it was shown: each data row as "number|keyword|count".
struct ResultsSeen {
    // Stays false when no results window came, so check it before the other fields.
    bool shown = false;
    int rowCount = 0;
    QStringList rows;
    QString panel0;
    QString panel1;
};

inline widgets::TStringGrid* gridOf(QWidget* form) {
    return form->findChild<widgets::TStringGrid*>(QStringLiteral("StringGrid1"));
}

inline QStringList gridRows(const widgets::TStringGrid& grid) {
    QStringList rows;
    // Row 0 holds the headings, so a grid with RowCount 1 gives an empty list.
    for (int row = 1; row < grid.RowCount(); ++row) {
        rows.append(grid.CellText(0, row) + '|' + grid.CellText(1, row) + '|' +
                    grid.CellText(2, row));
    }
    return rows;
}

// Answers the next results window: records it, runs `also` on it while it is shown, closes it.
inline void answerResults(ResultsSeen* seen, std::function<void(TForm2*)> also = {}) {
    // `seen` is kept as a pointer and must outlive the modal window; `also` is copied.
    answerNextModal([seen, also](QWidget* modal) {
        auto* results = qobject_cast<TForm2*>(modal);
        if (!results) {
            // Another kind of window is closed too, or the click that opened it would not return.
            modal->close();
            return;
        }
        const auto* status = results->findChild<widgets::TStatusBar*>(QStringLiteral("StatusBar1"));
        seen->shown = true;
        seen->rowCount = gridOf(results)->RowCount();
        seen->rows = gridRows(*gridOf(results));
        seen->panel0 = status->PanelText(0);
        seen->panel1 = status->PanelText(1);
        // Runs after the recording, so what it edits is not in `seen`.
        if (also) also(results);
        results->close();
    });
}

inline void clickButton(QWidget* window, const char* name) {
    QTest::mouseClick(window->findChild<widgets::TToolButton*>(QString::fromLatin1(name)),
                      Qt::LeftButton);
}

}  // namespace lumrask::test
