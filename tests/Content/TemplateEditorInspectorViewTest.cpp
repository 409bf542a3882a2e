// The inspector column of the editor screen offscreen: typing into the
// number fields (Return, a focus move, a click on another element), the
// panel shown for each kind, and the canvas inspector's sentences, in
// en_US and de_DE.

#include "QmlViewLoader.h"
#include "TemplateEditorViewFixtures.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Content/TemplateEditorViewModel.h"

#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Drives one editor screen offscreen. open() must succeed before any other helper is used, since
// the helpers reach through the fixture and the loaded window without checking them. The loader is
// declared after the fixture and so destroyed before it: the view goes first, then the fixture it
// was loaded with.
struct InspectorScreen {
    std::unique_ptr<ViewFixture> fixture;
    QmlViewLoader loader;

    bool open(const QString& state) {
        fixture = ViewFixtures::make(state);
        QString error;
        if (!fixture || !loader.load(fixture->view, fixture->properties, 1180, 1136, &error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        return true;
    }
    TemplateEditorViewModel& model() const { return *TemplateEditorViewFixtures::model(*fixture); }
    // Searched from the window's root, so that items of popups are found too.
    QQuickItem* item(const QString& name) const { return named(loader.window()->contentItem(), name); }
    // Depth-first search over the visual children, not the QObject children; the first item with
    // the name wins. A null root gives null, so a window without that item yields null rather than
    // a crash.
    static QQuickItem* named(QQuickItem* root, const QString& name) {
        if (!root) return nullptr;
        if (root->objectName() == name) return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = named(child, name)) return found;
        return nullptr;
    }
    const RemoteTemplateElement& element(const QString& id) const {
        for (const RemoteTemplateElement& e : model().elements())
            if (e.id == id) return e;
        throw std::runtime_error("no element");
    }
    QString text(const QString& name) const { return item(name)->property("text").toString(); }
    // False both for an item that does not exist and for one that is hidden, itself or through a
    // parent. text() and centreOf() make no such check and need an item that is there.
    bool shown(const QString& name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // Replaces a field's text by typing, as the operator does.
    void type(const QString& field, const QString& text) {
        QQuickItem* input = item(field);
        ASSERT_NE(input, nullptr) << field.toStdString();
        // Key events are sent to the window, which hands them to the item with the active focus,
        // so the field has to take the focus before the first key.
        input->forceActiveFocus();
        // With everything selected the first key replaces the old text; otherwise "5" would be
        // added to the "620" already in the field.
        QMetaObject::invokeMethod(input, "selectAll");
        // One key click per Latin-1 byte, which is enough for the digits, signs, separators and
        // plain letters typed in these tests.
        for (const char key : text.toLatin1()) QTest::keyClick(loader.window(), key);
    }
    void press(Qt::Key key) { QTest::keyClick(loader.window(), key); }
    // Scene coordinates of the item's middle, rounded to whole pixels, which is what the
    // window-level mouse clicks expect.
    QPoint centreOf(const QString& name) const {
        QQuickItem* target = item(name);
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
};

class TemplateInspectorView : public ::testing::Test {
protected:
    // The default locale belongs to the whole process. It is put back here, and not at the end of
    // a test, because TearDown also runs when an ASSERT leaves the test early.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

}  // namespace

TEST_F(TemplateInspectorView, TypedNumbersCommitOnReturnAndFocusLossAndBadTextShowsTheValueAgain) {
    // Set before the screen is opened, so that the fields are formatted and read with these
    // separators from the start.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    InspectorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("template-inspector-photo-slot")));   // slot-1 at (100, 300), 620 wide
    ASSERT_TRUE(screen.shown("fieldX"));
    EXPECT_EQ(screen.text("fieldX"), "100");
    EXPECT_EQ(screen.text("fieldW"), "620");

    screen.type("fieldW", "5");
    screen.press(Qt::Key_Return);
    // A typed width of 5 is stored as 20, and the field then shows the stored value instead of
    // what was typed.
    EXPECT_EQ(screen.element("slot-1").w, 20);
    EXPECT_EQ(screen.text("fieldW"), "20");

    screen.type("fieldX", "abc");
    screen.press(Qt::Key_Return);
    // Text that is no number leaves the model alone, and the field goes back to the value it had.
    EXPECT_EQ(screen.element("slot-1").x, 100);
    EXPECT_EQ(screen.text("fieldX"), "100");

    // Leaving the field commits; a field left unedited writes nothing.
    screen.type("fieldRotation", "-30");
    // The focus moves on without Return, so the -30 can only have been written by leaving the
    // field.
    screen.item("fieldY")->forceActiveFocus();
    EXPECT_EQ(screen.element("slot-1").rotation, -30);
    // Read while fieldY has the focus but has not been edited; moving on to fieldH must leave
    // exactly this value.
    const double y = screen.element("slot-1").y;
    screen.item("fieldH")->forceActiveFocus();
    EXPECT_EQ(screen.element("slot-1").y, y);

    screen.type("fieldX", "1,234.5678");
    screen.press(Qt::Key_Return);
    // The model keeps all four decimals while the field shows three, 1,234.568. This is why
    // leaving an unedited field must not write: the rounded text would replace the exact value.
    EXPECT_EQ(screen.element("slot-1").x, 1234.5678);
    EXPECT_EQ(screen.text("fieldX"), "1,234.568");
    // None of the commits above, by Return or by focus loss, has left an undo step.
    EXPECT_FALSE(screen.model().canUndo());
}

TEST_F(TemplateInspectorView, AnXTypedForOneElementLandsThereWhenAnotherIsClicked) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    InspectorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("template-inspector-photo-slot")));
    // A copy, taken before the click, so that the comparison below covers every field the
    // element's equality looks at.
    const RemoteTemplateElement other = screen.element("slot-2");
    screen.type("fieldX", "500");
    // One click both ends the edit and changes the selection. The 500 must go to the element it
    // was typed for; written to whatever is selected afterwards, it would move slot-2.
    QTest::mouseClick(screen.loader.window(), Qt::LeftButton, {}, screen.centreOf("element-slot-2"));
    EXPECT_EQ(screen.element("slot-1").x, 500);
    EXPECT_EQ(screen.element("slot-2"), other);
    EXPECT_EQ(screen.model().selectedElementID(), QStringLiteral("slot-2"));
    // The field has followed the selection: 780 is slot-2's own x, not the 500 left over from
    // typing.
    EXPECT_EQ(screen.text("fieldX"), "780");
}

