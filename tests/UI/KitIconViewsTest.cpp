/*
 * Draws icons and round buttons in a QML view, grabs the picture and checks single pixels or
 * counts of dark ones. Most shots go through one helper that puts the item on a white page, so
 * whatever isn't drawn stays white. Coordinates are worked out from an icon's own grid and its
 * size, which relies on one image pixel per QML unit. Where pixels say too little, the tests read
 * item properties, send a click or look at the logged warnings.
 */
#include "InlineQmlView.h"
#include "TestEnvironment.h"
#include "UI/UltraThinMaterialModel.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The view of `item` on a white page of `width` × `height`.
QImage kitIconShot(InlineQmlView& view, const QByteArray& item, int width, int height) {
    // The item gets no position, so it sits at the page's top left corner and its own coordinates
    // are also image coordinates.
    const QByteArray qml = "import QtQuick\nimport Vorquillane\nRectangle { color: \"white\"\n" + item + "\n}";
    // A failed load gives a null image. The view belongs to the caller, who can go on to look up
    // children or click in it after the shot.
    if (!view.create(qml, width, height)) return {};
    return view.grab();
}

// Grays from 100 to 245 are neither dark nor white, so a sample on a soft, antialiased edge fails
// both checks. Sample points should lie well inside a shape or a gap.
bool isDark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 100; }
bool isWhite(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) > 245; }

int darkPixels(const QImage& image, QRect area) {
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. QRect(0, 0, 8,
    // 24) covers x 0 to 7 and y 0 to 23, and an empty rectangle counts 0.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += isDark(image, x, y) ? 1 : 0;
    return count;
}

}  // namespace

TEST(EventIconView, LockShowsItsShackleAndDotsAreFilledCircles) {
    InlineQmlView lockView;
    // Size 240 on a 24-unit grid makes one unit 10 pixels, so grid point (12, 3) is sampled at
    // (120, 30).
    const QImage lock = kitIconShot(lockView, "EventIconView { name: \"lock\"; size: 240; color: \"black\" }", 240, 240);
    ASSERT_FALSE(lock.isNull());
    EXPECT_TRUE(isDark(lock, 120, 30));    // the top of the shackle, (12, 3) on the grid
    EXPECT_TRUE(isDark(lock, 70, 80));     // its left leg, (7, 8)
    EXPECT_TRUE(isDark(lock, 170, 80));    // its right leg, (17, 8)
    EXPECT_TRUE(isWhite(lock, 120, 80));   // inside the shackle
    EXPECT_TRUE(isWhite(lock, 120, 160));  // inside the body
    EXPECT_TRUE(isDark(lock, 50, 160));    // the body's left side

    InlineQmlView dotsView;
    const QImage dots = kitIconShot(dotsView, "EventIconView { name: \"dots\"; size: 100; color: \"black\" }", 100, 100);
    // Three dots 15 wide, 16 apart, centred: at 19, 50 and 81.
    for (int x : {19, 50, 81}) EXPECT_TRUE(isDark(dots, x, 50)) << x;
    // The row of dots is 3 × 15 + 2 × 16 = 77 wide and starts at (100 - 77) / 2 = 11.5. The first
    // dot therefore spans 11.5 to 26.5, and 13 is just inside it.
    EXPECT_TRUE(isDark(dots, 13, 50));     // wider than the catalogue's own stroked dots
    // The gap between the first two dots runs from 26.5 to 42.5. The dots are also 42.5 to 57.5
    // high on the page, so y 40 in the next check is just above the middle one.
    EXPECT_TRUE(isWhite(dots, 35, 50));
    EXPECT_TRUE(isWhite(dots, 50, 40));
}

TEST(EventIconView, UnknownNameKeepsItsFrameAndDrawsNothing) {
    InlineQmlView view;
    const QImage shot = kitIconShot(view, "EventIconView { objectName: \"icon\"; name: \"no-such\"; size: 48; color: \"black\" }", 64, 64);
    auto* icon = view.child("icon");
    // The item has to exist before the count below means anything, as a null image would also give
    // zero dark pixels.
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), 48);
    EXPECT_EQ(darkPixels(shot, shot.rect()), 0);
}

