// The sharing station's road over the sign-in screen.

#include "Gallery/StationSignInRoadModel.h"

#include <gtest/gtest.h>

// Walks the model of what lies over the sign-in screen through its states, read back from
// screen(): empty for sign-in alone, "entry" or "kiosk". A callback given to the constructor
// supplies the stored code, and appear() opens the kiosk when there is one; openEntry(),
// cancelEntry(), codeEntered() and kioskExited() make the other moves. windowSizeFor() depends on
// the same state, so its checks first bring the model into the kiosk.
TEST(StationSignInRoadModel, SharingStationOpensTheEntryThenTheKioskThenSignInAgain) {
    std::optional<QString> stored;
    StationSignInRoadModel road([&] { return stored; });
    road.appear();
    EXPECT_EQ(road.screen(), QString()) << "no code stored: sign-in alone";

    road.openEntry();
    EXPECT_EQ(road.screen(), QStringLiteral("entry"));
    road.cancelEntry();
    EXPECT_EQ(road.screen(), QString());

    road.openEntry();
    road.codeEntered(QString());
    EXPECT_EQ(road.screen(), QStringLiteral("entry")) << "an empty code opens nothing";
    road.codeEntered(QStringLiteral("K7M2Q9XA"));
    EXPECT_EQ(road.screen(), QStringLiteral("kiosk"));
    EXPECT_EQ(road.code(), QStringLiteral("K7M2Q9XA"));
    // While the kiosk is open, the sign-in screen's entry and a new appear change nothing.
    road.openEntry();
    stored = QStringLiteral("AAAABBBB");
    road.appear();
    EXPECT_EQ(road.screen(), QStringLiteral("kiosk"));
    EXPECT_EQ(road.code(), QStringLiteral("K7M2Q9XA"));

    // Emptied before the exit because the callback reads this variable by reference and it still
    // holds AAAABBBB.
    stored.reset();
    road.kioskExited();
    EXPECT_EQ(road.screen(), QString());
    EXPECT_EQ(road.code(), QString());
}

TEST(StationSignInRoadModel, AStoredCodeOpensTheKioskAtOnce) {
    StationSignInRoadModel restarted([] { return std::optional<QString>(QStringLiteral("K7M2Q9XA")); });
    restarted.appear();
    EXPECT_EQ(restarted.screen(), QStringLiteral("kiosk"));
    EXPECT_EQ(restarted.code(), QStringLiteral("K7M2Q9XA"));

    StationSignInRoadModel empty([] { return std::optional<QString>(QString()); });
    empty.appear();
    EXPECT_EQ(empty.screen(), QString()) << "an empty stored code is none";
}

TEST(StationSignInRoadModel, OnlyTheKioskGrowsASmallerWindowToItsLeastSize) {
    StationSignInRoadModel road([] { return std::optional<QString>(); });
    const QSize small(800, 600);
    EXPECT_EQ(road.windowSizeFor(small), small) << "sign-in alone";
    road.openEntry();
    EXPECT_EQ(road.windowSizeFor(small), small) << "the code entry";
    road.codeEntered(QStringLiteral("K7M2Q9XA"));
    // Each side is raised separately to at least 900 by 680 and never cut: 1200x600 keeps its
    // width and gets height 680, while 800x900 gets width 900 and keeps its height.
    const struct {
        QSize window;
        QSize fitted;
    } cases[] = {
        {{800, 600}, {900, 680}},
        {{1200, 600}, {1200, 680}},
        {{800, 900}, {900, 900}},
        {{1400, 1000}, {1400, 1000}},
    };
    for (const auto& c : cases) EXPECT_EQ(road.windowSizeFor(c.window), c.fitted) << c.window.width() << "x" << c.window.height();
}
