/*
 * Checks the settings form's parts from the inside out: first the plain functions that pick
 * titles, format numbers and limit radii, then the option model behind the lists, then QML scenes
 * in a real window. A scene test builds its view from inline QML, looks items up by object name,
 * sends mouse and key events and reads properties back. The rows work one way: they show a bound
 * value and report a change through edited(), and the caller decides whether to store it. Several
 * scenes therefore append edits to a list on the root and leave the bound value alone. The palette
 * flag is static state shared between tests, so a scoped guard sets and clears it.
 */
#include "InlineQmlView.h"
#include "ItemTree.h"
#include "UI/AppMenuRow.h"
#include "UI/DeviceIdiom.h"
#include "UI/SettingsForm.h"
#include "UI/SettingsOptionsModel.h"
#include "WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QQmlContext>
#include <QQmlListReference>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Builds an option in the shape a QML options array delivers. The font size test also compares
// whole maps against it, so a third key here would break those comparisons.
QVariantMap settingsOption(const char* value, const char* title) {
    return {{QStringLiteral("value"), QString::fromUtf8(value)}, {QStringLiteral("title"), QString::fromUtf8(title)}};
}

// Holds the palette flag for one scope. The destructor sets false instead of restoring the earlier
// value, so a guard nested inside another would switch the outer one off early.
struct SettingsPaletteFlag {
    explicit SettingsPaletteFlag(bool on) { DeviceIdiom::setMacLightPalette(on); }
    ~SettingsPaletteFlag() { DeviceIdiom::setMacLightPalette(false); }
};

// Gives the item's middle in scene coordinates, rounded to whole units, which is what the mouse
// events take. Call it right before the click: a point taken earlier goes stale once a layout
// moves the item.
QPoint settingsRowCentre(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The root's `edits` list, which the scenes below append each edited() to.
QVariantList recordedEdits(const InlineQmlView& view) { return view.object->property("edits").toList(); }

}  // namespace

// Runs the same table through two lookups that have to agree: the title shown for a selection and
// the index marked in the list. A selection without a match gives its own text as title and no
// index.
TEST(SettingsForm, ChoiceTitlesAndSelectionCompareExactText) {
    const QVariantList sizes{settingsOption("s", "Small"), settingsOption("m", "Medium"), settingsOption("l", "Large")};
    const QVariantList duplicated{settingsOption("a", "First A"), settingsOption("a", "Second A")};
    // The number 42 and the bare text "m" are not maps, so they drop out before indexing. That
    // leaves the Medium entry at index 0 and the untitled "x" at index 1, although they stand at 2
    // and 3 here.
    const QVariantList untidy{QVariant(42), QVariant(QStringLiteral("m")), settingsOption("m", "Medium"),
                              QVariantMap{{QStringLiteral("value"), QStringLiteral("x")}}};
    const struct {
        const char* what;
        QVariantList options;
        QString selection;
        QString title;
        int selected;   // -1: none
    } cases[] = {
        {"a match shows its title", sizes, QStringLiteral("m"), QStringLiteral("Medium"), 1},
        {"no match shows the bound text", sizes, QStringLiteral("xl"), QStringLiteral("xl"), -1},
        {"other capitals do not match", sizes, QStringLiteral("M"), QStringLiteral("M"), -1},
        {"spaces do not match", sizes, QStringLiteral(" m"), QStringLiteral(" m"), -1},
        {"a title is not a value", sizes, QStringLiteral("Medium"), QStringLiteral("Medium"), -1},
        {"empty options", {}, QStringLiteral("m"), QStringLiteral("m"), -1},
        {"empty selection matches nothing", sizes, QString(), QString(), -1},
        {"a duplicated value takes the first title", duplicated, QStringLiteral("a"), QStringLiteral("First A"), 0},
        {"entries that are not objects are skipped", untidy, QStringLiteral("m"), QStringLiteral("Medium"), 0},
        {"a missing title reads empty", untidy, QStringLiteral("x"), QString(), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsForm::pickerTitle(c.options, c.selection), c.title) << c.what;
        // The index counts within the cleaned list that options() returns, not within the raw one.
        // No match comes back as an empty optional, folded to -1 so that one table column can hold
        // both outcomes.
        const auto index = SettingsForm::selectedIndex(SettingsForm::options(c.options), c.selection);
        EXPECT_EQ(index ? int(*index) : -1, c.selected) << c.what;
    }
}

