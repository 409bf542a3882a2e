// The gesture hint: its geometry for each window shape, the pulse as a
// function of the clock, and the view offscreen (card, target, the one way
// out), also when the window changes shape while it shows.

#include "Operator/GestureHintOverlayModel.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks the gesture hint at two levels. The model alone is fed window sizes and an injected
// clock, which pins the exact numbers for card and pulse; the loaded view is then rendered and
// tapped to show that its items land on those numbers. Geometry is read after a grab, so that
// layout has caught up with the last size. Items are compared in scene coordinates through
// hintSceneRect, which makes the result independent of how they are nested.
QRectF hintSceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

}  // namespace

TEST(GestureHintOverlayModel, TheCardFollowsTheWindowsShape) {
    // Wide means strictly wider than tall: 1000 x 1000 is not wide, 1001 x 1000 is. The card is
    // centred with (width - cardWidth) / 2, so 1200 gives (1200 - 620) / 2 = 290. Nothing clamps
    // the result, and a window narrower than the card gives a negative x, such as -10 for 600.
    const struct {
        double width, height;
        bool wide;
        double cardWidth, cardTop, cardX;
    } cases[] = {
        {1200, 800, true, 620, 90, 290},  {800, 1200, false, 640, 130, 80}, {1000, 1000, false, 640, 130, 180},
        {1001, 1000, true, 620, 90, 190.5}, {0, 0, false, 640, 130, -320}, {1, 1, false, 640, 130, -319.5},
        {600, 0, true, 620, 90, -10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        GestureHintOverlayModel model;
        model.setWindowWidth(c.width);
        model.setWindowHeight(c.height);
        EXPECT_EQ(model.isWide(), c.wide);
        EXPECT_EQ(model.cardWidth(), c.cardWidth);
        EXPECT_EQ(model.cardTop(), c.cardTop);
        EXPECT_DOUBLE_EQ(model.cardX(), c.cardX);
    }
    GestureHintOverlayModel model;
    // NaN would spread through the centring sum, so the width must read 0 after it.
    model.setWindowWidth(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(model.windowWidth(), 0);
}

TEST(GestureHintOverlayModel, ThePulseRisesOverEachCycleOfOnePointSixSeconds) {
    // With t as the fraction of the 1.6 second cycle, p is 1 - (1 - t)², the diameter 40 + 70p and
    // the opacity 0.5(1 - p). At 0.4 s, t is 0.25, so p is 0.4375, the ring 70.625 wide and its
    // opacity 0.28125. A negative time wraps into the cycle: -0.8 gives the same as 0.8.
    const struct {
        double seconds;
        double p;
        double diameter;
        double opacity;
    } cases[] = {
        {0, 0, 40, 0.5},        {0.8, 0.75, 92.5, 0.125},  {0.4, 0.4375, 70.625, 0.28125},
        {1.6, 0, 40, 0.5},      {3.2, 0, 40, 0.5},         {2.4, 0.75, 92.5, 0.125},
        {-0.8, 0.75, 92.5, 0.125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Declared before the model because the clock keeps a reference to it.
        double now = c.seconds;
        GestureHintOverlayModel model;
        model.setClock([&] { return now; });
        EXPECT_NEAR(model.pulse(), c.p, 1e-9);
        EXPECT_NEAR(model.ringDiameter(), c.diameter, 1e-9);
        EXPECT_NEAR(model.ringOpacity(), c.opacity, 1e-9);
    }
    // Just before the end of a cycle the ring is nearly at 110 and clear.
    const double late = GestureHintOverlayModel::pulseAt(1.6 * 1000 - 1e-6);
    // pulseAt takes milliseconds, while the clock above returns seconds.
    EXPECT_GT(GestureHintOverlayModel::ringDiameter(late), 109.9);
    EXPECT_LT(GestureHintOverlayModel::ringOpacity(late), 0.001);
    EXPECT_EQ(GestureHintOverlayModel::pulseAt(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(GestureHintOverlay, TheCardAndTargetSitWhereTheyShouldAndOnlyTheButtonLeaves) {
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("GestureHintOverlay"), {}, 1200, 800, &error)) << error.toStdString();
    auto* root = qobject_cast<QQuickItem*>(loader.object());
    QSignalSpy confirms(loader.object(), SIGNAL(confirm()));
    QQuickItem* card = loader.item(QStringLiteral("gestureHintCard"));
    ASSERT_TRUE(card);
    loader.grab();
    EXPECT_EQ(hintSceneRect(card).topLeft(), QPointF(290, 90));
    EXPECT_EQ(card->width(), 620);
    EXPECT_EQ(hintSceneRect(loader.item(QStringLiteral("gestureHintDot"))).center(), QPointF(30, 30));
    EXPECT_EQ(hintSceneRect(loader.item(QStringLiteral("gestureHintFixedRing"))).size(), QSizeF(40, 40));
    EXPECT_NEAR(loader.item(QStringLiteral("gestureHintDimming"))->property("color").value<QColor>().alphaF(), 0.72,
                0.01);
    QQuickItem* confirm = loader.item(QStringLiteral("gestureHintConfirm"));
    EXPECT_EQ(confirm->width(), 340);

    // The pulse moves from frame to frame.
    QQuickItem* ring = loader.item(QStringLiteral("gestureHintPulseRing"));
    const double before = ring->width();
    // Each grab inside the wait renders another frame, which gives the ring a chance to take a new
    // width from the running clock.
    EXPECT_TRUE(waitUntil([&] {
        loader.grab();
        return ring->width() != before;
    }, 3000));
    EXPECT_GE(ring->width(), 40);
    EXPECT_LE(ring->width(), 110);

    // Taps on the corner, the card and keys do nothing.
    QTest::mouseDClick(loader.window(), Qt::LeftButton, {}, QPoint(30, 30));
    // The offset of 20 puts the click inside the card, clear of its edge.
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, hintSceneRect(card).topLeft().toPoint() + QPoint(20, 20));
    QTest::keyClick(loader.window(), Qt::Key_Return);
    QTest::keyClick(loader.window(), Qt::Key_Escape);
    EXPECT_EQ(confirms.count(), 0);

    // Resized to tall while shown: 640 wide, 130 from the top.
    loader.window()->resize(800, 1200);
    // The root gets the new size as well as the window, so the check does not depend on one
    // following the other.
    root->setSize(QSizeF(800, 1200));
    loader.grab();
    EXPECT_EQ(hintSceneRect(card).topLeft(), QPointF(80, 130));
    EXPECT_EQ(card->width(), 640);

    // Taken after the resize, since the button has moved with the card.
    const QPointF centre = hintSceneRect(confirm).center();
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre.toPoint());
    EXPECT_EQ(confirms.count(), 1);

    // Windows of 0 × 0 and 1 × 1 lay out without trouble.
    for (const QSizeF size : {QSizeF(0, 0), QSizeF(1, 1)}) {
        // Neither size is wider than tall, so both take the tall layout's numbers.
        root->setSize(size);
        loader.grab();
        EXPECT_EQ(card->width(), 640);
        EXPECT_EQ(card->y(), 130);
    }
    // QML reports a failing binding as a warning and carries on, so only this check would notice
    // one.
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
