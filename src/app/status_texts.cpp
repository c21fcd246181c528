/*
 * Builds the Chinese texts that the desktop program shows, each from its arguments alone; counts
 * are inserted in plain decimal digits.
 */
#include "app/status_texts.h"

#include "platform/version.h"

namespace lumrask {

QString sysKeyCountText(int32_t count) {
    return QStringLiteral("内置") + QString::number(count) + QStringLiteral("词条");
}

QString useKeyCountText(int32_t count) {
    return QStringLiteral("用户") + QString::number(count) + QStringLiteral("词条");
}

QString leftOutLinesText(const UserLexiconLoad& load) {
    // Each arg() call fills the lowest-numbered marker left, so the count must come before the
    // line number.
    return QStringLiteral("用户词库中有%1行含有GBK无法表示的字符，没有载入（第一处在第%2行）。")
        .arg(load.leftOut)
        .arg(load.firstLeftOutLine);
}

QString mainWindowCaption(const QString& articleName) {
    const QString program =
        QLatin1String(kProductName) + QLatin1Char(' ') + QLatin1String(kVersionText);
    // Without an article the caption is the program's name and version alone, with no leading
    // dash.
    return articleName.isEmpty() ? program : articleName + QStringLiteral(" - ") + program;
}

QString replacedCharactersText(size_t replaced) {
    return QStringLiteral("文章中有%1个字符GBK无法表示，已换成“?”。").arg(replaced);
}

QString loadingLexiconText(const QString& fileName) {
    return QStringLiteral("正在载入用户词库 %1……").arg(fileName);
}

QString noBrowserText() {
    return QStringLiteral("桌面没有打开网页的浏览器。请把下面的网址复制到浏览器中打开：");
}

}  // namespace lumrask