// Only the exact text "auto" is turned into "Auto". Other spellings, padded text and units pass
// through untouched, so a stored value the form does not know stays visible as it is.
TEST(SettingsForm, FontSizeAutoReadsAutoAndEverythingElseAsItIs) {
    const struct {
        const char* value;
        const char* shown;
    } cases[] = {{"auto", "Auto"}, {"Auto", "Auto"}, {"AUTO", "AUTO"}, {"aUto", "aUto"}, {" auto", " auto"},
                 {"auto ", "auto "}, {"12", "12"},   {"", ""},         {"12px", "12px"}};
    for (const auto& c : cases)
        EXPECT_EQ(SettingsForm::fontSizeTitle(QString::fromUtf8(c.value)), QString::fromUtf8(c.shown)) << c.value;
    // The default list has eight entries, with "auto" first and "20" last. Only the first has a
    // title that differs from its value.
    const QVariantList defaults = SettingsForm::fontSizeOptions(SettingsForm::fontSizes());
    ASSERT_EQ(defaults.size(), 8);
    EXPECT_EQ(defaults[0], QVariant(settingsOption("auto", "Auto")));
    EXPECT_EQ(defaults[7], QVariant(settingsOption("20", "20")));
}

// Covers the text in a slider's pill: a value, a printf-like format and an optional text for zero.
// The zero text applies only when it is given and the value is 0: with "Off", 0 reads "Off" and 2
// still reads "2 sec", while an empty zero text leaves "0 sec".
TEST(SettingsForm, SliderPillTexts) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The last rows hold the edges. Placeholders outside the supported set, such as %s and %n,
    // stay literal and consume no value. NaN reads as 0 under %lld, and 1e300 stops at the largest
    // signed 64-bit integer. 0.25 is an exact binary tie and gives 0.2, while 0.35000000000000003
    // lies just above its tie and gives 0.4.
    const struct {
        double value;
        const char* format;
        const char* zero;
        const char* shown;
    } cases[] = {
        {3, "%lld sec", "", "3 sec"},
        {0, "%lld sec", "", "0 sec"},
        {0, "%lld sec", "Off", "Off"},
        {2, "%lld sec", "Off", "2 sec"},
        {6, "%.1fs", "", "6.0s"},
        {2.5, "%.1f sec", "", "2.5 sec"},
        {0.25, "%.1f", "", "0.2"},   // a tie goes to even, as printf has it
        {0.35000000000000003, "%.1f", "", "0.4"},
        {-0.3, "%.1f", "", "-0.3"},
        {2.9999999999, "%lld px", "", "3 px"},   // float noise of a step
        {50, "%d%%", "", "50%"},
        {80, "%lld mbps", "", "80 mbps"},
        {7, "no number", "", "no number"},
        {7, "%s and %n stay text", "", "%s and %n stay text"},
        {7, "trailing %", "", "trailing %"},
        {nan, "%lld", "", "0"},
        {1e300, "%lld", "", "9223372036854775807"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsForm::formatted(c.value, QString::fromUtf8(c.format), QString::fromUtf8(c.zero)),
                  QString::fromUtf8(c.shown))
            << c.format << " of " << c.value;
}

