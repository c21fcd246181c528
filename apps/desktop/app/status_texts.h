#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

#include "lexicon/user_lexicon_file.h"

namespace lumrask {

struct ArticleReader;

// The main window's status panels: "内置N词条" for the system lexicon, "用户N词条" for the user
// lexicon, the count in plain decimal digits.
QString sysKeyCountText(int32_t count);
QString useKeyCountText(int32_t count);

// What the user is told after loading a user lexicon whose lines GBK could not all hold.
QString leftOutLinesText(const UserLexiconLoad& load);

// What the user is told about how a user lexicon was read, one line for each thing worth
// knowing (a byte order guessed, bytes the encoding does not allow, a zero byte that ends it);
// empty when there is nothing.
QString readingNoticeText(const TextReading& reading);

// The main window's caption: the program's name and version, after the opened article's file
// name when there is one.
QString mainWindowCaption(const QString& articleName = {});

// What the user is told after opening an article with characters GBK cannot hold: they stay
// in the editor as they are, left out of the count only.
QString leftOutCharactersText(size_t leftOut);

// The status bar's note of what was read of a structured article file: its kind, for a web page
// whether its main content ("正文") or all its text ("全部文字"), and its characters other
// than spaces, in groups of three digits: "HTML，正文 12,345 字". Empty for a text file, which
// is read as it is.
QString articleReadText(const ArticleReader& reader, bool allText, QStringView text);

// The progress window's text while a user lexicon file loads.
QString loadingLexiconText(const QString& fileName);

// "关于": the program's name and version, and the built-in lexicon's sources with their
// licences.
QString aboutText();

// What the user is told when the desktop opened no browser for the article-download page.
QString noBrowserText();

}  // namespace lumrask
