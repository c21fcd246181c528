// "IDF表": choosing the IDF table the recommended view weighs by, and going back to the
// built-in one.
#include <QFileInfo>

#include "app/main_form.h"
#include "app/user_settings.h"
#include "keywords/idf_table.h"
#include "results/recommended_view.h"
#include "widgets/open_dialog.h"
#include "widgets/tool_bar.h"

namespace lumrask {

// Pressed, the button drops the chosen table; otherwise it asks for one. A file that cannot be
// read as a table is not chosen: the error goes to the report, and the choice stays as it was.
void TForm1::ToolButton9Click() {
    // The button has toggled already; it is set again to the choice in force.
    ToolButton9->setChecked(!chosenIdfFile().isEmpty());
    if (!chosenIdfFile().isEmpty()) {
        chooseIdfFile({});
        ToolButton9->setChecked(false);
        return;
    }
    OpenDialog1->Filter = QStringLiteral("IDF表|*.txt|所有文件|*");
    OpenDialog1->InitialDir = UserSettings().lexiconFolder();
    OpenDialog1->FileName.clear();
    if (!OpenDialog1->Execute(this)) return;
    const QString path = QFileInfo(OpenDialog1->FileName).absoluteFilePath();
    IdfTable::loadFile(path.toStdString());
    chooseIdfFile(path);
    ToolButton9->setChecked(true);
}

}  // namespace lumrask
