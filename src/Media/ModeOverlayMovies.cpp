// Mode overlays over recorded movies: a still composited into a new movie,
// an animated overlay handed to the slow-motion pipeline, and the movie's
// upright size.

#include "Media/ModeOverlayCompositor.h"

#include "Media/MovieFiles.h"
#include "Media/SlowMo360Processor.h"
#include "Platform/MovieReader.h"
#include "Platform/MovieStillOverlay.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include <cmath>

// Blocks while the movie is inspected, so orientedSize, apply and applyAnimated call it from pool
// threads. A movie without video, or with an empty stored size, has no size here.
std::optional<QSizeF> ModeOverlayCompositor::orientedSizeNow(const QString& path) {
    const std::optional<MovieInfo> info = MovieReader::inspect(path);
    if (!info || !info->hasVideo || info->naturalSize.isEmpty()) return std::nullopt;
    // The stored size under the display matrix, without its translation.
    const double w = info->naturalSize.width();
    const double h = info->naturalSize.height();
    const QTransform& t = info->preferredTransform;
    // A rotation or mirror makes these sums negative, hence the absolute values. For 1920 x 1080
    // turned a quarter (m11 = 0, m12 = 1, m21 = -1, m22 = 0) the width is |-1080| = 1080 and the
    // height |1920| = 1920.
    return QSizeF(std::abs(t.m11() * w + t.m21() * h), std::abs(t.m12() * w + t.m22() * h));
}

QCoro::Task<std::optional<QSizeF>> ModeOverlayCompositor::orientedSize(QUrl url) {
    if (!url.isLocalFile()) co_return std::nullopt;
    const QString path = url.toLocalFile();
    // The lambda holds its own copy of the path, since it runs on another thread while this
    // coroutine is suspended.
    QFuture<std::optional<QSizeF>> reading = QtConcurrent::run([path] { return orientedSizeNow(path); });
    co_return co_await reading;
}

std::optional<QByteArray> ModeOverlayCompositor::pngDataRepresentation(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image) || bytes.isEmpty()) return std::nullopt;
    return bytes;
}

void ModeOverlayCompositor::apply(const QImage& still, QUrl video, Completion completion) {
    if (still.isNull()) {
        // This path answers at once on the caller's thread; the worker's answers below arrive
        // later on the GUI thread.
        if (completion) completion(std::nullopt);
        return;
    }
    QThreadPool::globalInstance()->start([still, video, completion = std::move(completion)]() mutable {
        std::optional<QUrl> result;
        const QString source = video.isLocalFile() ? video.toLocalFile() : QString();
        // The size itself is not used: reading it only shows that the source is a movie with video
        // before an export is started.
        if (!source.isEmpty() && orientedSizeNow(source)) {
            const QString output = MovieFiles::temporaryPath(QStringLiteral("overlay-"), QStringLiteral(".mp4"));
            // An empty text from the export means success. After any other text `result` stays
            // unset, and the completion is told so.
            if (MovieStillOverlay::exportMovie(source, still, output).isEmpty()) result = QUrl::fromLocalFile(output);
        }
        MovieFiles::completeOnGuiThread(std::move(completion), result);
    });
}

void ModeOverlayCompositor::applyAnimated(QString urlString, std::optional<QImage> still, QUrl video,
                                          qint64 qualityMbps, Completion completion) {
    QThreadPool::globalInstance()->start([urlString, still, video, qualityMbps,
                                          completion = std::move(completion)]() mutable {
        const std::optional<QSizeF> size = video.isLocalFile() ? orientedSizeNow(video.toLocalFile()) : std::nullopt;
        // The sides are truncated to whole pixels further down, so anything below maximumSide + 1
        // still fits: maximumSide + 0.5 becomes maximumSide. The finite check comes first and also
        // turns away NaN.
        const auto fits = [](double side) { return std::isfinite(side) && side < double(PixelBuffer::maximumSide + 1); };
        if (!size || !fits(size->width()) || !fits(size->height())) {
            MovieFiles::completeOnGuiThread(std::move(completion), std::nullopt);
            return;
        }
        std::optional<QString> imageOverlay;
        if (still) {
            // A still that cannot be encoded or written does not stop the job; the movie then gets
            // the animated overlay alone.
            if (const std::optional<QByteArray> png = pngDataRepresentation(*still)) {
                const QString path = MovieFiles::temporaryPath(QString(), QStringLiteral("-overlay-still.png"));
                QFile file(path);
                // The pipeline receives this picture as a URL, so the bytes must have left QFile's
                // own buffer; write() alone may only have filled it.
                if (file.open(QIODevice::WriteOnly) && file.write(*png) == png->size() && file.flush()) {
                    imageOverlay = QUrl::fromLocalFile(path).toString();
                } else {
                    file.remove();
                }
            }
        }
        SlowMo360Processor::Options options{
            .timelineClips = {},
            .reverseBoomerang = false,
            .introVideoURL = std::nullopt,
            .outroVideoURL = std::nullopt,
            .imageOverlayURL = imageOverlay,
            .animatedOverlayURL = urlString,
            .soundtrackURL = std::nullopt,
            .outputWidth = qint64(std::trunc(size->width())),
            .outputHeight = qint64(std::trunc(size->height())),
            .qualityMbps = qualityMbps,
            .flipHorizontally = false,
        };
        // The completion now belongs to the processor, so nothing after this call may use it.
        SlowMo360Processor::process(video, std::move(options), std::move(completion));
    });
}