// The drawn radius is the larger of the requested one and 14, so 13.9 and -5 both give 14 while 18
// stays 18. The second half renders two surfaces that differ only in their fallback colour.
TEST(SettingsForm, FieldSurfaceRadiusIsNeverUnderFourteenAndFallbackIsNotDrawn) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item {
            property real asked: 0
            FieldSurface { objectName: "probe"; width: 100; height: 54; requestedRadius: parent.asked }
            FieldSurface { objectName: "light"; y: 60; width: 100; height: 54; fallback: "#F3F3F3" }
            FieldSurface { objectName: "dark"; y: 120; width: 100; height: 54; fallback: "#141416" }
        })",
                            120, 180));
    auto* probe = view.child("probe");
    const struct {
        double asked, drawn;
    } cases[] = {{0, 14}, {8, 14}, {14, 14}, {13.9, 14}, {18, 18}, {30, 30}, {-5, 14}};
    // Writing the root property re-evaluates the probe's binding at once, so the radius can be
    // read without waiting.
    for (const auto& c : cases) {
        view.object->setProperty("asked", c.asked);
        EXPECT_DOUBLE_EQ(probe->property("radius").toDouble(), c.drawn) << c.asked;
    }
    // NaN fails each ordered comparison, so whether a plain maximum returns 14 or NaN depends on
    // the order of its operands. This pins the result to 14.
    EXPECT_DOUBLE_EQ(SettingsForm::surfaceRadius(std::numeric_limits<double>::quiet_NaN()), 14);
    // Adds no size; the two fallbacks draw the same pixels.
    EXPECT_EQ(view.child("light")->height(), 54);
    // The grabbed image is in device pixels while the scene uses logical units, so the rectangles
    // are multiplied by the pixel ratio. At a ratio of 2 the light surface starts at pixel row
    // 120, not 60.
    const QImage image = view.grab();
    const qreal scale = image.devicePixelRatio();
    const QRect light = QRect(0, 60 * scale, 100 * scale, 54 * scale);
    const QRect dark = QRect(0, 120 * scale, 100 * scale, 54 * scale);
    // One fallback is nearly white and the other nearly black, so identical pixels can only mean
    // that neither is painted.
    EXPECT_EQ(image.copy(light), image.copy(dark));
    // The point (50, 87) is the middle of the light surface: 60 down plus half of its height of
    // 54.
    EXPECT_EQ(image.pixelColor(50 * scale, 87 * scale), QColor(Qt::white));
}

// Follows one model through its two outputs: the list rows with their selected mark, and the menu
// rows that report a choice. Both are derived from the same options and selection.
TEST(SettingsOptionsModel, RowsMarkTheBoundValueAndMenuRowsReportTheirValue) {
    SettingsOptionsModel model;
    SettingsOptionList& list = *model.rows();
    // Attached while the list is still empty, so the signals sent by setOptions and setSelection
    // are checked against the item model contract too. In Fatal mode a breach aborts the run
    // instead of failing one expectation.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setOptions({settingsOption("off", "Off"), settingsOption("countdown", "During countdown"), settingsOption("on", "On")});
    model.setSelection(QStringLiteral("on"));
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.data(list.index(1), SettingsOptionList::TitleRole).toString(), QStringLiteral("During countdown"));
    auto selected = [&](int row) { return list.data(list.index(row), SettingsOptionList::SelectedRole).toBool(); };
    EXPECT_FALSE(selected(0));
    EXPECT_TRUE(selected(2));
    EXPECT_EQ(model.current(), QStringLiteral("On"));

    // The spies start after the initial selection, so they count only the move from "on" (row 2)
    // to "countdown" (row 1).
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy current(&model, &SettingsOptionsModel::currentChanged);
    model.setSelection(QStringLiteral("countdown"));
    ASSERT_EQ(changed.count(), 2);   // the row that lost the mark and the one that got it
    // The signals come in row order, not in the order of losing and gaining: row 1, which gains
    // the mark, is reported before row 2, which loses it.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[1][0].toModelIndex().row(), 2);
    EXPECT_EQ(current.count(), 1);
    // An unknown selection clears the mark from all three rows, and current() falls back to the
    // raw text, the same rule pickerTitle follows.
    model.setSelection(QStringLiteral("unknown"));
    EXPECT_FALSE(selected(0) || selected(1) || selected(2));
    EXPECT_EQ(model.current(), QStringLiteral("unknown"));

    // Reads menuRows through the QML list interface, as a menu in QML would, so the property's
    // count and element access are exercised and not just a C++ getter.
    QQmlListReference rows(&model, "menuRows");
    ASSERT_EQ(rows.count(), 3);
    auto* row = qobject_cast<AppMenuRow*>(rows.at(1));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->rowId(), QStringLiteral("countdown"));
    EXPECT_EQ(row->title(), QStringLiteral("During countdown"));
    QSignalSpy chosen(&model, &SettingsOptionsModel::chosen);
    // Choosing the menu row makes the model emit chosen() with that row's value, "countdown", not
    // its title or index.
    row->choose();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), QStringLiteral("countdown"));
    // The selection is the caller's: choosing writes nothing here.
    EXPECT_EQ(model.selection(), QStringLiteral("unknown"));
}

