// The editor screen offscreen on filled models: its columns and canvas fit,
// element boxes and handles, the pointer gestures through the real items
// (mouse and touch), the layers panel, the keys, and the canvas drawn with
// the print's own drawing.

#include "QmlViewLoader.h"
#include "TemplateEditorViewFixtures.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Content/TemplateEditorViewModel.h"
#include "Media/RemoteImageCache.h"
#include "Media/TemplateCompositor.h"
#include "UI/AppTheme.h"

#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

// Columns 220 + 680 + 280; the toolbar row is 56 high, so the canvas column
// is 680 × 1080 at this window height.
constexpr int editorWidth = 1180;
// After the 40-point margins this leaves 600 × 1000 for the canvas, so a 1200 × 1800 template is
// drawn at exactly 0.5. The pointer tests depend on that: one screen point is two template units.
constexpr int editorHeight = 1136;

// Holds one screen and the models behind it. The order of the members matters: they are destroyed
// in reverse, so the loader goes first, while the fixture whose properties were handed to the view
// still exists.
struct EditorScreen {
    std::unique_ptr<ViewFixture> fixture;
    QmlViewLoader loader;

    // Call this before the other members, and inside ASSERT_TRUE: a failure is recorded here, but
    // only the caller can end the test. An unknown state stops before the loader is used, and the
    // recorded message is then empty.
    bool open(const QString& state, int width = editorWidth, int height = editorHeight) {
        fixture = ViewFixtures::make(state);
        QString error;
        if (!fixture || !loader.load(fixture->view, fixture->properties, width, height, &error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        return true;
    }
    TemplateEditorViewModel& model() const { return *TemplateEditorViewFixtures::model(*fixture); }
    QQuickItem* item(const QString& name) const { return loader.item(name); }
    QQuickItem* canvas() const { return item(QStringLiteral("templateCanvas")); }
    // Hands out a reference and not a copy. Tests that change an element copy it first and put it
    // back through writeElement, then look it up again to read the result.
    const RemoteTemplateElement& element(const QString& id) const {
        for (const RemoteTemplateElement& e : model().elements())
            if (e.id == id) return e;
        // There is no element to refer to for an unknown id. The exception ends the test at that
        // point, and GoogleTest reports it as a failure.
        throw std::runtime_error("no element");
    }
    // The mouse functions take whole window points, so the mapped position is rounded here. A
    // target at a half point is therefore hit up to half a point off.
    QPoint scenePoint(QQuickItem* target, QPointF local) const { return target->mapToScene(local).toPoint(); }
    QPoint canvasPoint(QPointF local) const { return scenePoint(canvas(), local); }
    QPoint centreOf(QQuickItem* target) const {
        return scenePoint(target, QPointF(target->width() / 2, target->height() / 2));
    }
    void click(QPoint at) { QTest::mouseClick(loader.window(), Qt::LeftButton, {}, at); }
    // A press, moves in steps to `to`, and a release; `during` runs before the release.
    void drag(QPoint from, QPoint to, const std::function<void()>& during = {}) {
        // The way is split into eight moves, so that the handlers see a running gesture and not
        // one jump. The last step has i / steps = 1 and lands exactly on `to`, so `during` sees
        // the final position with the button still down.
        QTest::mousePress(loader.window(), Qt::LeftButton, {}, from);
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            const QPointF at = QPointF(from) + (QPointF(to) - QPointF(from)) * (double(i) / steps);
            QTest::mouseMove(loader.window(), at.toPoint());
        }
        if (during) during();
        QTest::mouseRelease(loader.window(), Qt::LeftButton, {}, to);
    }
    // Names such as "handle-se" carry no element id, so the search starts at the one element's
    // item. The result is null if the element or the named part is absent, and callers check it
    // before use.
    QQuickItem* inElement(const QString& id, const QString& name) const {
        QQuickItem* view = item(QStringLiteral("element-") + id);
        return view ? itemNamedIn(view, name) : nullptr;
    }
    // Goes depth first through the visual children, with the root itself included, and returns the
    // first match.
    static QQuickItem* itemNamedIn(QQuickItem* root, const QString& name) {
        if (root->objectName() == name) return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = itemNamedIn(child, name)) return found;
        return nullptr;
    }
};

