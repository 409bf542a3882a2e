// The capture modes tab's slow-motion timeline and page, and its GIF,
// boomerang and video pages, on the tab model inside a real settings editor.
// Figures and texts go as tables over bodies put in place directly; saves,
// uploads and removals run against the stand-in service over HTTPS with its
// request log, with media made here (MP4 through GStreamer, PNG through
// QImage).

#include "Fixtures.h"
#include "SettingsTabFixture.h"
#include "TestMovies.h"

#include "Content/OverlayManagerRowModel.h"
#include "Service/ContentStore.h"
#include "Settings/EventModesSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SlowMoSegmentListModel.h"
#include "UI/AssetUploadRowModel.h"
#include "UI/SettingsForm.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace slowmo_media_test {

// Drives the settings tab model through its public calls and checks the body it edits, the texts
// it derives and the patches that reach the service. Tests of figures and limits open a tab on an
// event without a service id, replace body fields and read the result. Tests of saving open an
// event the service knows, wait for its load, change or upload something, then compare the request
// log and the stored event with the body. Patch counts are running totals, so a test that expects
// a certain patch must account for those before it.
struct Segment {
    double duration;
    double speed;
};

// Builds new clip edits in the order given, duration first and speed second. An empty list gives
// an empty timeline, which the model treats as a case of its own.
QList<SlowMoTimelineClipEdit> segmentsOf(const QList<Segment>& list) {
    QList<SlowMoTimelineClipEdit> clips;
    for (const Segment& s : list) clips.append(SlowMoTimelineClipEdit(s.duration, s.speed));
    return clips;
}

// Durations and speeds are read out as separate plain lists, so a check names just the figure it
// is about and does not depend on segment ids, which differ after a preset is applied again.
QList<double> durationsOf(const ModesSettingsUpdate& body) {
    QList<double> durations;
    for (const SlowMoTimelineClipEdit& s : body.slowMoTimelineClips) durations << s.durationSeconds;
    return durations;
}

QList<double> speedsOf(const ModesSettingsUpdate& body) {
    QList<double> speeds;
    for (const SlowMoTimelineClipEdit& s : body.slowMoTimelineClips) speeds << s.speed;
    return speeds;
}

}  // namespace slowmo_media_test

using namespace slowmo_media_test;

// Owns what each opened tab needs: an editor, a content store and the tab model, all kept until
// the test ends. The store, the client and the service come from the base fixture.
class ModesPagesTest : public SettingsTabTest {
protected:
    // Tabs hold raw pointers to their editor and content store, so they go first. Leaving this to
    // member destruction would run in reverse order of declaration and free the content stores
    // while the tabs still point at them. The base teardown comes last because editors and content
    // stores were given its store and client.
    void TearDown() override {
        tabs.clear();
        editors.clear();
        contentStores.clear();
        SettingsTabTest::TearDown();
    }

    // Opens an editor on the event, selects the modes tab, and only then attaches a new tab model
    // to it. The returned pointer is borrowed from `tabs` and dangles once that list is cleared.
    // Opening several tabs in one test is fine: a growing vector moves the unique_ptrs, not the
    // objects they own.
    EventModesSettingsTabModel* openTab(const BoothEvent& event, bool show) {
        EventSettingsTiming timing;
        // The short delays let an autosave happen within a test. The fixed pause in settlesAt has
        // to stay longer than the autosave delay set here, or a late patch would go unnoticed.
        timing.tabs = shortTiming();
        editors.push_back(std::make_unique<EventSettingsViewModel>(timing));
        EventSettingsViewModel* editor = editors.back().get();
        editor->open(store.get(), event, {});
        editor->selectTab(SettingsTab::modes);
        if (show) editor->shown();
        contentStores.push_back(std::make_unique<ContentStore>(ContentStore::Options{.client = client.get()}));
        tabs.push_back(std::make_unique<EventModesSettingsTabModel>());
        tabs.back()->setContentStore(contentStores.back().get());
        tabs.back()->setEditor(editor);
        return tabs.back().get();
    }
    // A tab on a local event (nothing is ever sent), not shown.
    EventModesSettingsTabModel* localTab(const QString& boothType = QStringLiteral("360")) {
        BoothEvent event = eventFor(QString(), boothType);
        // The id must be absent, not merely an empty string, for the event to count as local.
        event.serverID.reset();
        return openTab(event, false);
    }
    // Returns once the controller exists and has finished loading, so later reads and edits start
    // from the event's stored settings. The wait is an EXPECT because an ASSERT cannot be used in
    // a function that returns a value; after a timeout the test is marked failed but goes on.
    EventModesSettingsTabModel* loadedTab(const QString& serverID, const QString& boothType) {
        EventModesSettingsTabModel* tab = openTab(eventFor(serverID, boothType), true);
        EXPECT_TRUE(waitUntil([tab] { return tab->controller() && !tab->controller()->loading(); }));
        return tab;
    }
    // The cast gives null for a form of another type, and callers use the result unchecked, so the
    // tab must already have a controller holding the modes form.
    static ModesSettingsForm* formOf(EventModesSettingsTabModel* tab) {
        return dynamic_cast<ModesSettingsForm*>(tab->controller()->form());
    }
    // Copies the current body, lets the caller edit it and writes it back in one step, so several
    // fields change together and the fields not named keep their values from earlier in the test.
    // It goes past the tab's own setters, yet on a loaded tab the change is still autosaved.
    static void put(EventModesSettingsTabModel* tab, const std::function<void(ModesSettingsUpdate&)>& edit) {
        ModesSettingsUpdate body = tab->body();
        edit(body);
        formOf(tab)->setValue(body);
    }
    // The patches of `id` reach `count` and stay there past the autosave.
    bool settlesAt(const QString& id, int count) {
        // `count` is the total number of patches logged for this event, not the number since the
        // last call. Reaching it is only half the check: the second comparison fails if one more
        // patch arrives during the pause.
        const QString path = QStringLiteral("device/events/") + id;
        if (!waitUntil([&] { return patchCount(path) >= count; })) return false;
        // A condition that is never true makes this a plain 600 ms wait, so its result is ignored.
        waitUntil([] { return false; }, 600);
        return patchCount(path) == count;
    }
    // The name is fixed, so a second call in the same test writes to the same path. Six frames
    // keep the encoding short.
    QString writeMovie() {
        const QString path = dir.filePath(QStringLiteral("clip.mp4"));
        EXPECT_TRUE(TestMovies::make(path, TestMovies::Clip{.frames = 6}));
        return path;
    }
    // A file that cannot be opened reads as an empty array and raises no failure here; the
    // caller's later checks have to notice it.
    static QByteArray readAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The directory and the files made in it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    // These three lists grow together, one entry each per openTab call.
    std::vector<std::unique_ptr<EventSettingsViewModel>> editors;
    std::vector<std::unique_ptr<EventModesSettingsTabModel>> tabs;
    std::vector<std::unique_ptr<ContentStore>> contentStores;
};

