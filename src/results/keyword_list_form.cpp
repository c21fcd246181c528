#include "results/keyword_list_form.h"

#include <QHBoxLayout>

#include "widgets/desktop.h"
#include "widgets/memo.h"

namespace lumrask {

namespace {
constexpr int kFontPixels = 12;
constexpr int kMargin = 8;
constexpr int kMemoHeight = 433;
}  // namespace

TForm3::TForm3(QWidget* owner) : TForm(owner) {
    setObjectName(QStringLiteral("Form3"));
    setCaption(QStringLiteral("关键词列表"));
    setFont(widgets::SongFont(kFontPixels));
    setClientSize(kClientWidth, kClientHeight);
    setDialogFrame();

    Memo1 = new widgets::TMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo2 = new widgets::TMemo(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));

    // At the designed size the two boxes stand at (8, 8) and (216, 8), 200 x 433 each; the
    // window's growth goes to them in halves.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kClientHeight - kMargin - kMemoHeight);
    layout->setSpacing(kMargin);
    layout->addWidget(Memo1);
    layout->addWidget(Memo2);
    rememberSize();
    layout->activate();

    DoCreate();
}

TForm3::~TForm3() = default;

void TForm3::FormCreate() { centreOnScreen(); }

}  // namespace lumrask