// For a turned item this would be the upright rectangle around it, larger than the item, so it is
// used here on items that are not rotated. The handle test maps single points instead.
QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

}  // namespace

TEST(TemplateEditorView, ColumnsKeepTheirWidthsAndTheCanvasFits) {
    // The side columns keep 220 and 280 at both window widths, and the canvas column takes the
    // rest: 700 of 1200 and 1300 of 1800.
    for (int width : {1200, 1800}) {
        EditorScreen screen;
        ASSERT_TRUE(screen.open(QStringLiteral("template-editor-normal"), width, editorHeight));
        EXPECT_EQ(screen.item("layersColumn")->width(), 220) << width;
        EXPECT_EQ(screen.item("inspectorColumn")->width(), 280) << width;
        EXPECT_EQ(screen.item("canvasColumn")->width(), width - 500) << width;
    }
    EditorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("template-editor-normal")));
    QQuickItem* column = screen.item("canvasColumn");
    ASSERT_EQ(column->size(), QSizeF(680, 1080));
    // 1200 × 1800 in 680 × 1080: scale 0.5, drawn 600 × 900, centred.
    const QRectF canvas = column->mapRectFromScene(sceneRect(screen.canvas()));
    EXPECT_EQ(canvas, QRectF(40, 90, 600, 900));

    // A 400 × 100 element at (100, 40) at scale 0.5: 200 × 50 centred on (150, 45).
    RemoteTemplateElement text = screen.element("text-1");
    text.x = 100;
    text.y = 40;
    text.w = 400;
    text.h = 100;
    // writeElement addresses by place in the list, not by id: 5 is where text-1 stands in this
    // fixture, between the elements behind it and text-2 at the front.
    screen.model().writeElement(5, text);
    QQuickItem* box = screen.item("element-text-1");
    const QRectF placed = screen.canvas()->mapRectFromScene(sceneRect(box));
    EXPECT_EQ(placed.size(), QSizeF(200, 50));
    EXPECT_EQ(placed.center(), QPointF(150, 45));

    // A guide at x = 150 is a 1-point line 75 points from the canvas's left edge.
    screen.model().setGuideLines(TemplateGuideLines{{150}, {}});
    // The line's item need not exist the moment the model changes, so the test waits for it before
    // reading its position.
    ASSERT_TRUE(waitUntil([&] { return screen.item("guideV") != nullptr; }, 1000));
    QQuickItem* guide = screen.item("guideV");
    EXPECT_EQ(guide->position(), QPointF(75, 0));
    EXPECT_EQ(guide->size(), QSizeF(1, 900));

    // Snapping elsewhere moves the line; a horizontal guide spans the width.
    screen.model().setGuideLines(TemplateGuideLines{{300}, {200}});
    // Waits for the horizontal guide because the vertical one is already there from the step
    // before and would prove nothing. At scale 0.5 the lines at 300 and 200 are drawn at 150 and
    // 100.
    ASSERT_TRUE(waitUntil([&] { return screen.item("guideH") != nullptr; }, 1000));
    ASSERT_NE(screen.item("guideV"), nullptr);
    EXPECT_EQ(screen.item("guideV")->position(), QPointF(150, 0));
    EXPECT_EQ(screen.item("guideH")->position(), QPointF(0, 100));
    EXPECT_EQ(screen.item("guideH")->size(), QSizeF(600, 1));

    // No snap: no lines.
    screen.model().setGuideLines(TemplateGuideLines{});
    EXPECT_TRUE(waitUntil([&] { return !screen.item("guideV") && !screen.item("guideH"); }, 1000));
}

