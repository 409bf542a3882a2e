/*
 * Checks the geometry of device frames and of the mirror booth, mostly by arithmetic without
 * rendering. DeviceMockup::named picks a device, and its frame() gives positions as fractions of
 * the whole drawing, which the tests compare with the same sums worked out in points.
 * DeviceFrameViewModel::drawing takes a device, an orientation and a size, and returns shapes in
 * points within that size. MirrorBoothFrameModel::geometry needs just a width and an orientation.
 * The last test alone renders QML, and it uses that geometry to choose which pixels to read.
 */
#include "InlineQmlView.h"
#include "UI/DeviceFrameViewModel.h"
#include "UI/DeviceMockup.h"
#include "UI/MirrorBoothFrameModel.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <QImage>
#include <QPainterPath>
#include <gtest/gtest.h>

namespace {
// Suits fractions near 1. Checks that multiply a fraction back up to hundreds of points mostly
// allow 1e-6 instead, as the rounding error grows with the scale.
constexpr double tolerance = 1e-9;
}

TEST(DeviceMockup, CatalogueHoldsTwentyDevicesInOrder) {
    const QList<DeviceMockup>& all = DeviceMockup::all();
    ASSERT_EQ(all.size(), 20);
    const char* ids[] = {"iphone-16",         "iphone-16-plus",    "iphone-16-pro",   "iphone-16-pro-max",
                         "iphone-17",         "iphone-17-pro",     "iphone-17-pro-max", "iphone-18-pro",
                         "iphone-18-pro-max", "iphone-air",        "ipad-a16",        "ipad-air-11-m4",
                         "ipad-air-13-m4",    "ipad-pro-m5-11",    "ipad-pro-m5-13",  "ipad-mini-a17-pro",
                         "desktop-macbook-air-13", "desktop-macbook-pro-14", "desktop-imac-24",
                         "desktop-studio-display"};
    // Order matters here as well as content: indices 0 to 9 are phones, 16 to 19 desktops, and the
    // six pads between them have both flags false. Inserting a device means shifting these bounds
    // and the indices used below.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(all[i].id, QLatin1String(ids[i]));
        EXPECT_EQ(all[i].isPhone, i < 10) << ids[i];
        EXPECT_EQ(all[i].isDesktop, i >= 16) << ids[i];
    }
    EXPECT_EQ(all[11].name, QStringLiteral("iPad Air 11\" (M4)"));
    EXPECT_EQ(all[18].name, QStringLiteral("iMac 24\""));
    EXPECT_EQ(all[19].pointWidth, 2560);
    EXPECT_EQ(all[19].pointHeight, 1440);
}

TEST(DeviceMockup, NamedMatchesTheIdExactlyElseFallsBackToIphone16) {
    EXPECT_EQ(DeviceMockup::named(u"iphone-17-pro").name, QStringLiteral("iPhone 17 Pro"));
    EXPECT_EQ(DeviceMockup::named(u"desktop-imac-24").name, QStringLiteral("iMac 24\""));
    // Near misses count as unknown: a display name, an empty id, different case, a trailing space
    // and a bare prefix each give the iphone-16 entry rather than an error.
    for (const char* unknown : {"iPhone 17 Pro", "", "IPHONE-17-PRO", "iphone-17-pro ", "ipad"}) {
        const DeviceMockup fallback = DeviceMockup::named(QString::fromLatin1(unknown));
        EXPECT_EQ(fallback.id, QStringLiteral("iphone-16")) << unknown;
        EXPECT_TRUE(fallback.isPhone);
        EXPECT_EQ(fallback.pointWidth, 393);
        EXPECT_EQ(fallback.pointHeight, 852);
        EXPECT_FALSE(fallback.isDesktop);
    }
}

