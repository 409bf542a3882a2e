// The element gestures and the screen state on a real editing model with no
// template loaded (nothing is sent): moves, resizes and turns with their one
// undo step, the keys of the screen and the toolbar's choices.

#include "SteppedDelay.h"

#include "Content/TemplateEditorViewModel.h"
#include "Content/TemplateEditorViewState.h"
#include "Content/TemplateElementHandleViewModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

using Handle = TemplateElementHandleViewModel::ResizeHandle;
using Box = TemplateElementHandleViewModel::Box;

// Builds the element as a new text element, then replaces its id with the fixed one given, so the
// tests can find it again by name.
RemoteTemplateElement gestureElement(const QString& id, double x, double y, double w, double h) {
    RemoteTemplateElement e = RemoteTemplateElement::newText(x, y, w, h);
    e.id = id;
    return e;
}

// Gives each test a fresh model with A at index 0 and B at index 1, and handles bound to A at
// scale 0.5, where a pointer distance of 1 is 2 on the canvas. The clock is declared before the
// model that takes its options and the handles after it, so destruction runs the other way:
// handles, model, clock.
class TemplateElementGesturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<TemplateEditorViewModel>(nullptr, QStringLiteral("tpl"), clock.options());
        // Far from each other and from the canvas's middle and edges, so nothing snaps.
        model->setElements({gestureElement("A", 313, 517, 100, 100), gestureElement("B", 811, 1211, 57, 33)});
        handles.setViewModel(model.get());
        handles.setElementId(QStringLiteral("A"));
        handles.setScale(0.5);
    }
    // Looks an element up by id, so a test need not know its place in the list. An unknown id
    // throws, which fails the test. Copy the result before changing the model, as the locked
    // element's test does.
    const RemoteTemplateElement& element(const char* id) const {
        for (const RemoteTemplateElement& e : model->elements())
            if (e.id == QLatin1String(id)) return e;
        throw std::runtime_error("no element");
    }

    SteppedDelay clock;
    std::unique_ptr<TemplateEditorViewModel> model;
    TemplateElementHandleViewModel handles;
};

}  // namespace

