/*
 * Paints two pictures with QPainter and returns them as images: an opaque page ground and a round
 * monogram on a transparent canvas. Both are put together from the same leaf and blossom helpers,
 * and the ground also uses a sprig that joins those two into a corner ornament. Measures in the
 * ground scale with the requested size, while the monogram has fixed positions on its 600-pixel
 * square. Later shapes cover earlier ones, so the order of the drawing calls is part of the
 * picture.
 */
#include "DemoTemplatePictures.h"

#include "StrokeLettering.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace DemoTemplatePictures {

namespace {

const QColor leafGreen(112, 150, 96);
const QColor leafDark(74, 112, 70);
const QColor blossomPink(240, 170, 180);
const QColor blossomHeart(226, 186, 104);
const QColor ruleGold(201, 163, 92);

// Two mirrored curves run from the base to the tip and back. A quadratic curve reaches half its
// control point's offset, so the leaf is 0.32 of its length across: about 15 pixels for a length
// of 46. Saving and restoring keeps the caller's pen, brush and transform.
void drawLeaf(QPainter& painter, QPointF base, double degrees, double length, const QColor& colour) {
    painter.save();
    painter.translate(base);
    painter.rotate(degrees);
    QPainterPath leaf;
    leaf.moveTo(0, 0);
    leaf.quadTo(length * 0.5, -length * 0.32, length, 0);
    leaf.quadTo(length * 0.5, length * 0.32, 0, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(leaf);
    painter.restore();
}

// Petals sit 72 degrees apart and reach 1.05 times `radius` from the centre. The painter's pen and
// brush stay changed afterwards, so a caller that draws on must set its own.
void drawBlossom(QPainter& painter, QPointF centre, double radius) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(blossomPink);
    for (int petal = 0; petal < 5; ++petal) {
        const double angle = petal * 2 * M_PI / 5;
        painter.drawEllipse(centre + QPointF(std::cos(angle), std::sin(angle)) * radius * 0.55, radius * 0.5,
                            radius * 0.5);
    }
    painter.setBrush(blossomHeart);
    painter.drawEllipse(centre, radius * 0.28, radius * 0.28);
}

// A curved stem from `corner` into the picture, leaves on both sides and a
// blossom at its tip. `turn` rotates the whole sprig about the corner.
void drawSprig(QPainter& painter, QPointF corner, double turn, double unit) {
    painter.save();
    painter.translate(corner);
    painter.rotate(turn);
    QPainterPath stem;
    stem.moveTo(0, 0);
    stem.cubicTo(unit * 2, unit * 0.4, unit * 3.6, unit * 1.6, unit * 5, unit * 3.4);
    painter.setPen(QPen(leafDark, unit * 0.12, Qt::SolidLine, Qt::RoundCap));
    // drawPath would otherwise fill the area between the curve and its chord.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(stem);
    for (int i = 1; i <= 6; ++i) {
        // Sevenths keep the six leaf pairs off both ends of the stem, and the lengths below shrink
        // towards the tip, from 1.2 to 0.7 units on one side.
        const double t = i / 7.0;
        const QPointF at = stem.pointAtPercent(t);
        const double along = -stem.angleAtPercent(t);  // QPainterPath counts angles anticlockwise
        drawLeaf(painter, at, along - 50, unit * (1.3 - 0.1 * i), i % 2 == 0 ? leafGreen : leafDark);
        drawLeaf(painter, at, along + 50, unit * (1.2 - 0.1 * i), i % 2 == 0 ? leafDark : leafGreen);
    }
    drawBlossom(painter, stem.pointAtPercent(1), unit * 0.8);
    drawBlossom(painter, stem.pointAtPercent(0.45) + QPointF(unit * 0.9, -unit * 0.5), unit * 0.55);
    painter.restore();
}

}  // namespace

QImage gardenBackground(QSize size) {
    // A new QImage has undefined pixels, so the gradient has to cover the whole rectangle before
    // anything else is drawn.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient paper(0, 0, 0, size.height());
    paper.setColorAt(0, QColor(253, 248, 242));
    paper.setColorAt(0.7, QColor(251, 238, 230));
    paper.setColorAt(1, QColor(246, 220, 214));
    painter.fillRect(image.rect(), paper);

    // The shorter edge sets the scale, so ornaments keep their shape on any format. For 1200 x
    // 1800 the inset is 36, the rule 7.2 and the sprig unit 72 pixels.
    const double side = std::min(size.width(), size.height());
    const double inset = side * 0.03;
    painter.setPen(QPen(ruleGold, std::max(1.0, side * 0.006)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset));

    const double unit = side * 0.06;
    const double w = size.width();
    const double h = size.height();
    // The sprig grows right and down, so each further corner, taken clockwise, needs another
    // quarter turn to point it into the picture.
    drawSprig(painter, QPointF(0, 0), 0, unit);
    drawSprig(painter, QPointF(w, 0), 90, unit);
    drawSprig(painter, QPointF(w, h), 180, unit);
    drawSprig(painter, QPointF(0, h), 270, unit);
    return image;
}

QImage coupleMonogram() {
    QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(300, 300);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 252, 246, 230));
    painter.drawEllipse(centre, 250, 250);
    painter.setPen(QPen(ruleGold, 12));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, 230, 230);
    // The wreath: leaves along the ring, leaning with it.
    for (int i = 0; i < 36; ++i) {
        // With y pointing down, this angle and the painter's rotation both run clockwise, so no
        // sign changes. Adding 90 gives the ring's direction, and the 35 degrees tip leaves
        // alternately out of it: the first, at (530, 300), points to 55 degrees.
        const double degrees = i * 10;
        const double angle = degrees * M_PI / 180;
        const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * 230;
        drawLeaf(painter, at, degrees + 90 + (i % 2 == 0 ? -35 : 35), 46, i % 2 == 0 ? leafGreen : leafDark);
    }
    // The brush is still empty here because drawLeaf restores it, so the letters are stroked and
    // not filled.
    painter.setPen(QPen(QColor(150, 110, 50), 22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(StrokeLettering::lettered(u"A E", QRectF(170, 220, 260, 160)));
    drawBlossom(painter, QPointF(307, 300), 26);
    return image;
}

}  // namespace DemoTemplatePictures
