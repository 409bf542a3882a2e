/*
 * Turns a short text into one pen path and fits it to a rectangle. lettered() lays the letters out
 * from x = 0 in a space one unit high: addLetter() appends the strokes of each and returns its
 * advance, and the advances add up to the text's width. Only when that width is known is the whole
 * path scaled and centred, in one transform. No state is kept between calls.
 */
#include "StrokeLettering.h"

#include <QTransform>

#include <algorithm>

namespace StrokeLettering {

namespace {

// The letters' strokes, one unit high (y grows downwards); the result is
// the letter's advance without the gap after it.
double addLetter(QPainterPath& path, QChar letter, double x) {
    const auto move = [&](double px, double py) { path.moveTo(x + px, py); };
    const auto line = [&](double px, double py) { path.lineTo(x + px, py); };
    const auto curve = [&](double ax, double ay, double bx, double by, double px, double py) {
        path.cubicTo(x + ax, ay, x + bx, by, x + px, py);
    };
    switch (letter.unicode()) {
    case 'A':
        move(0, 1);
        line(0.3, 0);
        line(0.6, 1);
        move(0.12, 0.62);
        line(0.48, 0.62);
        return 0.6;
    case 'D':
        move(0, 0);
        line(0, 1);
        line(0.22, 1);
        curve(0.62, 1, 0.62, 0, 0.22, 0);
        line(0, 0);
        return 0.52;
    case 'E':
        move(0.5, 0);
        line(0, 0);
        line(0, 1);
        line(0.5, 1);
        move(0, 0.5);
        line(0.4, 0.5);
        return 0.5;
    case 'I':
        move(0, 0);
        line(0, 1);
        // A lone upright has no width of its own; the gaps around it set it apart from its
        // neighbours.
        return 0;
    case 'J':
        move(0.45, 0);
        line(0.45, 0.68);
        curve(0.45, 1.06, 0, 1.06, 0, 0.72);
        return 0.45;
    case 'M':
        move(0, 1);
        line(0, 0);
        line(0.35, 0.6);
        line(0.7, 0);
        line(0.7, 1);
        return 0.7;
    case 'O':
        path.addEllipse(QRectF(x, 0, 0.7, 1));
        return 0.7;
    case 'R':
        move(0, 1);
        line(0, 0);
        line(0.26, 0);
        curve(0.6, 0, 0.6, 0.5, 0.26, 0.5);
        line(0, 0.5);
        move(0.24, 0.5);
        line(0.52, 1);
        return 0.52;
    case 'S':
        move(0.48, 0.14);
        curve(0.38, -0.04, 0.02, -0.02, 0.04, 0.24);
        curve(0.06, 0.48, 0.5, 0.44, 0.5, 0.72);
        curve(0.5, 1.04, 0.08, 1.04, 0, 0.84);
        return 0.5;
    case 'T':
        move(0, 0);
        line(0.56, 0);
        move(0.28, 0);
        line(0.28, 1);
        return 0.56;
    case 'U':
        move(0, 0);
        line(0, 0.64);
        curve(0, 1.06, 0.54, 1.06, 0.54, 0.64);
        line(0.54, 0);
        return 0.54;
    case 'W':
        move(0, 0);
        line(0.2, 1);
        line(0.4, 0.36);
        line(0.6, 1);
        line(0.8, 0);
        return 0.8;
    case ' ':
        return 0.2;
    default:
        return -1;
    }
}

// Measured in letter heights, like the strokes, so it is scaled together with them.
constexpr double letterGap = 0.16;

}  // namespace

QPainterPath lettered(QStringView text, const QRectF& box) {
    QPainterPath path;
    double x = 0;
    bool first = true;
    for (const QChar letter : text) {
        // The gap goes before a letter, not after it, so the width ends at the last letter: "AD"
        // measures 0.6 + 0.16 + 0.52 = 1.28.
        const double advance = addLetter(path, letter.toUpper(), first ? x : x + letterGap);
        // A negative advance means nothing was drawn; x and first stay as they were, so a skipped
        // character adds no second gap.
        if (advance < 0) continue;
        x += (first ? 0 : letterGap) + advance;
        first = false;
    }
    if (x <= 0 || box.isEmpty()) return path;
    // The smaller ratio keeps both sides inside: for a width of 1.28 in a 256 by 100 box, min(200,
    // 100) = 100 gives a text 128 by 100.
    const double scale = std::min(box.width() / x, box.height());
    QTransform fit;
    // QTransform applies the call made last to the points first, so the path is scaled and then
    // moved. The offsets are therefore in the box's units, where scale is also the text's height.
    fit.translate(box.center().x() - x * scale / 2, box.center().y() - scale / 2);
    fit.scale(scale, scale);
    return fit.map(path);
}

}  // namespace StrokeLettering
