/*
 * Turns a device's fractional frame into rectangles, radii and path text for the view to draw. The
 * setters store an input and call update(), which reruns the static drawing() and then signals.
 * The getters for the geometry read the stored result, and bodyShape() and standNeckShape() build
 * their path text from it on every call.
 */
#include "DeviceFrameViewModel.h"

#include "Core/HexColor.h"
#include "UI/PathGeometry.h"

#include <QHash>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Rounds the clear middle inwards to whole points, so it never reaches past the screen's straight
// edges and the bands around it miss none of the body. For a 100 × 200 view and a screen at (5.5,
// 6.5) sized 89 × 187 with radius 10, the middle runs from 6 to 94 across and 17 to 183 down.
QList<QRectF> bodyBandsAround(const QRectF& screen, double screenRadius, double w, double h) {
    const QRectF view(0, 0, std::ceil(w), std::ceil(h));
    const double left = std::ceil(screen.left());
    const double right = std::floor(screen.right());
    const double top = std::ceil(screen.top() + screenRadius);
    const double bottom = std::floor(screen.bottom() - screenRadius);
    // With no clear middle left, or one reaching outside the view, a single band covers the whole
    // view.
    if (left >= right || top >= bottom || left < 0 || top < 0 || right > view.right() || bottom > view.bottom())
        return {view};
    QList<QRectF> bands{QRectF(0, 0, view.width(), top), QRectF(0, bottom, view.width(), view.height() - bottom),
                        QRectF(0, top, left, bottom - top), QRectF(right, top, view.width() - right, bottom - top)};
    // A screen touching the view's edge leaves a band of no width or height on that side.
    bands.removeIf([](const QRectF& band) { return band.isEmpty(); });
    return bands;
}

}  // namespace

DeviceFrameViewModel::Drawing DeviceFrameViewModel::drawing(const DeviceMockup& device, bool landscape,
                                                            double w, double h) {
    const DeviceMockup::Frame f = device.frame(landscape);
    // Parts that the device's branch below does not set stay empty.
    Drawing d;
    d.body = QRectF(f.bodyX * w, f.bodyY * h, f.bodyWidth * w, f.bodyHeight * h);
    d.screen = QRectF(f.screenX * w, f.screenY * h, f.screenWidth * w, f.screenHeight * h);
    d.bodyRadius = f.bodyCornerRadius * w;
    d.screenRadius = f.screenCornerRadius * w;
    // The minimum keeps lines visible in small views: a width of 200 would give 1.2 and gets 1.5,
    // while 500 gives 3.
    d.lineWeight = std::max(0.006 * w, 1.5);
    d.bodyEdgeWidth = std::max(0.0025 * w, 0.75);
    d.screenEdgeWidth = std::max(0.003 * w, 1.0);
    const QRectF& B = d.body;
    const QRectF& S = d.screen;
    const double t = d.lineWeight;
    d.bodyBands = bodyBandsAround(S, d.screenRadius, w, h);

    if (device.isDesktop) {
        const double neck = std::max(0.05 * w, 4.0);
        // The neck starts one point inside the body, so no gap shows between them; the foot's top
        // uses the same offset and meets the neck's lower edge.
        const double top = B.bottom() - 1;
        const double topWidth = 0.12 * B.width();
        const double bottomWidth = 1.4 * topWidth;
        const double cx = B.center().x();
        d.standNeck = QPolygonF({QPointF(cx - topWidth / 2, top), QPointF(cx + topWidth / 2, top),
                                 QPointF(cx + bottomWidth / 2, top + neck), QPointF(cx - bottomWidth / 2, top + neck)});
        const double foot = std::max(0.012 * w, 3.0);
        const double footWidth = 0.3 * B.width();
        d.standFoot = QRectF(cx - footWidth / 2, B.bottom() + neck - 1, footWidth, foot);
        const double dot = std::max(0.004 * w, 2.0);
        d.cameraDot = QRectF(cx - dot / 2, (B.top() + S.top()) / 2 - dot / 2, dot, dot);
    } else if (device.isPhone) {
        // (start, length) as fractions of the body's long side.
        static constexpr double first[3][2] = {{0.17, 0.035}, {0.25, 0.07}, {0.35, 0.07}};
        static constexpr double second[2] = {0.3, 0.11};
        if (!landscape) {
            const double L = B.height();
            // Buttons are centred on the body's edge, half their thickness on either side. On a
            // body 1000 high the first starts 170 below the top and is 35 long.
            for (const auto& b : first) d.buttons.append(QRectF(B.left() - t / 2, B.top() + b[0] * L, t, b[1] * L));
            d.buttons.append(QRectF(B.right() - t / 2, B.top() + second[0] * L, t, second[1] * L));
            const double s = S.width();
            d.cameraIsland = QRectF(S.center().x() - 0.31 * s / 2, S.top() + 0.027 * s, 0.31 * s, 0.092 * s);
        } else {
            // Landscape is the portrait phone turned a quarter anticlockwise: its top comes to the
            // left, its left side to the bottom and its right side to the top. Lengths therefore
            // run along the body's width, and the island swaps its two dimensions.
            const double L = B.width();
            for (const auto& b : first)
                d.buttons.append(QRectF(B.left() + b[0] * L, B.bottom() - t / 2, b[1] * L, t));
            d.buttons.append(QRectF(B.left() + second[0] * L, B.top() - t / 2, second[1] * L, t));
            const double s = S.height();
            d.cameraIsland = QRectF(S.left() + 0.027 * s, S.center().y() - 0.31 * s / 2, 0.092 * s, 0.31 * s);
        }
    } else {
        const double dot = std::max(0.008 * w, 2.0);
        // The dot sits midway between the body's edge and the screen's, on the side that is the
        // top in portrait and the left in landscape.
        const QPointF centre = landscape ? QPointF((B.left() + S.left()) / 2, B.center().y())
                                         : QPointF(B.center().x(), (B.top() + S.top()) / 2);
        d.cameraDot = QRectF(centre.x() - dot / 2, centre.y() - dot / 2, dot, dot);
    }
    return d;
}

