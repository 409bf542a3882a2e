/*
 * Draws the demo's nine stickers with QPainter, each by a function that takes nothing and returns
 * a square image. A drawing starts from a transparent image and paints from back to front: first a
 * white edge around the united outline of its parts, then the coloured parts, then gleams, letters
 * or jewels. The helpers at the top supply the edge, the gleam and the heart and star outlines.
 * all() pairs each function with its sticker id, so a caller can look a sticker up and have it
 * drawn only when its picture is needed.
 */
#include "DemoStickers.h"

#include "StrokeLettering.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <cmath>

namespace DemoStickers {

namespace {

// The coordinates in the drawings are plain pixels of a 512 square, so changing this side alone
// would not scale them.
constexpr int stickerSide = 512;
// The white edge around every shape, as wide as a die-cut sticker's.
constexpr double edgeWidth = 28;
// Opaque, so the edge also stays visible on photographs and coloured grounds.
const QColor edgeColor(255, 255, 255);

// The fill clears the uninitialised pixels of the new image; what no drawing covers stays
// see-through.
QImage blankSticker() {
    QImage image(stickerSide, stickerSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Switches off the default pen, which would otherwise put a thin black line around filled shapes.
void prepare(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
}

// The white edge of a filled shape.
void drawEdge(QPainter& painter, const QPainterPath& shape) {
    // The pen is centred on the outline, so of the 28 pixels only 14 lie outside the shape. This
    // leaves a white pen and brush set, and callers have to choose their own before painting on.
    painter.setPen(QPen(edgeColor, edgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(edgeColor);
    painter.drawPath(shape);
}

// A filled shape with its white edge and a darker outline.
void drawShape(QPainter& painter, const QPainterPath& shape, const QBrush& fill, const QColor& outline,
               double outlineWidth = 8) {
    // The edge must come first, as it also fills the shape with white. An outline of 8 then covers
    // 4 of the 14 outer pixels and leaves 10 of them white.
    drawEdge(painter, shape);
    painter.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
    painter.drawPath(shape);
}

// A soft white gleam, as light on a shiny surface.
void drawGleam(QPainter& painter, QPointF centre, double rx, double ry, double degrees) {
    // Saving and restoring keeps the shifted axes, pen and brush from reaching what the caller
    // paints next.
    painter.save();
    // Moving before rotating turns the ellipse about its own centre instead of the image's corner.
    // Positive degrees turn clockwise.
    painter.translate(centre);
    painter.rotate(degrees);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.drawEllipse(QPointF(0, 0), rx, ry);
    painter.restore();
}

// `size` is the scale of a unit drawing, not the heart's width. With centre y 270 and size 250 the
// lower tip lies at 270 + 0.9 × 250 = 495 and the notch at 270 - 0.38 × 250 = 175.
QPainterPath heartShape(QPointF centre, double size) {
    const auto at = [&](double x, double y) { return centre + QPointF(x * size, y * size); };
    QPainterPath heart;
    // The outline runs from the lower tip up the left lobe to the notch, then back down the right
    // lobe with mirrored x values; change both sides together to keep it even.
    heart.moveTo(at(0, 0.9));
    heart.cubicTo(at(-0.9, 0.35), at(-0.95, -0.55), at(-0.45, -0.65));
    heart.cubicTo(at(-0.2, -0.7), at(-0.03, -0.5), at(0, -0.38));
    heart.cubicTo(at(0.03, -0.5), at(0.2, -0.7), at(0.45, -0.65));
    heart.cubicTo(at(0.95, -0.55), at(0.9, 0.35), at(0, 0.9));
    heart.closeSubpath();
    return heart;
}

// Corners alternate between the outer and the inner radius, so a star has twice as many corners as
// points: five points give ten corners, 36 degrees apart.
QPainterPath starShape(QPointF centre, double outer, double inner, int points) {
    QPainterPath star;
    for (int i = 0; i < 2 * points; ++i) {
        // Starting at minus 90 degrees puts the first tip straight up, because y grows downwards.
        const double angle = -M_PI / 2 + i * M_PI / points;
        const double radius = i % 2 == 0 ? outer : inner;
        const QPointF corner = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (i == 0)
            star.moveTo(corner);
        else
            star.lineTo(corner);
    }
    star.closeSubpath();
    return star;
}

// Two gold wedding rings, one through the other, a stone on the right one.
QImage rings() {
    QImage image = blankSticker();
    QPainter painter(&image);
    prepare(painter);
    const QPointF left(196, 296);
    const QPointF right(316, 296);
    constexpr double radius = 118;
    constexpr double band = 34;
    QLinearGradient gold(0, 150, 0, 430);
    gold.setColorAt(0, QColor(255, 226, 130));
    gold.setColorAt(0.5, QColor(230, 170, 40));
    gold.setColorAt(1, QColor(180, 120, 20));
    // Stroking the circle turns it into an area with an inner and an outer border, from radius 101
    // to 135, which can be filled with gold and outlined like any shape.
    const auto ring = [&](QPointF centre) {
        QPainterPath path;
        path.addEllipse(centre, radius, radius);
        QPainterPathStroker stroker;
        stroker.setWidth(band);
        return stroker.createStroke(path);
    };
    QPainterPath stone;
    stone.moveTo(316, 118);
    stone.lineTo(352, 150);
    stone.lineTo(316, 200);
    stone.lineTo(280, 150);
    stone.closeSubpath();
    // Uniting the parts first gives one edge around the whole, with no white lines where the rings
    // and the stone overlap.
    drawEdge(painter, ring(left).united(ring(right)).united(stone));
    const QColor outline(150, 96, 10);
    painter.setPen(QPen(outline, 5));
    painter.setBrush(gold);
    painter.drawPath(ring(left));
    // Drawn second, the right ring lies over the left one at both crossings for now.
    painter.drawPath(ring(right));
    // The left ring passes over the right one at the bottom crossing.
    painter.save();
    // The circles cross at about y 194 and y 398. Clipping to y 296 and below repaints the left
    // ring over the lower crossing only, so the rings look linked.
    painter.setClipRect(QRectF(0, 296, stickerSide, stickerSide));
    painter.drawPath(ring(left));
    painter.restore();
    painter.setPen(QPen(QColor(60, 130, 190), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient ice(280, 118, 352, 200);
    ice.setColorAt(0, QColor(235, 250, 255));
    ice.setColorAt(1, QColor(130, 200, 240));
    painter.setBrush(ice);
    // The stone comes after both rings, since it has to cover the top of the right band.
    painter.drawPath(stone);
    drawGleam(painter, QPointF(120, 230), 10, 34, 35);
    return image;
}

// A glossy red heart.
QImage heart() {
    QImage image = blankSticker();
    QPainter painter(&image);
    prepare(painter);
    QRadialGradient red(QPointF(200, 190), 300);
    red.setColorAt(0, QColor(255, 110, 140));
    red.setColorAt(0.6, QColor(225, 30, 80));
    red.setColorAt(1, QColor(170, 10, 55));
    drawShape(painter, heartShape(QPointF(256, 270), 250), red, QColor(140, 0, 40));
    drawGleam(painter, QPointF(170, 180), 24, 46, 40);
    return image;
}

// A rose ribbon reading "JUST MARRIED", with two small hearts.
QImage justMarried() {
    QImage image = blankSticker();
    QPainter painter(&image);
    prepare(painter);
    QPainterPath tails;
    // A forked tail behind each end.
    for (const double side : {-1.0, 1.0}) {
        const double inner = 256 + side * 196;
        const double outer = 256 + side * 246;
        tails.moveTo(inner, 220);
        tails.lineTo(outer, 250);
        // The notch of the fork, at x 40 on the left and 472 on the right, just where the ribbon
        // ends.
        tails.lineTo(256 + side * 216, 300);
        tails.lineTo(outer, 350);
        tails.lineTo(inner, 350);
        tails.closeSubpath();
    }
    QPainterPath ribbon;
    ribbon.addRoundedRect(QRectF(40, 150, 432, 230), 36, 36);
    drawEdge(painter, ribbon.united(tails));
    painter.setPen(QPen(QColor(150, 30, 70), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(190, 50, 95));
    painter.drawPath(tails);
    QLinearGradient rose(0, 150, 0, 380);
    rose.setColorAt(0, QColor(250, 120, 160));
    rose.setColorAt(1, QColor(215, 60, 115));
    painter.setBrush(rose);
    // Painted after the tails, so the ribbon hides their inner ends and they seem to come from
    // behind it.
    painter.drawPath(ribbon);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 20, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Both words' boxes are centred on x 256. The brush was cleared above so that the letters are
    // strokes only.
    painter.drawPath(StrokeLettering::lettered(u"JUST", QRectF(130, 178, 252, 70)));
    painter.drawPath(StrokeLettering::lettered(u"MARRIED", QRectF(78, 276, 356, 70)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 240, 245));
    painter.drawPath(heartShape(QPointF(96, 214), 30));
    painter.drawPath(heartShape(QPointF(416, 214), 30));
    return image;
}

// A golden five-pointed star.
QImage star() {
    QImage image = blankSticker();
    QPainter painter(&image);
    prepare(painter);
    QRadialGradient gold(QPointF(220, 200), 300);
    gold.setColorAt(0, QColor(255, 240, 140));
    gold.setColorAt(0.7, QColor(252, 190, 20));
    gold.setColorAt(1, QColor(240, 140, 0));
    // The centre is 20 below the middle of the image because a five-pointed star reaches further
    // up than down: its top tip is at y 50, its lower tips at about 459.
    drawShape(painter, starShape(QPointF(256, 276), 226, 96, 5), gold, QColor(200, 100, 0), 10);
    drawGleam(painter, QPointF(200, 220), 14, 36, 30);
    return image;
}

// A striped party hat with a pompom.
QImage partyHat() {
    QImage image = blankSticker();
    QPainter painter(&image);
    prepare(painter);
    QPainterPath cone;
    cone.moveTo(256, 70);
    cone.lineTo(392, 440);
    // A curved lower side gives the hat a round brim.
    cone.quadTo(256, 480, 120, 440);
    cone.closeSubpath();
    QPainterPath pompom;
    pompom.addEllipse(QPointF(256, 66), 44, 44);
    drawEdge(painter, cone.united(pompom));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(112, 72, 232));
    painter.drawPath(cone);
    painter.save();
    // The stripes are drawn across the full image width and the clip trims them to the cone.
    painter.setClipPath(cone);
    painter.setBrush(QColor(247, 131, 172));
    for (int stripe = 0; stripe < 6; ++stripe) {
        QPolygonF band;
        // Each band is 34 high and rises by 90 from left to right. With a step of 70, the purple
        // showing between two bands is 36 high.
        const double y = 120 + stripe * 70;
        band << QPointF(0, y) << QPointF(stickerSide, y - 90) << QPointF(stickerSide, y - 56) << QPointF(0, y + 34);
        painter.drawPolygon(band);
    }
    painter.setBrush(QColor(255, 212, 59));
    // The dots alternate between y 410 and y 370, starting at x 190 and 44 apart.
    for (int dot = 0; dot < 4; ++dot) painter.drawEllipse(QPointF(190 + dot * 44, 410 - (dot % 2) * 40), 9, 9);
    // Ends the clip, which would otherwise cut off the outer half of the outline below.
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(70, 40, 160), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(cone);
    QRadialGradient fluff(QPointF(240, 50), 60);
    fluff.setColorAt(0, QColor(255, 245, 160));
    fluff.setColorAt(1, QColor(250, 176, 5));
    painter.setPen(QPen(QColor(200, 130, 0), 6));
    painter.setBrush(fluff);
    // The pompom is last so that it covers the cone's tip at y 70.
    painter.drawPath(pompom);
    return image;
}

// A red balloon on a curly string.
QImage balloon() {
    QImage image = blankSticker();
    QPainter painter(&image);
    prepare(painter);
    QPainterPath body;
    body.addEllipse(QPointF(256, 200), 150, 176);
    QPainterPath knot;
    // The knot's top at y 370 reaches into the body, which ends at y 376, so that no gap shows
    // between them.
    knot.moveTo(256, 370);
    knot.lineTo(230, 402);
    knot.lineTo(282, 402);
    knot.closeSubpath();
    QPainterPath string;
    string.moveTo(256, 402);
    string.cubicTo(300, 430, 210, 450, 256, 478);
    string.cubicTo(290, 498, 250, 506, 240, 506);
    // The string is an open curve without an area. Stroking it gives one, so that it can be united
    // with the balloon and get its own white edge.
    QPainterPathStroker thread;
    thread.setWidth(6);
    thread.setCapStyle(Qt::RoundCap);
    drawEdge(painter, body.united(knot).united(thread.createStroke(string)));
    painter.setPen(QPen(QColor(80, 80, 80), 5, Qt::SolidLine, Qt::RoundCap));
    // The white brush left by drawEdge() would otherwise fill the bends of the string.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(string);
    QRadialGradient red(QPointF(200, 140), 260);
    red.setColorAt(0, QColor(255, 135, 135));
    red.setColorAt(0.6, QColor(240, 62, 62));
    red.setColorAt(1, QColor(180, 30, 30));
    painter.setPen(QPen(QColor(150, 20, 20), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(red);
    painter.drawPath(knot);
    // Painted after the knot, the body covers its upper tip.
    painter.drawPath(body);
    drawGleam(painter, QPointF(196, 130), 26, 56, 30);
    return image;
}

// Pink-framed sunglasses with dark lenses.
QImage sunglasses() {
    QImage image = blankSticker();
    QPainter painter(&image);
    prepare(painter);
    QPainterPath lenses;
    lenses.addRoundedRect(QRectF(50, 186, 190, 150), 60, 60);
    lenses.addRoundedRect(QRectF(272, 186, 190, 150), 60, 60);
    // Two open lines: the bar along the top and the bridge over the nose. The bridge runs from x
    // 236 to 276, just past the lens sides at 240 and 272.
    QPainterPath frame;
    frame.moveTo(28, 200);
    frame.lineTo(484, 200);
    frame.moveTo(236, 214);
    frame.quadTo(256, 196, 276, 214);
    QPainterPathStroker bar;
    bar.setWidth(22);
    bar.setCapStyle(Qt::RoundCap);
    // The stroked area serves twice, as part of the white edge and as the pink bars.
    const QPainterPath bars = bar.createStroke(frame);
    drawEdge(painter, lenses.united(bars));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(240, 101, 149));
    painter.drawPath(bars);
    QLinearGradient dark(0, 186, 0, 336);
    dark.setColorAt(0, QColor(73, 80, 87));
    dark.setColorAt(1, QColor(20, 22, 26));
    painter.setPen(QPen(QColor(240, 101, 149), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(dark);
    // The pen in the same pink forms the rims, and the lenses hide the parts of the bars that run
    // behind them.
    painter.drawPath(lenses);
    painter.setPen(QPen(QColor(255, 255, 255, 170), 14, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(96, 300), QPointF(150, 224));
    // The same streak as on the left lens, moved by 222, which is the distance between the two
    // lenses.
    painter.drawLine(QPointF(318, 300), QPointF(372, 224));
    return image;
}

// A speech bubble shouting "WOW" over a yellow burst.
QImage wow() {
    QImage image = blankSticker();
    QPainter painter(&image);
    prepare(painter);
    // Fourteen points with little difference between the radii give a jagged rim rather than a
    // star.
    const QPainterPath burst = starShape(QPointF(256, 236), 246, 190, 14);
    QPainterPath bubble;
    bubble.addEllipse(QPointF(256, 236), 196, 136);
    QPainterPath tail;
    tail.moveTo(150, 340);
    tail.lineTo(96, 470);
    tail.lineTo(240, 364);
    tail.closeSubpath();
    // The tail belongs to the edge because its tip reaches beyond the burst.
    drawEdge(painter, burst.united(tail));
    painter.setPen(QPen(QColor(230, 119, 0), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(255, 212, 59));
    painter.drawPath(burst);
    painter.setPen(QPen(QColor(33, 37, 41), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    // The tail's upper corners lie inside the bubble, so uniting the two gives one outline with no
    // line where they join.
    painter.drawPath(bubble.united(tail));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(224, 49, 49), 26, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(StrokeLettering::lettered(u"WOW", QRectF(116, 180, 280, 110)));
    return image;
}

// A gold crown with three jewels.
QImage crown() {
    QImage image = blankSticker();
    QPainter painter(&image);
    prepare(painter);
    QPainterPath shape;
    shape.moveTo(96, 390);
    shape.lineTo(80, 170);
    shape.lineTo(176, 280);
    shape.lineTo(256, 128);
    shape.lineTo(336, 280);
    shape.lineTo(432, 170);
    shape.lineTo(416, 390);
    shape.closeSubpath();
    QPainterPath tips;
    // The balls are centred 10 or 12 above the three points of the crown, so they overlap the
    // points and look fixed to them.
    for (const QPointF& tip : {QPointF(80, 160), QPointF(256, 116), QPointF(432, 160)}) tips.addEllipse(tip, 24, 24);
    drawEdge(painter, shape.united(tips));
    QLinearGradient gold(0, 120, 0, 390);
    gold.setColorAt(0, QColor(255, 224, 102));
    gold.setColorAt(1, QColor(240, 140, 0));
    const QColor outline(176, 100, 0);
    painter.setPen(QPen(outline, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(gold);
    painter.drawPath(shape);
    painter.drawPath(tips);
    painter.setBrush(QColor(230, 160, 20));
    // The band across the foot still uses the outline pen set above; only the brush has changed.
    painter.drawRoundedRect(QRectF(96, 330, 320, 60), 10, 10);
    const QColor jewels[] = {QColor(224, 49, 49), QColor(51, 154, 240), QColor(55, 178, 77)};
    painter.setPen(QPen(Qt::white, 4));
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(jewels[i]);
        // The jewels stand at x 176, 256 and 336, at half the height of the band. The loop's count
        // has to match the array of colours.
        painter.drawEllipse(QPointF(176 + i * 80, 360), 18, 18);
    }
    return image;
}

}  // namespace

// The list is built on the first call and holds the functions, not pictures, so nothing is drawn
// here. The event dressing finds a drawing by its exact id and also names the hosted picture after
// it. A changed drawing under the same id therefore does not replace a picture that is already
// hosted, while a new id is appended to the sets that lack it when an event is first dressed, in
// this order.
const QList<Sticker>& all() {
    static const QList<Sticker> stickers = {
        {QStringLiteral("st_rings"), rings}, {QStringLiteral("st_heart"), heart},
                                              {QStringLiteral("st_just_married"), justMarried},
                                               {QStringLiteral("st_star"), star},
                                                {QStringLiteral("st_party_hat"), partyHat},
                                                 {QStringLiteral("st_balloon"), balloon},
                                                  {QStringLiteral("st_sunglasses"), sunglasses},
                                                   {QStringLiteral("st_wow"), wow}, {QStringLiteral("st_crown"), crown},
                                                   };
    return stickers;
}

}  // namespace DemoStickers