TEST_F(TemplateInspectorView, GermanSeparatorsAreReadAndShown) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    InspectorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("template-inspector-text")));
    screen.type("fieldX", "1234,5");
    screen.press(Qt::Key_Return);
    // The comma is read as the decimal sign, giving 1234.5, and the field then adds the dot as
    // group separator.
    EXPECT_EQ(screen.element("text-2").x, 1234.5);
    EXPECT_EQ(screen.text("fieldX"), "1.234,5");
    screen.type("fieldSize", "-10");
    screen.press(Qt::Key_Return);
    // Unlike the width, which was raised to 20, a negative font size is stored just as typed.
    EXPECT_EQ(screen.element("text-2").fontSize, -10);
    screen.type("fieldY", "1.5");   // a misplaced group separator
    screen.press(Qt::Key_Return);
    // "1.5" is refused as a whole, read neither as 1.5 nor as 15, so y keeps the 1560 it had.
    EXPECT_EQ(screen.element("text-2").y, 1560);
}

TEST_F(TemplateInspectorView, EachKindShowsItsOwnPanelAndNothingSelectedShowsTheCanvas) {
    struct Case {
        const char* fixture;
        const char* panel;
    };
    const Case cases[] = {{"template-inspector-photo-slot", "photoSlotPanel"},
                          {"template-inspector-text", "textPanel"},
                          {"template-inspector-image", "imagePanel"},
                          {"template-inspector-qr", "qrPanel"}};
    const QStringList panels{"photoSlotPanel", "textPanel", "imagePanel", "qrPanel"};
    // Each case opens a screen of its own, because the end of the loop body deletes an element.
    for (const Case& c : cases) {
        InspectorScreen screen;
        ASSERT_TRUE(screen.open(QLatin1String(c.fixture)));
        // All four panels are checked against the expected one, so a second panel left visible
        // fails as well as a missing one.
        for (const QString& panel : panels)
            EXPECT_EQ(screen.shown(panel), panel == QLatin1String(c.panel)) << c.fixture << " " << panel.toStdString();
        EXPECT_TRUE(screen.shown("geometryPanel"));
        EXPECT_TRUE(screen.shown("deleteElementButton"));
        EXPECT_FALSE(screen.shown("canvasInspector"));

        // A kind without a panel: title, geometry and delete only.
        screen.model().setSelectedElementID(QStringLiteral("shape-1"));
        for (const QString& panel : panels) EXPECT_FALSE(screen.shown(panel)) << panel.toStdString();
        EXPECT_EQ(screen.text("inspectorTitle"), "shape");
        EXPECT_TRUE(screen.shown("geometryPanel"));

        // Delete: the element goes and the canvas inspector comes back.
        QTest::mouseClick(screen.loader.window(), Qt::LeftButton, {}, screen.centreOf("deleteElementButton"));
        // Deleting selects no neighbour. The empty selection is what swaps the geometry panel for
        // the canvas inspector.
        EXPECT_FALSE(screen.model().selectedElementID().has_value());
        EXPECT_TRUE(screen.shown("canvasInspector"));
        EXPECT_FALSE(screen.shown("geometryPanel"));
    }
}