TEST(TemplateEditorView, HandlesTurnWithTheirElement) {
    EditorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("template-editor-normal")));
    // The element has to be selected before its handles are looked up; the visibility check below
    // depends on it.
    screen.model().setSelectedElementID(QStringLiteral("slot-2"));
    RemoteTemplateElement slot = screen.element("slot-2");   // 780, 340, 320 × 320
    slot.rotation = 30;
    screen.model().writeElement(1, slot);
    QQuickItem* se = screen.inElement("slot-2", "handle-se");
    QQuickItem* knob = screen.inElement("slot-2", "rotationKnob");
    ASSERT_TRUE(se && knob && se->isVisible());
    // The middle of the slot is (780 + 160, 340 + 160) = (940, 500) in template units, halved by
    // the scale.
    const QPointF centre(470, 250);   // canvas points
    const double r = 30 * M_PI / 180;
    // Turns an offset from the centre by the element's rotation. With y pointing down, this
    // formula turns clockwise on screen for positive angles.
    const auto turned = [&](QPointF offset) {
        return centre + QPointF(offset.x() * std::cos(r) - offset.y() * std::sin(r),
                                offset.x() * std::sin(r) + offset.y() * std::cos(r));
    };
    // (4.5, 4.5) is the middle of the handle, which makes the comparison one of centres and not of
    // corners.
    const QPointF seAt = screen.canvas()->mapFromItem(se, QPointF(4.5, 4.5));
    const QPointF knobAt = screen.canvas()->mapFromItem(knob, QPointF(4.5, 4.5));
    // Half of 320 at scale 0.5 is 80, so the corner sits at (80, 80) from the centre before
    // turning, and at about (499.3, 359.3) on the canvas after 30 degrees. The knob stands 24
    // points above the top edge, hence -104, and ends near (522, 159.9).
    EXPECT_NEAR(seAt.x(), turned({80, 80}).x(), 0.01);
    EXPECT_NEAR(seAt.y(), turned({80, 80}).y(), 0.01);
    EXPECT_NEAR(knobAt.x(), turned({0, -104}).x(), 0.01);
    EXPECT_NEAR(knobAt.y(), turned({0, -104}).y(), 0.01);

    // A locked element keeps its outline and has no handles.
    slot.locked = true;
    screen.model().writeElement(1, slot);
    // Locking hides the layer that holds the handles but leaves the selection alone, so the
    // outline is what still shows which element is selected.
    EXPECT_FALSE(screen.inElement("slot-2", "handleLayer")->isVisible());
    EXPECT_TRUE(screen.inElement("slot-2", "selectionOutline")->isVisible());
}

TEST(TemplateEditorView, ClicksSelectClearOrDoNothing) {
    EditorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("template-editor-normal")));
    // A press and release without a move selects. It must neither shift the element nor leave an
    // undo step, which the next checks pin down.
    screen.click(screen.centreOf(screen.item("element-slot-2")));
    EXPECT_EQ(screen.model().selectedElementID(), QStringLiteral("slot-2"));
    EXPECT_FALSE(screen.model().canUndo()) << "a click is no undo step";
    EXPECT_DOUBLE_EQ(screen.element("slot-2").x, 780);

    // The grey margin changes nothing; the empty canvas clears the selection.
    screen.click(screen.scenePoint(screen.item("canvasColumn"), {10, 10}));
    EXPECT_EQ(screen.model().selectedElementID(), QStringLiteral("slot-2"));
    // (5, 895) is five points in from the left and bottom edges of the 600 × 900 canvas, a spot no
    // element covers. The click before it, at (10, 10) of the column, lies outside the canvas,
    // which starts at (40, 90).
    screen.click(screen.canvasPoint({5, 895}));
    EXPECT_EQ(screen.model().selectedElementID(), std::nullopt);
}

TEST(TemplateEditorView, ADragMovesByCanvasPointsOverScaleWithGuidesWhileItRuns) {
    EditorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("template-editor-normal")));
    // Starts with nothing selected, so the check after the drag can tell whether dragging selects.
    screen.model().setSelectedElementID(std::nullopt);
    const QPoint start = screen.centreOf(screen.item("element-slot-2"));
    // Ten screen points at scale 0.5 are twenty template units: 780 + 20 = 800.
    screen.drag(start, start + QPoint(10, 0));
    EXPECT_DOUBLE_EQ(screen.element("slot-2").x, 800);
    EXPECT_DOUBLE_EQ(screen.element("slot-2").y, 340);
    EXPECT_EQ(screen.model().selectedElementID(), std::nullopt) << "a drag does not select";
    // The drag's eight moves form one undo step: a single undo returns to 780 and leaves nothing
    // more to undo.
    screen.model().undo();
    EXPECT_DOUBLE_EQ(screen.element("slot-2").x, 780);
    EXPECT_FALSE(screen.model().canUndo());

    // text-1 is centred on the canvas: a small drag snaps back with a guide
    // that is there while the pointer is down and gone after.
    bool guideWhileDown = false;
    const QPoint text = screen.centreOf(screen.item("element-text-1"));
    // The guide exists only while the pointer is down, so it has to be looked up inside the drag.
    // The callback just notes the result, and the check follows after the release.
    screen.drag(text, text + QPoint(0, 3), [&] { guideWhileDown = screen.item("guideV") != nullptr; });
    EXPECT_TRUE(guideWhileDown);
    EXPECT_TRUE(waitUntil([&] { return screen.item("guideV") == nullptr; }, 1000));
}

