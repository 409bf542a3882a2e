/*
 * Stateless helpers that sort a background address into video or not and put opening hours into
 * words.
 */
#include "ClosedScreenMedia.h"

#include "Core/WebURL.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace ClosedScreenMedia {

std::optional<QUrl> mediaURL(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    return webURL(*text);
}

bool isVideo(const QUrl& url) {
    const QString path = url.path();
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // A last dot before the last slash belongs to a folder name: in "/v1.mp4/clip" the dot is at 3
    // and the slash at 7, so it is no video.
    if (dot < 0 || dot < slash) return false;
    const QString extension = path.mid(dot + 1).toLower();
    return extension == QLatin1String("mp4") || extension == QLatin1String("mov") || extension == QLatin1String("m4v");
}

QString hoursTime(const QDateTime& time, const QLocale& locale) {
    return locale.toString(time.toLocalTime().time(), QStringLiteral("h:mm Ap"));
}

QString hoursRange(const QDateTime& start, qint64 minutes, const QLocale& locale) {
    // Clamped before the multiplication, so held * 60 stays within 3,162,240,000 seconds and
    // cannot overflow.
    const qint64 held = std::clamp(minutes, -maxHoursMinutes, maxHoursMinutes);
    const QDateTime end = start.addSecs(held * 60);
    //: The operating hours: start time, a space, an en dash, a space, end time.
    return QCoreApplication::translate("ClosedScreenMedia", "%1 \u2013 %2")
        .arg(hoursTime(start, locale), hoursTime(end, locale));
}

}  // namespace ClosedScreenMedia
