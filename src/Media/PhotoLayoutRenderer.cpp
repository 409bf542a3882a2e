/*
 * Pairs shots with the layout's cells by index and paints them onto one canvas. Cell rectangles
 * are fractions of the page and are scaled to pixels before the inset is taken off. All the
 * geometry is in pixels, which is why the canvas gets its device pixel ratio only at the end, once
 * the painter is gone.
 */
#include "PhotoLayoutRenderer.h"

#include "Media/ImageBufferPool.h"

#include <QPainter>

std::optional<QImage> PhotoLayoutRenderer::compose(const QList<QImage>& images, PhotoLayoutID layout,
                                                   const QString& orientation) {
    QSizeF page = canvasSize(layout);
    if (layout == PhotoLayoutID::single && orientation != QLatin1String("landscape")) page = QSizeF(1200, 1600);
    const QSize pixels(int(page.width() * 2), int(page.height() * 2));
    QImage canvas = ImageBufferPool::image(pixels, QImage::Format_RGB32);
    if (canvas.isNull()) return std::nullopt;
    // Gives every pixel a known colour, since gaps and cells without a shot are not painted later.
    canvas.fill(Qt::white);
    const double inset = layout == PhotoLayoutID::single ? 0 : cellSpacing(layout);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QList<QRectF> layoutCells = cells(layout);
        for (qsizetype i = 0; i < layoutCells.size() && i < images.size(); ++i) {
            const QImage& shot = images[i];
            if (shot.isNull()) continue;
            const QRectF& cell = layoutCells[i];
            // On a page 2400 pixels wide, a cell of width 0.5 with an inset of 8 becomes 1200 - 16
            // = 1184 pixels wide.
            const QRectF rect = QRectF(cell.x() * pixels.width(), cell.y() * pixels.height(),
                                       cell.width() * pixels.width(), cell.height() * pixels.height())
                                    .adjusted(inset, inset, -inset, -inset);
            // Written as a negation so that NaN is skipped too, as well as cells the inset has
            // used up.
            if (!(rect.width() > 0) || !(rect.height() > 0)) continue;
            // Cover the cell, centred; what overflows is cut off.
            const double shotAspect = double(shot.width()) / shot.height();
            const double rectAspect = rect.width() / rect.height();
            QRectF source(QPointF(0, 0), QSizeF(shot.size()));
            // A 4000 x 3000 shot in a square cell keeps a source 3000 wide, starting at x = (4000
            // - 3000) / 2 = 500.
            if (shotAspect > rectAspect) {
                const double width = shot.height() * rectAspect;
                source = QRectF((shot.width() - width) / 2, 0, width, shot.height());
            } else {
                const double height = shot.width() / rectAspect;
                source = QRectF(0, (shot.height() - height) / 2, shot.width(), height);
            }
            painter.drawImage(rect, shot, source);
        }
    }
    canvas.setDevicePixelRatio(2);
    return canvas;
}
