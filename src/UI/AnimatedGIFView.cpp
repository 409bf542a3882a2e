#include "UI/AnimatedGIFView.h"

#include <QMovie>
#include <QPainter>

AnimatedGIFView::AnimatedGIFView(QQuickItem* parent) : QQuickPaintedItem(parent) {}

AnimatedGIFView::~AnimatedGIFView() {
    // The movie reads from the buffer: it goes first.
    m_movie.reset();
    m_buffer.reset();
}

void AnimatedGIFView::setGifData(const QByteArray& data) {
    if (data == m_data && m_buffer) return;
    m_data = data;
    Q_EMIT gifDataChanged();
    if (!isCompleteGIF(m_data)) {
        restart(nullptr, nullptr);
        return;
    }
    auto buffer = std::make_unique<QBuffer>();
    // The buffer shares the bytes (implicitly shared); nothing is copied.
    buffer->setData(m_data);
    buffer->open(QIODevice::ReadOnly);
    auto movie = std::make_unique<QMovie>(buffer.get(), QByteArray("gif"));
    restart(std::move(movie), std::move(buffer));
}

void AnimatedGIFView::setSource(const QUrl& source) {
    if (source == m_source) return;
    m_source = source;
    Q_EMIT sourceChanged();
    if (!m_source.isLocalFile()) {
        restart(nullptr, nullptr);
        return;
    }
    restart(std::make_unique<QMovie>(m_source.toLocalFile(), QByteArray("gif")), nullptr);
}

void AnimatedGIFView::setPlaying(bool playing) {
    if (playing == m_playing) return;
    m_playing = playing;
    if (m_movie && m_movie->isValid()) {
        if (m_playing && m_movie->state() == QMovie::NotRunning) m_movie->start();
        else m_movie->setPaused(!m_playing);
    }
    Q_EMIT playingChanged();
}

void AnimatedGIFView::restart(std::unique_ptr<QMovie> movie, std::unique_ptr<QBuffer> buffer) {
    m_movie = std::move(movie);
    m_buffer = std::move(buffer);
    setReady(false);
    update();
    if (!m_movie) return;
    m_movie->setCacheMode(QMovie::CacheNone);
    connect(m_movie.get(), &QMovie::frameChanged, this, [this] {
        setReady(!m_movie->currentImage().isNull());
        update();
        Q_EMIT frameChanged();
    });
    // A movie that cannot read its first frame stays without one.
    if (!m_movie->isValid()) return;
    if (m_playing) {
        m_movie->start();
    } else {
        m_movie->jumpToFrame(0);
    }
}

void AnimatedGIFView::setReady(bool ready) {
    if (ready == m_ready) return;
    m_ready = ready;
    Q_EMIT readyChanged();
}

int AnimatedGIFView::frameNumber() const { return m_movie && m_ready ? m_movie->currentFrameNumber() : -1; }

QSize AnimatedGIFView::frameSize() const { return m_movie && m_ready ? m_movie->currentImage().size() : QSize(); }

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
    return m_movie ? m_movie->currentImage() : QImage();
}

QRectF AnimatedGIFView::containedRect(QSizeF frameSize, QSizeF itemSize) {
    if (frameSize.isEmpty() || itemSize.isEmpty()) return {};
    const QSizeF shown = frameSize.scaled(itemSize, Qt::KeepAspectRatio);
    return QRectF(QPointF((itemSize.width() - shown.width()) / 2, (itemSize.height() - shown.height()) / 2), shown);
}

void AnimatedGIFView::paint(QPainter* painter) {
    if (!m_movie) return;
    const QImage frame = m_movie->currentImage();
    const QRectF target = containedRect(frame.size(), size());
    if (target.isEmpty()) return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, frame);
}
