#include "PathElements.h"
#include "UI/BellShape.h"
#include "UI/EventIcon.h"
#include "UI/EventSVGShape.h"
#include "UI/KitShapes.h"

#include <QCryptographicHash>

#include <cstdio>
#include <functional>

namespace {

QPainterPath iconGrid(const char* d) { return EventSVGShape{QString::fromLatin1(d)}.gridPath(); }

QPainterPath iconExpected(const std::function<void(QPainterPath&)>& build) {
    QPainterPath path;
    build(path);
    return path;
}

}  // namespace

TEST(EventSVGShape, ReadsTheCompactSyntax) {
    const struct {
        const char* d;
        QPainterPath expected;
    } cases[] = {
        // Pairs after M draw lines; m repeats as l.
        {"M1 1 5 5", iconExpected([](QPainterPath& p) { p.moveTo(1, 1); p.lineTo(5, 5); })},
        {"m1 1 2 2 3 3", iconExpected([](QPainterPath& p) { p.moveTo(1, 1); p.lineTo(3, 3); p.lineTo(6, 6); })},
        // Numbers first: the first command is M.
        {"5 5 L10 10", iconExpected([](QPainterPath& p) { p.moveTo(5, 5); p.lineTo(10, 10); })},
        // After z, numbers without a command end the reading.
        {"M0 0 L4 0 z 1 1", iconExpected([](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(4, 0); p.closeSubpath(); })},
        // Q is not read by this reader.
        {"M0 0 Q1 1 2 2", iconExpected([](QPainterPath& p) { p.moveTo(0, 0); })},
        // Exponents, and a mantissa with a bare exponent mark that fails.
        {"M1e1 2E-1", iconExpected([](QPainterPath& p) { p.moveTo(10, 0.2); })},
        {"M1e 2", QPainterPath()},
        // A minus sign or second point starts the next number.
        {"M0 0l-6-6", iconExpected([](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(-6, -6); })},
        {"M.5.5", iconExpected([](QPainterPath& p) { p.moveTo(0.5, 0.5); })},
        // H and V, relative and absolute.
        {"M1 2h3V7", iconExpected([](QPainterPath& p) { p.moveTo(1, 2); p.lineTo(4, 2); p.lineTo(4, 7); })},
        // S reflects the previous control point through the current point.
        {"M0 0C1 1 2 1 3 0S5 -1 6 0",
         iconExpected([](QPainterPath& p) {
             p.moveTo(0, 0);
             p.cubicTo(1, 1, 2, 1, 3, 0);
             p.cubicTo(4, -1, 5, -1, 6, 0);
         })},
        // S after a line uses the current point.
        {"M0 0L1 0s1 1 2 0",
         iconExpected([](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(1, 0); p.cubicTo(1, 0, 2, 1, 3, 0); })},
        // Commas separate; a tab or line break ends the reading.
        {"M0,0,L5,5", iconExpected([](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(5, 5); })},
        {"M0 0\tL5 5", iconExpected([](QPainterPath& p) { p.moveTo(0, 0); })},
        {"M0 0\nL5 5", iconExpected([](QPainterPath& p) { p.moveTo(0, 0); })},
        // A flag that is not 0 or 1 ends the reading.
        {"M0 0L1 1a5 5 0 2 1 10 0", iconExpected([](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(1, 1); })},
        // A zero radius is a straight line; an arc to the current point adds nothing.
        {"M0 0a0 5 0 0 1 10 0", iconExpected([](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(10, 0); })},
        {"M5 5A3 3 0 0 1 5 5", iconExpected([](QPainterPath& p) { p.moveTo(5, 5); })},
        // A number that converts to infinity is a failed read: no infinity
        // reaches the path and the rest is not read.
        {"M0 0L1e999 5L2 2", iconExpected([](QPainterPath& p) { p.moveTo(0, 0); })},
        {"M1e127 0l1e128 0L2 2", iconExpected([](QPainterPath& p) { p.moveTo(1e127, 0); })},
    };
    for (const auto& c : cases) EXPECT_TRUE(samePathElements(iconGrid(c.d), c.expected)) << c.d;
}

