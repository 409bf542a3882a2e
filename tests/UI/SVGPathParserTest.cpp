#include "PathElements.h"
#include "UI/SVGPathParser.h"
#include "UI/SolarIconLibrary.h"
#include "UI/TimelineSpeedIconModel.h"

#include <functional>

namespace {

QPainterPath parsed(const char* d) { return SVGPathParser::parse(QString::fromLatin1(d)); }

QPainterPath svgExpected(const std::function<void(QPainterPath&)>& build) {
    QPainterPath path;
    build(path);
    return path;
}

}  // namespace

TEST(SVGPathParser, ReadsLeniently) {
    const struct {
        const char* d;
        QPainterPath expected;
    } cases[] = {
        // L repeats; pairs after M are lines.
        {"M2 2 L 10 2 10 10", svgExpected([](QPainterPath& p) { p.moveTo(2, 2); p.lineTo(10, 2); p.lineTo(10, 10); })},
        {"M2 2 10 2 10 10", svgExpected([](QPainterPath& p) { p.moveTo(2, 2); p.lineTo(10, 2); p.lineTo(10, 10); })},
        // A missing number counts as 0.
        {"M5 5 L", svgExpected([](QPainterPath& p) { p.moveTo(5, 5); p.lineTo(0, 0); })},
        {"m5 5 l", svgExpected([](QPainterPath& p) { p.moveTo(5, 5); })},   // a zero-length line adds nothing
        {"M3", svgExpected([](QPainterPath& p) { p.moveTo(3, 0); })},
        // Numbers without a command are ignored.
        {"M1 1 Z 7 8 L2 2",
         svgExpected([](QPainterPath& p) { p.moveTo(1, 1); p.closeSubpath(); p.lineTo(2, 2); })},
        // Packed flags are numbers: 0110 is the large-arc flag 110 (set), 0
        // the sweep, and no end point is left, so the arc ends where it starts.
        {"M0 0 a5 5 0 0110 0", svgExpected([](QPainterPath& p) { p.moveTo(0, 0); })},
        // Zero radius: a straight line.
        {"M0 0 A0 5 0 0 1 10 0", svgExpected([](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(10, 0); })},
        // Q with repeated T reflects the control point; T after L uses the current point.
        {"M0 0 Q5 10 10 0 T20 0",
         svgExpected([](QPainterPath& p) { p.moveTo(0, 0); p.quadTo(5, 10, 10, 0); p.quadTo(15, -10, 20, 0); })},
        {"M0 0 L10 0 T20 0",
         svgExpected([](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(10, 0); p.quadTo(10, 0, 20, 0); })},
        // An S run reflects through each step's start.
        {"M0 0 L1 0 S2 1 3 0 4 1 5 0",
         svgExpected([](QPainterPath& p) {
             p.moveTo(0, 0);
             p.lineTo(1, 0);
             p.cubicTo(1, 0, 2, 1, 3, 0);
             p.cubicTo(4, -1, 4, 1, 5, 0);
         })},
        // S after Q does not reflect the quadratic's control point.
        {"M0 0 Q1 1 2 0 S3 1 4 0",
         svgExpected([](QPainterPath& p) { p.moveTo(0, 0); p.quadTo(1, 1, 2, 0); p.cubicTo(2, 0, 3, 1, 4, 0); })},
        // Relative C is relative to the step's start.
        {"M1 1 c1 0 2 1 2 2 1 0 1 1 1 1",
         svgExpected([](QPainterPath& p) { p.moveTo(1, 1); p.cubicTo(2, 1, 3, 2, 3, 3); p.cubicTo(4, 3, 4, 4, 4, 4); })},
        // H and V repeat.
        {"M0 0 H1 2 v1 1", svgExpected([](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(1, 0); p.lineTo(2, 0); p.lineTo(2, 1); p.lineTo(2, 2); })},
        // Line breaks and tabs separate; a carriage return is skipped as unknown.
        {"M0 0\nL5\t5", svgExpected([](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(5, 5); })},
        {"M0 0\rL5 5", svgExpected([](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(5, 5); })},
        // Tokens: 10-5 is two numbers, 1.5.5 is 1.5 and 0.5, 2e-3 one number,
        // 2e is 2 with the e skipped.
        {"M10-5", svgExpected([](QPainterPath& p) { p.moveTo(10, -5); })},
        {"M1.5.5", svgExpected([](QPainterPath& p) { p.moveTo(1.5, 0.5); })},
        {"M2e-3 1", svgExpected([](QPainterPath& p) { p.moveTo(0.002, 1); })},
        {"M2e 5", svgExpected([](QPainterPath& p) { p.moveTo(2, 5); })},
        {"M5. 1", svgExpected([](QPainterPath& p) { p.moveTo(5, 1); })},
        // Stray characters are skipped; the command after a bare sign is read.
        {"M1 1 X L2 2", svgExpected([](QPainterPath& p) { p.moveTo(1, 1); p.lineTo(2, 2); })},
        {"M1 1 -L2 2", svgExpected([](QPainterPath& p) { p.moveTo(1, 1); p.lineTo(2, 2); })},
        // A number that converts to infinity is skipped like an unreadable one.
        {"M1e999 5 L2 2", svgExpected([](QPainterPath& p) { p.moveTo(5, 0); p.lineTo(2, 2); })},
        // A step whose point a path cannot hold is left out.
        {"M1e127 0 l1e128 0 L2 2", svgExpected([](QPainterPath& p) { p.moveTo(1e127, 0); p.lineTo(2, 2); })},
        {"", QPainterPath()},
        {"   ", QPainterPath()},
    };
    for (const auto& c : cases) EXPECT_TRUE(samePathElements(parsed(c.d), c.expected)) << c.d;
}