// At 600 the columns share the width left by an 18 gap: (600 - 18) / 2 = 291, which puts the right
// one at 291 + 18 = 309. One unit less stacks them at full width, 22 apart.
TEST(SettingsColumns, SideBySideFromSixHundredStackedBelow) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item {
            property real formWidth: 600
            SettingsColumns {
                objectName: "columns"
                width: parent.formWidth
                leftRows: [ SettingsTextFieldRow { label: "Title" }, SettingsTextFieldRow { label: "Subtitle" } ]
                rightRows: [ SettingsToggleRow { title: "Sound" } ]
            }
        })",
                            800, 600));
    auto* columns = view.child("columns");
    auto* left = view.child("leftColumn");
    auto* right = view.child("rightColumn");
    ASSERT_TRUE(columns && left && right);
    // Comes to 154. The 17 stands for the caption's height, which depends on the installed font,
    // so the check below allows 8 either way.
    const double leftHeight = 2 * (17 + 6 + 54);   // two caption-and-field rows, no spacing between
    // The column gets its height from its rows during layout, so it may still be too small right
    // after creation. The geometry below is only meaningful once both rows are counted.
    ASSERT_TRUE(waitUntil([&] { return left->height() > 100; }, 2000));
    EXPECT_EQ(left->x(), 0);
    EXPECT_EQ(left->width(), 291);
    EXPECT_EQ(right->x(), 309);
    EXPECT_EQ(right->width(), 291);
    EXPECT_EQ(left->y(), right->y());
    EXPECT_NEAR(left->height(), leftHeight, 8);
    EXPECT_EQ(columns->height(), std::max(left->height(), right->height()));

    view.object->setProperty("formWidth", 599);
    // A right column below the top shows that the stacked layout has taken effect. Reading the
    // widths before that could still find the side-by-side values.
    ASSERT_TRUE(waitUntil([&] { return right->y() > 0; }, 2000));
    EXPECT_EQ(left->width(), 599);
    EXPECT_EQ(right->width(), 599);
    EXPECT_EQ(right->x(), 0);
    EXPECT_EQ(right->y(), left->height() + 22);
    EXPECT_EQ(columns->height(), left->height() + 22 + right->height());
    // The rows fill the column.
    EXPECT_EQ(itemNamed(left, "textFieldBox")->width(), 599);
}

