/*
 * Decodes a recording into upright, cropped and overlaid frames and writes them forward and then
 * backward into one movie. runNow() pulls frames from ScaledFrames, lets Overlay paint the still
 * onto each, asks Clock for its time slot and passes it to the writer, keeping the finished
 * picture for the return half. The same Clock serves both halves, so the backward frames follow on
 * without a gap. Settings and source are checked before the writer starts; once it has, an early
 * exit cancels it first.
 */
#include "Media/BoomerangTail.h"

#include "Media/MovieFiles.h"
#include "Platform/MovieReader.h"
#include "Platform/MovieWriter.h"
#include "Platform/PixelBufferScaler.h"

#include <QFile>
#include <QList>
#include <QPainter>
#include <QThreadPool>

#include <cmath>
#include <limits>

namespace boomerang_tail_detail {

// Four frames give a loop of six: 0 1 2 3 and then 2 1.
constexpr qsizetype fewestFrames = 4;

// The still at the output size, and the part of it that is not fully
// transparent: only that part is drawn into each frame.
struct Overlay {
    QImage stretched;
    QRect drawn;

    Overlay(const QImage& still, QSize size) {
        // A null still leaves the rectangle empty, which makes drawOver() return at once.
        if (still.isNull()) return;
        stretched = still.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The edges start inside out so that the first visible pixel sets them all; bottom stays
        // at -1 when the whole still is transparent.
        int top = size.height(), bottom = -1, left = size.width(), right = -1;
        for (int y = 0; y < stretched.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(stretched.constScanLine(y));
            for (int x = 0; x < stretched.width(); ++x) {
                if (qAlpha(row[x]) == 0) continue;
                top = std::min(top, y);
                // Rows are visited downwards, so the latest one is the lowest. Columns start over
                // in each row and therefore need the minimum and maximum.
                bottom = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        // A QRect made from two points includes both: (10, 20) and (19, 29) give 10×10 pixels.
        if (bottom >= 0) drawn = QRect(QPoint(left, top), QPoint(right, bottom));
    }

    void drawOver(const PixelBuffer& frame) const {
        if (drawn.isEmpty()) return;
        // The painter reaches the frame's own pixels through this image, so the still is already
        // in the picture when the frame is shown again on the way back.
        QImage target = frame.image(QImage::Format_RGB32);
        QPainter painter(&target);
        painter.drawImage(drawn.topLeft(), stretched, drawn);
    }
};

// Decodes each frame once, turned upright by the recording's display matrix
// and filled into the output size.
class ScaledFrames {
public:
    // With no turn and nothing to crop, the reader can convert straight to the output size and the
    // separate scaling step is skipped. The test reads m_turn, which must therefore stay declared
    // before the flag.
    ScaledFrames(const QString& path, QSize outputSize, const MovieInfo& info)
        : m_reader(path, {}), m_size(outputSize),
          m_turn(info.preferredTransform.m11(), info.preferredTransform.m12(), info.preferredTransform.m21(),
                 info.preferredTransform.m22(), 0, 0),
          m_stretchWhileConverting(m_turn.isIdentity() &&
                                   PixelBufferScaler::fillCrop(info.naturalSize, outputSize) ==
                                       QRect(QPoint(0, 0), info.naturalSize)) {}

    bool start() { return m_reader.startReading(); }

    // The next frame at the output size; nothing at the end or when a frame
    // cannot be converted.
    std::optional<MovieReader::Frame> next() {
        std::optional<MovieReader::PendingFrame> pending = m_reader.nextPendingFrame();
        if (!pending) return std::nullopt;
        MovieReader::Frame frame{PixelBuffer(), pending->presentationTimeNs, pending->durationNs};
        if (m_stretchWhileConverting) {
            frame.buffer = m_reader.picture(*pending, m_size);
        } else {
            const PixelBuffer upright = turned(m_reader.picture(*pending));
            // Each frame gets a new buffer because the caller keeps them all until the backward
            // half is written. Only the upright picture is reused, as its content is no longer
            // needed once scaled.
            frame.buffer = PixelBuffer::make(m_size);
            if (upright.isNull() || frame.buffer.isNull() ||
                !m_scaler.scale(upright, PixelBufferScaler::fillCrop(upright.size(), m_size), frame.buffer))
                return std::nullopt;
        }
        if (frame.buffer.isNull() || frame.buffer.size() != m_size) return std::nullopt;
        return frame;
    }

    void cancel() { m_reader.cancelReading(); }

private:
    // The stored picture as it is shown, drawn into one picture kept from
    // frame to frame.
    PixelBuffer turned(const PixelBuffer& stored) {
        if (m_turn.isIdentity() || stored.isNull()) return stored;
        // For a quarter turn with m12 = 1 and m21 = -1, a 1920×1080 picture maps to x from -1080
        // to 0 and y from 0 to 1920. The upright size is then 1080×1920.
        const QRectF bounds = m_turn.mapRect(QRectF(QPointF(0, 0), QSizeF(stored.size())));
        const QSize size = bounds.size().toSize();
        if (m_upright.size() != size) m_upright = PixelBuffer::make(size);
        if (m_upright.isNull()) return m_upright;
        QImage target = m_upright.image(QImage::Format_RGB32);
        QPainter painter(&target);
        // Source mode overwrites what the previous frame left in the reused picture instead of
        // blending with it.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // The turn applies first, then the shift that brings its bounds back to the origin, 1080
        // to the right in the example above.
        painter.setTransform(m_turn * QTransform::fromTranslate(-bounds.left(), -bounds.top()));
        painter.drawImage(0, 0, stored.image(QImage::Format_RGB32));
        return m_upright;
    }

    MovieReader m_reader;
    QSize m_size;
    QTransform m_turn;   // the display matrix without its translation
    bool m_stretchWhileConverting;
    PixelBufferScaler m_scaler;
    PixelBuffer m_upright;
};

// The loop's running presentation time; false once the times would leave
// 64 bits.
struct Clock {
    double factor = 1;
    qint64 time = 0;

    // Returns the start and length of the next slot and moves the time past it. With factor 0.5,
    // two frames of 40,000,000 ns get (0, 20,000,000) and (20,000,000, 20,000,000). The negated
    // test also catches NaN, and a failure leaves the time unchanged.
    std::optional<std::pair<qint64, qint64>> advance(qint64 recordedNs) {
        const double scaled = double(recordedNs) * factor;
        if (!(double(time) + scaled < 9.0e18)) return std::nullopt;
        const qint64 duration = std::llround(scaled);
        const std::pair<qint64, qint64> slot{time, duration};
        time += duration;
        return slot;
    }
};

}  // namespace boomerang_tail_detail

void BoomerangTail::run(QUrl sourceURL, Options options, Completion completion) {
    QThreadPool::globalInstance()->start([sourceURL, options, completion]() mutable {
        MovieFiles::completeOnGuiThread(std::move(completion), runNow(sourceURL, options));
    });
}

std::optional<QUrl> BoomerangTail::runNow(const QUrl& sourceURL, const Options& options) {
    using namespace boomerang_tail_detail;
    const QSize size = options.outputSize;
    if (!(options.speedMultiplier > 0) || !std::isfinite(options.speedMultiplier) || size.width() < 1 ||
        size.height() < 1 || size.width() > PixelBuffer::maximumSide || size.height() > PixelBuffer::maximumSide)
        return std::nullopt;
    const QString path = sourceURL.isLocalFile() ? sourceURL.toLocalFile() : QString();
    const std::optional<MovieInfo> info = path.isEmpty() ? std::nullopt : MovieReader::inspect(path);
    if (!info || !info->hasVideo) return std::nullopt;

    ScaledFrames source(path, size, *info);
    if (!source.start()) return std::nullopt;
    const Overlay overlay(options.still, size);

    // A quality of 0 becomes 1,000,000 bits per second; values above 9,223,372,036,854 would
    // overflow when multiplied and are held at the largest qint64.
    const qint64 megabits = std::max<qint64>(options.qualityMbps, 1);
    const qint64 bitRate = megabits > std::numeric_limits<qint64>::max() / 1'000'000
                               ? std::numeric_limits<qint64>::max()
                               : megabits * 1'000'000;
    const QString output = MovieFiles::temporaryPath(QString(), QStringLiteral("-boomerang-final.mp4"));
    // No transform is passed because the frames are already upright; adding one would turn them
    // twice.
    MovieWriter writer(output, {.size = size, .bitRate = bitRate, .highProfile = true});
    if (!writer.startWriting()) return std::nullopt;

    // Forward: each frame is written as soon as it is decoded and kept for
    // the way back.
    QList<MovieReader::Frame> frames;
    Clock clock{1 / options.speedMultiplier};
    bool timesFit = true;
    // The loop also ends at a frame that cannot be converted, and the frames gathered so far then
    // make the movie if there are enough.
    while (std::optional<MovieReader::Frame> frame = source.next()) {
        overlay.drawOver(frame->buffer);
        const auto slot = clock.advance(frame->durationNs);
        if (!slot) {
            timesFit = false;
            break;
        }
        writer.appendVideo(frame->buffer, slot->first, slot->second);   // a refused frame is left out
        // The move empties the local frame, so it has to come after the writer has been given the
        // buffer.
        frames.append(std::move(*frame));
    }
    source.cancel();
    if (!timesFit || frames.size() < fewestFrames) {
        writer.cancelWriting();
        return std::nullopt;
    }
    // Back, from the last but one to the second.
    for (qsizetype i = frames.size() - 2; i >= 1; --i) {
        const auto slot = clock.advance(frames[i].durationNs);
        if (!slot) {
            writer.cancelWriting();
            return std::nullopt;
        }
        writer.appendVideo(frames[i].buffer, slot->first, slot->second);
    }
    frames.clear();
    if (!writer.finishWriting()) return std::nullopt;
    return QUrl::fromLocalFile(output);
}