TEST(SVGPathParser, ArcsAndTheStretchedBox) {
    // Too small for its end points: enlarged to a half circle over the top.
    const QRectF half = parsed("M0 0 A1 1 0 0 1 10 0").boundingRect();
    EXPECT_NEAR(half.top(), -5, 1e-6);
    EXPECT_NEAR(half.bottom(), 0, 1e-6);
    // The library's circle: two absolute half arcs around (17.5, 10.5).
    EXPECT_EQ(SolarIconLibrary::circle(17.5, 10.5, 1.5),
              QStringLiteral("M16.0 10.5A1.5 1.5 0 1 0 19.0 10.5A1.5 1.5 0 1 0 16.0 10.5Z"));
    const QRectF circle = SVGPathParser::parse(SolarIconLibrary::circle(17.5, 10.5, 1.5)).boundingRect();
    EXPECT_NEAR(circle.left(), 16, 1e-6);
    EXPECT_NEAR(circle.right(), 19, 1e-6);
    EXPECT_NEAR(circle.top(), 9, 1e-3);
    EXPECT_NEAR(circle.bottom(), 12, 1e-3);

    // Each axis scales by its own factor: 48 × 24 stretches to twice the width.
    const SVGPathShape shape{QStringLiteral("M0 0 L24 24")};
    EXPECT_EQ(shape.path(QRectF(5, 6, 48, 24)).boundingRect(), QRectF(5, 6, 48, 24));
}

TEST(SolarIconLibrary, DrawingsHaveTheirSubPathCountsAndStayOnTheGrid) {
    const struct {
        const char* name;
        QStringList paths;
        int count;
    } drawings[] = {
        {"galleryWideLinear", SolarIconLibrary::galleryWideLinear(), 4},
        {"tabletLinear", SolarIconLibrary::tabletLinear(), 2},
        {"shieldCheckLinear", SolarIconLibrary::shieldCheckLinear(), 2},
        {"caseRoundMinimalisticLinear", SolarIconLibrary::caseRoundMinimalisticLinear(), 5},
        {"logout3Linear", SolarIconLibrary::logout3Linear(), 3},
        {"letterLinear", SolarIconLibrary::letterLinear(), 2},
        {"chatRoundDotsLinear", SolarIconLibrary::chatRoundDotsLinear(), 2},
        {"shareLinear", SolarIconLibrary::shareLinear(), 5},
        {"qrCodeLinear", SolarIconLibrary::qrCodeLinear(), 9},
        {"printerLinear", SolarIconLibrary::printerLinear(), 7},
        {"turtlePaths", TimelineSpeedIconModel::turtlePaths(), 2},
        {"rabbitPaths", TimelineSpeedIconModel::rabbitPaths(), 3},
    };
    for (const auto& drawing : drawings) {
        EXPECT_EQ(drawing.paths.size(), drawing.count) << drawing.name;
        for (const QString& d : drawing.paths) {
            const QRectF bounds = SVGPathParser::parse(d).boundingRect();
            EXPECT_GT(bounds.width() + bounds.height(), 0) << drawing.name;
            EXPECT_TRUE(boundsWithin(bounds, QRectF(0, 0, 24, 24))) << drawing.name << ": " << d.toStdString();
        }
    }
    ASSERT_EQ(SolarIconLibrary::menuDotsBold().size(), 3);
    for (const SolarIconPath& path : SolarIconLibrary::menuDotsBold()) {
        EXPECT_EQ(path.opacity, 1);
        EXPECT_FALSE(path.evenOdd);
    }
    EXPECT_EQ(SolarIconLibrary::sharingOptionIcons(),
              (QList<QStringList>{SolarIconLibrary::letterLinear(), SolarIconLibrary::chatRoundDotsLinear(),
                                  SolarIconLibrary::shareLinear(), SolarIconLibrary::qrCodeLinear(),
                                  SolarIconLibrary::printerLinear()}));
    EXPECT_EQ(&SolarIconLibrary::tabletLinear(), &SolarIconLibrary::tabletLinear());   // made once
}
