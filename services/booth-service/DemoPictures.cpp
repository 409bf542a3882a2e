/*
 * Paints the demo's logo, start button and capture button in code, without image files or fonts.
 * Each picture starts as a fully transparent image, gets its ground shape first and its camera or
 * lettering on top, so the order of the painting calls decides what stays visible. The logo and
 * the capture button share one camera drawing, which scales with the width it is given.
 */
#include "DemoPictures.h"

#include "StrokeLettering.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace DemoPictures {

namespace {

const QColor navy(0x2B, 0x3A, 0x67);
const QColor cream(0xF5, 0xF1, 0xE8);
const QColor coral(0xE4, 0x57, 0x2E);

// QImage leaves new pixels uninitialised, so the fill is needed for the area outside the shapes to
// be see-through.
QImage clearImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A camera of `width` centred on `centre`: a body with rounded corners, its
// viewfinder bump and a lens ring, in `ink` on whatever lies below.
void drawCamera(QPainter& painter, QPointF centre, double width, const QColor& ink, const QColor& ground) {
    const double height = width * 0.7;
    // The body sits a little below the centre to make room for the bump. For width 300 at y 256
    // the body runs from 169 to 379 and the bump starts at 130, so the whole is nearly centred.
    const QRectF body(centre.x() - width / 2, centre.y() - height / 2 + width * 0.06, width, height);
    QPainterPath path;
    path.addRoundedRect(body, width * 0.14, width * 0.14);
    path.addRoundedRect(QRectF(body.left() + width * 0.18, body.top() - width * 0.13, width * 0.3, width * 0.2),
                        width * 0.05, width * 0.05);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // Body and bump overlap, and the path's default odd-even rule would leave the overlap
    // unfilled; simplified() merges them into one outline.
    painter.drawPath(path.simplified());
    painter.setBrush(ground);
    // The lens ring is not cut out: a disc of `ground` is covered by a smaller one of `ink`. The
    // caller must therefore pass the colour that really lies beneath.
    painter.drawEllipse(body.center(), width * 0.25, width * 0.25);
    painter.setBrush(ink);
    painter.drawEllipse(body.center(), width * 0.15, width * 0.15);
    painter.setBrush(ground);
    painter.drawEllipse(QPointF(body.right() - width * 0.15, body.top() + width * 0.13), width * 0.045, width * 0.045);
}

}  // namespace

QImage logo() {
    QImage image = clearImage(512, 512);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(navy);
    painter.drawRoundedRect(QRectF(0, 0, 512, 512), 96, 96);
    drawCamera(painter, QPointF(256, 256), 300, cream, navy);
    return image;
}

QImage startButton() {
    QImage image = clearImage(720, 240);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(coral);
    // A radius of 112 is half the height of 224, which makes both ends half circles.
    painter.drawRoundedRect(QRectF(8, 8, 704, 224), 112, 112);
    // No fonts in the service: the word is drawn in strokes.
    painter.setPen(QPen(Qt::white, 22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this the coral brush would fill the letters' paths.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(StrokeLettering::lettered(u"START", QRectF(150, 70, 420, 100)));
    return image;
}

QImage captureButton() {
    QImage image = clearImage(520, 520);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gold(QPointF(200, 170), 380);
    gold.setColorAt(0, QColor(0xFF, 0xE0, 0x8A));
    gold.setColorAt(0.6, QColor(0xF2, 0xB3, 0x3D));
    gold.setColorAt(1, QColor(0xC8, 0x86, 0x1E));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gold);
    painter.drawEllipse(QRectF(0, 0, 520, 520));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(cream, 14));
    painter.drawEllipse(QRectF(26, 26, 468, 468));
    // The ground under the camera is a gradient, so the lens takes the gradient's middle colour as
    // one flat gold.
    drawCamera(painter, QPointF(260, 260), 230, navy, QColor(0xF2, 0xB3, 0x3D));
    return image;
}

}  // namespace DemoPictures
