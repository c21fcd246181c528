/*
 * Keeps the desktop program's remembered choices in one QSettings object, each under its own fixed
 * key. Getters and setters go straight to that object with no cached copy, and a key never written
 * reads as an empty value or false. The recent-article list is read, reordered by
 * withRecentArticle and written back whole.
 */
#include "app/user_settings.h"

namespace lumrask {

namespace {
const QString kMainWindow = QStringLiteral("MainWindow/placement");
const QString kLineWrapOff = QStringLiteral("Editor/lineWrapOff");
const QString kLexiconFolder = QStringLiteral("Folders/lexicon");
const QString kArticleFolder = QStringLiteral("Folders/article");
const QString kLastUserLexicon = QStringLiteral("UserLexicon/lastLoaded");
const QString kRecentArticles = QStringLiteral("Articles/recent");
}  // namespace

QByteArray UserSettings::mainWindowPlacement() const {
    return settings_.value(kMainWindow).toByteArray();
}

void UserSettings::setMainWindowPlacement(const QByteArray& placement) {
    settings_.setValue(kMainWindow, placement);
}

bool UserSettings::lineWrapOff() const { return settings_.value(kLineWrapOff, false).toBool(); }

void UserSettings::setLineWrapOff(bool off) { settings_.setValue(kLineWrapOff, off); }

QString UserSettings::lexiconFolder() const { return settings_.value(kLexiconFolder).toString(); }

void UserSettings::setLexiconFolder(const QString& folder) {
    settings_.setValue(kLexiconFolder, folder);
}

QString UserSettings::articleFolder() const { return settings_.value(kArticleFolder).toString(); }

void UserSettings::setArticleFolder(const QString& folder) {
    settings_.setValue(kArticleFolder, folder);
}

QString UserSettings::lastUserLexicon() const {
    return settings_.value(kLastUserLexicon).toString();
}

void UserSettings::setLastUserLexicon(const QString& path) {
    settings_.setValue(kLastUserLexicon, path);
}

// Cut on reading too, so a longer list in the settings file still gives kMaxRecentArticles entries
// at most.
QStringList UserSettings::recentArticles() const {
    return settings_.value(kRecentArticles).toStringList().mid(0, kMaxRecentArticles);
}

void UserSettings::addRecentArticle(const QString& path) {
    settings_.setValue(kRecentArticles, withRecentArticle(recentArticles(), path));
}

// With 8 entries, a new path makes 9 and the last is dropped; a path already listed only moves to
// the front. Paths are compared as exact strings.
QStringList withRecentArticle(QStringList recent, const QString& path) {
    recent.removeAll(path);
    recent.prepend(path);
    return recent.mid(0, kMaxRecentArticles);
}

}  // namespace lumrask
