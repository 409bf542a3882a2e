#pragma once

// Only the players' sources include this header.

#include <QImage>
#include <QRectF>
#include <QSGNode>
#include <QSGTexture>

#include <atomic>
#include <memory>

class QOpenGLContext;
class QQuickItem;
class QQuickWindow;

// The scene graph side of the video players: the latest picture, drawn into
// the item's rectangle; a see-through picture (one with alpha, premultiplied)
// is blended over what is behind it. On OpenGL one texture is kept and refilled with each
// picture of the same size (no texture made per picture).
//
// A picture already at the item's pixel size, on an item placed on whole
// pixels with nothing faded, scaled or turned above it, is copied onto the
// frame with a framebuffer blit instead of being drawn as a textured quad:
// a software rasteriser turns that blit into a plain memory copy, where the
// quad costs it several times more per frame. If the blit turns out not to
// fit when the frame is drawn (the render thread sees the real target), the
// node says so through blitRefused() and from then on draws the quad.
//
// Lives on the render thread; update() runs while the GUI thread is blocked.
class ClipVideoNode : public QSGNode {
public:
    ClipVideoNode();
    ~ClipVideoNode() override;

    // Shows `frame` cut to `source`, filling `rect` (coordinates of `item`,
    // which is in a window); `blit` asks for the blit when the frame allows
    // it. False when the picture cannot be uploaded (the node then draws
    // nothing).
    bool update(QQuickItem* item, const QImage& frame, const QRectF& source, const QRectF& rect, bool blit);

    // Whether the last update drew by blitting.
    bool blitting() const { return m_blitting; }
    // Whether a blit was found not to fit the frame it was drawn into.
    bool blitRefused() const { return m_blitRefused->load(); }

private:
    bool upload(QQuickWindow* window, const QImage& frame);
    bool uploadToOpenGL(QQuickWindow* window, QOpenGLContext* context, const QImage& frame);
    void releaseTexture();

    class QSGSimpleTextureNode* m_quad = nullptr;
    class ClipBlitNode* m_blit = nullptr;
    bool m_blitting = false;
    std::shared_ptr<std::atomic<bool>> m_blitRefused;

    std::unique_ptr<QSGTexture> m_texture;
    qint64 m_cacheKey = 0;
    unsigned m_glTexture = 0;
    QOpenGLContext* m_context = nullptr;
    QSize m_glSize;
    bool m_glAlpha = false;
};
