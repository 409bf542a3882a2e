#include "UI/ClipVideoNode.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGSimpleTextureNode>

#include <cmath>

namespace {

// Pictures are 32-bit BGRx (QImage::Format_RGB32) or premultiplied BGRA
// (QImage::Format_ARGB32_Premultiplied), which OpenGL takes as they are.
constexpr GLenum bgraFormat = 0x80E1;  // GL_BGRA, GL_BGRA_EXT

bool takesBgra(QOpenGLContext* context) {
    return !context->isOpenGLES() || context->hasExtension(QByteArrayLiteral("GL_EXT_texture_format_BGRA8888"));
}

bool whole(double pixels) { return std::abs(pixels - std::round(pixels)) < 0.01; }
bool same(double a, double b) { return std::abs(a - b) < 0.01; }

}  // namespace

// Blits the texture onto the frame being drawn, pixel for pixel, when the
// item lands on whole pixels at its texture's size; otherwise draws nothing
// and raises the shared refusal flag. The blit writes no depth, so the node
// does not claim depth-aware rendering (the scene is then drawn back to
// front, which keeps everything stacked above the video above it).
class ClipBlitNode : public QSGRenderNode {
public:
    ClipBlitNode(std::shared_ptr<std::atomic<bool>> refused, QQuickItem* item)
        : m_refused(std::move(refused)), m_item(item) {}
    ~ClipBlitNode() override { releaseResources(); }

    void setPicture(unsigned texture, QSize size, const QRectF& rect, double devicePixelRatio) {
        if (texture != m_texture) m_attached = false;
        m_texture = texture;
        m_size = size;
        m_rect = rect;
        m_devicePixelRatio = devicePixelRatio;
        markDirty(DirtyMaterial);
    }