TEST(TemplateEditorView, HandlesResizeAndTheKnobTurns) {
    EditorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("template-editor-normal")));
    screen.model().setSelectedElementID(QStringLiteral("slot-2"));
    QQuickItem* w = screen.inElement("slot-2", "handle-w");
    ASSERT_TRUE(w && w->isVisible());
    const QPoint from = screen.centreOf(w);
    // Pulling the left handle 45 points inwards is 90 units: x goes from 780 to 870 and the width
    // from 320 to 230. The right edge stays at 1100.
    screen.drag(from, from + QPoint(45, 0));
    EXPECT_DOUBLE_EQ(screen.element("slot-2").x, 870);
    EXPECT_DOUBLE_EQ(screen.element("slot-2").w, 230);

    // Centre of slot-2 now: ((870 + 115) / 2, (340 + 160) / 2) canvas points.
    QQuickItem* knob = screen.inElement("slot-2", "rotationKnob");
    const QPoint knobAt = screen.centreOf(knob);
    // The knob starts straight above the centre, and the release is straight to the right of it at
    // the same height, which is a quarter turn clockwise.
    screen.drag(knobAt, screen.canvasPoint({492.5 + 100, 250}));
    EXPECT_DOUBLE_EQ(screen.element("slot-2").rotation, 90);
    // Resizing and turning are separate undo steps: this one takes back the rotation only, and the
    // width of 230 stays.
    screen.model().undo();
    EXPECT_DOUBLE_EQ(screen.element("slot-2").rotation, 0);
    EXPECT_DOUBLE_EQ(screen.element("slot-2").w, 230);
}

TEST(TemplateEditorView, ATouchMovesAnElement) {
    EditorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("template-editor-normal")));
    // Static, so that the touch device is created once and outlives the events that refer to it.
    static QPointingDevice* const device = QTest::createTouchDevice();
    const QPoint start = screen.centreOf(screen.item("element-slot-2"));
    // Each statement sends its own event, because the temporary sequence is delivered when it is
    // destroyed at the end of the line. Chained into one statement without a commit, the steps
    // would not arrive as separate events.
    QTest::touchEvent(screen.loader.window(), device).press(0, start);
    QTest::touchEvent(screen.loader.window(), device).move(0, start + QPoint(5, 5));
    // Positions are measured from the press and do not add up over the moves: the final offset
    // (10, 20) gives 20 and 40 units, so 800 and 380.
    QTest::touchEvent(screen.loader.window(), device).move(0, start + QPoint(10, 20));
    QTest::touchEvent(screen.loader.window(), device).release(0, start + QPoint(10, 20));
    EXPECT_DOUBLE_EQ(screen.element("slot-2").x, 800);
    EXPECT_DOUBLE_EQ(screen.element("slot-2").y, 380);
}

