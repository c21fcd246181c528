#include "app/status_texts.h"

namespace lumrask {

QString sysKeyCountText(int32_t count) {
    return QStringLiteral("内置") + QString::number(count) + QStringLiteral("词条");
}

QString useKeyCountText(int32_t count) {
    return QStringLiteral("用户") + QString::number(count) + QStringLiteral("词条");
}

QString leftOutLinesText(const UserLexiconLoad& load) {
    return QStringLiteral("用户词库中有%1行含有GBK无法表示的字符，没有载入（第一处在第%2行）。")
        .arg(load.leftOut)
        .arg(load.firstLeftOutLine);
}

}  // namespace lumrask
