#include "results/keyword_list_form.h"

#include "widgets/desktop.h"
#include "widgets/memo.h"

namespace lumrask {

namespace {
constexpr int kFontPixels = 12;
constexpr int kMemoWidth = 200;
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
    Memo1->setGeometry(8, 8, kMemoWidth, kMemoHeight);
    Memo2 = new widgets::TMemo(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setGeometry(216, 8, kMemoWidth, kMemoHeight);

    DoCreate();
}

TForm3::~TForm3() = default;

void TForm3::FormCreate() { centreOnScreen(); }

}  // namespace lumrask