// ---- timeline ----

TEST_F(ModesPagesTest, TimelineFiguresFollowTheFormulasForEveryBody) {
    // Close to the largest double, about 1.8e308, so adding two of them or dividing one by 0.01
    // overflows to infinity.
    const double huge = 1e308;
    // The final duration sums each duration divided by its speed: 2/1 + 2/0.25 + 2/1 = 12 s. The
    // size is seconds times Mbps over 8, so 12 × 4 / 8 = 6 MB, and reversing doubles both. Sizes
    // are rounded to whole megabytes, at least 1: 15 s at 2 Mbps is 3.75, shown as ~4. Without a
    // positive sum of durations the recording length takes the place of the segments.
    const struct Case {
        const char* label;
        double recording;
        bool reverse;
        qint64 quality;
        QList<Segment> segments;
        QString finalText, sizeText, forwards, backwards, total;
    } cases[] = {
        {"preset 3 at 6 s", 6, false, 4, {{2, 1}, {2, 0.25}, {2, 1}}, "12.00 sec", "~6 MB", "6.0s", "0.0s", "6.0s"},
        {"preset 3 reversed", 6, true, 4, {{2, 1}, {2, 0.25}, {2, 1}}, "24.00 sec", "~12 MB", "6.0s", "6.0s", "12.0s"},
        {"no segments", 6, false, 4, {}, "6.00 sec", "~3 MB", "6.0s", "0.0s", "6.0s"},
        {"1 s at 4 Mbps keeps 1 MB", 6, false, 4, {{1, 1}}, "1.00 sec", "~1 MB", "6.0s", "0.0s", "6.0s"},
        {"speed 0 counts as 0.01", 6, false, 4, {{1, 0}}, "100.00 sec", "~50 MB", "6.0s", "0.0s", "6.0s"},
        {"speed -1 counts as 0.01", 6, false, 4, {{1, -1}}, "100.00 sec", "~50 MB", "6.0s", "0.0s", "6.0s"},
        {"durations summing to 0 fall back", 6, false, 4, {{0, 1}, {0, 0.5}}, "6.00 sec", "~3 MB", "6.0s", "0.0s", "6.0s"},
        {"negative sum falls back", 7.5, true, 2, {{-3, 1}}, "15.00 sec", "~4 MB", "7.5s", "7.5s", "15.0s"},
        {"quality 0 floors at 1 MB", 6, false, 0, {{4, 1}}, "4.00 sec", "~1 MB", "6.0s", "0.0s", "6.0s"},
        {"printf rounds ties to even", 10.625, false, 4, {}, "10.62 sec", "~5 MB", "10.6s", "0.0s", "10.6s"},
    };
    EventModesSettingsTabModel* tab = localTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // One tab serves every case, so each case has to set all four inputs; a field left out
        // would carry over from the case before.
        put(tab, [&](ModesSettingsUpdate& b) {
            b.slowMoRecordingSeconds = c.recording;
            b.slowMoReverseBoomerang = c.reverse;
            b.slowMoQualityMbps = c.quality;
            b.slowMoTimelineClips = segmentsOf(c.segments);
        });
        EXPECT_EQ(tab->finalDurationText(), c.finalText);
        EXPECT_EQ(tab->fileSizeText(), c.sizeText);
        // Forwards, backwards and total come from the recording length and not from the segments:
        // with one 4 s segment in a 6 s recording the final duration is 4.00 sec while forwards
        // still reads 6.0s.
        EXPECT_EQ(tab->forwardsText(), c.forwards);
        EXPECT_EQ(tab->backwardsText(), c.backwards);
        EXPECT_EQ(tab->totalText(), c.total);
    }

    // Wild bodies: no crash and no NaN text.
    const QList<QList<Segment>> wild = {
        {{huge, 1}, {huge, 1}}, {{huge, 0}}, {{huge, 1}, {-huge, 1}},
        QList<Segment>(1000, Segment{0.006, 0.25}),
    };
    for (const QList<Segment>& segments : wild) {
        // Quality 0 is the hard case here: an infinite duration times zero is NaN in floating
        // point, which would show up in the size text. The pair of opposite huge values sums to 0
        // and so takes the fallback to the recording length.
        put(tab, [&](ModesSettingsUpdate& b) {
            b.slowMoTimelineClips = segmentsOf(segments);
            b.slowMoQualityMbps = 0;
        });
        for (const QString& text : {tab->finalDurationText(), tab->fileSizeText()})
            EXPECT_FALSE(text.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_EQ(tab->segments()->rowCount(), segments.size());
    }
    // The rows still belong to the last wild body, the one with 1000 segments. Titles count from
    // 1.
    EXPECT_EQ(tab->segments()->rows().last().title, "Segment 1000");
}

