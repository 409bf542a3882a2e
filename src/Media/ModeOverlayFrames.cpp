// Mode overlays over GIF frames: a still stretched over every frame, and one
// pass of an overlay movie spread over the frames.

#include "Media/ModeOverlayCompositor.h"

#include "Media/MovieDownload.h"
#include "Media/MovieFiles.h"
#include "Media/SlowMo360Processor.h"
#include "Platform/MovieReader.h"

#include <QFile>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include <cmath>
#include <mutex>

namespace mode_overlay_frames {

// A frame the overlay can be drawn into where it lies, at one point per
// pixel; a format QPainter draws into directly is kept as it is.
void prepareFrame(QImage& frame) {
    const QImage::Format format = frame.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        frame.convertTo(format == QImage::Format_ARGB32 || frame.hasAlphaChannel()
                            ? QImage::Format_ARGB32_Premultiplied
                            : QImage::Format_RGB32);
    frame.setDevicePixelRatio(1);
}

// Keeps the overlay stretched to the last frame size asked for, so frames of
// one size cost one scaling.
class StretchedOverlay {
public:
    explicit StretchedOverlay(QImage overlay) : m_overlay(std::move(overlay)) {}
    const QImage& at(QSize size) {
        if (m_stretched.size() != size) {
            m_stretched = m_overlay.size() == size
                              ? m_overlay
                              : m_overlay.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (m_stretched.format() != QImage::Format_ARGB32_Premultiplied)
                m_stretched.convertTo(QImage::Format_ARGB32_Premultiplied);
        }
        return m_stretched;
    }

private:
    QImage m_overlay;
    QImage m_stretched;
};

// Draws the overlay over the whole frame; a frame that cannot be drawn into
// stays as it was.
void drawStretched(QImage& frame, StretchedOverlay& overlay) {
    if (frame.isNull()) return;
    prepareFrame(frame);
    QPainter painter(&frame);
    if (painter.isActive()) painter.drawImage(0, 0, overlay.at(frame.size()));
}

// Decoded pictures the decoder may hold ready. The drawing runs beside the
// reading (PictureDrawer), so each picture is taken as soon as it is decoded
// and a short queue keeps the decoder going; every picture held beyond that
// is one more decoded frame the decoder must allocate afresh, which costs
// more here than decoding it.
constexpr int decodedAhead = 2;

// Converts the pictures of the overlay movie and draws them onto the frames,
// on the thread pool, while the reader goes on decoding. Two frames are in
// hand at a time: one picture is drawn while the next is converted (the
// reader converts one picture at a time). An opaque picture is converted
// into its frame; frames of one size that show the same see-through picture
// share one conversion.
class PictureDrawer {
public:
    PictureDrawer(MovieReader& reader, QImage* frames) : m_reader(reader), m_frames(frames) {}
    ~PictureDrawer() { finish(); }

    // Draws `picture` onto frame `index`.
    void draw(MovieReader::PendingFrame picture, qsizetype index) {
        if (m_inHand.size() == 2) m_inHand.takeFirst().waitForFinished();
        m_inHand.append(QtConcurrent::run([this, picture = std::move(picture), index] {
            QImage& frame = m_frames[index];
            if (frame.isNull()) return;
            prepareFrame(frame);
            if (coverWith(picture, frame)) return;
            const QImage converted = convertedFor(picture, frame.size());
            if (converted.isNull()) return;
            QPainter painter(&frame);
            if (painter.isActive()) painter.drawImage(0, 0, converted);
        }));
    }

    void finish() {
        for (QFuture<void>& drawing : m_inHand) drawing.waitForFinished();
        m_inHand.clear();
    }

private:
    // An opaque picture drawn over a frame only replaces its pixels, so it
    // is converted straight into the frame.
    bool coverWith(const MovieReader::PendingFrame& picture, QImage& frame) {
        std::lock_guard lock(m_conversion);
        return m_reader.coverWithPicture(picture, frame);
    }