TEST(DeviceMockup, PhoneFrameInPortrait) {
    const DeviceMockup::Frame f = DeviceMockup::named(u"iphone-16").frame(false);
    // Both are shares of the 393-point screen width: the bezel b is 0.03 of it and the margin r
    // around the body 0.014. The total width is then 393 + 23.58 + 11.004 = 427.584.
    const double b = 11.79, r = 5.502;
    const double TW = 427.584;
    const double TH = 852 + 2 * b + 2 * r;
    EXPECT_NEAR(393 + 2 * b + 2 * r, TW, tolerance);
    // Horizontal values are divided by the total width and vertical ones by the total height,
    // while corner radii are divided by the width. Mixing the two divisors would distort the
    // frame, since TH is about twice TW.
    EXPECT_NEAR(f.aspect, TW / TH, tolerance);
    EXPECT_NEAR(f.screenX, (b + r) / TW, tolerance);
    EXPECT_NEAR(f.screenY, (b + r) / TH, tolerance);
    EXPECT_NEAR(f.screenWidth, 393 / TW, tolerance);
    EXPECT_NEAR(f.screenHeight, 852 / TH, tolerance);
    // The outer radius 0.1749·W exceeds the bezel: the screen keeps round corners.
    EXPECT_NEAR(f.screenCornerRadius, (0.165 * 393 * 1.06 - b) / TW, tolerance);
    EXPECT_GT(f.screenCornerRadius, 0);
    EXPECT_NEAR(f.bodyX, r / TW, tolerance);
    EXPECT_NEAR(f.bodyY, r / TH, tolerance);
    EXPECT_NEAR(f.bodyWidth, (393 + 2 * b) / TW, tolerance);
    EXPECT_NEAR(f.bodyHeight, (852 + 2 * b) / TH, tolerance);
    EXPECT_NEAR(f.bodyCornerRadius, 0.165 * 393 * 1.06 / TW, tolerance);
}

TEST(DeviceMockup, PadInLandscapeSwapsTheScreenButKeepsBezelProportionalToWidth) {
    const DeviceMockup pad = DeviceMockup::named(u"ipad-a16");
    const DeviceMockup::Frame f = pad.frame(true);
    // The base stays the portrait width, 820, although 1180 now runs across. That gives b = 37.72
    // and r = 11.48, so TW is 1278.4 and TH is 918.4; basing them on 1180 would thicken the bezel
    // when the device turns.
    const double b = 0.046 * 820, r = 0.014 * 820;
    const double TW = 1180 + 2 * b + 2 * r;
    const double TH = 820 + 2 * b + 2 * r;
    EXPECT_NEAR(f.aspect, TW / TH, tolerance);
    EXPECT_NEAR(f.screenWidth * TW, 1180, 1e-6);
    EXPECT_NEAR(f.screenHeight * TH, 820, 1e-6);
    EXPECT_NEAR(f.screenX * TW, b + r, 1e-6);
    EXPECT_NEAR(f.bodyCornerRadius * TW, 0.064 * 820 * 1.092, 1e-6);
    EXPECT_GT(f.aspect, 1);
    EXPECT_LT(pad.frame(false).aspect, 1);
}

TEST(DeviceMockup, DesktopIgnoresLandscapeAndAddsChinAndStand) {
    const DeviceMockup desktop = DeviceMockup::named(u"desktop-macbook-air-13");
    const DeviceMockup::Frame portrait = desktop.frame(false);
    const DeviceMockup::Frame landscape = desktop.frame(true);
    // The chin, 0.024 of W, belongs to the body, while the stand, 0.085 of W, only adds to the
    // total height. For W = 1470 the body is 956 + 23.52 + 35.28 = 1014.8 high and the whole
    // drawing 1180.91.
    const double W = 1470, b = 0.008 * W, r = 0.014 * W;
    const double TW = W + 2 * b + 2 * r;
    const double bodyHeight = 956 + 2 * b + 0.024 * W;
    const double TH = bodyHeight + 0.085 * W + 2 * r;
    for (const DeviceMockup::Frame& f : {portrait, landscape}) {
        EXPECT_NEAR(f.aspect, TW / TH, tolerance);
        EXPECT_NEAR(f.screenWidth * TW, 1470, 1e-6);
        EXPECT_NEAR(f.screenHeight * TH, 956, 1e-6);
        EXPECT_NEAR(f.bodyHeight * TH, bodyHeight, 1e-6);
        // The bezel is larger than the corner radius: square screen corners.
        EXPECT_EQ(f.screenCornerRadius, 0);
    }
}

TEST(DeviceMockup, EveryFrameFitsItsDrawing) {
    for (const DeviceMockup& device : DeviceMockup::all()) {
        for (bool landscape : {false, true}) {
            const DeviceMockup::Frame f = device.frame(landscape);
            SCOPED_TRACE(device.id.toStdString() + (landscape ? " landscape" : " portrait"));
            // Equal margins left and right make this sum exactly 1. The vertical check is only an
            // upper bound, because a desktop also leaves room for its stand below the body.
            EXPECT_NEAR(2 * f.bodyX + f.bodyWidth, 1, 1e-9);
            EXPECT_LE(f.bodyY + f.bodyHeight, 1 + 1e-9);
            // The strict comparisons demand a visible bezel on the left, right and bottom of the
            // screen; touching edges would fail.
            EXPECT_GT(f.screenX, f.bodyX);
            EXPECT_LT(f.screenX + f.screenWidth, f.bodyX + f.bodyWidth);
            EXPECT_LT(f.screenY + f.screenHeight, f.bodyY + f.bodyHeight);
            EXPECT_GE(f.screenCornerRadius, 0);
        }
    }
}

