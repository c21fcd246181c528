#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace lumrask {

// What the desktop program remembers between runs, in the user's settings: Qt's standard place
// for the application's names (~/.config/Lumrask/Lumrask.conf). Nothing is remembered until
// the user has done it once; an empty value means the program's own default.
class UserSettings {
  public:
    UserSettings() = default;

    // The main window's size and place, as QWidget::saveGeometry gives them.
    QByteArray mainWindowPlacement() const;
    void setMainWindowPlacement(const QByteArray& placement);

    // Whether the editor's line wrapping is switched off ("换行方式" pressed).
    bool lineWrapOff() const;
    void setLineWrapOff(bool off);

    // The folders the load dialog ("载入词库") and the open dialog ("打开文章") were last left in.
    QString lexiconFolder() const;
    void setLexiconFolder(const QString& folder);
    QString articleFolder() const;
    void setArticleFolder(const QString& folder);

    // The user lexicon file loaded last with "载入词库".
    QString lastUserLexicon() const;
    void setLastUserLexicon(const QString& path);

    // The article files opened last, the latest first, kMaxRecentArticles at most.
    QStringList recentArticles() const;
    void addRecentArticle(const QString& path);

  private:
    QSettings settings_;
};

inline constexpr int kMaxRecentArticles = 8;

// The recent list with path put first: taken out of where it was, the oldest dropped past
// kMaxRecentArticles.
QStringList withRecentArticle(QStringList recent, const QString& path);

}  // namespace lumrask