    QImage convertedFor(const MovieReader::PendingFrame& picture, QSize size) {
        std::lock_guard lock(m_conversion);
        if (m_lastPicture != picture.sample || m_lastConverted.size() != size) {
            m_lastConverted = QImage();   // its buffer may go back to the pool first
            // The movie gives straight alpha.
            m_lastConverted = m_reader.picture(picture, size).image(QImage::Format_ARGB32);
            m_lastPicture = picture.sample;
        }
        return m_lastConverted;
    }

    MovieReader& m_reader;
    QImage* m_frames;
    QList<QFuture<void>> m_inHand;
    std::mutex m_conversion;   // guards the two below and the reader's converting
    std::shared_ptr<void> m_lastPicture;
    QImage m_lastConverted;
};

// Decodes the overlay movie once, in order, and draws onto frame i the
// picture shown at D x i / N. False, with the frames untouched, when no
// picture could be had. Only the pictures drawn are converted, each straight
// to the size of the frame it goes on. The reader may still be decoding when
// it returns.
bool drawMovieOverFrames(MovieReader& reader, QList<QImage>& frames) {
    if (!reader.startReading()) return false;
    const qint64 durationNs = reader.durationNs();
    if (durationNs <= 0) return false;

    // A frame at most this far after the asked time counts as shown at it:
    // container time scales round presentation times by a little.
    constexpr qint64 timeRoundingNs = 500'000;
    const qsizetype n = frames.size();
    const double duration = double(durationNs);
    PictureDrawer drawer(reader, frames.data());
    std::optional<MovieReader::PendingFrame> shown;
    std::optional<MovieReader::PendingFrame> ahead;
    bool ended = false;
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 at = qint64(std::floor(duration * double(i) / double(n)));
        while (!ended) {
            if (!ahead) ahead = reader.nextPendingFrame();
            if (!ahead) {
                ended = true;
                break;
            }
            // The first picture also stands for any time before it.
            if (ahead->presentationTimeNs > at + timeRoundingNs && shown) break;
            shown = std::move(ahead);
            ahead.reset();
        }
        // Without any picture yet the overlay cannot start: the frames stay.
        if (!shown) return false;
        drawer.draw(*shown, i);
    }
    drawer.finish();
    return true;
}

}  // namespace mode_overlay_frames

QList<QImage> ModeOverlayCompositor::apply(const QImage& still, QList<QImage> frames) {
    if (still.isNull() || frames.isEmpty()) return frames;
    mode_overlay_frames::StretchedOverlay overlay(still);
    for (QImage& frame : frames) mode_overlay_frames::drawStretched(frame, overlay);
    return frames;
}

QCoro::Task<QList<QImage>> ModeOverlayCompositor::applyAnimated(QString urlString, QList<QImage> frames) {
    const QUrl url(urlString, QUrl::StrictMode);
    if (frames.isEmpty() || urlString.isEmpty() || !url.isValid()) co_return frames;
    const QString file =
        MovieFiles::temporaryPath(QString(), QStringLiteral("-overlay.") + MovieFiles::assetExtension(url));
    QCoro::Task<QString> downloading = MovieDownload::toFile(url, file, SlowMo360Processor::downloadLimitBytes);
    const QString problem = co_await std::move(downloading);
    if (!problem.isEmpty()) {
        QFile::remove(file);
        co_return frames;
    }
    // The frames travel to the pool and back without a copy, so they are
    // drawn into where they lie; a run that draws nothing leaves them as
    // they came.
    QFuture<QList<QImage>> drawing = QtConcurrent::run([file, frames = std::move(frames)]() mutable {
        auto reader = std::make_shared<MovieReader>(
            file, MovieReader::Options{.framesAhead = mode_overlay_frames::decodedAhead});
        mode_overlay_frames::drawMovieOverFrames(*reader, frames);
        // Stopping the pipeline and giving the decoder's memory back take
        // longer than drawing a frame: they happen once the frames are on
        // their way (the file may go first: the reader holds it open).
        QThreadPool::globalInstance()->start([reader = std::move(reader)]() mutable {
            reader->cancelReading();
            reader.reset();
        });
        return std::move(frames);
    });
    QList<QImage> drawn = co_await drawing;
    QFile::remove(file);
    co_return drawn;
}