TEST(EventCircleButton, DrawsDiscIconRimAndRunsItsAction) {
    InlineQmlView view;
    const QImage shot = kitIconShot(
        view, "EventCircleButton { objectName: \"button\"; icon: \"plus\"; size: 60; fill: \"#E0E0E0\"; bordered: true }",
        80, 80);
    auto* button = view.child("button");
    auto* rim = view.child("circleRim");
    ASSERT_TRUE(button && rim);
    EXPECT_EQ(button->width(), 60);
    // The border is a grouped property, an object of its own, so its colour and width are read
    // from that object.
    auto* pen = rim->property("border").value<QObject*>();
    ASSERT_TRUE(pen);
    EXPECT_EQ(pen->property("color").value<QColor>(), QColor(QStringLiteral("#E6E6E6")));   // EventUI.line
    EXPECT_EQ(pen->property("width").toReal(), 1);
    // The fill #E0E0E0 has gray 224, far from dark, so a dark centre can come from the icon alone.
    EXPECT_TRUE(isDark(shot, 30, 30));   // the plus at the centre, in EventUI.ink
    QSignalSpy action(button, SIGNAL(action()));
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(action.count(), 1);
}

TEST(SolarLinearIcon, StaysSquareAndCentredInAWideSpace) {
    InlineQmlView view;
    const QImage shot = kitIconShot(
        view, "SolarLinearIcon { width: 40; height: 24; color: \"black\"; paths: SolarIconLibrary.tabletLinear }", 40, 24);
    ASSERT_FALSE(shot.isNull());
    // The tablet spans x 2…22 of its 24 × 24 square, which starts 8 points in.
    EXPECT_EQ(darkPixels(shot, QRect(0, 0, 8, 24)), 0);
    // The square ends at 8 + 24 = 32, which leaves the same 8 empty columns on the right.
    EXPECT_EQ(darkPixels(shot, QRect(32, 0, 8, 24)), 0);
    // The tablet's edges fall at 8 + 2 = 10 and 8 + 22 = 30, so columns 10 and 29 are its first
    // and last.
    EXPECT_TRUE(isDark(shot, 10, 12));
    EXPECT_TRUE(isDark(shot, 29, 12));
}

TEST(SolarIcon, FillsEachPathAtItsOpacity) {
    InlineQmlView view;
    const QImage shot = kitIconShot(view,
                                    "SolarIcon { width: 48; height: 48; color: \"black\"\n"
                                    "  paths: [{d: \"M2 2H10V10H2Z\", opacity: 1, evenOdd: false},\n"
                                    "          {d: \"M14 2H22V10H14Z\", opacity: 0.4, evenOdd: false},\n"
                                    "          {d: \"M2 14H22V22H2ZM6 16H18V20H6Z\", opacity: 1, evenOdd: true}] }",
                                    48, 48);
    // The 24-unit grid is drawn at 48, two pixels a unit: the first square covers 4 to 20 and is
    // sampled at its middle.
    EXPECT_EQ(qGray(shot.pixel(12, 12)), 0);                   // opaque
    EXPECT_NEAR(qGray(shot.pixel(36, 12)), 255 * 0.6, 3);      // 40 % black over white
    EXPECT_EQ(qGray(shot.pixel(6, 30)), 0);                    // the even-odd ring
    // Both outlines of the third path run the same way round, so a non-zero fill would cover the
    // hole. It stays open only if evenOdd is honoured.
    EXPECT_TRUE(isWhite(shot, 24, 36));                        // and its hole
}

