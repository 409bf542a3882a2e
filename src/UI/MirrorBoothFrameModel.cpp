/*
 * Turns one width and an orientation flag into the rectangles and radii of the booth drawing. Both
 * setters store their input, recompute the whole geometry and only then signal, so a slot that
 * reads on the signal gets one consistent set. The leg outline is derived from the stored geometry
 * on each read, while the part colours come from a fixed table that needs no instance.
 */
#include "MirrorBoothFrameModel.h"

#include "Core/HexColor.h"
#include "UI/PathGeometry.h"

#include <QHash>
#include <QPainterPath>

#include <algorithm>

MirrorBoothFrameModel::Geometry MirrorBoothFrameModel::geometry(double w, bool landscape) {
    w = std::max(w, 0.0);
    // Traced at w = 300 in portrait: m 10.8, G 278.4, U 570.72, V 592.32, D 19.2, i 3.3, O 217.15,
    // Q 210.55, R 374.31, windowHeight 380.91 and Y 105.70.
    const double m = 0.036 * w;
    const double G = w - 2 * m;
    const double U = 2.05 * G;
    const double V = U + 2 * m;
    const double D = 0.064 * w;
    const double i = 0.011 * w;
    const double O = (landscape ? 0.98 : 0.78) * G;
    // The ratio is applied to the inner width and the inset added back afterwards, so the content
    // keeps 16:9 or 9:16; applying it to O would distort the content.
    const double Q = O - 2 * i;
    const double R = landscape ? Q * 9 / 16 : Q * 16 / 9;
    const double windowHeight = R + 2 * i;
    const double Y = (U - windowHeight) / 2 + m;

    Geometry g;
    g.cabinet = QRectF(0, 0, w, V);
    g.cabinetRadius = 0.05 * w;
    const double legTop = V - 0.004 * w;
    g.leftLeg = QRectF(0.14 * w, legTop, 0.1 * w, 0.054 * w);
    g.rightLeg = QRectF(w - 0.14 * w - 0.1 * w, legTop, 0.1 * w, 0.054 * w);
    g.legRadius = 0.02 * w;
    g.glass = QRectF(m, m, G, U);
    g.glassRadius = 0.02 * w;
    g.lens = QRectF((w - D) / 2, m + 0.05 * U, D, D);
    g.lensHighlight = QRectF(g.lens.left() + 0.24 * D, g.lens.top() + 0.2 * D, 0.24 * D, 0.24 * D);
    const double dark = 0.007 * w;
    const double light = 0.011 * w;
    g.lensDarkRing = g.lens.adjusted(-dark, -dark, dark, dark);
    g.lensLightRing = g.lens.adjusted(-light, -light, light, light);
    g.window = QRectF((w - O) / 2, Y, O, windowHeight);
    g.windowRadius = 0.014 * w;
    g.content = QRectF((w - Q) / 2, Y + i, Q, R);
    g.contentRadius = 0.005 * w;
    return g;
}

void MirrorBoothFrameModel::setViewWidth(double width) {
    m_width = std::max(width, 0.0);
    m_geometry = geometry(m_width, m_landscape);
    Q_EMIT geometryChanged();
}

void MirrorBoothFrameModel::setLandscape(bool landscape) {
    m_landscape = landscape;
    m_geometry = geometry(m_width, m_landscape);
    Q_EMIT geometryChanged();
}

QString MirrorBoothFrameModel::legShape() const {
    const QRectF leg(QPointF(0, 0), m_geometry.leftLeg.size());
    if (leg.isEmpty()) return {};
    // Capped so that the two corner arcs cannot overlap on a narrow leg or rise above its top; at
    // width 300 the leg is 30 by 16.2 and the radius stays 6.
    const double r = std::min({m_geometry.legRadius, leg.width() / 2, leg.height()});
    QPainterPath path;
    path.moveTo(leg.topLeft());
    path.lineTo(leg.topRight());
    path.lineTo(leg.right(), leg.bottom() - r);
    // Qt measures arc angles counter-clockwise from three o'clock, so 0 with a sweep of -90 runs
    // clockwise from the right edge to the bottom; the second arc goes from 270 to 180, ending on
    // the left edge.
    path.arcTo(QRectF(leg.right() - 2 * r, leg.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(leg.left() + r, leg.bottom());
    path.arcTo(QRectF(leg.left(), leg.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    path.closeSubpath();
    return PathGeometry::svgText(path);
}

QColor MirrorBoothFrameModel::color(const QString& part) {
    static const QHash<QString, QColor> colours = [] {
        QHash<QString, QColor> m;
        m.insert(QStringLiteral("legTop"), colorFromHex(u"#2A2A2E"));
        m.insert(QStringLiteral("legFoot"), colorFromHex(u"#0E0E10"));
        m.insert(QStringLiteral("cabinetTop"), colorFromHex(u"#4A4A50"));
        m.insert(QStringLiteral("cabinetUpper"), colorFromHex(u"#1B1B1E"));
        m.insert(QStringLiteral("cabinetLower"), colorFromHex(u"#0E0E10"));
        m.insert(QStringLiteral("cabinetFoot"), colorFromHex(u"#2E2E33"));
        m.insert(QStringLiteral("glass0"), colorFromHex(u"#F4F9FC"));
        m.insert(QStringLiteral("glass1"), colorFromHex(u"#D8E6EE"));
        m.insert(QStringLiteral("glass2"), colorFromHex(u"#EAF2F7"));
        m.insert(QStringLiteral("glass3"), colorFromHex(u"#C9DAE4"));
        m.insert(QStringLiteral("glass4"), colorFromHex(u"#E3EEF4"));
        m.insert(QStringLiteral("lensDarkRing"), colorFromHex(u"#1B1B1E"));
        m.insert(QStringLiteral("lensCentre"), colorFromHex(u"#3A4A66"));
        m.insert(QStringLiteral("lensMiddle"), colorFromHex(u"#12141B"));
        m.insert(QStringLiteral("lensEdge"), colorFromHex(u"#050506"));
        m.insert(QStringLiteral("window"), colorFromHex(u"#060607"));
        return m;
    }();
    return colours.value(part);
}
