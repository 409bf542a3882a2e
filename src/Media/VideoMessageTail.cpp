#include "Media/VideoMessageTail.h"

#include "Core/DebugLog.h"
#include "Media/MovieFiles.h"
#include "Media/MovieDownload.h"
#include "Media/SlowMo360Processor.h"
#include "Platform/MovieReader.h"
#include "Platform/MovieStillOverlay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThreadPool>

#include <algorithm>
#include <limits>

void VideoMessageTail::run(QUrl sourceURL, Options options, Completion completion) {
    QThreadPool::globalInstance()->start([sourceURL, options, completion]() mutable {
        std::optional<QUrl> made = runNow(sourceURL, options);
        for (const QString& clip : {options.introFile, options.outroFile})
            if (!clip.isEmpty()) QFile::remove(clip);
        MovieFiles::completeOnGuiThread(std::move(completion), std::move(made));
    });
}

std::optional<QUrl> VideoMessageTail::runNow(const QUrl& sourceURL, const Options& options) {
    if (!sourceURL.isLocalFile()) return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    for (const QString& clip : {options.introFile, options.outroFile}) {
        if (clip.isEmpty()) continue;
        const std::optional<MovieInfo> info = MovieReader::inspect(clip);
        if (!info || !info->hasVideo || info->hasAudio) {
            DebugLog::log(QStringLiteral("DEBUG: video message one pass refused: an intro or outro clip is "
                                         "unreadable or has sound"));
            return std::nullopt;
        }
    }
    const qint64 megabits = std::max<qint64>(options.qualityMbps, 1);
    const qint64 bitRate = megabits > std::numeric_limits<qint64>::max() / 1'000'000
                               ? std::numeric_limits<qint64>::max()
                               : megabits * 1'000'000;
    const QString output = MovieFiles::temporaryPath(QString(), QStringLiteral("-video-final.mp4"));
    const QString problem = MovieStillOverlay::exportFramed(
        sourceURL.toLocalFile(), options.still, output,
        {.outputSize = options.outputSize,
         .bitRate = bitRate,
         .flipHorizontally = options.flipHorizontally,
         .intro = options.introFile,
         .outro = options.outroFile});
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

QCoro::Task<std::optional<QString>> VideoMessageTail::downloadClip(QString url) {
    const QUrl remote(url, QUrl::StrictMode);
    if (url.isEmpty() || !remote.isValid() || remote.isRelative()) co_return std::nullopt;
    const QString file =
        MovieFiles::temporaryPath(QString(), QStringLiteral(".") + MovieFiles::assetExtension(remote));
    QCoro::Task<QString> download = MovieDownload::toFile(remote, file, SlowMo360Processor::downloadLimitBytes);
    const QString problem = co_await std::move(download);
    if (!problem.isEmpty()) {
        DebugLog::log(QStringLiteral("DEBUG: video message clip download failed: ") + problem);
        co_return std::nullopt;
    }
    co_return file;
}