TEST(EventSVGShape, ArcsBecomeQuarterTurnCubics) {
    // The shackle of "lock": rx 5, ry 5, large-arc 0, sweep 1, to (10, 0)
    // relative to (7, 8), over the top through (12, 3), then 3 units down.
    const QPainterPath lock = iconGrid("M7 11V8a5 5 0 0110 0v3");
    ASSERT_EQ(lock.elementCount(), 1 + 1 + 2 * 3 + 1) << pathElementsText(lock);
    EXPECT_EQ(lock.elementAt(0).type, QPainterPath::MoveToElement);
    EXPECT_EQ(lock.elementAt(2).type, QPainterPath::CurveToElement);
    EXPECT_EQ(lock.elementAt(5).type, QPainterPath::CurveToElement);
    EXPECT_NEAR(lock.elementAt(4).x, 12, 1e-9);   // the first quarter ends at the top
    EXPECT_NEAR(lock.elementAt(4).y, 3, 1e-9);
    EXPECT_NEAR(lock.elementAt(7).x, 17, 1e-9);
    EXPECT_NEAR(lock.elementAt(7).y, 8, 1e-9);
    EXPECT_EQ(QPointF(lock.elementAt(8)), QPointF(17, 11));

    // An arc too small for its end points grows to just reach them: a half circle.
    const QRectF half = iconGrid("M0 0A1 1 0 0 1 10 0").boundingRect();
    EXPECT_NEAR(half.top(), -5, 1e-6);
    EXPECT_NEAR(half.bottom(), 0, 1e-6);

    // Packed flags: in a5 5 0 0110 0 the flags are 0 and 1, the end (10, 0).
    const QPainterPath packed = iconGrid("M0 0a5 5 0 0110 0");
    EXPECT_EQ(packed.currentPosition(), QPointF(10, 0));
    EXPECT_NEAR(packed.boundingRect().top(), -5, 1e-6);

    // The circle text: a full closed circle through (3, 12) and (21, 12).
    EXPECT_EQ(EventIcon::circle(12, 12, 9), QStringLiteral("M3.0 12.0 a9.0 9.0 0 1 0 18.0 0 a9.0 9.0 0 1 0 -18.0 0z"));
    const QPainterPath circle = EventSVGShape{EventIcon::circle(12, 12, 9)}.gridPath();
    const QRectF bounds = circle.boundingRect();
    EXPECT_NEAR(bounds.left(), 3, 1e-6);
    EXPECT_NEAR(bounds.right(), 21, 1e-6);
    EXPECT_NEAR(bounds.top(), 3, 1e-3);
    EXPECT_NEAR(bounds.bottom(), 21, 1e-3);
    EXPECT_EQ(circle.currentPosition(), QPointF(3, 12));
}

TEST(EventSVGShape, ScalesFromTheGridAnchoredTopLeft) {
    const EventSVGShape shape{QStringLiteral("M0 0L24 24")};
    // A 48 × 24 rectangle: 24 points wide and tall, at its left edge.
    const QRectF wide = shape.path(QRectF(10, 20, 48, 24)).boundingRect();
    EXPECT_EQ(wide, QRectF(10, 20, 24, 24));
    const QRectF big = shape.path(QRectF(0, 0, 240, 240)).boundingRect();
    EXPECT_EQ(big, QRectF(0, 0, 240, 240));
}