// The list opens inside its row and hangs over what follows. In Qt Quick z only orders siblings,
// so the row has to rise above the row below it and its column above the one beside it. Both drop
// back to 0 on closing, or a later list elsewhere could be covered.
TEST(SettingsPickerRow, AnOpenListRaisesItsRowAndColumnAndAChoiceIsAnEdit) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item {
            id: root
            property var edits: []
            SettingsColumns {
                width: 700
                leftRows: [
                    SettingsPickerRow {
                        objectName: "picker"
                        label: "Gallery button"
                        selection: "link"
                        options: [ { value: "none", title: "None" }, { value: "qr", title: "QR code" },
                                   { value: "link", title: "Link" } ]
                        onEdited: value => root.edits = root.edits.concat([value])
                    },
                    SettingsTextFieldRow { objectName: "below"; label: "Below" }
                ]
                rightRows: [ SettingsTextFieldRow { label: "Beside" } ]
            }
        })",
                            800, 600));
    auto* picker = view.child("picker");
    auto* left = view.child("leftColumn");
    auto* right = view.child("rightColumn");
    ASSERT_TRUE(picker && left && right);
    EXPECT_EQ(itemNamed(picker, "pickerTitle")->property("text").toString(), QStringLiteral("Link"));
    EXPECT_EQ(picker->z(), 0);
    EXPECT_EQ(left->z(), 0);

    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, settingsRowCentre(itemNamed(picker, "dropdownTrigger")));
    ASSERT_TRUE(waitUntil([&] { return picker->property("isOpen").toBool(); }, 2000));
    EXPECT_EQ(picker->z(), 1);
    EXPECT_EQ(left->z(), 1);
    EXPECT_EQ(right->z(), 0);
    auto* list = itemNamed(picker, "dropdownInlineList");
    ASSERT_TRUE(list && list->isVisible());
    // The image is not used. Rendering a frame first lets the newly opened list settle its rows
    // before their positions are read for the click.
    view.grab();
    // Choose "QR code": the second row of the list.
    QQuickItem* qr = nullptr;
    // Finds the row by its shown text, so the click does not depend on row heights or on the
    // list's offset.
    for (QQuickItem* item : itemsNamed(list, QStringLiteral("rowTitle")))
        if (item->property("text").toString() == QLatin1String("QR code")) qr = item;
    ASSERT_TRUE(qr);
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, settingsRowCentre(qr));
    ASSERT_TRUE(waitUntil([&] { return !recordedEdits(view).isEmpty(); }, 2000));
    EXPECT_EQ(recordedEdits(view), (QVariantList{QStringLiteral("qr")}));
    // Closing belongs to the same step as the edit, so it is checked without a further wait.
    EXPECT_FALSE(picker->property("isOpen").toBool());
    EXPECT_EQ(picker->z(), 0);
    EXPECT_EQ(left->z(), 0);
    // Nothing was kept: the title still shows the bound "link".
    EXPECT_EQ(itemNamed(picker, "pickerTitle")->property("text").toString(), QStringLiteral("Link"));
}

