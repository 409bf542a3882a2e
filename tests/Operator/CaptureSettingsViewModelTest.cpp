// The capture settings screen over a real event store: the mode tiles (an
// empty set allowed), the conditional GIF and video sections with their
// ranges, the add-ons, a managed event that takes no edit, an unknown id,
// and stored values outside the ranges shown as stored.

#include "Core/UserDefaults.h"
#include "Operator/CaptureSettingsViewModel.h"
#include "Operator/EventActionSheetViewModel.h"
#include "Operator/EventStepperModel.h"
#include "Operator/EventToggleTileListModel.h"
#include "Service/EventStore.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The fixture clears this key and storedBytes reads it raw, so it has to match the key under which
// EventStore persists its events.
const QString captureEventsKey = QStringLiteral("com.vorquillane.events");

// UserDefaults::standard() is shared by the whole process, so the key is removed on both sides of
// a test: before it, to start with no events, and after it, to leave none behind.
class CaptureSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::standard().remove(captureEventsKey); }
    void TearDown() override { UserDefaults::standard().remove(captureEventsKey); }
    // Compares the persisted form itself, so a changed field anywhere in the list shows up. A
    // missing key reads as an empty array.
    static QByteArray storedBytes() { return UserDefaults::standard().data(captureEventsKey).value_or(QByteArray()); }
    // Builds a new EventStore for each call, so the checks see what was persisted and not what the
    // store under test holds in memory. An id that is not found gives a default BoothEvent, and
    // the test then fails on a value instead of dereferencing an empty optional.
    static BoothEvent reread(const QUuid& id) { return EventStore().event(id).value_or(BoothEvent()); }
};

// Reads the tiles in row order. The tests rely on that order: row 0 is photo, row 1 gif, row 4
// video and row 5 the AI Cards tile.
QList<bool> tileStates(const CaptureSettingsViewModel& screen) {
    QList<bool> states;
    for (int row = 0; row < screen.modeTiles()->count(); ++row) states.append(screen.modeTiles()->isOn(row));
    return states;
}

}  // namespace

