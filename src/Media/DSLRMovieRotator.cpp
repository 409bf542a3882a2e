/*
 * Gives a movie a new display matrix on a pool thread, leaving the source file as it is. After the
 * angle check, the worker reads the movie's properties, computes the matrix from them, remuxes the
 * tracks into a temporary file and then writes the matrix into that file, so the remux has to come
 * first. Each step that fails leads back to the url that was passed in.
 */
#include "Media/DSLRMovieRotator.h"

#include "Core/DebugLog.h"
#include "Media/MovieFiles.h"
#include "Platform/MovieReader.h"
#include "Platform/MovieRemuxer.h"
#include "Platform/MovieTrackHeader.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include <cmath>
#include <numbers>

QCoro::Task<QUrl> DSLRMovieRotator::rotated(QUrl url, qint64 degrees) {
    if (degrees != 90 && degrees != 180 && degrees != 270) co_return url;
    // Awaitables live in named variables here: GCC 12 mishandles temporaries
    // of a co_await's full-expression (the result came back stale, the heap
    // corrupted).
    QFuture<QUrl> rotation = QtConcurrent::run([url, degrees] { return rotatedNow(url, degrees); });
    const QUrl result = co_await rotation;
    co_return result;
}

QTransform DSLRMovieRotator::displayTransform(const QTransform& preferredTransform, const QSizeF& naturalSize,
                                              qint64 degrees) {
    // Negated because y points down in Qt, where a positive angle would turn clockwise. At 90
    // degrees the point (1, 0) goes to (0, -1), which is up on the screen.
    const double angle = -double(degrees) * std::numbers::pi / 180;
    const QTransform rotation(std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0);
    // QTransform multiplies row vectors, so the left factor acts first: the track's own matrix,
    // then the turn.
    const QTransform turned = preferredTransform * rotation;
    const QRectF box = turned.mapRect(QRectF(QPointF(0, 0), naturalSize));
    // For an untransformed 1920×1080 track turned by 90 degrees, the box starts at (0, -1920) and
    // is 1080×1920. Moving it by (0, 1920) brings it back to the origin.
    return turned * QTransform::fromTranslate(-box.left(), -box.top());
}

QUrl DSLRMovieRotator::rotatedNow(const QUrl& url, qint64 degrees) {
    // A url that is not a local file leaves the path empty, which skips the inspection and returns
    // the url below.
    const QString source = url.isLocalFile() ? url.toLocalFile() : QString();
    const std::optional<MovieInfo> info = source.isEmpty() ? std::nullopt : MovieReader::inspect(source);
    if (!info || !info->hasVideo || info->durationNs <= 0) return url;

    const QTransform transform = displayTransform(info->preferredTransform, QSizeF(info->naturalSize), degrees);
    const QString copy = MovieFiles::temporaryPath(QStringLiteral("dslr-rotated-"), QStringLiteral(".mov"));
    QString problem = MovieRemuxer::remux(source, copy);
    if (problem.isEmpty() && !MovieTrackHeader::setVideoMatrix(copy, transform))
        problem = QStringLiteral("The rotated movie's display matrix cannot be written.");
    if (!problem.isEmpty()) {
        // The remux may have succeeded before the matrix failed, so the copy is removed in both
        // cases.
        QFile::remove(copy);
        DebugLog::log(QStringLiteral("DEBUG: DSLR movie rotation failed (") + problem +
                      QStringLiteral("), using the clip as recorded"));
        return url;
    }
    DebugLog::log(QStringLiteral("DEBUG: DSLR movie rotated by %1 degrees").arg(degrees));
    return QUrl::fromLocalFile(copy);
}
