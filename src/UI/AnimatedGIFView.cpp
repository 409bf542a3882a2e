#include "UI/AnimatedGIFView.h"

#include "Media/GIFFrameDecoder.h"

#include <QFile>
#include <QPainter>

#include <algorithm>

namespace {

// The shortest time a frame is shown: a file that says 0 would otherwise
// keep the GUI thread decoding without pause.
constexpr int shortestFrameMs = 10;

}  // namespace

AnimatedGIFView::AnimatedGIFView(QQuickItem* parent) : QQuickPaintedItem(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AnimatedGIFView::advance);
}

AnimatedGIFView::~AnimatedGIFView() = default;

void AnimatedGIFView::setGifData(const QByteArray& data) {
    if (data == m_data && m_decoder) return;
    m_data = data;
    Q_EMIT gifDataChanged();
    if (!isCompleteGIF(m_data)) {
        restart(nullptr);
        return;
    }
    // The decoder shares the bytes (implicitly shared); nothing is copied.
    restart(std::make_unique<GIFFrameDecoder>(m_data));
}

void AnimatedGIFView::setSource(const QUrl& source) {
    if (source == m_source) return;
    m_source = source;
    Q_EMIT sourceChanged();
    QFile file(m_source.isLocalFile() ? m_source.toLocalFile() : QString());
    if (!m_source.isLocalFile() || !file.open(QIODevice::ReadOnly)) {
        restart(nullptr);
        return;
    }
    restart(std::make_unique<GIFFrameDecoder>(file.readAll()));
}

void AnimatedGIFView::setPlaying(bool playing) {
    if (playing == m_playing) return;
    m_playing = playing;
    // Paused before its first frame, the view still draws that frame.
    if (!m_playing && m_ready) m_timer.stop();
    else if (m_decoder && m_ready && !m_ended) m_timer.start(std::max(m_decoder->delayMs(), shortestFrameMs));
    Q_EMIT playingChanged();
}

void AnimatedGIFView::restart(std::unique_ptr<GIFFrameDecoder> decoder) {
    m_timer.stop();
    m_decoder = std::move(decoder);
    m_ended = false;
    m_loopsPlayed = 0;
    setReady(false);
    update();
    if (!m_decoder || !m_decoder->isValid()) {
        m_decoder.reset();
        return;
    }
    // The first frame shows as soon as the event loop runs, playing or not.
    m_timer.start(0);
}

void AnimatedGIFView::advance() {
    if (!m_decoder) return;
    bool drawn = m_decoder->next();
    if (!drawn && m_decoder->frameNumber() > 0) {
        // The end of a file of several frames: again while its loop count lasts.
        const int loops = m_decoder->loopCount();
        if (loops < 0 || m_loopsPlayed < loops) {
            ++m_loopsPlayed;
            m_decoder->rewind();
            drawn = m_decoder->next();
        }
    }
    if (!drawn) {
        m_ended = true;
        return;
    }
    setReady(true);
    update();
    Q_EMIT frameChanged();
    if (m_playing) m_timer.start(std::max(m_decoder->delayMs(), shortestFrameMs));
}

void AnimatedGIFView::setReady(bool ready) {
    if (ready == m_ready) return;
    m_ready = ready;
    Q_EMIT readyChanged();
}

int AnimatedGIFView::frameNumber() const { return m_decoder && m_ready ? m_decoder->frameNumber() : -1; }

QSize AnimatedGIFView::frameSize() const { return m_decoder && m_ready ? m_decoder->size() : QSize(); }

bool AnimatedGIFView::isCompleteGIF(const QByteArray& data) {
    if (!data.startsWith("GIF87a") && !data.startsWith("GIF89a")) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype size = data.size();
    // The block structure is walked without decoding a pixel: sub-blocks are
    // skipped by their length bytes up to the trailer.
    const auto colorTableBytes = [](unsigned char flags) { return (flags & 0x80) ? 3 * (2 << (flags & 0x07)) : 0; };
    const auto skipSubBlocks = [&](qsizetype at) -> qsizetype {
        while (at < size) {
            const int length = bytes[at];
            at += 1 + length;
            if (length == 0) return at;
        }
        return -1;
    };
    if (size < 13) return false;
    qsizetype at = 13 + colorTableBytes(bytes[10]);
    bool sawImage = false;
    while (at >= 0 && at < size) {
        switch (bytes[at]) {
        case 0x3B: return sawImage;
        case 0x21:
            at = at + 2 < size ? skipSubBlocks(at + 2) : -1;
            break;
        case 0x2C:
            if (at + 10 > size) return false;
            at += 10 + colorTableBytes(bytes[at + 9]) + 1;  // descriptor, colours, LZW code size
            at = at < size ? skipSubBlocks(at) : -1;
            sawImage = true;
            break;
        default: return false;
        }
    }
    return false;
}

QImage AnimatedGIFView::currentFrame() const {
    return m_decoder && m_ready ? m_decoder->canvas() : QImage();
}

QRectF AnimatedGIFView::containedRect(QSizeF frameSize, QSizeF itemSize) {
    if (frameSize.isEmpty() || itemSize.isEmpty()) return {};
    const QSizeF shown = frameSize.scaled(itemSize, Qt::KeepAspectRatio);
    return QRectF(QPointF((itemSize.width() - shown.width()) / 2, (itemSize.height() - shown.height()) / 2), shown);
}

void AnimatedGIFView::paint(QPainter* painter) {
    if (!m_decoder || !m_ready) return;
    const QImage& frame = m_decoder->canvas();
    const QRectF target = containedRect(frame.size(), size());
    if (target.isEmpty()) return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, frame);
}