// Presets are addressed by a zero-based index, so index 2 is the one with three segments and index
// 3 the one with four. Each segment gets an equal share of the recording length, and -1 means that
// the timeline matches no preset.
TEST_F(ModesPagesTest, PresetsMakeEvenSegmentsAndTheActiveOneIsAnExactMatch) {
    EventModesSettingsTabModel* tab = localTab();
    put(tab, [](ModesSettingsUpdate& b) { b.slowMoRecordingSeconds = 6; });
    EXPECT_EQ(tab->activePreset(), -1);

    // 6 s over three segments gives 2 s each, which uses up the budget, so nothing more can be
    // added.
    tab->applyPresetAt(2);
    EXPECT_EQ(durationsOf(tab->body()), (QList<double>{2, 2, 2}));
    EXPECT_EQ(speedsOf(tab->body()), (QList<double>{1, 0.25, 1}));
    EXPECT_EQ(tab->activePreset(), 2);
    EXPECT_FALSE(tab->canAddSegment());

    // Preset 4 at 7.5 s: 1.875 s each; a slider tops out at the rest of the budget.
    put(tab, [](ModesSettingsUpdate& b) { b.slowMoRecordingSeconds = 7.5; });
    // The preset is applied after the budget changes because the shares are worked out at that
    // moment. 7.5 / 4 = 1.875 has an exact binary form, so the doubles can be compared for
    // equality.
    tab->applyPresetAt(3);
    EXPECT_EQ(durationsOf(tab->body()), (QList<double>{1.875, 1.875, 1.875, 1.875}));
    for (const SlowMoSegmentListModel::Row& row : tab->segments()->rows()) EXPECT_EQ(row.maxDuration, 1.875);
    QStringList titles;
    for (const SlowMoSegmentListModel::Row& row : tab->segments()->rows()) titles << row.title;
    EXPECT_EQ(titles, (QStringList{"Segment 1", "Segment 2", "Segment 3", "Segment 4"}));

    // Hand-edited, then the same preset again: new segments of equal length.
    const QString firstId = tab->segments()->rows().first().segmentId;
    // Edits find their segment by id, not by row. Changing the first segment breaks the exact
    // match, so no preset is active until one is applied again.
    tab->setSegmentDuration(firstId, 0.5);
    tab->setSegmentSpeed(firstId, 2);
    EXPECT_EQ(tab->activePreset(), -1);
    tab->applyPresetAt(3);
    EXPECT_EQ(durationsOf(tab->body()), (QList<double>{1.875, 1.875, 1.875, 1.875}));
    EXPECT_EQ(tab->activePreset(), 3);
    // Applying a preset replaces the segments even when the lengths come out the same, so an id
    // kept from before no longer names a row.
    EXPECT_NE(tab->segments()->rows().first().segmentId, firstId);

    // Deleting down to none: the final duration falls back to the recording.
    while (!tab->body().slowMoTimelineClips.isEmpty()) tab->deleteSegment(tab->segments()->rows().last().segmentId);
    EXPECT_EQ(tab->finalDurationText(), "7.50 sec");
    EXPECT_TRUE(tab->canAddSegment());

    // A preset index outside the table changes nothing.
    tab->applyPresetAt(4);
    tab->applyPresetAt(-1);
    EXPECT_TRUE(tab->body().slowMoTimelineClips.isEmpty());
}