TEST_F(TemplateInspectorView, TheCanvasInspectorShowsTheMismatchAndResizes) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    InspectorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("template-inspector-canvas-gif-portrait")));
    EXPECT_TRUE(screen.shown("outputSizeBlock"));
    // The canvas is 1920×1080 and the output 1080×1920: the same numbers turned round, so a check
    // of the area or of the longer side alone would miss the mismatch.
    EXPECT_EQ(screen.text("outputStatusText"), "Doesn't match the GIF output size of “Gala”: 1080×1920.");
    EXPECT_EQ(screen.text("outputSizeLabel"), "Rectangle 1080p 16:9 (1920×1080)");
    EXPECT_TRUE(screen.shown("removeVideoButton"));
    EXPECT_TRUE(screen.shown("transparentCheckmark"));
    EXPECT_EQ(screen.text("fieldCanvasWidth"), "1,920");

    QTest::mouseClick(screen.loader.window(), Qt::LeftButton, {}, screen.centreOf("resizeToTargetButton"));
    EXPECT_EQ(screen.model().canvasWidth(), 1080);
    EXPECT_EQ(screen.model().canvasHeight(), 1920);
    // Once the canvas has the wanted size there is nothing left to resize, and the button goes.
    EXPECT_FALSE(screen.shown("resizeToTargetButton"));

    screen.type("fieldCanvasHeight", "0");
    screen.press(Qt::Key_Return);
    // A height of 0 is refused and the old value kept; it is not raised to a minimum as the
    // element's width is.
    EXPECT_EQ(screen.model().canvasHeight(), 1920);
    EXPECT_EQ(screen.text("fieldCanvasHeight"), "1,920");

    QTest::mouseClick(screen.loader.window(), Qt::LeftButton, {}, screen.centreOf("removeVideoButton"));
    EXPECT_FALSE(screen.model().backgroundImageUrl().has_value());
    EXPECT_FALSE(screen.shown("removeVideoButton"));

    // A second screen, in the normal layout, where the blocks for output size, overlay video and
    // transparency must stay away.
    InspectorScreen print;
    ASSERT_TRUE(print.open(QStringLiteral("template-inspector-canvas-normal")));
    EXPECT_TRUE(print.shown("canvasInspector"));
    EXPECT_FALSE(print.shown("outputSizeBlock"));
    EXPECT_FALSE(print.shown("animatedOverlayBlock"));
    EXPECT_FALSE(print.shown("transparentOption"));
}

TEST_F(TemplateInspectorView, APickedFontIsWrittenAtOnceAndTheListCloses) {
    InspectorScreen screen;
    ASSERT_TRUE(screen.open(QStringLiteral("template-inspector-text")));
    EXPECT_EQ(screen.text("fontPickerTitle"), "Manrope");
    QTest::mouseClick(screen.loader.window(), Qt::LeftButton, {}, screen.centreOf("fontPickerTrigger"));
    // The row is looked for only after the click on the trigger and may take a moment to be
    // created, so the test polls for up to two seconds before it aims at it.
    ASSERT_TRUE(waitUntil([&] { return screen.item("fontRow-Bebas Neue") != nullptr; }, 2000));
    QTest::mouseClick(screen.loader.window(), Qt::LeftButton, {}, screen.centreOf("fontRow-Bebas Neue"));
    // Clicking the row is enough: the model is read straight away, with no Return and no wait.
    EXPECT_EQ(screen.element("text-2").fontFamily, QStringLiteral("Bebas Neue"));
    EXPECT_EQ(screen.text("fontPickerTitle"), "Bebas Neue");
    // A closed list may have destroyed its rows or merely hidden them; both count as closed.
    EXPECT_TRUE(waitUntil([&] { return screen.item("fontRow-Bebas Neue") == nullptr || !screen.shown("fontRow-Bebas Neue"); }, 2000));
    EXPECT_FALSE(screen.model().canUndo());
}
