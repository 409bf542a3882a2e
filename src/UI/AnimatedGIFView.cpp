#include "UI/AnimatedGIFView.h"

#include <QBuffer>
#include <QJSValue>
#include <QMovie>
#include <QPainter>

AnimatedGIFView::AnimatedGIFView(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setOpaquePainting(false);
    setFillColor(Qt::transparent);
}

AnimatedGIFView::~AnimatedGIFView() {
    // The movie reads from the buffer: it goes first.
    m_movie.reset();
    m_buffer.reset();
}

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

void AnimatedGIFView::setGifData(const QByteArray& data) {
    if (!m_data.isEmpty() || data.isEmpty()) return;
    m_data = data;
    Q_EMIT gifDataChanged();
    if (!isCompleteGIF(m_data)) return;
    m_buffer = std::make_unique<QBuffer>(&m_data);
    m_buffer->open(QIODevice::ReadOnly);
    m_movie = std::make_unique<QMovie>(m_buffer.get(), QByteArrayLiteral("gif"));
    m_movie->setCacheMode(QMovie::CacheNone);
    if (!m_movie->isValid()) {
        stopWithNothingShown();
        return;
    }
    connect(m_movie.get(), &QMovie::frameChanged, this, [this] {
        if (m_movie->currentPixmap().isNull()) {
            stopWithNothingShown();
            return;
        }
        m_showsFrame = true;
        update();
        Q_EMIT frameChanged();
    });
    connect(m_movie.get(), &QMovie::error, this, [this] { stopWithNothingShown(); });
    m_movie->start();
}

void AnimatedGIFView::setGifDataVariant(const QVariant& data) {
    if (data.metaType() == QMetaType::fromType<QJSValue>())
        setGifData(data.value<QJSValue>().toVariant().toByteArray());
    else
        setGifData(data.toByteArray());
}

void AnimatedGIFView::stopWithNothingShown() {
    if (m_movie) {
        m_movie->disconnect(this);
        m_movie->stop();
    }
    m_showsFrame = false;
    update();
    Q_EMIT frameChanged();
}

int AnimatedGIFView::frameNumber() const { return m_movie && m_showsFrame ? m_movie->currentFrameNumber() : -1; }

QSize AnimatedGIFView::frameSize() const {
    return m_movie && m_showsFrame ? m_movie->currentPixmap().size() : QSize();
}

QRectF AnimatedGIFView::fittedRect(QSizeF frameSize, QSizeF itemSize) {
    if (frameSize.isEmpty() || itemSize.isEmpty()) return {};
    const QSizeF shown = frameSize.scaled(itemSize, Qt::KeepAspectRatio);
    return QRectF(QPointF((itemSize.width() - shown.width()) / 2, (itemSize.height() - shown.height()) / 2), shown);
}

void AnimatedGIFView::paint(QPainter* painter) {
    if (!m_movie || !m_showsFrame) return;
    const QPixmap frame = m_movie->currentPixmap();
    const QRectF target = fittedRect(frame.size(), size());
    if (target.isEmpty()) return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(target, frame, QRectF(QPointF(0, 0), frame.size()));
}
