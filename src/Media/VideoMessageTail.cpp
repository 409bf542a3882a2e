#include "Media/VideoMessageTail.h"

#include "Core/DebugLog.h"
#include "Media/MovieFiles.h"
#include "Platform/MovieStillOverlay.h"

#include <QElapsedTimer>
#include <QThreadPool>

#include <algorithm>
#include <limits>

void VideoMessageTail::run(QUrl sourceURL, Options options, Completion completion) {
    QThreadPool::globalInstance()->start([sourceURL, options, completion]() mutable {
        MovieFiles::completeOnGuiThread(std::move(completion), runNow(sourceURL, options));
    });
}

std::optional<QUrl> VideoMessageTail::runNow(const QUrl& sourceURL, const Options& options) {
    if (!sourceURL.isLocalFile()) return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    const qint64 megabits = std::max<qint64>(options.qualityMbps, 1);
    const qint64 bitRate = megabits > std::numeric_limits<qint64>::max() / 1'000'000
                               ? std::numeric_limits<qint64>::max()
                               : megabits * 1'000'000;
    const QString output = MovieFiles::temporaryPath(QString(), QStringLiteral("-video-final.mp4"));
    const QString problem = MovieStillOverlay::exportFramed(
        sourceURL.toLocalFile(), options.still, output,
        {.outputSize = options.outputSize, .bitRate = bitRate, .flipHorizontally = options.flipHorizontally});
    if (!problem.isEmpty()) {
        DebugLog::log(QStringLiteral("DEBUG: video message one pass FAILED after %1 ms: %2")
                          .arg(clock.elapsed())
                          .arg(problem));
        return std::nullopt;
    }
    DebugLog::log(
        QStringLiteral("DEBUG: video message one pass (decode, frame, overlay, encode, sound copy) took %1 ms")
            .arg(clock.elapsed()));
    return QUrl::fromLocalFile(output);
}