TEST(DeviceFrameView, PhoneButtonsSitOnTheLongEdges) {
    const DeviceMockup phone = DeviceMockup::named(u"iphone-16");
    const double TW = 427.584, TH = 852 + 2 * 11.79 + 2 * 5.502;
    // Drawn at its own size: one point per point.
    const auto portrait = DeviceFrameViewModel::drawing(phone, false, TW, TH);
    ASSERT_EQ(portrait.buttons.size(), 4);
    const double t = 0.006 * TW;
    EXPECT_NEAR(portrait.lineWeight, t, 1e-9);
    // Buttons are placed by shares of the body's long side and straddle its edge, with their
    // centre line on it. Here L is 875.58, so the first button starts about 148.9 below the body's
    // top and is about 30.6 long.
    const double L = portrait.body.height();
    const double starts[] = {0.17, 0.25, 0.35};
    const double lengths[] = {0.035, 0.07, 0.07};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(portrait.buttons[i].center().x(), portrait.body.left(), 1e-9);
        EXPECT_NEAR(portrait.buttons[i].width(), t, 1e-9);
        EXPECT_NEAR(portrait.buttons[i].top(), portrait.body.top() + starts[i] * L, 1e-9);
        EXPECT_NEAR(portrait.buttons[i].height(), lengths[i] * L, 1e-9);
    }
    EXPECT_NEAR(portrait.buttons[3].center().x(), portrait.body.right(), 1e-9);
    EXPECT_NEAR(portrait.buttons[3].top(), portrait.body.top() + 0.3 * L, 1e-9);
    // The camera island: 0.31 × 0.092 of the screen's width, 0.027 of it down.
    EXPECT_NEAR(portrait.cameraIsland.width(), 0.31 * 393, 1e-6);
    EXPECT_NEAR(portrait.cameraIsland.height(), 0.092 * 393, 1e-6);
    EXPECT_NEAR(portrait.cameraIsland.top() - portrait.screen.top(), 0.027 * 393, 1e-6);
    EXPECT_NEAR(portrait.cameraIsland.center().x(), portrait.screen.center().x(), 1e-6);

    // Width and height swap along with the orientation. The device turns anticlockwise: the left
    // edge becomes the bottom, the right edge the top, and the old top the left. Button offsets
    // therefore run from the left, and the island sits by the left side of the screen.
    const auto landscape = DeviceFrameViewModel::drawing(phone, true, TH, TW);
    ASSERT_EQ(landscape.buttons.size(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(landscape.buttons[i].center().y(), landscape.body.bottom(), 1e-9);
    EXPECT_NEAR(landscape.buttons[3].center().y(), landscape.body.top(), 1e-9);
    EXPECT_NEAR(landscape.buttons[0].left(), landscape.body.left() + 0.17 * landscape.body.width(), 1e-9);
    // The screen's height is now its short side, so the island keeps the same 0.027 share of 393
    // points as in portrait.
    EXPECT_NEAR(landscape.cameraIsland.left() - landscape.screen.left(), 0.027 * landscape.screen.height(), 1e-6);
    EXPECT_NEAR(landscape.cameraIsland.center().y(), landscape.screen.center().y(), 1e-6);
}

TEST(DeviceFrameView, PadsAndDesktopsHaveNoButtonsButACamera) {
    const DeviceMockup pad = DeviceMockup::named(u"ipad-pro-m5-11");
    const auto portrait = DeviceFrameViewModel::drawing(pad, false, 400, 400 / pad.frame(false).aspect);
    EXPECT_TRUE(portrait.buttons.isEmpty());
    EXPECT_NEAR(portrait.cameraDot.center().x(), portrait.body.center().x(), 1e-9);
    // The dot lies halfway across the bezel, between the body's edge and the screen's. At 400 wide
    // its diameter is 3.2, above the minimum of 2.
    EXPECT_NEAR(portrait.cameraDot.center().y(), (portrait.body.top() + portrait.screen.top()) / 2, 1e-9);
    EXPECT_NEAR(portrait.cameraDot.width(), std::max(0.008 * 400, 2.0), 1e-9);
    // After the same anticlockwise turn, the camera moves from the top bezel to the left one.
    const auto landscape = DeviceFrameViewModel::drawing(pad, true, 600, 600 / pad.frame(true).aspect);
    EXPECT_NEAR(landscape.cameraDot.center().x(), (landscape.body.left() + landscape.screen.left()) / 2, 1e-9);
    EXPECT_NEAR(landscape.cameraDot.center().y(), landscape.body.center().y(), 1e-9);

    const DeviceMockup desktop = DeviceMockup::named(u"desktop-imac-24");
    const double w = 800, h = 800 / desktop.frame(false).aspect;
    const auto d = DeviceFrameViewModel::drawing(desktop, false, w, h);
    EXPECT_TRUE(d.buttons.isEmpty());
    // The neck is 40 high at this width; the 4-point minimum takes over below a width of 80.
    const double neck = std::max(0.05 * w, 4.0);
    ASSERT_EQ(d.standNeck.size(), 4);
    // Points run clockwise from the top left, forming a neck 1.4 times as wide at the bottom as at
    // the top. It starts 1 point inside the body, so the two overlap, and the foot begins exactly
    // where the neck ends.
    EXPECT_NEAR(d.standNeck[0].y(), d.body.bottom() - 1, 1e-9);
    EXPECT_NEAR(d.standNeck[2].y(), d.body.bottom() - 1 + neck, 1e-9);
    EXPECT_NEAR(d.standNeck[1].x() - d.standNeck[0].x(), 0.12 * d.body.width(), 1e-9);
    EXPECT_NEAR(d.standNeck[2].x() - d.standNeck[3].x(), 1.4 * 0.12 * d.body.width(), 1e-9);
    EXPECT_NEAR(d.standFoot.top(), d.body.bottom() + neck - 1, 1e-9);
    EXPECT_NEAR(d.standFoot.width(), 0.3 * d.body.width(), 1e-9);
    EXPECT_NEAR(d.standFoot.center().x(), d.body.center().x(), 1e-9);
    // The stand fits in the allowance below the body.
    EXPECT_LE(d.standFoot.bottom(), h);
}

// The body is filled once per band: the bands must hold every point of the
// body exactly once, meet on whole points (no seam or doubled edge), and
// keep out of the screen's clear middle.
TEST(DeviceFrameView, BodyBandsCoverTheBodyOnceAndLeaveTheMiddleOfTheScreen) {
    for (const DeviceMockup& device : DeviceMockup::all()) {
        for (bool landscape : {false, true}) {
            SCOPED_TRACE(device.id.toStdString() + (landscape ? " landscape" : " portrait"));
            // A fractional width keeps the drawing's right edge off whole points, so the rounding
            // of band edges is really exercised.
            const double w = 517.3;
            const double h = w / device.frame(landscape).aspect;
            const auto d = DeviceFrameViewModel::drawing(device, landscape, w, h);
            ASSERT_EQ(d.bodyBands.size(), 4);
            for (const QRectF& band : d.bodyBands) {
                for (double edge : {band.left(), band.top(), band.right(), band.bottom()})
                    EXPECT_EQ(edge, std::round(edge));
                // intersects() is false for rectangles that merely share an edge, so neighbouring
                // bands may touch. Both loops walk the same list, which lets the address
                // comparison skip a band's check against itself.
                for (const QRectF& other : d.bodyBands)
                    if (&other != &band) {
                        EXPECT_FALSE(band.intersects(other));
                    }
            }
            // Leaves out the rows holding the screen's round corners, where a band may cross the
            // opening, plus 1 point on each side for edges moved to whole points.
            const QRectF middle = d.screen.adjusted(1, d.screenRadius + 1, -1, -d.screenRadius - 1);
            QPainterPath body;
            // With the odd-even rule the screen's outline, lying inside the body's, becomes a
            // hole, so only the bezel and the corner remnants count as body.
            body.setFillRule(Qt::OddEvenFill);
            body.addRoundedRect(d.body, d.bodyRadius, d.bodyRadius);
            body.addRoundedRect(d.screen, d.screenRadius, d.screenRadius);
            int uncovered = 0;
            // Samples sit at a quarter point and step by 2, so none lands on a whole-point band
            // edge, where contains() would accept the point for both neighbours.
            for (double y = 0.25; y < h; y += 2)
                for (double x = 0.25; x < w; x += 2) {
                    const QPointF point(x, y);
                    const bool inBand = std::any_of(d.bodyBands.begin(), d.bodyBands.end(),
                                                    [&](const QRectF& band) { return band.contains(point); });
                    if (body.contains(point) && !inBand) ++uncovered;
                    if (middle.contains(point)) {
                        EXPECT_FALSE(inBand) << x << "," << y;
                    }
                }
            EXPECT_EQ(uncovered, 0);
        }
    }
    // The single band spans the whole 1 by 2 drawing, so a size this small still gets its body
    // filled.
    const auto tiny = DeviceFrameViewModel::drawing(DeviceMockup::named(u"iphone-16"), false, 1, 2);
    EXPECT_EQ(tiny.bodyBands, QList<QRectF>{QRectF(0, 0, 1, 2)}) << "too small to cut: one band";
}

TEST(MirrorBoothFrame, ThreeHundredPointsWideGivesTheCabinetAndLegHeights) {
    // Everything scales from the width of 300. The glass is inset 10.8 on each side, leaving
    // 278.4, and its height is 2.05 times that, 570.72. Adding 21.6 gives the cabinet's 592.32,
    // and the legs reach 15 further down.
    const auto g = MirrorBoothFrameModel::geometry(300, false);
    EXPECT_NEAR(g.cabinet.height(), 592.32, 1e-6);
    EXPECT_NEAR(g.leftLeg.bottom(), 607.32, 1e-6);
    EXPECT_NEAR(g.rightLeg.bottom(), 607.32, 1e-6);
    EXPECT_NEAR(g.leftLeg.left(), 42, 1e-9);
    EXPECT_NEAR(g.rightLeg.left(), 228, 1e-9);
    EXPECT_NEAR(g.glass.left(), 10.8, 1e-9);
    EXPECT_NEAR(g.glass.width(), 278.4, 1e-9);
    EXPECT_NEAR(g.glass.height(), 570.72, 1e-9);
    EXPECT_NEAR(g.lens.width(), 19.2, 1e-9);
    EXPECT_NEAR(g.lens.center().x(), 150, 1e-9);
    EXPECT_NEAR(g.lensLightRing.width(), 19.2 + 2 * 3.3, 1e-9);

    // Portrait: a 9:16 screen inside the window, centred on the glass.
    const QRectF& content = g.content;
    EXPECT_NEAR(content.height() / content.width(), 16.0 / 9, 1e-9);
    EXPECT_NEAR(g.window.width(), 0.78 * 278.4, 1e-9);
    // The window's border takes 3.3 from each side, the same thickness as the ring round the lens,
    // leaving a content width of 210.552.
    EXPECT_NEAR(content.width(), 0.78 * 278.4 - 2 * 3.3, 1e-9);
    EXPECT_NEAR(g.window.center().y(), g.glass.center().y(), 1e-9);
    EXPECT_TRUE(g.window.contains(content));

    const auto wide = MirrorBoothFrameModel::geometry(300, true);
    EXPECT_NEAR(wide.content.width() / wide.content.height(), 16.0 / 9, 1e-9);
    EXPECT_NEAR(wide.window.width(), 0.98 * 278.4, 1e-9);
    // Orientation changes the window and content but not the cabinet, so the booth keeps its outer
    // shape when the screen turns.
    EXPECT_EQ(wide.cabinet, g.cabinet);
}

TEST(MirrorBoothFrame, ContentIsClippedToItsFrame) {
    InlineQmlView view;
    // The red rectangle reaches far past the booth on every side, so any missing clip would show.
    // The booth sits at the window's origin, which lets geometry coordinates serve directly as
    // pixel positions.
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item {
            MirrorBoothFrame {
                objectName: "booth"
                width: 300; height: 612
                landscape: true
                Rectangle { x: -400; y: -400; width: 1200; height: 1600; color: "#FF0000" }
            }
        })",
                            320, 640));
    const QImage image = view.grab();
    // Width and orientation must match the QML above, or the sampled points would no longer lie
    // just inside and outside the content.
    const auto g = MirrorBoothFrameModel::geometry(300, true);
    // Thresholds rather than exact equality allow for small colour shifts in rendering.
    auto red = [&](QPointF p) {
        const QColor c = image.pixelColor(p.toPoint());
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    EXPECT_TRUE(red(g.content.center()));
    // The points 4 outside the top and left edges catch a leak close to the border, and (150, 40)
    // one far up the cabinet.
    EXPECT_FALSE(red(QPointF(g.content.center().x(), g.content.top() - 4)));
    EXPECT_FALSE(red(QPointF(g.content.left() - 4, g.content.center().y())));
    EXPECT_FALSE(red(QPointF(150, 40)));
}