// Each row shows the bound value and reports the user's edit; the scene
// writes none of them back, so each row must still show the old value.
TEST(SettingsFormRows, ClicksAndKeystrokesAreEditsAndNothingIsKept) {
    InlineQmlView view;
    // note() stores each edit as "row=value", so a single list shows which row spoke, what it sent
    // and in which order. The locked row has a handler as well: an edit leaking from a disabled
    // switch would appear as an extra entry.
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Column {
            id: root
            property var edits: []
            function note(row, value) { root.edits = root.edits.concat([row + "=" + value]) }
            width: 500
            SettingsTextFieldRow { objectName: "field"; label: "Title"; text: "Gala"; onEdited: t => root.note("field", t) }
            SettingsToggleRow { objectName: "toggle"; title: "Sound"; isOn: true; onEdited: on => root.note("toggle", on) }
            SettingsToggleRow { objectName: "locked"; title: "Flash"; disabled: true; onEdited: on => root.note("locked", on) }
            SettingsSegmentedRow {
                objectName: "segments"; label: "Orientation"; selection: "portrait"
                options: [ { value: "portrait", title: "Portrait" }, { value: "landscape", title: "Landscape" } ]
                onEdited: v => root.note("segments", v)
            }
            SettingsRadioList {
                objectName: "radio"; value: "grid"
                options: [ { value: "grid", title: "Grid" }, { value: "strip", title: "Strip" } ]
                onEdited: v => root.note("radio", v)
            }
            SettingsSliderRow {
                objectName: "slider"; label: "Countdown"; value: 3; from: 0; to: 10; step: 1
                formatted: SettingsForm.formatted(value, "%lld sec")
                onEdited: v => root.note("slider", v)
            }
            SettingsOutlineButton { objectName: "button"; title: "Reset"; onClicked: root.note("button", "") }
        })",
                            500, 800));
    QWindow* window = view.window.get();
    // An ASSERT inside a lambda leaves only the lambda. A missing item is recorded as a failure
    // and its click is skipped, but the test body goes on.
    auto click = [&](QQuickItem* item) {
        ASSERT_TRUE(item);
        QTest::mouseClick(window, Qt::LeftButton, {}, settingsRowCentre(item));
    };
    auto* input = itemNamed(view.child("field"), "textFieldInput");
    click(input);
    // Key events go to the item with active focus, so typing before the field has it would lose
    // characters.
    ASSERT_TRUE(waitUntil([&] { return input->hasActiveFocus(); }, 2000));
    // The click puts the caret somewhere within "Gala". End moves it behind the last letter, so
    // the typed keys are appended.
    QTest::keyClick(window, Qt::Key_End);
    QTest::keyClick(window, 's');
    QTest::keyClick(window, 't');
    click(itemNamed(view.child("toggle"), "toggleSwitch"));
    click(itemNamed(view.child("toggle"), "toggleTitle"));   // the title does nothing
    click(itemNamed(view.child("locked"), "toggleSwitch"));   // disabled: nothing
    click(itemNamed(view.child("segments"), "segment1"));
    click(itemNamed(view.child("segments"), "segment0"));   // the chosen one writes again
    click(itemNamed(view.child("radio"), "radioRow1"));
    auto* slider = itemNamed(view.child("slider"), "settingsSlider");
    ASSERT_TRUE(slider);
    // With a range of 0 to 10, a press at 76 % of the width falls near 7.6, which the step of 1
    // rounds to 8. Keeping away from a half step leaves room for the handle's own width.
    QTest::mouseClick(window, Qt::LeftButton, {},
                      slider->mapToScene(QPointF(slider->width() * 0.76, 10)).toPoint());
    click(view.child("button"));

    // One entry per keystroke. The second is "Galast" and not "Galat", so the input keeps its
    // typed text between keys although the bound "Gala" never changes. The title click and the
    // locked switch leave no entry, and the button sends an empty value.
    const QStringList expected{"field=Galas", "field=Galast", "toggle=false", "segments=landscape",
                               "segments=portrait", "radio=strip", "slider=8", "button="};
    QStringList got;
    for (const QVariant& edit : recordedEdits(view)) got << edit.toString();
    EXPECT_EQ(got, expected);
    // The toggle reported false and the slider 8, yet both still show the bound true and 3,
    // because the scene stored neither.
    EXPECT_EQ(itemNamed(view.child("toggle"), "toggleSwitch")->property("isOn").toBool(), true);
    EXPECT_EQ(itemNamed(view.child("slider"), "sliderPillText")->property("text").toString(), QStringLiteral("3 sec"));
    // The disabled switch is dimmed; the enabled one is not.
    EXPECT_LT(itemNamed(view.child("locked"), "toggleSwitch")->opacity(), 1);
    EXPECT_EQ(itemNamed(view.child("toggle"), "toggleSwitch")->opacity(), 1);
}

// The shown title follows the bound size through fontSizeTitle's rule, and a choice from the menu
// is only reported. Since the scene keeps "17", the title must still read "17" after "12" is
// chosen.
TEST(SettingsFontSizeRow, ShowsAutoAndChoosingFromTheMenuIsAnEdit) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item {
            id: root
            property string size: "auto"
            property var edits: []
            SettingsFontSizeRow {
                objectName: "sizes"; width: 300; label: "Title size"; selection: root.size
                onEdited: v => root.edits = root.edits.concat([v])
            }
        })",
                            400, 600));
    auto* sizes = view.child("sizes");
    auto* title = itemNamed(sizes, "fontSizeTitle");
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Auto"));
    view.object->setProperty("size", QStringLiteral("Auto"));
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Auto"));
    view.object->setProperty("size", QStringLiteral("AUTO"));
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("AUTO"));
    view.object->setProperty("size", QStringLiteral("17"));   // not among the sizes: shown raw
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("17"));

    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, settingsRowCentre(itemNamed(sizes, "fontSizeField")));
    // A popup is not a visual item, so it is searched in the QObject tree below the row. Waiting
    // for opened, not just visible, lets the opening transition end before an entry is clicked.
    auto* menu = sizes->findChild<QObject*>(QStringLiteral("fontSizeMenu"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }, 2000));
    QQuickItem* twelve = nullptr;
    QQuickItem* autoItem = nullptr;
    // An open popup's entries are shown in the window's overlay and not below the row, so the
    // search starts at the window's content item. The class check keeps out other items that show
    // the same text, such as the field's own title.
    for (QQuickItem* item : itemsNamed(view.window->contentItem(), QString())) {
        if (!item->inherits("QQuickMenuItem")) continue;
        if (item->property("text").toString() == QLatin1String("12")) twelve = item;
        if (item->property("text").toString() == QLatin1String("Auto")) autoItem = item;
    }
    ASSERT_TRUE(twelve && autoItem);
    // The menu hangs under the field.
    EXPECT_GT(autoItem->mapToScene(QPointF(0, 0)).y(),
              itemNamed(sizes, "fontSizeField")->mapToScene(QPointF(0, 54)).y() - 1);
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, settingsRowCentre(twelve));
    ASSERT_TRUE(waitUntil([&] { return !recordedEdits(view).isEmpty(); }, 2000));
    EXPECT_EQ(recordedEdits(view), (QVariantList{QStringLiteral("12")}));
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("17"));
}

