#include "app/main_form.h"
#include "app/user_settings.h"
#include "widgets/memo.h"

namespace lumrask {

// Reads only the editor's setting, not the check button: the button toggles on each click and
// starts released, so it stands pressed exactly while wrapping is off. The choice is remembered
// for the next start.
void TForm1::ToolButton6Click() {
    using widgets::TScrollStyle;
    Memo1->setScrollBars(Memo1->ScrollBars() == TScrollStyle::ssVertical
                             ? TScrollStyle::ssBoth
                             : TScrollStyle::ssVertical);
    UserSettings().setLineWrapOff(Memo1->ScrollBars() == TScrollStyle::ssBoth);
}

}  // namespace lumrask