TEST(EventIcon, CatalogueOfFortyNineDrawingsOnTheGrid) {
    const QStringList names = EventIcon::names();
    EXPECT_EQ(names.size(), 49);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 49);
    for (const QString& name : names) {
        const QStringList paths = EventIcon::paths(name);
        ASSERT_FALSE(paths.isEmpty()) << name.toStdString();
        for (const QString& d : paths) {
            const QPainterPath path = EventSVGShape{d}.gridPath();
            // Read to the end: every sub-path draws, inside the grid.
            EXPECT_GT(path.elementCount(), 1) << name.toStdString() << ": " << d.toStdString();
            const QRectF bounds = path.boundingRect();
            EXPECT_TRUE(boundsWithin(bounds, QRectF(0, 0, 24, 24).adjusted(-0.5, -0.5, 0.5, 0.5)))
                << name.toStdString() << ": " << d.toStdString();
        }
    }
    EXPECT_TRUE(EventIcon::paths(QStringLiteral("no-such-icon")).isEmpty());
    EXPECT_TRUE(EventIcon::paths(QStringLiteral("Lock")).isEmpty());   // names match exactly
    EXPECT_EQ(EventIcon::paths(QStringLiteral("users")).at(0), QStringLiteral("M5.5 7.0 a3.5 3.5 0 1 0 7.0 0 a3.5 3.5 0 1 0 -7.0 0z"));
    EXPECT_EQ(EventIcon::roundedRect(3, 3, 7, 7, 1.5),
              QStringLiteral("M4.5 3.0 h4.0 a1.5 1.5 0 0 1 1.5 1.5 v4.0 a1.5 1.5 0 0 1 -1.5 1.5 h-4.0 a1.5 1.5 0 0 "
                             "1 -1.5 -1.5 v-4.0 a1.5 1.5 0 0 1 1.5 -1.5z"));
}

TEST(BellShape, DomeOverTheTopClapperUnderneathOpenOutline) {
    const QPainterPath bell = BellShape{}.path(QRectF(0, 0, 24, 24));
    const QRectF bounds = bell.boundingRect();
    EXPECT_NEAR(bounds.top(), 3, 1e-6);      // the dome passes over (12, 3)
    EXPECT_NEAR(bounds.bottom(), 21, 1e-6);  // the clapper under (12, 19) reaches 21
    EXPECT_NEAR(bounds.left(), 4, 1e-6);
    EXPECT_NEAR(bounds.right(), 20, 1e-6);
    EXPECT_EQ(QPointF(bell.elementAt(0)), QPointF(6, 9));
    EXPECT_EQ(bell.currentPosition(), QPointF(14, 19));
    // Drawn like the icons: scaled by the shorter side, anchored top left.
    EXPECT_EQ(BellShape{}.path(QRectF(0, 0, 96, 48)).boundingRect(), QRectF(8, 6, 32, 36));
}

TEST(KitShapes, HandsQmlAbsoluteMoveLineCurveText) {
    // The packed arc flags of "lock" reach QML as plain cubic curves.
    const QString text = KitShapes::eventSVGShape(QStringLiteral("M7 11V8a5 5 0 0110 0v3"), 48, 48);
    EXPECT_TRUE(text.startsWith(QStringLiteral("M14 22 L14 16 C"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("L34 22"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('a')) || text.contains(QLatin1Char('A')));
    EXPECT_EQ(KitShapes::svgPathShape(QStringLiteral("M0 0 L24 24"), 48, 24), QStringLiteral("M0 0 L48 24"));
    EXPECT_EQ(KitShapes::eventSVGShape(QStringLiteral("Q1 1"), 24, 24), QString());
}

// Every element of every catalogue path, bit for bit: the reader's result for
// the 49 icons is pinned, so no change of its arithmetic goes unseen. (The
// arcs' angles found by turning from one segment's end to the next moved
// some points by a few units in the last place, under 1e-14.)
TEST(EventIcon, CatalogueReadsToTheSameElementsBitForBit) {
    QByteArray dump;
    int elements = 0;
    for (const QString& name : EventIcon::names()) {
        dump += name.toLatin1() + '\n';
        for (const QString& d : EventIcon::paths(name)) {
            const QPainterPath path = EventSVGShape{d}.gridPath();
            for (int i = 0; i < path.elementCount(); ++i, ++elements) {
                const QPainterPath::Element e = path.elementAt(i);
                char line[96];
                std::snprintf(line, sizeof line, "%d %a %a\n", int(e.type), e.x, e.y);
                dump += line;
            }
            dump += "--\n";
        }
    }
    EXPECT_EQ(elements, 959);
    EXPECT_EQ(QCryptographicHash::hash(dump, QCryptographicHash::Sha256).toHex().toStdString(),
              "766b9f8a3b30ba02c3bd3deaea9d8f349e23af39ef71ac7bbb8af3da35040b5e");
}