// Covers what the rows show with missing, empty or oversized content. An omitted placeholder or
// hint is not the same as an empty one in every row type, and the pairs in this scene keep those
// cases apart.
TEST(SettingsFormRows, PlaceholdersHintsAndSegmentWidths) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Column {
            width: 300
            SettingsTextFieldRow { objectName: "bare"; label: "A" }
            SettingsTextFieldRow { objectName: "optional"; label: "B"; placeholder: "Optional" }
            SettingsTextArea { objectName: "area"; label: "C" }
            SettingsSectionHeader { objectName: "titleOnly"; title: "Title" }
            SettingsSectionHeader { objectName: "emptyHint"; title: "Title"; hint: "" }
            SettingsCompactSegments {
                objectName: "compact"
                options: [ { value: "a", title: "A very long segment title that needs room" }, { value: "b", title: "B" } ]
            }
            SettingsSegmentedRow {
                objectName: "held"; label: "D"
                options: [ { value: "a", title: "A very long segment title that needs room" }, { value: "b", title: "B" } ]
            }
            SettingsCompactSegments { objectName: "none" }
        })",
                            300, 900));
    // isVisible() gives the effective visibility, so a part also counts as hidden when one of its
    // ancestors is.
    auto shown = [&](const char* row, const char* part) { return itemNamed(view.child(row), part)->isVisible(); };
    EXPECT_FALSE(shown("bare", "textFieldPlaceholder"));
    EXPECT_TRUE(shown("optional", "textFieldPlaceholder"));
    EXPECT_TRUE(shown("area", "textAreaPlaceholder"));   // even with no placeholder text
    EXPECT_EQ(itemNamed(view.child("area"), "textAreaBox")->height(), 110);
    EXPECT_EQ(itemNamed(view.child("optional"), "textFieldBox")->height(), 54);

    // Typing hides the placeholder once the caller writes the text back; clearing shows it again.
    auto* optional = view.child("optional");
    // Setting the property stands in for the caller's write-back. No key is pressed here: the
    // placeholder depends on the bound text alone.
    optional->setProperty("text", QStringLiteral("x"));
    EXPECT_FALSE(shown("optional", "textFieldPlaceholder"));
    optional->setProperty("text", QString());
    EXPECT_TRUE(shown("optional", "textFieldPlaceholder"));
    view.child("area")->setProperty("text", QStringLiteral("Terms"));
    EXPECT_FALSE(shown("area", "textAreaPlaceholder"));

    // A hint that was never given hides its line, while an empty one keeps the line and its
    // height. That is why the second header must be more than 4 taller than the first.
    EXPECT_FALSE(shown("titleOnly", "sectionHint"));
    EXPECT_TRUE(shown("emptyHint", "sectionHint"));
    EXPECT_GT(view.child("emptyHint")->height(), view.child("titleOnly")->height() + 4);

    // Compact: the long title keeps one line at its natural width, beyond the 300 offered.
    auto* compact = view.child("compact");
    auto* longSegment = itemNamed(compact, "segment0");
    EXPECT_GT(compact->width(), 300);
    EXPECT_EQ(longSegment->height(), 44);
    // 52 is the 44 of a segment plus the 4-point inset above and below.
    EXPECT_EQ(compact->height(), 52);
    // The captioned row holds the group to its width.
    EXPECT_LE(itemNamed(view.child("held"), "segmentGroup")->width(), 300);
    // No options: only the outline around its 4-point inset.
    EXPECT_EQ(view.child("none")->width(), 8);
    // The height does not come from the segments: without options the group keeps its 52 and only
    // the width shrinks to the two insets.
    EXPECT_EQ(view.child("none")->height(), 52);
}

