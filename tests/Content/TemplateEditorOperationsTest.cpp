// The editing model's canvas operations on their own: undo history, element
// operations, snapping, canvas size and layout modes, with no template
// loaded (so nothing is sent) and the autosave delay on a stepped clock.

#include "SteppedDelay.h"

#include "Content/TemplateEditorViewModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Mode = TemplateLayoutMode;

// Takes the defaults of a photo slot and then overwrites the id, so tests can name elements by
// fixed letters. Two calls with the same arguments compare equal, which the preset test relies on
// when it checks that an element was left untouched.
RemoteTemplateElement box(const QString& id, double x, double y, double w, double h) {
    RemoteTemplateElement e = RemoteTemplateElement::newPhotoSlot(x, y, w, h, 1);
    e.id = id;
    return e;
}

// Reduces a list to its ids in list order, which is the stacking order from back to front, so a
// single comparison checks both membership and order.
QStringList ids(const QList<RemoteTemplateElement>& elements) {
    QStringList result;
    for (const RemoteTemplateElement& e : elements) result.append(e.id);
    return result;
}

// Builds an event from its name and two output size keys, the GIF key first and the video key
// second. The id is derived from the name: "First" becomes "ev-First".
TemplateOutputEvent usingEvent(const char* name, const char* gif, const char* video) {
    return {QStringLiteral("ev-") + QLatin1String(name), QLatin1String(name), QLatin1String(gif), QLatin1String(video)};
}

