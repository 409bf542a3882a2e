/*
 * Supplies the movie code with temporary paths, media extensions and delivery of results on the
 * GUI thread, keeping no state from one call to the next.
 */
#include "Media/MovieFiles.h"

#include "Core/AppPaths.h"
#include "Core/UuidText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace MovieFiles {

QString temporaryPath(const QString& prefix, const QString& suffix) {
    // Only the name is made; no file is created or reserved.
    return QDir(AppPaths::temporary()).filePath(prefix + uuidText(QUuid::createUuid()) + suffix);
}

QString assetExtension(const QUrl& url) {
    static const QStringList known{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                   QStringLiteral("webm"), QStringLiteral("mkv"), QStringLiteral("m4a"),
                                   QStringLiteral("mp3"), QStringLiteral("aac"), QStringLiteral("wav"),
                                   QStringLiteral("caf")};
    // The path excludes the query, so "/a/Clip.MOV?x=1" gives "mov".
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    return known.contains(extension) ? extension : QStringLiteral("mp4");
}

void completeOnGuiThread(std::function<void(std::optional<QUrl>)> completion, std::optional<QUrl> result) {
    if (!completion) return;
    // Queued even when called on the GUI thread, so the completion never runs inside this call; it
    // waits for the event loop.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [completion = std::move(completion), result] { completion(result); },
        Qt::QueuedConnection);
}

}  // namespace MovieFiles
