#pragma once

#include <QFont>
#include <QUrl>

namespace lumrask::widgets {

// Size of the primary display in pixels.
int ScreenWidth();
int ScreenHeight();

// Opens an address with the program the desktop has for it; false when the desktop refused.
bool OpenAddress(const QUrl& address);
// Opens a file with the program the desktop has for its type; false when none would.
bool OpenFile(const QString& path);

// The Song face of the GB2312 character set that every window uses, at a character height in
// pixels. Windows calls it "宋体"; here it is AR PL SungtiL GB, and WenQuanYi Micro Hei for
// the characters of GBK beyond GB2312.
QFont SongFont(int pixelHeight);

// The program's one look: the same style on every desktop.
void ActivateSkin();

}  // namespace lumrask::widgets
