#include "Guest/VaClipPlayerView.h"

#include "Platform/ClipVideoPipeline.h"
#include "UI/AspectFillImage.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

#include <cmath>
#include <memory>

namespace {

// Pictures are 32-bit BGRx (QImage::Format_RGB32), which OpenGL takes as is.
constexpr GLenum bgraFormat = 0x80E1;   // GL_BGRA, GL_BGRA_EXT

bool takesBgra(QOpenGLContext* context) {
    return !context->isOpenGLES() || context->hasExtension(QByteArrayLiteral("GL_EXT_texture_format_BGRA8888"));
}

// Draws the pictures; on OpenGL from one texture refilled in place with each
// picture of the same size (no texture made per picture).
class ClipVideoNode : public QSGSimpleTextureNode {
public:
    ~ClipVideoNode() override { releaseTexture(); }

    // Shows `frame` on `window`: false when it cannot be uploaded.
    bool show(QQuickWindow* window, const QImage& frame) {
        if (frame.cacheKey() == m_cacheKey && texture()) return true;
        m_cacheKey = frame.cacheKey();
        QOpenGLContext* context = QOpenGLContext::currentContext();
        const bool openGL = context && window->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL &&
                            takesBgra(context);
        if (openGL) return showOnOpenGL(window, context, frame);
        std::unique_ptr<QSGTexture> made(window->createTextureFromImage(frame));
        if (!made) return false;
        setTexture(made.get());
        releaseTexture();
        m_owned = std::move(made);
        return true;
    }

private:
    bool showOnOpenGL(QQuickWindow* window, QOpenGLContext* context, const QImage& frame) {
        QOpenGLFunctions* gl = context->functions();
        if (m_glTexture == 0 || m_glSize != frame.size() || m_context != context) {
            GLuint made = 0;
            gl->glGenTextures(1, &made);
            gl->glBindTexture(GL_TEXTURE_2D, made);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // Desktop OpenGL: the unsized format lets the driver keep the
            // pictures' own BGRA layout (Mesa then copies each upload as is
            // instead of reordering every pixel).
            const GLint internalFormat = context->isOpenGLES() ? GLint(bgraFormat) : GLint(GL_RGBA);
            gl->glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, frame.width(), frame.height(), 0, bgraFormat,
                             GL_UNSIGNED_BYTE, nullptr);
            std::unique_ptr<QSGTexture> wrapped(QNativeInterface::QSGOpenGLTexture::fromNative(made, window, frame.size()));
            if (!wrapped) {
                gl->glDeleteTextures(1, &made);
                return false;
            }
            setTexture(wrapped.get());
            releaseTexture();
            m_owned = std::move(wrapped);
            m_glTexture = made;
            m_context = context;
            m_glSize = frame.size();
        } else {
            gl->glBindTexture(GL_TEXTURE_2D, m_glTexture);
        }
        // Rows are whole pixels apart; a padded row is skipped by the row length.
        const bool padded = frame.bytesPerLine() != frame.width() * 4;
        if (padded) gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, frame.bytesPerLine() / 4);
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width(), frame.height(), bgraFormat,
                            GL_UNSIGNED_BYTE, frame.constBits());
        if (padded) gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        return texture() != nullptr;
    }

    // Frees the texture held (the node must already show another, or be going).
    void releaseTexture() {
        m_owned.reset();
        if (m_glTexture != 0 && m_context && QOpenGLContext::currentContext() == m_context)
            m_context->functions()->glDeleteTextures(1, &m_glTexture);
        m_glTexture = 0;
        m_context = nullptr;
        m_glSize = QSize();
    }

    std::unique_ptr<QSGTexture> m_owned;
    qint64 m_cacheKey = 0;
    GLuint m_glTexture = 0;
    QOpenGLContext* m_context = nullptr;
    QSize m_glSize;
};

}  // namespace

VaClipPlayerView::VaClipPlayerView(QQuickItem* parent) : QQuickItem(parent) {
    // The picture is drawn within the item's own rectangle (the overflow is
    // left out of the texture's source rectangle), so no clipping is needed.
    setFlag(ItemHasContents);
}

VaClipPlayerView::~VaClipPlayerView() = default;

void VaClipPlayerView::setSource(const QUrl& source) {
    if (m_completed || m_source == source) return;
    m_source = source;
    Q_EMIT sourceChanged();
}

void VaClipPlayerView::setLoops(int loops) {
    if (m_completed || m_loops == loops) return;
    m_loops = loops;
    Q_EMIT loopsChanged();
}

void VaClipPlayerView::setMuted(bool muted) {
    if (m_completed || m_muted == muted) return;
    m_muted = muted;
    Q_EMIT mutedChanged();
}

qint64 VaClipPlayerView::framesDelivered() const { return m_pipeline ? m_pipeline->framesDelivered() : 0; }

bool VaClipPlayerView::failed() const { return m_pipeline && m_pipeline->failed(); }

void VaClipPlayerView::componentComplete() {
    QQuickItem::componentComplete();
    m_completed = true;
    if (m_source.isEmpty()) return;
    m_pipeline = new ClipVideoPipeline(this);
    connect(m_pipeline, &ClipVideoPipeline::frameChanged, this, [this] {
        update();
        Q_EMIT frameArrived();
    });
    connect(m_pipeline, &ClipVideoPipeline::endOfMedia, this, &VaClipPlayerView::endOfMedia);
    connect(m_pipeline, &ClipVideoPipeline::failedChanged, this, &VaClipPlayerView::failedChanged);
    requestCoverSize();
    m_pipeline->start(m_source, m_loops < 0, !m_muted);
}

void VaClipPlayerView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    requestCoverSize();
    update();
}

void VaClipPlayerView::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) requestCoverSize();
}

void VaClipPlayerView::requestCoverSize() {
    if (!m_pipeline) return;
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    m_pipeline->setCoverSize(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))));
}

QSGNode* VaClipPlayerView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<ClipVideoNode*>(old);
    const QImage frame = m_pipeline ? m_pipeline->frame() : QImage();
    const QRectF source = AspectFillImage::sourceRect(frame.size(), size());
    if (frame.isNull() || source.isEmpty() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new ClipVideoNode;
        node->setOwnsTexture(false);
    }
    if (!node->show(window(), frame)) {
        delete node;
        return nullptr;
    }
    m_frameSize = frame.size();
    // A picture already at the item's pixel size is copied pixel for pixel
    // (a software rasteriser then blits it); any other is smoothed.
    const double ratio = window()->effectiveDevicePixelRatio();
    const bool oneToOne = source == QRectF(QPointF(0, 0), QSizeF(frame.size())) &&
                          QSizeF(frame.size()) == size() * ratio;
    node->setFiltering(oneToOne ? QSGTexture::Nearest : QSGTexture::Linear);
    node->setSourceRect(source);
    node->setRect(QRectF(QPointF(0, 0), size()));
    return node;
}
