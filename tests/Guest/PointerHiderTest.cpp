#include "Guest/PointerHider.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

struct CursorCounter {
    int depth = 0;   // the platform counts hides and shows
    int hides = 0;
    PointerHider hider{[this] { ++depth, ++hides; }, [this] { --depth; }};
};

}  // namespace

TEST(PointerHider, HidesOnlyWhileAnEventRunsWithTheOptionOn) {
    CursorCounter c;
    c.hider.update(false, true);      // option on, no event
    EXPECT_EQ(c.depth, 0);
    c.hider.update(true, true);       // launch
    EXPECT_EQ(c.depth, 1);
    c.hider.update(false, true);      // leave the booth
    EXPECT_EQ(c.depth, 0);
    c.hider.update(true, false);      // event running, option off
    EXPECT_EQ(c.depth, 0);
    c.hider.update(true, true);       // switched on
    EXPECT_EQ(c.depth, 1);
}

TEST(PointerHider, RepeatedUpdatesNeverStackHides) {
    CursorCounter c;
    for (int i = 0; i < 5; ++i) c.hider.update(true, true);
    EXPECT_EQ(c.hides, 1);
    c.hider.update(true, false);
    EXPECT_EQ(c.depth, 0);
    c.hider.update(true, false);
    EXPECT_EQ(c.depth, 0);
    EXPECT_EQ(c.hider.observerCount(), 2);
}

TEST(PointerHider, ShowsWhileAnotherApplicationIsInFront) {
    CursorCounter c;
    c.hider.update(true, true);
    c.hider.applicationWillResignActive();
    EXPECT_EQ(c.depth, 0);
    EXPECT_TRUE(c.hider.wanted());
    c.hider.applicationBecameActive();
    EXPECT_EQ(c.depth, 1);
}

TEST(PointerHider, DefaultCursorCallsUseABlankOverride) {
    PointerHider hider;
    hider.update(true, true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    hider.update(false, true);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