TEST(SettingsFormRows, RowTextFollowsThePaletteFlag) {
    for (const bool light : {true, false}) {
        // Declared before the view so that the flag is set when the rows are created and cleared
        // only after they are destroyed. Each pass builds a new view, so nothing here relies on
        // existing rows following a later change of the flag.
        SettingsPaletteFlag flag(light);
        InlineQmlView view;
        ASSERT_TRUE(view.create(R"(
            import QtQuick
            import Vorquillane
            Column {
                width: 300
                SettingsTextFieldRow { objectName: "field"; label: "A"; text: "x"; placeholder: "P" }
                SettingsToggleRow { objectName: "toggle"; title: "T" }
            })",
                                300, 300));
        // The input's text and the toggle's title share this main colour. The placeholder has its
        // own, dimmer pair.
        const QColor text = light ? QColor(0x1D, 0x1D, 0x1F) : QColor(0xF5, 0xF5, 0xF6);
        EXPECT_EQ(itemNamed(view.child("field"), "textFieldInput")->property("color").value<QColor>(), text);
        EXPECT_EQ(itemNamed(view.child("field"), "textFieldPlaceholder")->property("color").value<QColor>(),
                  light ? QColor(0x6E, 0x6E, 0x73) : QColor(0x8F, 0x8F, 0x97));
        EXPECT_EQ(itemNamed(view.child("toggle"), "toggleTitle")->property("color").value<QColor>(), text);
    }
}

// Passes the same marked-up string to each text the rows accept. A Qt Quick Text left on its
// default format would detect the tags and render them as styling, so each one has to be set to
// plain text.
TEST(SettingsFormRows, TextsHandedToTheRowsArePlain) {
    const QString markup = QStringLiteral("<b>Bold</b> & <i>co</i>");
    InlineQmlView view;
    // Has to be set before create(): the scene's bindings look the name up while it loads.
    view.loader.engine().rootContext()->setContextProperty(QStringLiteral("markup"), markup);
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Column {
            width: 400
            SettingsErrorBanner { message: markup }
            SettingsSectionHeader { title: markup; hint: markup }
            SettingsTextFieldRow { label: markup; placeholder: markup }
            SettingsTextArea { label: markup; placeholder: markup }
            SettingsToggleRow { title: markup; description: markup }
            SettingsSegmentedRow { label: markup; options: [ { value: "a", title: markup } ] }
            SettingsRadioList { options: [ { value: "a", title: markup } ] }
            SettingsPickerRow { label: markup; selection: "a"; options: [ { value: "a", title: markup } ] }
            SettingsFontSizeRow { label: markup; selection: markup }
            SettingsSliderRow { label: markup; formatted: markup }
            SettingsOutlineButton { title: markup }
        })",
                            400, 1600));
    int found = 0;
    // A std::function because the lambda calls itself by name. It walks visual children whether or
    // not they are visible, which is how the closed picker's list is reached.
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        // Only an exact match counts, so a row that altered or escaped the string would lower the
        // total and fail the count below instead of passing unnoticed.
        if (item->inherits("QQuickText") && item->property("text").toString() == markup) {
            ++found;
            EXPECT_EQ(item->property("textFormat").toInt(), int(Qt::PlainText)) << item->objectName().toStdString();
        }
        for (QQuickItem* child : item->childItems()) visit(child);
    };
    visit(qobject_cast<QQuickItem*>(view.object.get()));
    // 19 in the rows, and the picker's option once more in its (closed) list.
    EXPECT_EQ(found, 20);
}