TEST_F(CaptureSettingsTest, ModeTilesToggleAndTheirSectionsFollowTheSet) {
    EventStore store;
    const BoothEvent event = store.addEvent(QStringLiteral("Modes"));
    CaptureSettingsViewModel screen(&store, event.id);
    QAbstractItemModelTester tester(screen.modeTiles(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A newly added event has photo as its one capture mode.
    EXPECT_EQ(tileStates(screen), (QList<bool>{true, false, false, false, false, false}));
    EXPECT_FALSE(screen.showsGifFrameCount());
    EXPECT_FALSE(screen.showsVideoLength());
    EXPECT_EQ(screen.modeTiles()->tile(5).title, QStringLiteral("AI Cards"));
    EXPECT_EQ(screen.modeTiles()->tile(5).symbol, QStringLiteral("sparkles"));

    screen.toggleMode(1);
    EXPECT_TRUE(screen.showsGifFrameCount());
    EXPECT_EQ(screen.gifFrames()->label(), QStringLiteral("4 frames"));
    screen.toggleMode(4);
    EXPECT_TRUE(screen.showsVideoLength());
    EXPECT_EQ(screen.videoLength()->label(), QStringLiteral("8 seconds"));
    // Toggles add to the set instead of replacing it: photo from the start, then gif from row 1
    // and video from row 4.
    EXPECT_EQ(reread(event.id).captureModes,
              (QSet<CaptureMode>{CaptureMode::photo, CaptureMode::gif, CaptureMode::video}));

    // Hiding a section leaves its field alone; the last mode can go.
    screen.gifFrames()->increment();
    // All three modes are on here, so one toggle each switches them off, and the last toggle
    // leaves the set empty. The increment just before took the frame count from 4 to 5, and that 5
    // must survive the hiding of its section.
    for (int row : {0, 1, 4}) screen.toggleMode(row);
    const BoothEvent stored = reread(event.id);
    EXPECT_TRUE(stored.captureModes.isEmpty());
    EXPECT_EQ(stored.gifFrameCount, 5);
    // The parentheses choose the size-and-value constructor, giving six entries of false; braces
    // would be read as a list of elements.
    EXPECT_EQ(tileStates(screen), QList<bool>(6, false));
    EXPECT_FALSE(screen.showsGifFrameCount());
    EXPECT_FALSE(screen.showsVideoLength());
}

TEST_F(CaptureSettingsTest, LayoutSteppersAndAddOnsWriteTheirFieldWithinTheirRanges) {
    EventStore store;
    const BoothEvent event = store.addEvent(QStringLiteral("Fields"));
    CaptureSettingsViewModel screen(&store, event.id);
    EXPECT_EQ(CaptureSettingsViewModel::photoLayoutTitles(),
              (QStringList{QStringLiteral("Single"), QStringLiteral("4-Cut Grid"), QStringLiteral("2x6 Strip")}));
    screen.setPhotoLayout(2);
    EXPECT_EQ(reread(event.id).photoLayout, PhotoLayoutID::strip2x6);
    EXPECT_EQ(screen.photoLayoutIndex(), 2);
    // The three layouts have indices 0 to 2, so 3 is the first one out of range. It is ignored,
    // and the strip chosen before stays stored.
    screen.setPhotoLayout(3);
    EXPECT_EQ(reread(event.id).photoLayout, PhotoLayoutID::strip2x6);

    // More steps than the range holds: four take the count from 4 to 8 and the other sixteen
    // change nothing. On the way down six steps reach 2 and the rest are again without effect.
    for (int i = 0; i < 20; ++i) screen.gifFrames()->increment();
    EXPECT_EQ(reread(event.id).gifFrameCount, 8);
    for (int i = 0; i < 20; ++i) screen.gifFrames()->decrement();
    EXPECT_EQ(reread(event.id).gifFrameCount, 2);
    // The same overshoot for the video length, which must stop at 30 going up and at 3 going down.
    for (int i = 0; i < 40; ++i) screen.videoLength()->increment();
    EXPECT_EQ(reread(event.id).videoLengthSeconds, 30);
    for (int i = 0; i < 40; ++i) screen.videoLength()->decrement();
    EXPECT_EQ(reread(event.id).videoLengthSeconds, 3);

    screen.setGreenScreenEnabled(true);
    screen.setVirtualAttendantEnabled(true);
    screen.setSurveyEnabled(true);
    // Switching on first makes the stored false the result of a write, not merely a field that was
    // left alone.
    screen.setSurveyEnabled(false);
    const BoothEvent stored = reread(event.id);
    EXPECT_TRUE(stored.greenScreenEnabled);
    EXPECT_TRUE(stored.virtualAttendantEnabled);
    EXPECT_FALSE(stored.surveyEnabled);
}

TEST_F(CaptureSettingsTest, AGifCountOfTwelveShowsAsTwelveInBothScreensAndIsNeverRewrittenByShowing) {
    EventStore store;
    BoothEvent event = store.addEvent(QStringLiteral("Twelve"));
    event.captureModes = {CaptureMode::gif};
    event.gifFrameCount = 12;
    event.countdownSeconds = 99;
    store.update(event);
    // Taken after the odd values are stored but before either screen exists, so a write made while
    // constructing or reading a screen would also break the comparison below.
    const QByteArray before = storedBytes();

    CaptureSettingsViewModel screen(&store, event.id);
    EventActionSheetViewModel sheet(&store, event.id, nullptr);
    EXPECT_EQ(screen.gifFrames()->label(), QStringLiteral("12 frames"));
    EXPECT_EQ(sheet.gifFrames()->label(), QStringLiteral("12"));
    EXPECT_EQ(sheet.countdown()->label(), QStringLiteral("99 sec"));
    // 12 is already past the top of both ranges, 8 and 10, so neither stepper may offer a step up
    // even though the value is shown unchanged.
    EXPECT_FALSE(screen.gifFrames()->canIncrement());
    EXPECT_FALSE(sheet.gifFrames()->canIncrement());
    EXPECT_EQ(storedBytes(), before);
    // Steps from there land in each screen's own range: 2–8 here, 2–10 on the sheet.
    sheet.gifFrames()->decrement();
    // One step down from 12 would be 11, still above the sheet's top of 10, so the result is
    // brought down to 10.
    EXPECT_EQ(reread(event.id).gifFrameCount, 10);
    screen.gifFrames()->decrement();
    // One down from 10 is 9, which this screen's top of 8 brings down to 8.
    EXPECT_EQ(reread(event.id).gifFrameCount, 8);
}

TEST_F(CaptureSettingsTest, AManagedEventAndAnUnknownIdTakeNoEdit) {
    EventStore store;
    BoothEvent managed = store.addEvent(QStringLiteral("Dashboard"));
    // Having a server id is what makes the event managed; the same event without one would take
    // edits.
    managed.serverID = QStringLiteral("evt_9");
    store.update(managed);
    const QByteArray before = storedBytes();

    CaptureSettingsViewModel screen(&store, managed.id);
    EXPECT_TRUE(screen.isManaged());
    // A random id that the store does not hold. The screen then stands on a default event: empty
    // name, photo alone switched on, first layout.
    CaptureSettingsViewModel unknown(&store, QUuid::createUuid());
    EXPECT_FALSE(unknown.isManaged());
    EXPECT_EQ(unknown.event().name, QString());
    EXPECT_EQ(tileStates(unknown), (QList<bool>{true, false, false, false, false, false}));
    EXPECT_EQ(unknown.photoLayoutIndex(), 0);
    // Both models get every kind of edit the screen offers. For the unknown id the unchanged bytes
    // also show that an edit does not add an event to the store.
    for (CaptureSettingsViewModel* model : {&screen, &unknown}) {
        model->toggleMode(0);
        model->toggleMode(1);
        model->setPhotoLayout(1);
        model->gifFrames()->increment();
        model->videoLength()->decrement();
        model->setGreenScreenEnabled(true);
        model->setVirtualAttendantEnabled(true);
        model->setSurveyEnabled(true);
    }
    EXPECT_EQ(storedBytes(), before);
    // The stored bytes say nothing about the model's own copy, so the tiles are read again: a
    // refused edit must not show on the screen either.
    EXPECT_EQ(tileStates(unknown), (QList<bool>{true, false, false, false, false, false}));
    EXPECT_FALSE(unknown.greenScreenEnabled());
    // Done works in every state.
    QSignalSpy done(&screen, &CaptureSettingsViewModel::doneRequested);
    screen.done();
    EXPECT_EQ(done.count(), 1);
}