// Drags each handle by (5, 7). A west handle moves x and takes the same from the width, 10 + 5 =
// 15 and 100 - 5 = 95, so the right edge stays at 110; an east handle adds to the width alone.
// North and south do the same with y and the height: 20 + 7 = 27 with 80 - 7 = 73, or 80 + 7 = 87.
TEST(TemplateElementHandles, ResizeTableAndMinimumSize) {
    const Box start{10, 20, 100, 80};
    const struct {
        Handle handle;
        Box expected;
    } cases[] = {
        {Handle::nw, {15, 27, 95, 73}}, {Handle::n, {10, 27, 100, 73}}, {Handle::ne, {10, 27, 105, 73}},
        {Handle::e, {10, 20, 105, 80}}, {Handle::se, {10, 20, 105, 87}}, {Handle::s, {10, 20, 100, 87}},
        {Handle::sw, {15, 20, 95, 87}}, {Handle::w, {15, 20, 95, 80}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemplateElementHandleViewModel::resized(c.handle, start, 5, 7), c.expected)
            << TemplateElementHandleViewModel::code(c.handle).toStdString();
    // The w handle of a 100-wide box dragged 90 then 120 to the right: the box
    // keeps its 20-pixel minimum and slides.
    EXPECT_EQ(TemplateElementHandleViewModel::resized(Handle::w, start, 90, 0), (Box{100, 20, 20, 80}));
    // x takes the whole drag, 10 + 120 = 130, while the width, 100 - 120 = -20, is raised to 20.
    // The right edge therefore goes from 110 to 150 instead of stopping the box.
    EXPECT_EQ(TemplateElementHandleViewModel::resized(Handle::w, start, 120, 0), (Box{130, 20, 20, 80}));
}

// The centres are relative to the box's own top left corner, so a box of 100 by 40 has its edge
// middles at 50 across and 20 down.
TEST(TemplateElementHandles, HandlesSitOnCornersAndEdges) {
    const struct {
        Handle handle;
        QPointF centre;
    } cases[] = {{Handle::nw, {0, 0}},   {Handle::n, {50, 0}},   {Handle::ne, {100, 0}}, {Handle::e, {100, 20}},
                 {Handle::se, {100, 40}}, {Handle::s, {50, 40}}, {Handle::sw, {0, 40}},  {Handle::w, {0, 20}}};
    ASSERT_EQ(TemplateElementHandleViewModel::allHandles().size(), 8);
    for (const auto& c : cases)
        EXPECT_EQ(TemplateElementHandleViewModel::handleCentre(int(c.handle), 100, 40), c.centre);
}

TEST(TemplateElementHandles, RotationIsTheKnobsAngleInWholeDegrees) {
    const QPointF centre(100, 100);
    // Puts the knob 50 away from the centre, turned clockwise from straight up. The cosine is
    // negated because y grows downwards: 0 degrees gives (100, 50) and 90 degrees gives (150,
    // 100).
    const auto at = [&](double degrees) {
        const double r = degrees * M_PI / 180;
        return centre + QPointF(50 * std::sin(r), -50 * std::cos(r));
    };
    EXPECT_EQ(TemplateElementHandleViewModel::knobRotation({100, 40}, centre), 0);
    EXPECT_EQ(TemplateElementHandleViewModel::knobRotation({160, 100}, centre), 90);
    EXPECT_EQ(TemplateElementHandleViewModel::knobRotation({100, 160}, centre), 180);
    // A knob on the left reads as -90, not 270, while one straight below reads as 180.
    EXPECT_EQ(TemplateElementHandleViewModel::knobRotation({40, 100}, centre), -90);
    // A half degree rounds away from zero (the point is placed a hair past
    // 44.5, as sin and cos of 44.5 degrees land a hair short of it).
    EXPECT_EQ(TemplateElementHandleViewModel::knobRotation(at(44.5 + 1e-9), centre), 45);
    EXPECT_EQ(TemplateElementHandleViewModel::knobRotation(at(-44.5 - 1e-9), centre), -45);
    // Rounding goes to the nearest degree, not up to the next one.
    EXPECT_EQ(TemplateElementHandleViewModel::knobRotation(at(44.4), centre), 44);
}

// Each call passes the distance from the start of the drag, not from the previous call. The last
// one, (10, 6), gives 313 + 10 / 0.5 = 333 and 517 + 6 / 0.5 = 529; adding both calls up would
// give 341 for x.
TEST_F(TemplateElementGesturesTest, AMoveAtHalfScaleIsTwiceTheDistanceAndOneUndoStep) {
    handles.moveChanged({4, 2});
    handles.moveChanged({10, 6});
    EXPECT_DOUBLE_EQ(element("A").x, 333);
    EXPECT_DOUBLE_EQ(element("A").y, 529);
    handles.moveEnded();
    EXPECT_FALSE(handles.isDragging());
    model->undo();
    EXPECT_DOUBLE_EQ(element("A").x, 313);
    EXPECT_DOUBLE_EQ(element("A").y, 517);
    // One undo empties the history, so the two changes made a single step and filling the model in
    // SetUp made none.
    EXPECT_FALSE(model->canUndo());
    EXPECT_TRUE(model->selectedElementID() == std::nullopt) << "a drag does not select";
}

TEST_F(TemplateElementGesturesTest, GuidesShowWhileMovingAndGoAtTheEnd) {
    // The canvas's horizontal middle is 600: a box of 100 centred there snaps.
    handles.moveChanged({(548 - 313) * 0.5, 0});
    // The drag asks for x = 548, which puts the box's centre at 598. That is 2 short of the
    // middle, so the box is pulled to 550 and its centre lands on the guide at 600.
    EXPECT_DOUBLE_EQ(element("A").x, 550);
    EXPECT_EQ(model->guideLines().v, QList<double>{600});
    handles.moveEnded();
    EXPECT_TRUE(model->guideLines().v.isEmpty());
    EXPECT_TRUE(model->guideLines().h.isEmpty());
}

// The guides come and go many times in one drag: the screen's state tells
// them apart, so the rest of the screen is not told again each time.
TEST_F(TemplateElementGesturesTest, GuidesChangeOnTheirOwnSignal) {
    TemplateEditorViewState state(model.get());
    QSignalSpy guides(&state, &TemplateEditorViewState::guidesChanged);
    QSignalSpy rest(&state, &TemplateEditorViewState::modelStateChanged);
    handles.moveChanged({(548 - 313) * 0.5, 0});
    EXPECT_EQ(state.guidesV(), QList<double>{600});
    // The guide appearing is the first signal, and its removal at the end of the drag is the
    // second.
    EXPECT_EQ(guides.count(), 1);
    handles.moveEnded();
    EXPECT_TRUE(state.guidesV().isEmpty());
    EXPECT_TRUE(state.guidesH().isEmpty());
    EXPECT_EQ(guides.count(), 2);
    // The drag also moved the element and left an undo step, and neither is reported through
    // modelStateChanged.
    EXPECT_EQ(rest.count(), 0);
}

TEST_F(TemplateElementGesturesTest, ALockedElementStaysPutButItsDragIsStillAnUndoStep) {
    RemoteTemplateElement locked = element("A");
    locked.locked = true;
    // Index 0 is A's place in the list that SetUp gives the model; the changed copy replaces the
    // whole element.
    model->writeElement(0, locked);
    handles.moveChanged({50, 50});
    handles.moveEnded();
    EXPECT_DOUBLE_EQ(element("A").x, 313);
    EXPECT_TRUE(model->canUndo());
}

TEST_F(TemplateElementGesturesTest, ResizeAndTurnChangeTheSelectedElement) {
    model->setSelectedElementID(QStringLiteral("A"));
    handles.resizeChanged(int(Handle::se), {10, 20});
    handles.resizeChanged(int(Handle::se), {20, 40});
    handles.resizeEnded();
    // The distances count from the start of the drag here too: the last one, (20, 40), adds 40 and
    // 80 at half scale.
    EXPECT_DOUBLE_EQ(element("A").w, 140);
    EXPECT_DOUBLE_EQ(element("A").h, 180);

    // Centre of A at scale 0.5: ((313 + 70) / 2, (517 + 90) / 2).
    const QPointF centre(191.5, 303.5);
    // Unlike a move or a resize, a turn takes the knob's position, not a distance. To the right of
    // the centre is 90 degrees and below it is 180, and the last position counts. The centre has
    // to be that of the resized box.
    handles.rotateChanged(centre + QPointF(30, 0));
    handles.rotateChanged(centre + QPointF(0, 30));
    handles.rotateEnded();
    EXPECT_DOUBLE_EQ(element("A").rotation, 180);
    EXPECT_TRUE(model->guideLines().v.isEmpty());

    // Undo goes back in reverse order, first the turn and then the resize, each as one step
    // although each had two changes.
    model->undo();
    EXPECT_DOUBLE_EQ(element("A").rotation, 0);
    model->undo();
    EXPECT_DOUBLE_EQ(element("A").w, 100);
}

// The rounds share one model, so a change left by one scale would also show in the next. For
// infinity the position proves little, as 10 divided by it is 0; the missing undo step shows that
// the gesture was ignored.
TEST_F(TemplateElementGesturesTest, NoUsableScaleMeansNoGesture) {
    for (double scale : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        handles.setScale(scale);
        handles.moveChanged({10, 10});
        handles.moveEnded();
        EXPECT_DOUBLE_EQ(element("A").x, 313) << scale;
        EXPECT_FALSE(model->canUndo()) << scale;
    }
}

// handleKey takes the key, its modifiers, whether it is a held key's repeat and whether a text
// input has the focus. It returns true when the key is consumed, which can be so even when nothing
// changes.
TEST_F(TemplateElementGesturesTest, KeysOfTheScreen) {
    TemplateEditorViewState state(model.get());
    model->setSelectedElementID(QStringLiteral("A"));
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

    // Without a selection an arrow is consumed and changes nothing.
    model->setSelectedElementID(std::nullopt);
    EXPECT_TRUE(state.handleKey(Qt::Key_Left, 0, false, false));
    EXPECT_DOUBLE_EQ(element("A").x, 313);
    model->setSelectedElementID(QStringLiteral("A"));

    // Arrows repeat; a text input keeps its keys.
    EXPECT_TRUE(state.handleKey(Qt::Key_Right, 0, false, false));
    EXPECT_TRUE(state.handleKey(Qt::Key_Right, Qt::ShiftModifier, true, false));
    EXPECT_TRUE(state.handleKey(Qt::Key_Down, 0, true, false));
    EXPECT_FALSE(state.handleKey(Qt::Key_Left, 0, false, true));
    // Two presses to the right make 313 + 1 + 1 = 315, so Shift does not lengthen the step, and
    // the Left typed in a text input moved nothing.
    EXPECT_DOUBLE_EQ(element("A").x, 315);
    EXPECT_DOUBLE_EQ(element("A").y, 518);

    // Z and D need Ctrl; without it they pass on.
    EXPECT_FALSE(state.handleKey(Qt::Key_Z, 0, false, false));
    EXPECT_FALSE(state.handleKey(Qt::Key_D, Qt::ShiftModifier, false, false));

    // Ctrl+D duplicates once, held or not.
    EXPECT_TRUE(state.handleKey(Qt::Key_D, ctrl, false, false));
    EXPECT_TRUE(state.handleKey(Qt::Key_D, ctrl, true, false));
    ASSERT_EQ(model->elements().size(), 3);

    // Held Ctrl+Z undoes once; Ctrl+Shift+Z redoes; Ctrl+Alt+Z still undoes.
    EXPECT_TRUE(state.handleKey(Qt::Key_Z, ctrl, false, false));
    EXPECT_TRUE(state.handleKey(Qt::Key_Z, ctrl, true, false));
    EXPECT_TRUE(state.handleKey(Qt::Key_Z, ctrl, true, false));
    EXPECT_EQ(model->elements().size(), 2);
    EXPECT_TRUE(state.handleKey(Qt::Key_Z, ctrlShift, false, false));
    // Had the held presses undone earlier steps as well, this one redo would bring back the last
    // of those and not the copy, and the count would stay at 2.
    EXPECT_EQ(model->elements().size(), 3);
    EXPECT_TRUE(state.handleKey(Qt::Key_Z, ctrl | Qt::AltModifier, false, false));
    EXPECT_EQ(model->elements().size(), 2);

    // Backspace removes the selection, with repeat.
    model->setSelectedElementID(QStringLiteral("A"));
    EXPECT_TRUE(state.handleKey(Qt::Key_Backspace, 0, true, false));
    EXPECT_EQ(model->elements().size(), 1);
    // With A removed nothing is selected, and Delete then passes on, whereas an arrow without a
    // selection is consumed.
    EXPECT_FALSE(state.handleKey(Qt::Key_Delete, 0, false, false));
}

// Choosing a kind keeps the orientation: landscape GIF becomes landscape video. Normal has no
// orientation, so leaving it gives portrait, and going to it drops landscape.
TEST_F(TemplateElementGesturesTest, ModeAndOrientationChoices) {
    TemplateEditorViewState state(model.get());
    const struct {
        TemplateLayoutMode from;
        const char* kind;
        TemplateLayoutMode to;
    } choices[] = {
        {TemplateLayoutMode::gifLandscape, "video", TemplateLayoutMode::videoLandscape},
        {TemplateLayoutMode::normal, "ai", TemplateLayoutMode::aiPortrait},
        {TemplateLayoutMode::boomerangLandscape, "normal", TemplateLayoutMode::normal},
        {TemplateLayoutMode::gifPortrait, "gif", TemplateLayoutMode::gifPortrait},
    };
    for (const auto& c : choices) {
        model->setLayoutMode(c.from);
        state.chooseModeKind(QLatin1String(c.kind));
        EXPECT_EQ(model->layoutMode(), c.to) << c.kind;
    }
    model->setLayoutMode(TemplateLayoutMode::gifPortrait);
    EXPECT_EQ(state.orientationTitle(), "Portrait");
    EXPECT_FALSE(state.offersSlotsAndCodes());
    state.chooseOrientation(true);
    EXPECT_EQ(model->layoutMode(), TemplateLayoutMode::gifLandscape);
    EXPECT_EQ(state.modeTitle(), "GIF");
    EXPECT_EQ(state.orientationTitle(), "Landscape");
    model->setLayoutMode(TemplateLayoutMode::normal);
    // Asking for landscape in normal mode changes nothing, as there is no landscape variant to go
    // to.
    state.chooseOrientation(true);
    EXPECT_EQ(model->layoutMode(), TemplateLayoutMode::normal);
    EXPECT_TRUE(state.offersSlotsAndCodes());
}

TEST_F(TemplateElementGesturesTest, ANewSlotIsNumberedByTheSlotsThereAre) {
    TemplateEditorViewState state(model.get());
    // Without A and B the two slots are the whole list, so they can be read by index below.
    model->setElements({});
    state.addPhotoSlot();
    state.addPhotoSlot();
    // Delete slot 1: the new slot takes number 2 again, as the remaining one has.
    model->setSelectedElementID(model->elements().first().id);
    model->removeSelected();
    state.addPhotoSlot();
    ASSERT_EQ(model->elements().size(), 2);
    // The number is the count of slots plus one: with one slot left the next is 1 + 1 = 2. Two
    // slots may therefore share a number, and code that needs one particular slot has to use its
    // id.
    EXPECT_EQ(model->elements()[0].slotIndex, 2);
    EXPECT_EQ(model->elements()[1].slotIndex, 2);
    EXPECT_EQ(model->selectedElementID(), model->elements()[1].id);
    state.addText();
    state.addQRCode();
    EXPECT_EQ(model->elements().last().kind, "qr");
    EXPECT_EQ(model->elements().last().w, 150);
}

TEST_F(TemplateElementGesturesTest, TheToolbarReadsTheModel) {
    TemplateEditorViewState state(model.get());
    EXPECT_EQ(state.title(), "Template");
    EXPECT_FALSE(state.isOverlayFrame());
    RemoteTemplate frame;
    frame.id = QStringLiteral("tpl");
    frame.name = QStringLiteral("<b>x</b>");
    frame.overlayType = QStringLiteral("boomerang");
    model->setTempl(frame);
    // The name is passed on unchanged, markup included, so whatever displays it has to treat it as
    // plain text.
    EXPECT_EQ(state.title(), "<b>x</b>");
    EXPECT_TRUE(state.isOverlayFrame());
    EXPECT_EQ(state.overlayBadge(), "Boomerang overlay frame");
    EXPECT_FALSE(state.offersSlotsAndCodes());
    frame.overlayType = QString();
    model->setTempl(frame);
    EXPECT_TRUE(state.isOverlayFrame()) << "an empty overlay type is still an overlay frame";

    EXPECT_EQ(state.saveState(), TemplateEditorViewState::SaveState::Saved);
    model->setSaveError(QStringLiteral("nope"));
    EXPECT_EQ(state.saveState(), TemplateEditorViewState::SaveState::Failed);
    model->setIsSaving(true);
    // The error set above is still there, so a save under way takes precedence over an earlier
    // failure.
    EXPECT_EQ(state.saveState(), TemplateEditorViewState::SaveState::Saving);

    model->setBackgroundImageUrl(QStringLiteral("file:///etc/hostname.png"));
    // The two answers are separate: the state still reports a picture as the background while it
    // gives no address to load it from.
    EXPECT_EQ(state.background(), TemplateEditorViewState::Background::Picture);
    EXPECT_TRUE(state.backgroundUrl().isEmpty()) << "only http and https addresses are fetched";
}
