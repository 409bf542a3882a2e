#include "Media/BoomerangEncoder.h"

#include "Core/DebugLog.h"
#include "Media/MovieFiles.h"
#include "Platform/MovieReader.h"
#include "Platform/MovieWriter.h"

#include <QFile>
#include <QThreadPool>

#include <cmath>

void BoomerangEncoder::encode(QUrl sourceURL, double speedMultiplier, double bitrateMbps, Completion completion) {
    QThreadPool::globalInstance()->start([sourceURL, speedMultiplier, bitrateMbps, completion]() mutable {
        MovieFiles::completeOnGuiThread(std::move(completion), run(sourceURL, speedMultiplier, bitrateMbps));
    });
}

std::optional<QUrl> BoomerangEncoder::run(const QUrl& sourceURL, double speedMultiplier, double bitrateMbps) {
    const double bitsPerSecond = bitrateMbps * 1'000'000;
    // 2^63 is the first value outside a signed 64-bit integer.
    if (!(speedMultiplier > 0) || !std::isfinite(speedMultiplier) || !std::isfinite(bitsPerSecond) ||
        bitsPerSecond >= 9223372036854775808.0 || bitsPerSecond < -9223372036854775808.0)
        return std::nullopt;

    const QString path = sourceURL.isLocalFile() ? sourceURL.toLocalFile() : QString();
    const std::optional<MovieInfo> info = path.isEmpty() ? std::nullopt : MovieReader::inspect(path);
    if (!info || !info->hasVideo) {
        DebugLog::log(QStringLiteral("DEBUG: BoomerangEncoder — no video track in source clip"));
        return std::nullopt;
    }
    const std::optional<TimedFrames> frames = readFrames(path);
    if (!frames || frames->size() < 4) {
        DebugLog::log(QStringLiteral("DEBUG: BoomerangEncoder — too few frames to build a loop"));
        return std::nullopt;
    }
    TimedFrames loop = *frames;
    for (qsizetype i = frames->size() - 2; i >= 1; --i) loop.append(frames->at(i));
    return write(loop, info->preferredTransform, speedMultiplier, bitrateMbps);
}

std::optional<TimedFrames> BoomerangEncoder::readFrames(const QString& path) {
    MovieReader reader(path, {});
    if (!reader.startReading()) return std::nullopt;
    TimedFrames frames;
    while (std::optional<MovieReader::Frame> frame = reader.nextFrame())
        frames.append(TimedFrame{std::move(frame->buffer), frame->durationNs});
    reader.cancelReading();
    return frames;
}

std::optional<QUrl> BoomerangEncoder::write(const TimedFrames& sequence, const QTransform& transform,
                                            double speedMultiplier, double bitrateMbps) {
    if (sequence.isEmpty()) return std::nullopt;
    const QString path = MovieFiles::temporaryPath(QString(), QStringLiteral("-boomerang.mp4"));
    QFile::remove(path);
    MovieWriter writer(path, {.size = sequence.first().buffer.size(),
                              .bitRate = qint64(bitrateMbps * 1'000'000),
                              .highProfile = true,
                              .transform = transform});
    if (!writer.startWriting()) return std::nullopt;
    const double factor = 1 / speedMultiplier;
    qint64 time = 0;
    for (const TimedFrame& frame : sequence) {
        const double scaled = double(frame.durationNs) * factor;
        if (!(double(time) + scaled < 9.0e18)) {   // a speed so slow the times leave 64 bits
            writer.cancelWriting();
            return std::nullopt;
        }
        const qint64 duration = std::llround(scaled);
        writer.appendVideo(frame.buffer, time, duration);   // a refused frame is left out
        time += duration;
    }
    if (writer.finishWriting()) return QUrl::fromLocalFile(path);
    const std::optional<MovieWriter::Error> error = writer.error();
    DebugLog::log(QStringLiteral("DEBUG: BoomerangEncoder writer failed: ") +
                  (error && !error->description.isEmpty() ? error->description : QStringLiteral("unknown")));
    return std::nullopt;
}