// Lowering the budget takes the excess from the last segment first. From 3 + 3 at 6 s, a budget of
// 4 removes 2 s and leaves 3 + 1; a budget of 2 then empties the last segment and takes 1 s from
// the first, leaving 2 + 0. Emptied segments stay in the list, and raising the budget again gives
// nothing back.
TEST_F(ModesPagesTest, TheBudgetClampShortensFromTheEndOnlyWhileTheRecordingBlockShows) {
    const struct Case {
        const char* label;
        QList<double> budgets;
        QList<double> durations;
    } cases[] = {
        {"6 to 4", {4}, {3, 1}},
        {"6 to 4 to 2", {4, 2}, {2, 0}},
        {"and back up", {4, 2, 6}, {2, 0}},
        {"below zero is none", {-1}, {0, 0}},
        {"raised only", {8, 20}, {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clamping cannot be undone by a larger budget, so each case starts on a tab of its own.
        EventModesSettingsTabModel* tab = localTab();
        put(tab, [](ModesSettingsUpdate& b) {
            b.slowMoRecordingSeconds = 6;
            b.slowMoTimelineClips = segmentsOf({{3, 1}, {3, 0.25}});
        });
        tab->setSlowMoRecordingShown(true);
        for (double budget : c.budgets) tab->setSlowMoRecordingSeconds(budget);
        EXPECT_EQ(durationsOf(tab->body()), c.durations);
    }

    // Another writer (a load, a reset) clamps too; merely showing does not;
    // while hidden nothing clamps.
    EventModesSettingsTabModel* tab = localTab();
    // The block is still hidden at this point, which is what lets a 6 s timeline stand over a 2 s
    // budget.
    put(tab, [](ModesSettingsUpdate& b) {
        b.slowMoRecordingSeconds = 2;
        b.slowMoTimelineClips = segmentsOf({{3, 1}, {3, 1}});
    });
    tab->setSlowMoRecordingShown(true);
    EXPECT_EQ(durationsOf(tab->body()), (QList<double>{3, 3}));
    // Any change of the budget while the block shows triggers the clamp, even a rise: going from 2
    // to 5 still leaves 3 + 3 one second over, so the last segment drops to 2.
    tab->setField(QStringLiteral("slowMoRecordingSeconds"), 5.0);
    EXPECT_EQ(durationsOf(tab->body()), (QList<double>{3, 2}));
    tab->setSlowMoRecordingShown(false);
    tab->setSlowMoRecordingSeconds(1);
    EXPECT_EQ(durationsOf(tab->body()), (QList<double>{3, 2}));
}

TEST_F(ModesPagesTest, AddingFollowsTheRemainingBudgetAndSliderLimitsKeepTheirFloor) {
    EventModesSettingsTabModel* tab = localTab();
    // The whole budget used: disabled, and a press adds nothing.
    put(tab, [](ModesSettingsUpdate& b) {
        b.slowMoRecordingSeconds = 6;
        b.slowMoTimelineClips = segmentsOf({{6, 1}, {0, 1}});
    });
    EXPECT_FALSE(tab->canAddSegment());
    // addSegment checks the budget itself and does not rely on the button being disabled.
    tab->addSegment();
    EXPECT_EQ(tab->body().slowMoTimelineClips.size(), 2);
    // The segment a clamp left at 0 beside a full one still reaches 0.5.
    EXPECT_EQ(tab->segments()->rows().at(1).maxDuration, 0.5);
    // A slider's upper limit is the budget less the other segments: 6 − 0 = 6 here. For the second
    // row it would be 6 − 6 = 0, which is raised to 0.5.
    EXPECT_EQ(tab->segments()->rows().at(0).maxDuration, 6);

    // 0.25 s left: a 0.25 s segment at 1.0, below the slider's minimum.
    put(tab, [](ModesSettingsUpdate& b) { b.slowMoTimelineClips = segmentsOf({{5.75, 0.5}}); });
    EXPECT_TRUE(tab->canAddSegment());
    // The budget of 6 s carries over from the first edit, so 6 − 5.75 leaves 0.25 s. The new
    // segment takes all of it at speed 1, whatever the speed of its neighbour.
    tab->addSegment();
    EXPECT_EQ(durationsOf(tab->body()), (QList<double>{5.75, 0.25}));
    EXPECT_EQ(speedsOf(tab->body()), (QList<double>{0.5, 1}));
    // One decimal with ties to even: 0.25 is an exact tie and is written as 0.2, while the body
    // keeps 0.25.
    EXPECT_EQ(tab->segments()->rows().at(1).durationText, "0.2 sec");

    // An empty timeline: the whole budget in one segment.
    put(tab, [](ModesSettingsUpdate& b) { b.slowMoTimelineClips.clear(); });
    tab->addSegment();
    EXPECT_EQ(durationsOf(tab->body()), (QList<double>{6}));
}

TEST_F(ModesPagesTest, SpeedTextsHaveTwoSignificantDigitsAsPrintfWritesThem) {
    // Two significant digits, not two decimals, so 0.25 is kept whole and 1.0 loses its zero. 1.25
    // and 1.75 are exact ties in binary and go to the even digit, 1.2 and 1.8.
    const struct {
        double speed;
        const char* text;
    } cases[] = {{0.25, "0.25x"}, {0.5, "0.5x"}, {0.75, "0.75x"}, {1.0, "1x"},
                 {1.25, "1.2x"},  {1.5, "1.5x"}, {1.75, "1.8x"},  {2.0, "2x"}};
    for (const auto& c : cases) EXPECT_EQ(EventModesSettingsTabModel::speedText(c.speed), c.text) << c.speed;
}

TEST_F(ModesPagesTest, TheSegmentListChangesRowsInPlaceAndResetsOnlyForOtherSegments) {
    EventModesSettingsTabModel* tab = localTab();
    // Attached before the first change so that it follows every signal of the model; in fatal mode
    // an inconsistent one aborts the test run.
    QAbstractItemModelTester tester(tab->segments(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    tab->applyPresetAt(3);
    // The spies are created after the preset is applied, so whatever that signals is not counted.
    QSignalSpy resets(tab->segments(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(tab->segments(), &QAbstractItemModel::dataChanged);
    const QString id = tab->segments()->rows().at(1).segmentId;
    tab->setSegmentSpeed(id, 1.5);
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(changes.size(), 1);
    // The first argument of dataChanged is the top left index, so this pins the change to the
    // edited row.
    EXPECT_EQ(changes.first().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(tab->segments()->data(tab->segments()->index(1), SlowMoSegmentListModel::SpeedTextRole), "1.5x");
    tab->deleteSegment(id);
    // Removing a segment is signalled as one full reset, not as a row removal, so a view keeps no
    // row state across it.
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(tab->segments()->rowCount(), 3);
}

// ---- slow-motion page ----

TEST_F(ModesPagesTest, TheCameraNoteShowsForDslrAndMirrorOnly) {
    // The booth type is matched by exact case: "Mirror" shows the note and "mirror" does not.
    const struct {
        const char* boothType;
        bool note;
    } cases[] = {{"DSLR", true}, {"Mirror", true}, {"360", false}, {"mirror", false}, {"iPad", false}};
    for (const auto& c : cases) EXPECT_EQ(localTab(c.boothType)->showsCameraNote(), c.note) << c.boothType;
}

TEST_F(ModesPagesTest, EachOverlayRowIsBlockedWhileTheOtherHoldsAnAddress) {
    EventModesSettingsTabModel* tab = localTab();
    // Each row looks at the other row's address, never at its own. With both set, both rows are
    // blocked.
    const struct {
        const char* label;
        std::optional<QString> image, animated;
        bool imageBlocked, animatedBlocked;
    } cases[] = {
        {"none", std::nullopt, std::nullopt, false, false},
        {"an image", "https://x.example/o.png", std::nullopt, false, true},
        {"an animation", std::nullopt, "https://x.example/o.mov", true, false},
        {"an empty image counts as none", QString(), std::nullopt, false, false},
        {"both", "https://x.example/o.png", "https://x.example/o.mov", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        put(tab, [&](ModesSettingsUpdate& b) {
            b.slowMoImageOverlayUrl = c.image;
            b.slowMoAnimatedOverlayUrl = c.animated;
        });
        OverlayManagerRowModel* image = tab->slowMoImageOverlayManager();
        OverlayManagerRowModel* animated = tab->slowMoAnimatedOverlayManager();
        EXPECT_EQ(image->blockedNoteText(),
                  c.imageBlocked ? EventModesSettingsTabModel::imageOverlayBlockedNote() : QString());
        EXPECT_EQ(animated->blockedNoteText(),
                  c.animatedBlocked ? EventModesSettingsTabModel::animatedOverlayBlockedNote() : QString());
        // Blocked and empty: the menu takes nothing new.
        EXPECT_EQ(image->menuEnabled(), !c.imageBlocked || image->hasOverlay());
        // A blocked row that holds an overlay keeps its menu, since that is how the operator
        // removes it; in the "both" case a closed menu would leave no way out.
        EXPECT_EQ(animated->menuEnabled(), !c.animatedBlocked || animated->hasOverlay());
        EXPECT_TRUE(image->urlOnly());
        EXPECT_TRUE(animated->animated());
        EXPECT_EQ(image->urlText(), c.image.value_or(QString()));
    }
    EXPECT_EQ(EventModesSettingsTabModel::animatedOverlayBlockedNote(),
              "This 360 booth already has an image overlay. Remove it first: only one overlay, still or animated, can "
              "be on.");

    // Clearing the image through its row frees the animated one.
    put(tab, [](ModesSettingsUpdate& b) {
        b.slowMoImageOverlayUrl = QStringLiteral("https://x.example/o.png");
        b.slowMoAnimatedOverlayUrl.reset();
    });
    // Clearing through the row has to reach the shared body, because the animated row works out
    // its note from there.
    tab->slowMoImageOverlayManager()->clear();
    EXPECT_FALSE(tab->body().slowMoImageOverlayUrl.has_value());
    EXPECT_TRUE(tab->slowMoAnimatedOverlayManager()->blockedNoteText().isEmpty());
}

TEST_F(ModesPagesTest, SizeCountdownQualityAndStabilizationBindings) {
    EventModesSettingsTabModel* tab = localTab();
    put(tab, [](ModesSettingsUpdate& b) {
        b.slowMoOutputWidth = 1000;
        b.slowMoOutputHeight = 1000;
    });
    EXPECT_EQ(tab->slowMoOutputSize(), "1000x1000");
    // A size outside the option list is shown as its raw text, so a value stored elsewhere stays
    // readable in the picker.
    EXPECT_EQ(SettingsForm::pickerTitle(EventModesSettingsTabModel::slowMoOutputSizeOptions(), tab->slowMoOutputSize()),
              "1000x1000");

    // The order of the rows matters because one tab takes all the writes. The second row sets 1920
    // by 1080, and the refused texts after it must leave exactly that. Empty parts around an x are
    // dropped, but two whole numbers must remain: "12x" has one and "1x2x3" has three. "0x0"
    // parses, so it is stored.
    const struct {
        const char* text;
        qint64 width, height;
    } writes[] = {
        {"720x1280", 720, 1280}, {"x1920x1080x", 1920, 1080}, {"12x", 1920, 1080},  {"1x2x3", 1920, 1080},
        {"axb", 1920, 1080},     {"1.5x2", 1920, 1080},       {"", 1920, 1080},     {"0x0", 0, 0},
    };
    for (const auto& w : writes) {
        tab->setSlowMoOutputSize(QString::fromLatin1(w.text));
        EXPECT_EQ(tab->body().slowMoOutputWidth, w.width) << w.text;
        EXPECT_EQ(tab->body().slowMoOutputHeight, w.height) << w.text;
    }
    tab->setSlowMoOutputSize(QStringLiteral("720x1280"));
    EXPECT_EQ(SettingsForm::pickerTitle(EventModesSettingsTabModel::slowMoOutputSizeOptions(), tab->slowMoOutputSize()),
              "720\u00D71280 (portrait)");

    const QVariantList countdowns = EventModesSettingsTabModel::slowMoCountdownOptions();
    ASSERT_EQ(countdowns.size(), 11);
    EXPECT_EQ(SettingsForm::pickerTitle(countdowns, QStringLiteral("0")), "0 sec");
    EXPECT_EQ(SettingsForm::pickerTitle(countdowns, QStringLiteral("10")), "10 sec");
    tab->setSlowMoCountdown(QStringLiteral("7"));
    EXPECT_EQ(tab->slowMoCountdown(), "7");
    // Text that is no number becomes 0 and does not keep the 7 set just before.
    tab->setSlowMoCountdown(QStringLiteral("soon"));
    EXPECT_EQ(tab->body().slowMoCountdownSeconds, 0);

    // Despite its name this setter serves other whole-number fields too; here 12.9 is cut to 12
    // Mbps.
    tab->setWholeSeconds(QStringLiteral("slowMoQualityMbps"), 12.9);
    EXPECT_EQ(tab->slowMoQualityText(), "12 mbps");

    // An unknown stabilization stays until the operator picks.
    tab->setField(QStringLiteral("slowMoStabilization"), QStringLiteral("ultra"));
    EXPECT_EQ(tab->body().slowMoStabilization, "ultra");
    EXPECT_EQ(SettingsForm::pickerTitle(EventModesSettingsTabModel::stabilizationOptions(), "ultra"), "ultra");
}

TEST_F(ModesPagesTest, CancelChangesNothingAndResetSendsTheDefaultsWithTheAddressesGone) {
    EventModesSettingsTabModel* tab = loadedTab("demo-360", "360");
    put(tab, [](ModesSettingsUpdate& b) {
        b.slowMoIntroVideoUrl = QStringLiteral("https://x.example/intro.mp4");
        b.slowMoOutroVideoUrl = QStringLiteral("https://x.example/outro.mp4");
        b.slowMoImageOverlayUrl = QStringLiteral("https://x.example/o.png");
        b.slowMoSoundtrackUrl = QStringLiteral("https://x.example/song.mp3");
        b.slowMoTimelineClips = segmentsOf({{2, 1}, {2, 0.25}});
        b.slowMoRecordingSeconds = 9;
        b.slowMoOutputWidth = 1000;
        b.slowMoStabilization = QStringLiteral("max");
        b.gifFrameCount = 7;
    });
    ASSERT_TRUE(settlesAt("demo-360", 1));
    // Makes sure the service really holds an address first; otherwise finding it gone after the
    // reset would prove nothing.
    ASSERT_TRUE(serviceEvent("demo-360").contains("slowMoSoundtrackUrl"));

    // Cancel: the confirmation closes, the body stays.
    const ModesSettingsUpdate before = tab->body();
    tab->setShowResetSlowMoConfirmation(true);
    tab->setShowResetSlowMoConfirmation(false);
    EXPECT_EQ(tab->body(), before);

    tab->resetSlowMoSettings();
    // Starting from the body before the reset and changing just the slow-motion fields also proves
    // that everything else, such as the GIF frame count of 7, is left alone.
    ModesSettingsUpdate expected = before;
    const ModesSettingsUpdate defaults;
    expected.slowMoIntroVideoUrl.reset();
    expected.slowMoOutroVideoUrl.reset();
    expected.slowMoImageOverlayUrl.reset();
    expected.slowMoAnimatedOverlayUrl.reset();
    expected.slowMoSoundtrackUrl.reset();
    expected.slowMoTimelineClips.clear();
    expected.slowMoRecordingSeconds = defaults.slowMoRecordingSeconds;
    expected.slowMoCountdownSeconds = defaults.slowMoCountdownSeconds;
    expected.slowMoOutputWidth = defaults.slowMoOutputWidth;
    expected.slowMoOutputHeight = defaults.slowMoOutputHeight;
    expected.slowMoQualityMbps = defaults.slowMoQualityMbps;
    expected.slowMoReverseBoomerang = defaults.slowMoReverseBoomerang;
    expected.slowMoStabilization = defaults.slowMoStabilization;
    EXPECT_EQ(tab->body(), expected);
    // The reset saves at once; the autosave follows with the same body.
    ASSERT_TRUE(settlesAt("demo-360", 3));
    // Patches are counted from 0: the first came from the edit above, so index 1 is the one the
    // reset sent at once. The cleared addresses must appear in it as keys, because leaving a key
    // out would not tell the service to drop the stored value.
    const QStringList keys = patches("device/events/demo-360").at(1).keys;
    for (const char* key : {"slowMoIntroVideoUrl", "slowMoOutroVideoUrl", "slowMoImageOverlayUrl", "slowMoSoundtrackUrl"})
        EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;

    const QJsonObject event = serviceEvent("demo-360");
    for (const char* key : {"slowMoIntroVideoUrl", "slowMoOutroVideoUrl", "slowMoImageOverlayUrl",
                            "slowMoAnimatedOverlayUrl", "slowMoSoundtrackUrl"})
        EXPECT_FALSE(event.contains(QLatin1String(key))) << key;
    EXPECT_EQ(event.value("slowMoTimelineClips").toArray().size(), 0);
    // These figures are written out and not taken from a default body, so a change of a default
    // has to be made here as well.
    EXPECT_EQ(event.value("slowMoRecordingSeconds").toDouble(), 6.0);
    EXPECT_EQ(event.value("slowMoOutputWidth").toInteger(), 1080);
    EXPECT_EQ(event.value("slowMoOutputHeight").toInteger(), 1920);
    EXPECT_EQ(event.value("slowMoQualityMbps").toInteger(), 4);
    EXPECT_EQ(event.value("slowMoCountdownSeconds").toInteger(), 5);
    EXPECT_EQ(event.value("slowMoStabilization").toString(), "medium");
    EXPECT_EQ(event.value("gifFrameCount").toInteger(), 7);
}

TEST_F(ModesPagesTest, AnUploadedIntroIsSavedAtOnceAndItsRemovalSendsNullSoItIsGone) {
    EventModesSettingsTabModel* tab = loadedTab("demo-360", "360");
    const int before = patchCount("device/events/demo-360");
    // The event may already have an outro, so the check compares with the loaded value and does
    // not expect it to be empty.
    const std::optional<QString> outro = tab->body().slowMoOutroVideoUrl;
    awaitTask(tab->slowMoIntroActions()->upload()(readAll(writeMovie()), QStringLiteral("video/mp4"),
                                                  QStringLiteral("clip.mp4")));
    const std::optional<QString> url = tab->body().slowMoIntroVideoUrl;
    ASSERT_TRUE(url.has_value());
    // The awaited save has reached the service by the time the upload ends.
    EXPECT_EQ(serviceEvent("demo-360").value("slowMoIntroVideoUrl").toString(), *url);
    EXPECT_EQ(tab->body().slowMoOutroVideoUrl, outro);
    // Two patches belong to one upload: the save the upload waits for, and the autosave that
    // follows the changed body.
    ASSERT_TRUE(settlesAt("demo-360", before + 2));

    awaitTask(tab->slowMoIntroActions()->remove()());
    EXPECT_FALSE(tab->body().slowMoIntroVideoUrl.has_value());
    const QList<BoothServiceProcess::LoggedRequest> sent = patches("device/events/demo-360");
    // With before + 2 patches already logged, this zero-based index picks the next one, which the
    // removal sent.
    EXPECT_TRUE(sent.at(before + 2).keys.contains("slowMoIntroVideoUrl"));
    EXPECT_FALSE(serviceEvent("demo-360").contains("slowMoIntroVideoUrl"));
}

TEST_F(ModesPagesTest, UploadFailuresKeepTheFieldAndShowTheRowsSentence) {
    EventModesSettingsTabModel* tab = loadedTab("demo-360", "360");
    const int before = patchCount("device/events/demo-360");
    const ModesSettingsUpdate loaded = tab->body();
    AssetUploadRowModel row;
    // No delay is wanted between the steps of the row, so the timing is set to zero.
    row.setTiming({std::chrono::milliseconds(0)});
    row.setActions(tab->slowMoIntroActions());
    awaitTask(row.performUpload(QByteArray("these bytes are no movie"), QStringLiteral("video/mp4"), std::nullopt));
    EXPECT_EQ(row.uploadError(), "Couldn't upload that file.");
    EXPECT_EQ(tab->body(), loaded);

    // Without a device token the store cannot send: the retry sentence.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    // The picture is a valid one this time, so the failure can only come from the missing token.
    // The sentence differs as well: this one invites another try, the one for a bad file does not.
    awaitTask(row.performUpload(Fixtures::pngBytes(QSize(64, 64), QColor(255, 0, 0, 128)), QStringLiteral("image/png"), std::nullopt));
    EXPECT_EQ(row.uploadError(), "Couldn't upload that file. Try again.");
    EXPECT_EQ(tab->body(), loaded);
    EXPECT_EQ(patchCount("device/events/demo-360"), before);

    // A song one byte over 50 MiB is refused before it is read.
    AssetUploadRowModel song;
    song.setKind(AssetUploadRowModel::Kind::audio);
    song.setActions(tab->slowMoSoundtrackActions());
    const QString big = dir.filePath(QStringLiteral("big.mp3"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 50 × 1024 × 1024 is 52428800, and this is one more. Resizing sets the length without
        // writing any data, and the enclosing block closes the file before it is picked.
        ASSERT_TRUE(file.resize(52428801));
    }
    song.pickAudio(QUrl::fromLocalFile(big));
    EXPECT_TRUE(waitUntil([&] { return !song.uploadError().isEmpty(); }));
    EXPECT_EQ(song.uploadError(), "That song is too big (over 50 MB). Use an MP3 or M4A.");
    EXPECT_EQ(tab->body(), loaded);
}

TEST_F(ModesPagesTest, AnUploadEndingAfterTheModelWentWritesTheAddressOnce) {
    EventModesSettingsTabModel* tab = loadedTab("demo-360", "360");
    // Taken before the tab goes: the controller outlives the tab model because the editor is still
    // held by `editors`, and it is the only way left to read the body afterwards.
    SettingsTabController* controller = tab->controller();
    // The callable stays in a local variable until the end of the test, so whatever it captured
    // outlives the running task.
    auto upload = tab->slowMoSoundtrackActions()->upload();
    QCoro::Task<void> running = upload(Fixtures::pngBytes(QSize(64, 64), QColor(255, 0, 0, 128)), QStringLiteral("image/png"), QStringLiteral("cover.png"));
    tabs.clear();  // the page and its model go while the file is on its way
    awaitTask(std::move(running));
    // `tab` dangles by now, so the body is read through the controller's form.
    const ModesSettingsUpdate body = dynamic_cast<ModesSettingsForm*>(controller->form())->value();
    ASSERT_TRUE(body.slowMoSoundtrackUrl.has_value());
    EXPECT_TRUE(body.slowMoSoundtrackUrl->startsWith("http"));
}

TEST_F(ModesPagesTest, WithoutAServiceIdClipUploadsSendNothingAndChangeNothing) {
    EventModesSettingsTabModel* tab = localTab(QStringLiteral("iPad"));
    // The whole access log is compared, not just the patches, so an upload request would be
    // noticed too.
    const int requests = int(service->accessLog().size());
    for (AssetUploadActions* actions : {tab->videoIntroActions(), tab->slowMoIntroActions(), tab->slowMoSoundtrackActions()})
        awaitTask(actions->upload()(Fixtures::pngBytes(QSize(64, 64), QColor(255, 0, 0, 128)), QStringLiteral("image/png"), std::nullopt));
    EXPECT_EQ(tab->body(), ModesSettingsUpdate());
    EXPECT_EQ(int(service->accessLog().size()), requests);
    // The two pages differ: with no address set, the video intro offers no removal while the
    // slow-motion intro does.
    EXPECT_FALSE(tab->videoIntroActions()->canRemove());
    EXPECT_TRUE(tab->slowMoIntroActions()->canRemove());
}

// ---- GIF, boomerang, video ----

TEST_F(ModesPagesTest, GifBoomerangAndVideoRowTexts) {
    EventModesSettingsTabModel* tab = localTab(QStringLiteral("iPad"));
    // Zero reads differently from field to field: "None", "Off" or "0 sec". Recording lengths
    // always show one decimal, with ties to even, so 6 becomes "6.0 sec" and 3.25 becomes "3.2
    // sec". The text column holds pointers to member functions, called with the tab.
    const struct Case {
        const char* field;
        QVariant value;
        std::function<QString(const EventModesSettingsTabModel*)> text;
        QString expected;
    } cases[] = {
        {"gifCountdownSeconds", qint64(0), &EventModesSettingsTabModel::gifCountdownText, "None"},
        {"gifCountdownSeconds", qint64(3), &EventModesSettingsTabModel::gifCountdownText, "3 sec"},
        {"gifPhotoReviewSeconds", qint64(0), &EventModesSettingsTabModel::gifPhotoReviewText, "Off"},
        {"gifCountdownFirstPhotoSeconds", qint64(0), &EventModesSettingsTabModel::gifCountdownFirstPhotoText, "0 sec"},
        {"gifFrameCount", qint64(12), &EventModesSettingsTabModel::gifFrameCountText, "12 photos"},
        {"gifFrameDelayMs", qint64(250), &EventModesSettingsTabModel::gifFrameDelayText, "250 ms"},
        {"boomerangRecordingSeconds", 2.5, &EventModesSettingsTabModel::boomerangSecondsText, "2.5 sec"},
        {"boomerangRecordingSeconds", 6.0, &EventModesSettingsTabModel::boomerangSecondsText, "6.0 sec"},
        {"boomerangRecordingSeconds", 8.0, &EventModesSettingsTabModel::boomerangSecondsText, "8.0 sec"},
        {"boomerangRecordingSeconds", 3.25, &EventModesSettingsTabModel::boomerangSecondsText, "3.2 sec"},
        {"videoCountdownSeconds", qint64(0), &EventModesSettingsTabModel::videoCountdownText, "0 sec"},
        {"videoQualityMbps", qint64(10), &EventModesSettingsTabModel::videoQualityText, "10 mbps"},
        {"videoLengthSeconds", qint64(60), &EventModesSettingsTabModel::videoLengthText, "60 sec"},
        {"videoRecordAudio", false, &EventModesSettingsTabModel::videoRecordAudio, "off"},
        {"videoRecordAudio", true, &EventModesSettingsTabModel::videoRecordAudio, "on"},
    };
    for (const Case& c : cases) {
        tab->setField(QString::fromLatin1(c.field), c.value);
        EXPECT_EQ(c.text(tab), c.expected) << c.field << " " << c.value.toString().toStdString();
    }

    // Whole-number sliders cut toward zero.
    tab->setWholeSeconds(QStringLiteral("gifFrameDelayMs"), 449.9);
    EXPECT_EQ(tab->body().gifFrameDelayMs, 449);
    // Recording audio: true exactly for "on".
    tab->setVideoRecordAudio(QStringLiteral("On"));
    EXPECT_FALSE(tab->body().videoRecordAudio);
    tab->setVideoRecordAudio(QStringLiteral("on"));
    EXPECT_TRUE(tab->body().videoRecordAudio);
    // An unknown output key is shown as stored.
    EXPECT_EQ(SettingsForm::pickerTitle(EventModesSettingsTabModel::gifOutputOptions(), "rect4k"), "rect4k");
    // The two option lists differ: this key has a title among the GIF sizes but not among the
    // video sizes, where it is shown raw.
    EXPECT_EQ(SettingsForm::pickerTitle(EventModesSettingsTabModel::videoOutputOptions(), "rect1080x720"),
              "rect1080x720");
    EXPECT_EQ(SettingsForm::pickerTitle(EventModesSettingsTabModel::gifOutputOptions(), "rect1080x720"),
              "Rectangle 1080x720 3:2");
}

TEST_F(ModesPagesTest, OverlayHintsFollowTheOutputSizesTheirPagesUse) {
    EventModesSettingsTabModel* tab = localTab(QStringLiteral("iPad"));
    // Keys the hint does not know, such as "rect4k" and "bogus", fall back to 1280×720.
    // "rect1080x720" gives its own pixels for video although the video picker has no title for it.
    const struct {
        const char* gifSize;
        const char* videoSize;
        const char* gifPixels;
        const char* videoPixels;
    } cases[] = {
        {"square1080p", "rect1080x720", "1080\u00D71080", "1080\u00D7720"},
        {"rect4k", "bogus", "1280\u00D7720", "1280\u00D7720"},
        {"rect1080p", "square720p", "1920\u00D71080", "720\u00D7720"},
    };
    for (const auto& c : cases) {
        tab->setField(QStringLiteral("gifOutputSize"), QString::fromUtf8(c.gifSize));
        tab->setField(QStringLiteral("videoOutputSize"), QString::fromUtf8(c.videoSize));
        EXPECT_TRUE(tab->modeOverlayManager("gif")->hintText().contains(QString::fromUtf8(c.gifPixels))) << c.gifSize;
        // The boomerang page has no size of its own: the GIF output's.
        EXPECT_TRUE(tab->modeOverlayManager("boomerang")->hintText().contains(QString::fromUtf8(c.gifPixels)));
        EXPECT_TRUE(tab->modeOverlayManager("video")->hintText().contains(QString::fromUtf8(c.videoPixels)))
            << c.videoSize;
    }
}

TEST_F(ModesPagesTest, BoomerangSecondsGoInTenthsAndTheSharedSpeedIsSavedOnce) {
    EventModesSettingsTabModel* tab = loadedTab("demo-ipad", "iPad");
    // Every value the slider offers, as 2.5 + k × 0.1 gives it.
    for (int k = 0; k <= 35; ++k) {
        // Adding tenths in binary drifts, so the setter has to snap to the nearest tenth. Dividing
        // a whole number by 10 gives the double closest to that tenth, which makes exact equality
        // the right check; k runs to 35, which is 6.0.
        tab->setBoomerangSeconds(2.5 + k * 0.1);
        EXPECT_EQ(tab->body().boomerangRecordingSeconds, double(25 + k) / 10) << k;
    }
    // In doubles this sum is 3.9000000000000004, so it shows whether the rounded value or the raw
    // one is sent.
    tab->setBoomerangSeconds(2.5 + 14 * 0.1);
    tab->setField(QStringLiteral("gifBoomerangPlaybackSpeed"), QStringLiteral("fast"));
    // The whole run of edits above must end in a single patch.
    ASSERT_TRUE(settlesAt("demo-ipad", 1));
    const QByteArray wire = QJsonDocument(tab->controller()->bodyToSend(tab->controller()->form())).toJson();
    // The comma is part of the match, so a number with further digits after 3.9 would not pass.
    EXPECT_TRUE(wire.contains("\"boomerangRecordingSeconds\": 3.9,")) << wire.constData();
    EXPECT_EQ(wire.count("gifBoomerangPlaybackSpeed"), 1);
    const QJsonObject event = serviceEvent("demo-ipad");
    EXPECT_EQ(event.value("gifBoomerangPlaybackSpeed").toString(), "fast");
    EXPECT_EQ(event.value("boomerangRecordingSeconds").toDouble(), 3.9);
}

TEST_F(ModesPagesTest, AnOutroUploadSetsTheOutroOnlyAndSavesBeforeItEnds) {
    EventModesSettingsTabModel* tab = loadedTab("demo-ipad", "iPad");
    const std::optional<QString> intro = tab->body().videoIntroUrl;
    awaitTask(tab->videoOutroActions()->upload()(readAll(writeMovie()), QStringLiteral("video/mp4"),
                                                 QStringLiteral("clip.mp4")));
    ASSERT_TRUE(tab->body().videoOutroUrl.has_value());
    EXPECT_EQ(tab->body().videoIntroUrl, intro);
    // Read straight after the task with no wait in between, so it holds only if the save finishes
    // before the upload does.
    EXPECT_EQ(serviceEvent("demo-ipad").value("videoOutroUrl").toString(), *tab->body().videoOutroUrl);
    // A lower bound, because the autosave that follows may or may not have arrived yet.
    EXPECT_GE(patchCount("device/events/demo-ipad"), 1);
}

TEST_F(ModesPagesTest, AnAddressFirstSentInThisVisitIsStillClearedWithNull) {
    // The event the tab loads holds no soundtrack.
    ASSERT_EQ(service->send("PATCH", "device/events/demo-ipad", R"({"slowMoSoundtrackUrl":null})", token).status, 200);
    ASSERT_FALSE(serviceEvent("demo-ipad").contains("slowMoSoundtrackUrl"));
    EventModesSettingsTabModel* tab = loadedTab("demo-ipad", "iPad");
    ASSERT_FALSE(tab->body().slowMoSoundtrackUrl.has_value());
    put(tab, [](ModesSettingsUpdate& b) { b.slowMoSoundtrackUrl = QStringLiteral("https://x.example/song.mp3"); });
    // The direct PATCH at the start of the test is logged too, so the autosave of this edit is the
    // second, and the removal below is found at index 2.
    ASSERT_TRUE(settlesAt("demo-ipad", 2));
    ASSERT_TRUE(serviceEvent("demo-ipad").contains("slowMoSoundtrackUrl"));
    awaitTask(tab->slowMoSoundtrackActions()->remove()());
    EXPECT_TRUE(patches("device/events/demo-ipad").at(2).keys.contains("slowMoSoundtrackUrl"));
    EXPECT_FALSE(serviceEvent("demo-ipad").contains("slowMoSoundtrackUrl"));
}
