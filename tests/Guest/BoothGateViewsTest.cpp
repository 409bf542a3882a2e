/*
 * Checks the screens that close the booth before an event starts or after its access time ends,
 * from the choice of screen to the laid-out QML. The first tests call plain functions and a view
 * model with a fixed clock and locale, so the expected labels don't depend on the day of the run.
 * The later ones load QML through QmlViewLoader or InlineQmlView, find items by object name, and
 * compare sizes and scene positions. QML warnings are collected in TestEnvironment, so the layout
 * test drains them before each load and expects none afterwards.
 */
#include "Guest/BoothGate.h"
#include "Guest/EventNotStartedViewModel.h"
#include "InlineQmlView.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "UI/EventIcon.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Searches the whole tree below root by objectName. A null root or an unknown name gives null, so
// callers assert before they dereference.
QQuickItem* child(QObject* root, const char* name) {
    return root ? root->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
}


}  // namespace

// An expired window wins over an event that has not started. The not-started screen also needs a
// start time: the third and fourth rows differ only in that, and without one no screen shows.
TEST(BoothGate, WhichScreenShows) {
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(3600);
    const struct {
        bool expired, notStarted;
        std::optional<QDateTime> start;
        BoothGateScreen expected;
    } cases[] = {
        {true, true, start, BoothGateScreen::accessWindowExpired},
        {true, false, std::nullopt, BoothGateScreen::accessWindowExpired},
        {false, true, start, BoothGateScreen::eventNotStarted},
        {false, true, std::nullopt, BoothGateScreen::none},
        {false, false, start, BoothGateScreen::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boothGateScreen(c.expired, c.notStarted, c.start), c.expected)
            << c.expired << c.notStarted << c.start.has_value();
}

TEST(BoothGate, OpeningTimeLabel) {
    EventNotStartedViewModel model;
    model.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // The label depends on whether the start falls on the clock's day, so the clock is pinned.
    const QDateTime now(QDate(2026, 5, 1), QTime(9, 15));   // local time
    model.setClock([now] { return now; });
    EXPECT_EQ(model.startAtLabel(), QString());

    // Same day as the clock, so the label is the time alone, and the title embeds that label.
    model.setStartAt(QDateTime(QDate(2026, 5, 1), QTime(18, 30)));
    EXPECT_EQ(model.startAtLabel(), QStringLiteral("6:30 PM"));
    EXPECT_EQ(model.title(), QStringLiteral("Your event starts at 6:30 PM"));

    // One day later than the clock, so the date goes in front of the time.
    model.setStartAt(QDateTime(QDate(2026, 5, 2), QTime(8, 0)));
    EXPECT_EQ(model.startAtLabel(), QStringLiteral("May 2, 2026, 8:00 AM"));

    // The locale is passed in here, so the model's English one plays no part.
    EXPECT_EQ(EventNotStartedViewModel::abbreviatedDate(QDate(2026, 1, 5), QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("5. Jan. 2026"));
    EXPECT_EQ(model.subtitle(), QStringLiteral("Please wait - the booth will open automatically."));
}

TEST(BoothGate, IconsOfTheBadges) {
    EXPECT_EQ(EventIcon::paths("lock").size(), 2);
    // A full circle from two half arcs: it starts at x 3, goes 18 right and 18 back, which gives
    // radius 9 around (12, 12).
    EXPECT_EQ(EventIcon::paths("clock").first(), QStringLiteral("M3.0 12.0 a9.0 9.0 0 1 0 18.0 0 a9.0 9.0 0 1 0 -18.0 0z"));
    // The path starts after the corner, at 5 + 2 = 7. The straight edges lose both radii: 14 - 4 =
    // 10 across and 10 - 4 = 6 down.
    EXPECT_EQ(EventIcon::roundedRect(5, 11, 14, 10, 2),
              QStringLiteral("M7.0 11.0 h10.0 a2.0 2.0 0 0 1 2.0 2.0 v6.0 a2.0 2.0 0 0 1 -2.0 2.0 h-10.0 "
                             "a2.0 2.0 0 0 1 -2.0 -2.0 v-6.0 a2.0 2.0 0 0 1 2.0 -2.0z"));
    EXPECT_TRUE(EventIcon::paths("no-such-icon").isEmpty());
}

// The two widths fall on either side of the column's limit: 1200 gives min(1080, 820) = 820 with
// its left edge at 190, and 600 gives 480 with its left edge at 60.
TEST(BoothGate, ScreensLayTheirColumnOut) {
    for (const char* view : {"EventNotStartedView", "AccessWindowExpiredView"}) {
        for (int width : {1200, 600}) {
            // Drops warnings left by earlier work, so the check at the end of the pass concerns
            // this load.
            TestEnvironment::takeWarnings();
            QmlViewLoader loader;
            QString error;
            ASSERT_TRUE(loader.load(view, QmlViewLoader::fixtureProperties(view), width, 800, &error))
                << error.toStdString();
            QQuickItem* stack = child(loader.object(), "padClosedStack");
            QQuickItem* badge = child(loader.object(), "padClosedBadge");
            QQuickItem* ring = child(loader.object(), "padClosedRing");
            QQuickItem* title = child(loader.object(), "padClosedTitle");
            QQuickItem* subtitle = child(loader.object(), "padClosedSubtitle");
            ASSERT_TRUE(stack && badge && ring && title && subtitle) << view;
            // At most 820 wide, 60 clear at each side, centred.
            EXPECT_DOUBLE_EQ(stack->width(), std::min(width - 120, 820)) << view;
            const QPointF stackLeft = stack->mapToScene(QPointF(0, 0));
            EXPECT_NEAR(stackLeft.x(), (width - stack->width()) / 2, 0.5) << view;
            EXPECT_DOUBLE_EQ(badge->width(), 104);
            EXPECT_DOUBLE_EQ(ring->width(), 122);
            EXPECT_DOUBLE_EQ(title->property("topPadding").toDouble(), 40);
            EXPECT_DOUBLE_EQ(title->property("font").value<QFont>().pixelSize(), 58);
            EXPECT_TRUE(subtitle->isVisible());
            EXPECT_DOUBLE_EQ(subtitle->property("topPadding").toDouble(), 16);
            EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty()) << view;
        }
    }
    QmlViewLoader loader;
    // No properties are passed: the expired screen has its title without them.
    ASSERT_TRUE(loader.load("AccessWindowExpiredView", {}, 1200, 800, nullptr));
    EXPECT_EQ(child(loader.object(), "padClosedTitle")->property("text").toString(),
              QStringLiteral("Your time is up!"));
    ASSERT_TRUE(loader.load("EventNotStartedView", QmlViewLoader::fixtureProperties("EventNotStartedView"),
                            1200, 800, nullptr));
    // Only the prefix is compared, because the rest depends on the fixture's start time.
    EXPECT_TRUE(child(loader.object(), "padClosedTitle")
                    ->property("text").toString().startsWith(QStringLiteral("Your event starts at ")));
}

TEST(BoothGate, ColumnWithoutSubtitleAndWithExtraContent) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        PadClosedColumn {
            icon: "clock"
            title: "Closed"
            titleSize: 40
            Rectangle { objectName: "extraContent"; width: 10; height: 30 }
        })", 1000, 700));
    // Without a subtitle the item still exists but is hidden.
    EXPECT_FALSE(child(view.object.get(), "padClosedSubtitle")->isVisible());
    QQuickItem* extra = child(view.object.get(), "extraContent");
    QQuickItem* title = child(view.object.get(), "padClosedTitle");
    ASSERT_TRUE(extra && title);
    // The extra content starts at or below the title's bottom edge, with half a pixel allowed for
    // rounding.
    EXPECT_GE(extra->mapToScene(QPointF(0, 0)).y(), title->mapToScene(QPointF(0, title->height())).y() - 0.5);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(GlassCapsule, WrapsItsContentAndLetsTapsThrough) {
    InlineQmlView view;
    // The capsule gets a position but no size, so it must take 300 by 44 from the MouseArea. The
    // three parent steps lead from the MouseArea through an inner item and the capsule to the root
    // that holds taps.
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item {
            property int taps: 0
            BoothGlassCapsule {
                objectName: "capsule"
                x: 50; y: 60
                MouseArea {
                    width: 300; height: 44
                    onClicked: parent.parent.parent.taps += 1
                }
            }
        })", 600, 400));
    QQuickItem* capsule = child(view.object.get(), "capsule");
    ASSERT_TRUE(capsule);
    EXPECT_DOUBLE_EQ(capsule->width(), 300);
    EXPECT_DOUBLE_EQ(capsule->height(), 44);
    // Wider than tall: fully rounded ends.
    EXPECT_DOUBLE_EQ(capsule->property("cornerRadius").toDouble(), 22);
    QQuickItem* sheen = child(view.object.get(), "capsuleSheen");
    ASSERT_TRUE(sheen);
    EXPECT_DOUBLE_EQ(sheen->property("radius").toDouble(), 22);

    // The capsule's centre: 50 + 300 / 2 = 200 and 60 + 44 / 2 = 82. The sheen must not swallow
    // this click.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(200, 82));
    EXPECT_EQ(view.object->property("taps").toInt(), 1);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
