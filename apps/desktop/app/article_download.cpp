#include <QUrl>

#include "app/link_text.h"
#include "app/main_form.h"
#include "app/status_texts.h"
#include "widgets/application.h"
#include "widgets/desktop.h"
#include "widgets/message_box.h"

namespace lumrask {

// Decodes anew on every click. When the desktop has no browser to open the page, the user is
// given the address to copy.
void TForm1::ToolButton7Click() {
    const std::string address = DecodeLinkText(kArticleLinkText);
    if (!isWebAddress(address)) return;
    const QString text = QString::fromStdString(address);
    if (widgets::OpenAddress(QUrl(text, QUrl::StrictMode))) return;
    widgets::MessageBox(noBrowserText(), widgets::TMessageIcon::Warning, text);
}

}  // namespace lumrask