TEST(TimelineSpeedIcon, TurtleAndRabbitDiffer) {
    InlineQmlView turtleView;
    const QImage turtle = kitIconShot(turtleView, "TimelineSpeedIcon { isSlow: true; color: \"black\"; size: 48 }", 48, 48);
    InlineQmlView rabbitView;
    const QImage rabbit = kitIconShot(rabbitView, "TimelineSpeedIcon { isSlow: false; color: \"black\"; size: 48 }", 48, 48);
    // The two counts rule out blank pictures, so the inequality below compares two real drawings.
    EXPECT_GT(darkPixels(turtle, turtle.rect()), 100);
    EXPECT_GT(darkPixels(rabbit, rabbit.rect()), 100);
    EXPECT_NE(turtle, rabbit);
}

TEST(SymbolImage, MappedSymbolsDrawInTheirColourAndOthersNothing) {
    InlineQmlView view;
    const QImage arrow = kitIconShot(view, "SymbolImage { name: \"arrow.left\"; color: \"#FF0000\"; size: 48 }", 48, 48);
    int red = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const QRgb p = arrow.pixel(x, y);
            // Near-pure red only: blended edge pixels are left out, which is why the count is held
            // to a modest minimum.
            if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) ++red;
        }
    EXPECT_GT(red, 40);
    // Setting the alpha bits leaves just the colour to compare, since qRgb() gives full alpha.
    EXPECT_EQ(qRgb(255, 255, 255), arrow.pixel(45, 45) | 0xFF000000);

    InlineQmlView unmappedView;
    // Taken and thrown away before drawing, so that the check at the end concerns this symbol and
    // not earlier output.
    TestEnvironment::takeWarnings();
    const QImage nothing = kitIconShot(unmappedView, "SymbolImage { name: \"no.such.symbol\"; color: \"black\"; size: 48 }", 48, 48);
    EXPECT_EQ(darkPixels(nothing, nothing.rect()), 0);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(Booth360Icon, WideImageFitsWholeWithBandsAboveAndBelow) {
    InlineQmlView view;
    const QImage shot = kitIconShot(view, "Booth360Icon { color: \"black\"; size: 96 }", 96, 96);
    // 64 × 36 artwork in a 96 square: 54 tall, 21 empty above and below.
    EXPECT_EQ(darkPixels(shot, QRect(0, 0, 96, 19)), 0);
    // The artwork is scaled by 96 / 64 = 1.5 and fills rows 21 to 74. The bands checked are rows 0
    // to 18 and 77 to 95, two rows clear of it on both sides for soft edges.
    EXPECT_EQ(darkPixels(shot, QRect(0, 77, 96, 19)), 0);
    EXPECT_GT(darkPixels(shot, QRect(0, 21, 96, 54)), 200);
}

TEST(BoothGlassCircle, IsA56PointDiscOverWhatLiesBehind) {
    InlineQmlView view;
    // The stage is not the disc's own sibling but a sibling of its parent, so finding it takes a
    // search further up the tree.
    ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\n"
                            "Item { Rectangle { objectName: \"stage\"; anchors.fill: parent; color: \"#204080\" }\n"
                            "  Item { anchors.fill: parent\n"
                            "    BoothGlassCircle { objectName: \"disc\"; icon: \"x\"; x: 20; y: 20 } } }",
                            100, 100));
    auto* disc = view.child("disc");
    auto* material = view.child("circleMaterial");
    auto* stage = view.child("stage");
    ASSERT_TRUE(disc && material && stage);
    EXPECT_EQ(disc->width(), 56);
    EXPECT_EQ(disc->height(), 56);
    // The material finds the stage as what lies behind it; offscreen (the
    // software renderer) it draws its fill without the blur.
    EXPECT_EQ(UltraThinMaterialModel::itemBehind(material), stage);
    EXPECT_EQ(material->property("behind").value<QQuickItem*>(), stage);
    EXPECT_FALSE(material->property("blurs").toBool());
    const QImage shot = view.grab();
    // The bare stage has gray 63, so a value above 200 here can't be the stage showing through.
    // The disc spans 20 to 76, with its centre at 48.
    EXPECT_TRUE(isWhite(shot, 48, 48) || qGray(shot.pixel(48, 48)) > 200);   // the white cross at the centre
    EXPECT_NE(shot.pixel(30, 48), shot.pixel(5, 5));                         // the disc tints the stage
}