    void render(const RenderState* state) override {
        QOpenGLContext* context = QOpenGLContext::currentContext();
        if (!context || m_texture == 0 || m_size.isEmpty() || m_devicePixelRatio <= 0) return;
        QOpenGLExtraFunctions* gl = context->extraFunctions();
        // Only onto the window itself: layers and effect sources are other targets.
        GLint drawFramebuffer = 0;
        gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
        if (GLuint(drawFramebuffer) != context->defaultFramebufferObject() || state->stencilEnabled()) return refuse();
        // The node's place, from the transforms above it (the renderer's own
        // model-view matrix is not kept valid for render() in every Qt 6).
        QMatrix4x4 model;
        double opacity = 1.0;
        for (const QSGNode* node = parent(); node; node = node->parent()) {
            if (node->type() == QSGNode::TransformNodeType)
                model = static_cast<const QSGTransformNode*>(node)->matrix() * model;
            else if (node->type() == QSGNode::OpacityNodeType)
                opacity *= static_cast<const QSGOpacityNode*>(node)->opacity();
        }
        const QMatrix4x4& projection = *state->projectionMatrix();
        if (opacity < 0.999 || projection(0, 0) == 0 || projection(1, 1) == 0) return refuse();
        // The window's pixels, OpenGL's way (y grows upwards).
        const double width = 2.0 / std::abs(projection(0, 0)) * m_devicePixelRatio;
        const double height = 2.0 / std::abs(projection(1, 1)) * m_devicePixelRatio;
        const QMatrix4x4 toClip = projection * model;
        const auto toPixels = [&](QPointF point) {
            const QVector3D clip = toClip.map(QVector3D(float(point.x()), float(point.y()), 0));
            return QPointF((clip.x() + 1.0) * width / 2.0, (clip.y() + 1.0) * height / 2.0);
        };
        const QPointF topLeft = toPixels(m_rect.topLeft());
        const QPointF topRight = toPixels(m_rect.topRight());
        const QPointF bottomLeft = toPixels(m_rect.bottomLeft());
        const bool fits = same(topRight.y(), topLeft.y()) && same(bottomLeft.x(), topLeft.x()) &&
                          same(topRight.x() - topLeft.x(), m_size.width()) &&
                          same(topLeft.y() - bottomLeft.y(), m_size.height()) && whole(topLeft.x()) &&
                          whole(topLeft.y());
        if (!fits || !attach(gl)) return refuse();

        GLint readFramebuffer = 0;
        gl->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
        // A blit obeys the scissor test: on only where the item is clipped
        // (an unclipped blit is the one a software driver turns into a copy).
        const bool scissorWasOn = gl->glIsEnabled(GL_SCISSOR_TEST);
        if (state->scissorEnabled()) {
            const QRect clip = state->scissorRect();
            gl->glEnable(GL_SCISSOR_TEST);
            gl->glScissor(clip.x(), clip.y(), clip.width(), clip.height());
        } else if (scissorWasOn) {
            gl->glDisable(GL_SCISSOR_TEST);
        }
        // The texture's first row is the picture's top: it goes to the item's top.
        gl->glBlitFramebuffer(0, 0, m_size.width(), m_size.height(), GLint(std::lround(topLeft.x())),
                              GLint(std::lround(topLeft.y())), GLint(std::lround(topRight.x())),
                              GLint(std::lround(bottomLeft.y())), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (scissorWasOn != bool(gl->glIsEnabled(GL_SCISSOR_TEST)))
            scissorWasOn ? gl->glEnable(GL_SCISSOR_TEST) : gl->glDisable(GL_SCISSOR_TEST);
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
    }

    void releaseResources() override {
        QOpenGLContext* context = QOpenGLContext::currentContext();
        if (m_framebuffer != 0 && context == m_context) context->functions()->glDeleteFramebuffers(1, &m_framebuffer);
        m_framebuffer = 0;
        m_context = nullptr;
        m_attached = false;
    }

    StateFlags changedStates() const override { return ScissorState; }
    RenderingFlags flags() const override { return BoundedRectRendering | OpaqueRendering; }
    QRectF rect() const override { return m_rect; }

private:
    // Puts the texture on a framebuffer of its own to read from.
    bool attach(QOpenGLExtraFunctions* gl) {
        QOpenGLContext* context = QOpenGLContext::currentContext();
        if (m_context != context) {
            m_framebuffer = 0;
            m_attached = false;
            m_context = context;
        }
        if (m_framebuffer == 0) gl->glGenFramebuffers(1, &m_framebuffer);
        if (m_attached) return true;
        GLint readFramebuffer = 0;
        gl->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
        gl->glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
        m_attached = gl->glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
        return m_attached;
    }

    // The item draws the quad from its next update on; this frame has no picture.
    void refuse() {
        if (m_refused->exchange(true)) return;
        QMetaObject::invokeMethod(
            qGuiApp,
            [item = m_item] {
                if (item) item->update();
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<std::atomic<bool>> m_refused;
    QPointer<QQuickItem> m_item;
    GLuint m_texture = 0;
    QSize m_size;
    QRectF m_rect;
    double m_devicePixelRatio = 1.0;
    GLuint m_framebuffer = 0;
    QOpenGLContext* m_context = nullptr;
    bool m_attached = false;
};

ClipVideoNode::ClipVideoNode() : m_blitRefused(std::make_shared<std::atomic<bool>>(false)) {}

ClipVideoNode::~ClipVideoNode() {
    // The children go first: they draw from the texture released below.
    removeAllChildNodes();
    delete m_quad;
    delete m_blit;
    releaseTexture();
}

bool ClipVideoNode::update(QQuickItem* item, const QImage& frame, const QRectF& source, const QRectF& rect, bool blit) {
    QQuickWindow* window = item->window();
    if (!upload(window, frame)) {
        removeAllChildNodes();
        return false;
    }
    // A see-through picture is blended over what is behind it: never blitted.
    m_blitting = blit && !frame.hasAlphaChannel() && m_glTexture != 0 && !blitRefused() &&
                 source == QRectF(QPointF(0, 0), QSizeF(frame.size()));
    if (m_blitting) {
        if (!m_blit) m_blit = new ClipBlitNode(m_blitRefused, item);
        m_blit->setPicture(m_glTexture, frame.size(), rect, window->effectiveDevicePixelRatio());
        if (m_quad && m_quad->parent()) removeChildNode(m_quad);
        if (!m_blit->parent()) appendChildNode(m_blit);
        return true;
    }
    if (!m_quad) {
        m_quad = new QSGSimpleTextureNode;
        m_quad->setOwnsTexture(false);
    }
    m_quad->setTexture(m_texture.get());
    // A picture at the item's pixel size is sampled texel for texel; any other is smoothed.
    const double ratio = window->effectiveDevicePixelRatio();
    const bool oneToOne =
        source == QRectF(QPointF(0, 0), QSizeF(frame.size())) && QSizeF(frame.size()) == rect.size() * ratio;
    m_quad->setFiltering(oneToOne ? QSGTexture::Nearest : QSGTexture::Linear);
    m_quad->setSourceRect(source);
    m_quad->setRect(rect);
    if (m_blit && m_blit->parent()) removeChildNode(m_blit);
    if (!m_quad->parent()) appendChildNode(m_quad);
    return true;
}

bool ClipVideoNode::upload(QQuickWindow* window, const QImage& frame) {
    if (frame.cacheKey() == m_cacheKey && m_texture) return true;
    m_cacheKey = frame.cacheKey();
    QOpenGLContext* context = QOpenGLContext::currentContext();
    const bool openGL =
        context && window->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL && takesBgra(context);
    if (openGL) return uploadToOpenGL(window, context, frame);
    std::unique_ptr<QSGTexture> made(window->createTextureFromImage(frame));
    if (!made) return false;
    if (m_quad) m_quad->setTexture(made.get());
    releaseTexture();
    m_texture = std::move(made);
    return true;
}

bool ClipVideoNode::uploadToOpenGL(QQuickWindow* window, QOpenGLContext* context, const QImage& frame) {
    QOpenGLFunctions* gl = context->functions();
    const bool alpha = frame.hasAlphaChannel();
    if (m_glTexture == 0 || m_glSize != frame.size() || m_context != context || m_glAlpha != alpha) {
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
        std::unique_ptr<QSGTexture> wrapped(QNativeInterface::QSGOpenGLTexture::fromNative(
            made, window, frame.size(),
            alpha ? QQuickWindow::TextureHasAlphaChannel : QQuickWindow::CreateTextureOptions()));
        if (!wrapped) {
            gl->glDeleteTextures(1, &made);
            return false;
        }
        if (m_quad) m_quad->setTexture(wrapped.get());
        // The old texture goes only after no child draws from it.
        if (m_blit && m_blit->parent()) removeChildNode(m_blit);
        releaseTexture();
        m_texture = std::move(wrapped);
        m_glTexture = made;
        m_context = context;
        m_glSize = frame.size();
        m_glAlpha = alpha;
    } else {
        gl->glBindTexture(GL_TEXTURE_2D, m_glTexture);
    }
    // Rows are whole pixels apart; a padded row is skipped by the row length.
    const bool padded = frame.bytesPerLine() != frame.width() * 4;
    if (padded) gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, frame.bytesPerLine() / 4);
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width(), frame.height(), bgraFormat, GL_UNSIGNED_BYTE,
                        frame.constBits());
    if (padded) gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void ClipVideoNode::releaseTexture() {
    m_texture.reset();
    if (m_glTexture != 0 && m_context && QOpenGLContext::currentContext() == m_context)
        m_context->functions()->glDeleteTextures(1, &m_glTexture);
    m_glTexture = 0;
    m_context = nullptr;
    m_glSize = QSize();
}