void DeviceFrameViewModel::setDeviceId(const QString& id) {
    m_deviceId = id;
    m_device = DeviceMockup::named(id);
    update();
}

void DeviceFrameViewModel::setLandscape(bool landscape) {
    m_landscape = landscape;
    update();
}

void DeviceFrameViewModel::setViewWidth(double width) {
    m_width = std::max(width, 0.0);
    update();
}

void DeviceFrameViewModel::setViewHeight(double height) {
    m_height = std::max(height, 0.0);
    update();
}

void DeviceFrameViewModel::update() {
    // The drawing must be replaced before the signal, since bindings read it again on being
    // notified.
    m_drawing = drawing(m_device, m_landscape, m_width, m_height);
    Q_EMIT inputsChanged();
}

QString DeviceFrameViewModel::bodyShape() const {
    QPainterPath path;
    // The screen lies inside the body and so is enclosed twice, which the even-odd rule leaves
    // unfilled.
    path.setFillRule(Qt::OddEvenFill);
    path.addRoundedRect(m_drawing.body, m_drawing.bodyRadius, m_drawing.bodyRadius);
    path.addRoundedRect(m_drawing.screen, m_drawing.screenRadius, m_drawing.screenRadius);
    return PathGeometry::svgText(path);
}

QVariantList DeviceFrameViewModel::bodyBands() const {
    QVariantList list;
    for (const QRectF& band : m_drawing.bodyBands) list.append(band);
    return list;
}

QVariantList DeviceFrameViewModel::buttons() const {
    QVariantList list;
    for (const QRectF& button : m_drawing.buttons) list.append(button);
    return list;
}

QString DeviceFrameViewModel::standNeckShape() const {
    // Only the desktop branch of drawing() fills the polygon; other devices get an empty string.
    if (m_drawing.standNeck.isEmpty()) return {};
    QPainterPath path;
    path.addPolygon(m_drawing.standNeck);
    path.closeSubpath();
    return PathGeometry::svgText(path);
}

QColor DeviceFrameViewModel::color(const QString& part) {
    // The table is built on the first call and shared by later ones.
    static const QHash<QString, QColor> colours = [] {
        QHash<QString, QColor> m;
        m.insert(QStringLiteral("sideButton"), colorFromHex(u"#3A3A3D"));
        m.insert(QStringLiteral("bodyTop"), colorFromHex(u"#2E2E31"));
        m.insert(QStringLiteral("bodyFoot"), colorFromHex(u"#18181A"));
        m.insert(QStringLiteral("standTop"), colorFromHex(u"#6E6E73"));
        m.insert(QStringLiteral("standFoot"), colorFromHex(u"#4A4A4E"));
        m.insert(QStringLiteral("foot"), colorFromHex(u"#58585C"));
        m.insert(QStringLiteral("cameraDot"), colorFromHex(u"#0A0A0B"));
        return m;
    }();
    return colours.value(part);
}
