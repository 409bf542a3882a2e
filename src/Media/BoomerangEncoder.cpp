/*
 * Builds the forward-and-back movie on a pool thread in a single decoding pass over the source.
 * encode() hands the work to run(), which turns away unusable numbers and sources without video
 * before readAndWrite() starts decoding. There a LoopWriter takes each frame as it arrives and
 * then the kept frames in reverse, while its running time places each one directly after the one
 * before. A LoopWriter has to be started before frames are appended, and a run that started it
 * ends in finish() or cancel().
 */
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
    // The speed test is negated so that NaN, which fails any ordered comparison, is turned away
    // too. The range test protects the later conversion to qint64, which is undefined for a double
    // outside that type.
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
    return readAndWrite(path, info->preferredTransform, speedMultiplier, bitrateMbps);
}

std::optional<QUrl> BoomerangEncoder::readAndWrite(const QString& path, const QTransform& transform,
                                                   double speedMultiplier, double bitrateMbps) {
    MovieReader reader(path, {});
    const bool reading = reader.startReading();
    std::optional<MovieReader::Frame> first = reading ? reader.nextFrame() : std::nullopt;
    // The writer needs the pixel size of a decoded frame, so the first one is fetched before any
    // output exists and there is nothing to cancel here.
    if (!first) {
        DebugLog::log(QStringLiteral("DEBUG: BoomerangEncoder — too few frames to build a loop"));
        return std::nullopt;
    }
    LoopWriter loop(first->buffer.size(), transform, speedMultiplier, bitrateMbps);
    if (!loop.start()) return std::nullopt;
    // The forward half is encoded while the rest is still being decoded;
    // every frame is kept for the way back.
    TimedFrames frames;
    for (std::optional<MovieReader::Frame> frame = std::move(first); frame; frame = reader.nextFrame()) {
        frames.append(TimedFrame{std::move(frame->buffer), frame->durationNs});
        if (!loop.append(frames.last())) return std::nullopt;
    }
    reader.cancelReading();
    if (frames.size() < 4) {
        loop.cancel();
        DebugLog::log(QStringLiteral("DEBUG: BoomerangEncoder — too few frames to build a loop"));
        return std::nullopt;
    }
    // With four frames this appends indices 2 and 1, so the file plays 0 1 2 3 2 1 and a repeat
    // starts again at 0.
    for (qsizetype i = frames.size() - 2; i >= 1; --i)
        if (!loop.append(frames.at(i))) return std::nullopt;
    frames.clear();
    return loop.finish();
}

// The path is declared before the writer and so is initialised first, which matters because the
// writer's construction reads it.
BoomerangEncoder::LoopWriter::LoopWriter(QSize size, const QTransform& transform, double speedMultiplier,
                                         double bitrateMbps)
    : m_path(MovieFiles::temporaryPath(QString(), QStringLiteral("-boomerang.mp4"))),
      m_writer(std::make_unique<MovieWriter>(m_path, MovieWriter::Settings{.size = size,
                                                                           .bitRate = qint64(bitrateMbps * 1'000'000),
                                                                           .highProfile = true,
                                                                           .transform = transform})),
      m_factor(1 / speedMultiplier) {}

BoomerangEncoder::LoopWriter::~LoopWriter() = default;

bool BoomerangEncoder::LoopWriter::start() {
    QFile::remove(m_path);
    return m_writer->startWriting();
}

bool BoomerangEncoder::LoopWriter::append(const TimedFrame& frame) {
    const double scaled = double(frame.durationNs) * m_factor;
    if (!(double(m_time) + scaled < 9.0e18)) {   // a speed so slow the times leave 64 bits
        cancel();
        return false;
    }
    // At double speed the factor is 0.5, so a frame of 33,333,333 ns lasts 16,666,667 ns after
    // rounding.
    const qint64 duration = std::llround(scaled);
    m_writer->appendVideo(frame.buffer, m_time, duration);   // a refused frame is left out
    // Time moves on even when the writer refused the frame, so later frames keep their intended
    // times.
    m_time += duration;
    return true;
}

void BoomerangEncoder::LoopWriter::cancel() {
    m_writer->cancelWriting();
}

std::optional<QUrl> BoomerangEncoder::LoopWriter::finish() {
    if (m_writer->finishWriting()) return QUrl::fromLocalFile(m_path);
    const std::optional<MovieWriter::Error> error = m_writer->error();
    DebugLog::log(QStringLiteral("DEBUG: BoomerangEncoder writer failed: ") +
                  (error && !error->description.isEmpty() ? error->description : QStringLiteral("unknown")));
    return std::nullopt;
}