TEST(TemplateEditorView, LayerRowsListFrontFirstSelectAndRestack) {
    EditorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("template-editor-normal")));
    QQuickItem* front = screen.item("layerRow-text-2");
    QQuickItem* second = screen.item("layerRow-text-1");
    ASSERT_TRUE(front && second);
    // The last element in the model's list is drawn in front and listed at the top, so text-2
    // comes above text-1.
    EXPECT_LT(sceneRect(front).top(), sceneRect(second).top());

    screen.click(screen.centreOf(screen.item("layerRow-qr-1")));
    EXPECT_EQ(screen.model().selectedElementID(), QStringLiteral("qr-1"));
    EXPECT_TRUE(screen.item("orderBar")->isVisible());

    // The front row dragged one row down lands behind text-1.
    const QPoint from = screen.centreOf(front);
    // 38 points is one row. Row 0 moved down by one row drops into gap 2, below text-1, which in
    // the model's back to front list swaps the last two places.
    screen.drag(from, from + QPoint(0, 38));
    const QList<RemoteTemplateElement>& elements = screen.model().elements();
    ASSERT_EQ(elements.size(), 7);
    EXPECT_EQ(elements[5].id, "text-2");
    EXPECT_EQ(elements[6].id, "text-1");
    screen.model().undo();
    EXPECT_EQ(screen.model().elements().last().id, "text-2");

    // The order bar follows the selection: visible after the row click above, hidden once nothing
    // is selected.
    screen.model().setSelectedElementID(std::nullopt);
    EXPECT_FALSE(screen.item("orderBar")->isVisible());
}

