#include <QUrl>

#include "app/link_text.h"
#include "app/main_form.h"
#include "widgets/desktop.h"

namespace lumrask {

// Decodes anew on every click; whether the desktop opens the page is not reported.
void TForm1::ToolButton7Click() {
    const std::string address = DecodeLinkText(kArticleLinkText);
    if (!isWebAddress(address)) return;
    widgets::OpenAddress(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

}  // namespace lumrask