class TemplateEditorOperationsTest : public ::testing::Test {
protected:
    // Also called by hand from the table-driven tests, to give a case a fresh model, an empty
    // history and a save count starting at zero. The order matters: the tester watches the model's
    // list, so it goes first, and the old model goes before the clock whose options it was built
    // with is replaced.
    void SetUp() override {
        tester.reset();
        model.reset();
        clock = SteppedDelay();
        model = std::make_unique<TemplateEditorViewModel>(nullptr, QStringLiteral("tpl"), clock.options());
        // Checks the item model's signals and indexes while a test runs. In Warning mode a broken
        // contract is logged and does not by itself fail the test.
        tester = std::make_unique<QAbstractItemModelTester>(model->elementList(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    // Three elements side by side, back to front: A, B, C.
    void addThree() {
        // Setting the elements directly records no undo step and schedules no save, so tests can
        // count both from zero after this call.
        model->setElements({box("A", 0, 0, 10, 10), box("B", 20, 0, 10, 10), box("C", 40, 0, 10, 10)});
    }
    // Undo steps available, counted by undoing them all (then redone back).
    int undoDepth() {
        // Leaves the canvas as it found it, because redo brings back the state each undo left. The
        // walk is not free of side effects, though: an undo or redo that applies schedules a save,
        // so don't compare clock.started() across this call.
        int depth = 0;
        while (model->canUndo()) {
            model->undo();
            ++depth;
        }
        for (int i = 0; i < depth; ++i) model->redo();
        return depth;
    }

    // Members are destroyed in reverse order, so the tester goes before the model it watches and
    // the model before the clock. Keep this order when adding members.
    SteppedDelay clock;
    std::unique_ptr<TemplateEditorViewModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(TemplateEditorOperationsTest, HistoryKeepsTheLastFiftyStepsAndAPushEndsRedo) {
    // Records widths 1 to 51, one step more than the history holds, so the step with width 1 falls
    // out.
    for (int i = 1; i <= 51; ++i) {
        model->setCanvasWidth(i);
        model->pushHistory();
    }
    // This width is never pushed. It is the live state that the first undo sets aside for redo.
    model->setCanvasWidth(999);
    // Fifty undos, from width 51 down to 2. Width 1 would be the fifty-first.
    for (int expected = 51; expected >= 2; --expected) {
        ASSERT_TRUE(model->canUndo());
        model->undo();
        EXPECT_EQ(model->canvasWidth(), expected);
    }
    EXPECT_FALSE(model->canUndo()) << "the first step recorded is gone";

    // Redo walks forward again; a push after an undo drops what was undone.
    model->redo();
    // Redo goes back to the state that was current before the last undo: that undo went from 3 to
    // 2, so this returns to 3.
    EXPECT_EQ(model->canvasWidth(), 3);
    model->undo();
    EXPECT_EQ(model->canvasWidth(), 2);
    EXPECT_TRUE(model->canRedo());
    // At this point redo still holds the steps from width 3 up to 999. The push drops the whole
    // branch even though the canvas itself has not changed since the undo.
    model->pushHistory();
    EXPECT_FALSE(model->canRedo());
}

TEST_F(TemplateEditorOperationsTest, UndoAndRedoWithNothingToTakeChangeNothingAndScheduleNothing) {
    addThree();
    model->undo();
    model->redo();
    // Neither call found a step, so no autosave was started. This also shows that setting the
    // elements starts none.
    EXPECT_EQ(clock.started(), 0);
    EXPECT_EQ(ids(model->elements()), (QStringList{"A", "B", "C"}));

    model->setSelectedElementID(QStringLiteral("A"));
    model->resizeCanvas(600, 900);
    // Taken after the resize, which schedules a save of its own, so that the difference below
    // counts just the undo and the redo.
    const int before = clock.started();
    model->undo();
    model->redo();
    EXPECT_EQ(clock.started(), before + 2) << "undo and redo each schedule a save";
    EXPECT_EQ(model->canvasWidth(), 600);
}

TEST_F(TemplateEditorOperationsTest, NudgesAreTakenBackWithTheLastRecordedStep) {
    // Adding records the state before the element exists and selects the new element, which is why
    // the nudges below need no selection call.
    model->addElement(box("A", 100, 100, 50, 50));
    model->nudgeSelected(1, 0);
    model->nudgeSelected(0, 10);
    EXPECT_EQ(model->elements().first().x, 101);
    EXPECT_EQ(model->elements().first().y, 110);
    EXPECT_EQ(undoDepth(), 1) << "nudges record no step of their own";
    // The one recorded step is the empty canvas, so undoing it removes the element together with
    // both nudges. Redo then restores the state at the time of the undo, nudges included: y is
    // 110, not 100.
    model->undo();
    EXPECT_TRUE(model->elements().isEmpty());
    model->redo();
    EXPECT_EQ(model->elements().first().y, 110);
}

TEST_F(TemplateEditorOperationsTest, ElementOperationsRecordAStepOnlyWhenTheyApply) {
    struct Case {
        const char* name;
        // A null pointer means no selection at all. "Z" is a selection whose id matches no
        // element, which the operations treat differently.
        const char* selected;
        std::function<void(TemplateEditorViewModel&)> operation;
        QStringList order;
        bool recordsStep;
    };
    // The rows pin down where a step is recorded although the order stays the same. Bringing the
    // front element to the front and removing an unknown id both record one; moving past either
    // end, duplicating an unknown id and restacking without a selection do not.
    const QList<Case> cases = {
        {"bring the front element to the front", "C", [](auto& m) { m.bringToFront(); }, {"A", "B", "C"}, true},
        {"bring the back element to the front", "A", [](auto& m) { m.bringToFront(); }, {"B", "C", "A"}, true},
        {"send the back element to the back", "A", [](auto& m) { m.sendToBack(); }, {"A", "B", "C"}, true},
        {"send the front element to the back", "C", [](auto& m) { m.sendToBack(); }, {"C", "A", "B"}, true},
        {"move the front element forward", "C", [](auto& m) { m.moveForward(); }, {"A", "B", "C"}, false},
        {"move the middle element forward", "B", [](auto& m) { m.moveForward(); }, {"A", "C", "B"}, true},
        {"move the back element backward", "A", [](auto& m) { m.moveBackward(); }, {"A", "B", "C"}, false},
        {"move the middle element backward", "B", [](auto& m) { m.moveBackward(); }, {"B", "A", "C"}, true},
        {"remove an id no element has", "Z", [](auto& m) { m.removeSelected(); }, {"A", "B", "C"}, true},
        {"remove the middle element", "B", [](auto& m) { m.removeSelected(); }, {"A", "C"}, true},
        {"duplicate an id no element has", "Z", [](auto& m) { m.duplicateSelected(); }, {"A", "B", "C"}, false},
        {"restack with nothing selected", nullptr, [](auto& m) { m.bringToFront(); }, {"A", "B", "C"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The model is replaced for every row, since canUndo() below would otherwise still see the
        // steps of earlier rows.
        SetUp();
        addThree();
        model->setSelectedElementID(c.selected ? std::optional<QString>(QLatin1String(c.selected)) : std::nullopt);
        const int saves = clock.started();
        c.operation(*model);
        EXPECT_EQ(ids(model->elements()), c.order);
        EXPECT_EQ(model->canUndo(), c.recordsStep);
        // The undo step and the save go together: an operation that records a step schedules
        // exactly one save, and one that does not schedules none.
        EXPECT_EQ(clock.started(), saves + (c.recordsStep ? 1 : 0));
        EXPECT_EQ(ids(model->elementList()->elements()), c.order) << "the list model follows";
    }
}

TEST_F(TemplateEditorOperationsTest, RemovingClearsTheSelectionAndSelectedElementFollowsTheList) {
    addThree();
    // The selection is stored as an id and accepted even when no element has it. The element is
    // looked up in the list, so selectedElement() is empty here while selectedElementID() is not;
    // removing still clears that id.
    model->setSelectedElementID(QStringLiteral("Z"));
    EXPECT_FALSE(model->selectedElement());
    model->removeSelected();
    EXPECT_FALSE(model->selectedElementID());

    model->setSelectedElementID(QStringLiteral("B"));
    ASSERT_TRUE(model->selectedElement());
    EXPECT_EQ(model->selectedElement()->x, 20);
    model->removeSelected();
    EXPECT_FALSE(model->selectedElementID());
    model->undo();
    EXPECT_EQ(ids(model->elements()), (QStringList{"A", "B", "C"}));
}

TEST_F(TemplateEditorOperationsTest, DuplicateAddsAShiftedCopyInFrontWithANewIdAndSelectsIt) {
    RemoteTemplateElement text = RemoteTemplateElement::newText(100, 50, 300, 80);
    // A lock and a rotation are set so the whole-element comparison at the end also covers these
    // fields. The lock does not prevent duplication.
    text.locked = true;
    text.rotation = 12;
    model->setElements({text, box("B", 0, 0, 10, 10)});
    model->setSelectedElementID(text.id);
    model->duplicateSelected();

    ASSERT_EQ(model->elements().size(), 3);
    // A copy by value, because its id and position are overwritten below for the comparison.
    RemoteTemplateElement copy = model->elements().last();
    EXPECT_NE(copy.id, text.id);
    // Upper case and 36 characters long, the length of a UUID written with dashes and without
    // braces.
    EXPECT_EQ(copy.id, copy.id.toUpper());
    EXPECT_EQ(copy.id.size(), 36);
    EXPECT_EQ(model->selectedElementID(), copy.id);
    // The copy is shifted by 20 on both axes: 100 becomes 120 and 50 becomes 70.
    EXPECT_EQ(copy.x, 120);
    EXPECT_EQ(copy.y, 70);
    // Puts back the three fields that are meant to differ, so that equality of the whole element
    // proves the rest was copied, including fields added to the type later if its comparison
    // covers them.
    copy.id = text.id;
    copy.x = text.x;
    copy.y = text.y;
    EXPECT_EQ(copy, text) << "every other field is copied";
}

TEST_F(TemplateEditorOperationsTest, NudgeMovesALockedElementAndNothingWithoutASelection) {
    RemoteTemplateElement locked = box("L", 10, 10, 10, 10);
    locked.locked = true;
    model->setElements({locked});
    // Nothing is selected yet, so the element stays at 10 and no save is scheduled.
    model->nudgeSelected(5, 5);
    EXPECT_EQ(model->elements().first().x, 10);
    EXPECT_EQ(clock.started(), 0);
    model->setSelectedElementID(QStringLiteral("L"));
    // The lock does not hold back a nudge: 10 - 1 gives 9 and 10 + 5 gives 15, with one save
    // scheduled.
    model->nudgeSelected(-1, 5);
    EXPECT_EQ(model->elements().first().x, 9);
    EXPECT_EQ(model->elements().first().y, 15);
    EXPECT_EQ(clock.started(), 1);
}

TEST_F(TemplateEditorOperationsTest, SnapTriesTheStartEdgeThenTheMiddleThenTheEndEdge) {
    struct Case {
        const char* name;
        QList<RemoteTemplateElement> others;
        double x, y, w, h, scale;
        // An empty value means the axis does not snap. The snapped value is the element's new left
        // or top position, not the guide it meets, so the two differ when the centre or the far
        // edge is what snaps.
        std::optional<double> snappedX, snappedY;
        // The guide lines expected on show: v holds x positions of vertical lines, hLines holds y
        // positions of horizontal ones.
        QList<double> v, hLines;
    };
    const RemoteTemplateElement far = box("F", 5000, 5000, 1, 1);
    // The reach is 6 divided by the scale, inclusive: 6 at scale 1, 12 at 0.5 and 600 at the floor
    // of 0.01. The edges are tried in turn, and the first one with a guide in reach wins. At x 605
    // the left edge is 5 from 600 and the centre, 655, is 1 from the other element's 656, yet the
    // left edge decides. When the centre snaps, the position follows from it: 548 + 50 is 598, so
    // x becomes 600 - 50 = 550.
    const QList<Case> cases = {
        {"left edge 4 from the canvas edge", {}, 4, 300, 100, 100, 1, 0, std::nullopt, {0}, {}},
        {"left edge 7 away, centre and right edge out of reach", {}, 7, 300, 100, 100, 1, std::nullopt, std::nullopt, {}, {}},
        {"a distance of exactly the threshold snaps", {}, 6, 300, 100, 100, 1, 0, std::nullopt, {0}, {}},
        {"scale 0.5 reaches 12 pixels", {}, 12, 300, 100, 100, 0.5, 0, std::nullopt, {0}, {}},
        {"scale 0.5 stops past 12 pixels", {}, 12.5, 300, 100, 100, 0.5, std::nullopt, std::nullopt, {}, {}},
        {"scale 0 counts as 0.01: 600 pixels, ties go to the first guide", {}, 300, 2000, 100, 100, 0, 0, 1800, {0}, {1800}},
        {"centre on the canvas middle", {}, 548, 300, 100, 100, 1, 550, std::nullopt, {600}, {}},
        {"right edge on the canvas end", {}, 1098, 300, 100, 100, 1, 1100, std::nullopt, {1200}, {}},
        {"left edge 5 off beats a centre 1 off", {box("O", 656, 0, 10, 10)}, 605, 300, 100, 100, 1, 600, std::nullopt, {600}, {}},
        {"equal distances: the earlier element wins", {box("O1", 95, 0, 0, 0), box("O2", 105, 0, 0, 0)}, 100, 300, 50, 50, 1, 95, std::nullopt, {95}, {}},
        {"the nearer of two guides", {box("O1", 97, 0, 0, 0), box("O2", 101, 0, 0, 0)}, 100, 300, 50, 50, 1, 101, std::nullopt, {101}, {}},
        {"top edge on the canvas middle", {}, 300, 896, 100, 10, 1, std::nullopt, 900, {}, {900}},
        {"bottom edge on another element's top", {box("O", 5000, 1500, 10, 10)}, 300, 1395, 100, 100, 1, std::nullopt, 1400, {}, {1500}},
        {"the moving element's own edges never attract", {box("M", 352, 352, 10, 10), box("M", 352, 352, 10, 10)}, 350, 350, 10, 10, 1, std::nullopt, std::nullopt, {}, {}},
        {"nothing within reach", {far}, 300, 300, 100, 100, 1, std::nullopt, std::nullopt, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One model serves all rows here, so the inputs are written anew in each round. This
        // canvas offers guides at 0, 600 and 1200 across and at 0, 900 and 1800 down, besides the
        // edges and middles of the other elements.
        model->setCanvasWidth(1200);
        model->setCanvasHeight(1800);
        model->setElements(c.others);
        // Leftover lines from an imagined earlier drag. A row that expects no lines passes only if
        // computeSnap() clears them.
        model->setGuideLines({{1}, {2}});
        // The id serves to leave the moving element out of the guides. It need not be in the list,
        // as in the rows with no other elements; where two elements carry it, both are left out.
        const TemplateSnap snap = model->computeSnap(QStringLiteral("M"), c.x, c.y, c.w, c.h, c.scale);
        EXPECT_EQ(snap.x, c.snappedX);
        EXPECT_EQ(snap.y, c.snappedY);
        EXPECT_EQ(model->guideLines().v, c.v);
        EXPECT_EQ(model->guideLines().h, c.hLines);
    }
}

TEST_F(TemplateEditorOperationsTest, ResizeScalesTheElementsAndUndoTakesBothBack) {
    model->setElements({box("A", 100, 100, 300, 450), box("B", 2.5, -2.5, 1, 1)});
    // Both axes are halved, from 1200 by 1800 to 600 by 900. Positions are rounded to whole
    // numbers after scaling.
    model->resizeCanvas(600, 900);
    EXPECT_EQ(model->canvasWidth(), 600);
    EXPECT_EQ(model->canvasHeight(), 900);
    const RemoteTemplateElement& a = model->elements().at(0);
    EXPECT_EQ((QList<double>{a.x, a.y, a.w, a.h}), (QList<double>{50, 50, 150, 225}));
    const RemoteTemplateElement& b = model->elements().at(1);
    EXPECT_EQ((QList<double>{b.x, b.y}), (QList<double>{1, -1})) << "1.25 and -1.25 round to 1 and -1";
    EXPECT_EQ(clock.started(), 1);

    model->undo();
    EXPECT_EQ(model->canvasWidth(), 1200);
    EXPECT_EQ(model->elements().at(0).w, 300);

    // Halves round away from zero; a width of 0 counts as 1.
    model->setElements({box("C", 2.5, -2.5, 10, 10)});
    // Resizing to the present size scales by 1 but still rounds, so 2.5 becomes 3 and -2.5 becomes
    // -3.
    model->resizeCanvas(1200, 1800);
    EXPECT_EQ(model->elements().at(0).x, 3);
    EXPECT_EQ(model->elements().at(0).y, -3);
    model->setCanvasWidth(0);
    // With the old width counted as 1 the factor is 100, so the x of 3 left by the previous resize
    // becomes 300 and the width of 10 becomes 1000.
    model->resizeCanvas(100, 1800);
    EXPECT_EQ(model->elements().at(0).x, 300);
    EXPECT_EQ(model->elements().at(0).w, 1000);
}

TEST_F(TemplateEditorOperationsTest, OutputSizePresetsFollowTheCanvasOrientationWithoutMovingElements) {
    struct Case {
        qint64 width, height;
        const char* key;
        qint64 expectedWidth, expectedHeight;
    };
    // A canvas taller than wide swaps the preset's sides: rect1080x720 on 720 by 1280 gives 720 by
    // 1080. Equal sides count as landscape, so 1000 by 1000 gives 1080 by 720. An unknown key
    // keeps the size.
    const Case cases[] = {{720, 1280, "rect1080x720", 720, 1080}, {1000, 1000, "rect1080x720", 1080, 720},
                          {1920, 1080, "square720p", 720, 720},    {720, 1280, "unknown", 720, 1280},
                          {1280, 720, "rect1080p", 1920, 1080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SetUp();
        model->setElements({box("A", 10, 20, 30, 40)});
        model->setCanvasWidth(c.width);
        model->setCanvasHeight(c.height);
        model->applyGifOutputSize(QLatin1String(c.key));
        EXPECT_EQ(model->canvasWidth(), c.expectedWidth);
        EXPECT_EQ(model->canvasHeight(), c.expectedHeight);
        EXPECT_EQ(model->elements().first(), box("A", 10, 20, 30, 40));
        // Holds for the unknown key too: a step is recorded even when the size stays. The direct
        // width and height setters above record none.
        EXPECT_TRUE(model->canUndo());
    }
}

TEST_F(TemplateEditorOperationsTest, OutputTargetTakesTheFirstEventAndTellsMixedSizes) {
    EXPECT_FALSE(model->outputTarget(QStringLiteral("gif"), true));
    model->setOutputEvents({usingEvent("First", "rect1080p", "square720p"), usingEvent("Second", "square720p", "square720p")});
    // The second argument asks for landscape. The size and name come from the first event, and the
    // last member tells whether the events disagree: the GIF keys differ here, while both video
    // keys are square720p.
    EXPECT_EQ(model->outputTarget(QStringLiteral("gif"), true), (TemplateOutputTarget{1920, 1080, "First", true}));
    EXPECT_EQ(model->outputTarget(QStringLiteral("gif"), false), (TemplateOutputTarget{1080, 1920, "First", true}));
    EXPECT_EQ(model->outputTarget(QStringLiteral("video"), false), (TemplateOutputTarget{720, 720, "First", false}));
    // Boomerang and AI have no target even with events present, so their sizes stay fixed.
    EXPECT_FALSE(model->outputTarget(QStringLiteral("boomerang"), true));
    EXPECT_FALSE(model->outputTarget(QStringLiteral("ai"), true));
}

TEST_F(TemplateEditorOperationsTest, AVariantShownForTheFirstTimeIsBlankAtItsTargetSize) {
    struct Case {
        const char* name;
        Mode mode;
        QList<TemplateOutputEvent> events;
        qint64 width, height;
        const char* background;
    };
    // The GIF and video keys of an event differ in the GIF and video rows, so reading the wrong
    // one would give a wrong size. With no event the GIF canvas falls back to 720 by 1280.
    const QList<Case> cases = {
        {"GIF portrait with no event", Mode::gifPortrait, {}, 720, 1280, "transparent"},
        {"GIF portrait, square1080p", Mode::gifPortrait, {usingEvent("E", "square1080p", "rect720p")}, 1080, 1080, "transparent"},
        {"GIF landscape, rect1080p", Mode::gifLandscape, {usingEvent("E", "rect1080p", "rect720p")}, 1920, 1080, "transparent"},
        {"GIF portrait, rect1080p", Mode::gifPortrait, {usingEvent("E", "rect1080p", "rect720p")}, 1080, 1920, "transparent"},
        {"video portrait, video size", Mode::videoPortrait, {usingEvent("E", "rect720p", "square720p")}, 720, 720, "transparent"},
        {"boomerang ignores the events", Mode::boomerangLandscape, {usingEvent("E", "rect1080p", "rect1080p")}, 1280, 720, "transparent"},
        {"AI landscape ignores the events", Mode::aiLandscape, {usingEvent("E", "rect1080p", "rect1080p")}, 1800, 1200, "#FFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        model->setOutputEvents(c.events);
        // Elements, a selection and an undo step are put on the Normal canvas first, so the checks
        // below show that the switch clears them rather than finding them empty anyway.
        addThree();
        model->setSelectedElementID(QStringLiteral("A"));
        model->pushHistory();
        model->setLayoutMode(c.mode);
        EXPECT_TRUE(model->elements().isEmpty());
        EXPECT_EQ(model->canvasWidth(), c.width);
        EXPECT_EQ(model->canvasHeight(), c.height);
        EXPECT_EQ(model->backgroundColor(), QLatin1String(c.background));
        EXPECT_FALSE(model->backgroundImageUrl());
        EXPECT_FALSE(model->canUndo());
        EXPECT_FALSE(model->selectedElementID());
        EXPECT_FALSE(model->isCurrentVariantDesigned());
        EXPECT_EQ(clock.started(), 1) << "showing the variant schedules a save";
    }
}

TEST_F(TemplateEditorOperationsTest, AVariantLeftCountsAsDesignedAndComesBackAsLeft) {
    model->setLayoutMode(Mode::gifPortrait);
    model->addElement(box("G", 1, 2, 3, 4));
    model->setLayoutMode(Mode::aiPortrait);
    model->setLayoutMode(Mode::gifPortrait);
    EXPECT_EQ(ids(model->elements()), QStringList{"G"});
    EXPECT_TRUE(model->isCurrentVariantDesigned());
    // The history does not cross a change of layout: adding G recorded a step, but after leaving
    // and returning neither undo nor redo is offered.
    EXPECT_FALSE(model->canUndo());
    EXPECT_FALSE(model->canRedo());

    // Only looked at: still designed from then on.
    model->setLayoutMode(Mode::videoLandscape);
    model->setLayoutMode(Mode::gifPortrait);
    // The second visit to a canvas that never had an element. Leaving it blank the first time was
    // enough to make it count as designed.
    model->setLayoutMode(Mode::videoLandscape);
    EXPECT_TRUE(model->isCurrentVariantDesigned());
}

TEST_F(TemplateEditorOperationsTest, ClearingAVariantGivesItsFixedBlankCanvasAsOneStep) {
    model->setOutputEvents({usingEvent("E", "rect1080p", "rect1080p")});
    model->clearCurrentVariant();
    EXPECT_FALSE(model->canUndo()) << "nothing happens in Normal";
    EXPECT_EQ(clock.started(), 0);

    model->setLayoutMode(Mode::videoLandscape);
    // The first view takes its size from the event, rect1080p, which sets it apart from the fixed
    // blank size checked after clearing.
    EXPECT_EQ(model->canvasWidth(), 1920);
    model->addElement(box("V", 1, 1, 1, 1));
    // Leaving and returning makes the variant count as designed and empties its history, so the
    // undo at the end can only take back the clearing.
    model->setLayoutMode(Mode::normal);
    model->setLayoutMode(Mode::videoLandscape);
    EXPECT_TRUE(model->isCurrentVariantDesigned());
    model->clearCurrentVariant();
    EXPECT_TRUE(model->elements().isEmpty());
    EXPECT_EQ(model->canvasWidth(), 1280);
    EXPECT_EQ(model->canvasHeight(), 720);
    EXPECT_FALSE(model->isCurrentVariantDesigned());
    model->undo();
    EXPECT_EQ(ids(model->elements()), QStringList{"V"});
}

// Views draw the elements from the list model: a moved element changes one
// row, restacking moves one row, and nothing resets the model.
TEST_F(TemplateEditorOperationsTest, TheElementListChangesRowByRow) {
    QList<RemoteTemplateElement> many;
    for (int i = 0; i < 60; ++i) many.append(box(QStringLiteral("E%1").arg(i), i, i, 10, 10));
    // The model keeps ownership of the list; this pointer and the spies must not outlive it.
    TemplateElementListModel* list = model->elementList();
    QSignalSpy inserted(list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(list, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(list, &QAbstractItemModel::modelReset);
    // Reading the counters also clears them, so a check covers just the signals since the previous
    // one. Call it once per step, or the second call sees zeros.
    const auto counts = [&] {
        QList<qsizetype> result{inserted.size(), removed.size(), moved.size(), changed.size(), reset.size()};
        for (QSignalSpy* spy : {&inserted, &removed, &moved, &changed, &reset}) spy->clear();
        return result;
    };
    using Counts = QList<qsizetype>;  // inserted, removed, moved, changed, reset

    model->setElements(many);
    // Sixty rows arrive in one insertion signal; the counters count signals, not rows.
    EXPECT_EQ(counts(), (Counts{1, 0, 0, 0, 0}));
    EXPECT_EQ(list->rowCount(), 60);

    model->setSelectedElementID(QStringLiteral("E10"));
    model->nudgeSelected(3, 0);
    EXPECT_EQ(counts(), (Counts{0, 0, 0, 1, 0}));
    EXPECT_EQ(list->data(list->index(10), TemplateElementListModel::XRole).toDouble(), 13);

    // Edits a copy and writes it back by index, which reports a single changed row as a nudge
    // does.
    RemoteTemplateElement dragged = model->elements().at(10);
    dragged.y = 500;
    model->writeElement(10, dragged);
    EXPECT_EQ(counts(), (Counts{0, 0, 0, 1, 0}));

    model->bringToFront();
    EXPECT_EQ(counts(), (Counts{0, 0, 1, 0, 0}));
    EXPECT_EQ(list->data(list->index(59), TemplateElementListModel::ElementIdRole).toString(), QStringLiteral("E10"));
    // The undo puts back a whole list, yet the list model sees that only the order differs and
    // reports one move, from row 59 to row 10. The step was recorded after the drag, so y is the
    // same on both sides and no row counts as changed.
    model->undo();
    EXPECT_EQ(counts(), (Counts{0, 0, 1, 0, 0}));
    EXPECT_EQ(list->data(list->index(10), TemplateElementListModel::ElementIdRole).toString(), QStringLiteral("E10"));
    model->sendToBack();
    EXPECT_EQ(counts(), (Counts{0, 0, 1, 0, 0}));
    model->moveForward();
    EXPECT_EQ(counts(), (Counts{0, 0, 1, 0, 0}));

    model->duplicateSelected();
    EXPECT_EQ(counts(), (Counts{1, 0, 0, 0, 0}));
    // Removes the copy and not E10, because duplicating selected the new element.
    model->removeSelected();
    EXPECT_EQ(counts(), (Counts{0, 1, 0, 0, 0}));

    // Another canvas: one removal and one insertion.
    model->setLayoutMode(Mode::gifPortrait);
    // The variant is blank, so its canvas brings the one removal of all rows and no insertion.
    EXPECT_EQ(counts(), (Counts{0, 1, 0, 0, 0}));
    model->addElement(box("G", 0, 0, 1, 1));
    model->setLayoutMode(Mode::aiPortrait);
    model->setLayoutMode(Mode::gifPortrait);
    // Counted since the last check: adding G inserts, the blank AI canvas removes it, and coming
    // back inserts it again.
    EXPECT_EQ(counts(), (Counts{2, 1, 0, 0, 0}));
    EXPECT_EQ(ids(list->elements()), ids(model->elements()));
}

}  // namespace