TEST(TemplateEditorView, KeysActOnTheScreenButNotInsideATextField) {
    EditorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("template-editor-normal")));
    // The click selects slot-2 and also gives the screen the keyboard focus, without which the
    // arrow key would not reach it.
    screen.click(screen.centreOf(screen.item("element-slot-2")));
    // An arrow key moves by one template unit, not by one screen point, so x becomes 781 and not
    // 782.
    QTest::keyClick(screen.loader.window(), Qt::Key_Right);
    EXPECT_DOUBLE_EQ(screen.element("slot-2").x, 781);

    // A field in the inspector column keeps its arrows.
    QQmlComponent component(&screen.loader.engine());
    component.setData("import QtQuick.Controls\nTextField { objectName: \"probeField\"; text: \"abc\"; cursorPosition: 2 }", QUrl());
    auto* field = qobject_cast<QQuickItem*>(component.create());
    ASSERT_TRUE(field);
    // The field needs a visual parent in the window before it can take the focus. This parent does
    // not own it, which is why the test deletes the field at the end.
    field->setParentItem(screen.item("inspectorColumn"));
    field->forceActiveFocus();
    QTest::keyClick(screen.loader.window(), Qt::Key_Left);
    QTest::keyClick(screen.loader.window(), Qt::Key_Backspace);
    // An unchanged x and an unchanged count of seven show that neither the arrow nor the backspace
    // reached the screen's own key handling.
    EXPECT_DOUBLE_EQ(screen.element("slot-2").x, 781);
    EXPECT_EQ(screen.model().elements().size(), 7);
    EXPECT_EQ(field->property("text").toString(), "ac");

    // A press on the canvas takes the focus back to the screen.
    screen.click(screen.centreOf(screen.item("element-slot-2")));
    // Ctrl+D makes an eighth element and Ctrl+Z takes it away again. Both work only because the
    // click before them took the focus from the field.
    QTest::keyClick(screen.loader.window(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(screen.model().elements().size(), 8);
    QTest::keyClick(screen.loader.window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(screen.model().elements().size(), 7);
    delete field;
}

TEST(TemplateEditorView, LoadingAndFailureStates) {
    EditorScreen loading;
    ASSERT_TRUE(loading.open(QStringLiteral("template-editor-loading")));
    EXPECT_TRUE(loading.item("loadingSpinner")->isVisible());
    // The toolbar is not merely hidden while loading, its item does not exist, so the check is for
    // null. The spinner in the failed state does exist and is checked for visibility instead.
    EXPECT_EQ(loading.item("toolbarRow"), nullptr);

    EditorScreen failed;
    ASSERT_TRUE(failed.open(QStringLiteral("template-editor-error")));
    QQuickItem* text = failed.item("loadErrorText");
    ASSERT_TRUE(text && text->isVisible());
    // Only the beginning is compared, which leaves room for more text after the message.
    EXPECT_TRUE(text->property("text").toString().startsWith("Template not found."));
    EXPECT_EQ(failed.item("toolbarRow"), nullptr);
    EXPECT_FALSE(failed.item("loadingSpinner")->isVisible());
}

TEST(TemplateEditorView, TheCanvasAtScaleTwoIsThePrint) {
    // A 300 × 400 template fills a 680 × 880 column at scale 2.
    EditorScreen screen;
    // Less the margins, the column gives 600 × 800, and 600 / 300 = 800 / 400 = 2, so both
    // directions fill exactly.
    ASSERT_TRUE(screen.open(QStringLiteral("template-editor-normal"), editorWidth, 880 + 56));
    TemplateEditorViewModel& model = screen.model();
    // The sample is built with the picture source of the loaded screen, so the editor and the
    // print draw the same image.
    RemoteTemplate design = TemplateEditorViewFixtures::sampleTemplate(screen.element("image-1").src.value());
    design.width = 300;
    design.height = 400;
    // Font size and radius are lengths too and shrink with the box, but only where they are set.
    // Without rotation, the edges stay parallel to the pixel grid in both drawings.
    for (RemoteTemplateElement& e : design.elements) {
        e.x /= 4;
        e.y /= 4;
        e.w /= 4;
        e.h /= 4;
        if (e.fontSize) *e.fontSize /= 4;
        if (e.radius) *e.radius /= 4;
        e.rotation = 0;
        // The editor draws nine weights where the print draws bold from 600: 700 is bold in both.
        if (e.fontWeight && *e.fontWeight >= 600) e.fontWeight = 700;
    }
    // The print draws neither QR codes nor other kinds; the editor marks them.
    design.elements.removeIf([](const RemoteTemplateElement& e) { return e.kind == "qr" || e.kind == "shape"; });
    model.setCanvasWidth(design.width);
    model.setCanvasHeight(design.height);
    model.setElements(design.elements);
    // A selected element would be drawn with its outline and handles, which the print does not
    // have.
    model.setSelectedElementID(std::nullopt);
    screen.loader.object()->setProperty("marks", false);

    const QString imageUrl = *design.elements[2].src;
    // The task's result is not read. The test waits for the picture to appear in the shared cache,
    // because the print below takes it from there.
    QCoro::Task<std::optional<QImage>> fetch = RemoteImageCache::shared().image(imageUrl);
    ASSERT_TRUE(waitUntil([&] { return RemoteImageCache::shared().cachedImage(imageUrl).has_value(); }, 5000));
    // A cached picture is not yet a shown one, so the element's own content must report ready
    // before the window is grabbed. The null check covers the time in which the item does not
    // exist yet.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* content = screen.inElement("image-1", "elementContent");
        return content && content->property("pictureReady").toBool();
    }, 5000));

    // One pixel of the muted colour stands in for each of the two photos, so the print's slots are
    // filled with a flat colour that can match the editor's empty slots.
    QImage placeholder(1, 1, QImage::Format_ARGB32_Premultiplied);
    placeholder.fill(AppTheme::muted());
    const std::optional<QImage> print = TemplateCompositor::compose(
        design, {placeholder, placeholder}, {{imageUrl, *RemoteImageCache::shared().cachedImage(imageUrl)}}, 2);
    ASSERT_TRUE(print);

    const QImage window = screen.loader.grab();
    // Scene points are used directly as pixels of the grab, which holds only when one point is one
    // pixel. The size checks before the loop also keep the pixel reads within both images.
    const QRect canvas = sceneRect(screen.canvas()).toRect();
    ASSERT_EQ(canvas.size(), QSize(600, 800));
    const QImage shown = window.copy(canvas).convertToFormat(QImage::Format_ARGB32);
    const QImage printed = print->convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(printed.size(), shown.size());
    qint64 close = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = printed.pixel(x, y);
            // Each colour channel may differ by up to 2, which absorbs rounding in the two
            // drawings. Alpha is not compared.
            if (std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
                std::abs(qBlue(a) - qBlue(b)) <= 2)
                ++close;
        }
    }
    // Of 600 × 800 = 480,000 pixels, at most 2,400 may lie outside the tolerance. The check does
    // not end the test, so the images below can be saved after a mismatch too.
    EXPECT_GE(double(close) / double(shown.width() * shown.height()), 0.995);
    if (!qEnvironmentVariableIsEmpty("VQ_KEEP_CANVAS_GRABS")) {
        shown.save(QStringLiteral("/tmp/editor-canvas-shown.png"));
        printed.save(QStringLiteral("/tmp/editor-canvas-printed.png"));
    }
}
