#include "InlineQmlView.h"
#include "ItemTree.h"
#include "UI/SettingsColorFieldModel.h"
#include "WaitUntil.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

TEST(SettingsColorField, HexReadingTrimsBlanksDropsNumberSignsAndNeedsSixDigits) {
    const QString tenKilobytes(10 * 1024, u'a');
    const QString signsAround = QString(5000, u'#') + QStringLiteral("e5484d") + QString(5000, u'#');
    const struct {
        QString text;
        std::optional<QString> reading;
    } cases[] = {
        {QStringLiteral("e5484d"), QStringLiteral("#E5484D")},
        {QStringLiteral("#e5484d"), QStringLiteral("#E5484D")},
        {QStringLiteral(" \t#E5484D \t"), QStringLiteral("#E5484D")},
        {QStringLiteral("#E5#484D"), QStringLiteral("#E5484D")},
        {QStringLiteral("E5484D#"), QStringLiteral("#E5484D")},
        {QStringLiteral("0090ff"), QStringLiteral("#0090FF")},
        {signsAround, QStringLiteral("#E5484D")},   // every "#" goes, however many
        {QStringLiteral("e5484d\n"), std::nullopt},  // line breaks are not trimmed
        {QStringLiteral("\r\ne5484d"), std::nullopt},
        {QStringLiteral("\u00A0e5484d"), std::nullopt},   // a no-break space is not a space here
        {QStringLiteral("\uFF03E5484D"), std::nullopt},   // full-width number sign
        {QStringLiteral("\uFF25\uFF15\uFF14\uFF18\uFF14\uFF24"), std::nullopt},   // full-width digits
        {QStringLiteral("e5 484d"), std::nullopt},
        {QStringLiteral("#FFF"), std::nullopt},   // no three-digit shorthand
        {QStringLiteral("#E5484D1"), std::nullopt},
        {QStringLiteral("E548"), std::nullopt},
        {QStringLiteral("#GG0000"), std::nullopt},
        {QStringLiteral("0x1234"), std::nullopt},
        {QStringLiteral("e5484d\u0301"), std::nullopt},   // a combining mark on the last digit
        {QStringLiteral("######"), std::nullopt},
        {QString(), std::nullopt},
        {tenKilobytes, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsColorFieldModel::reading(c.text), c.reading) << c.text.left(40).toStdString();
}

namespace {

// A row's model as its caller drives it: every edit is recorded and written
// back to `hex`, as a settings tab's binding does.
struct BoundColorModel {
    SettingsColorFieldModel model;
    QStringList writes;

    explicit BoundColorModel(const QString& hex) {
        model.setHex(hex);
        QObject::connect(&model, &SettingsColorFieldModel::edited, [this](const QString& value) {
            writes << value;
            model.setHex(value);
        });
    }
};

}  // namespace

TEST(SettingsColorField, ComingOnScreenCopiesTheValueAndRewritesOnlyWhatDiffersBeyondCase) {
    const struct {
        const char* bound;
        const char* text;    // the field after appearing
        const char* hex;     // the bound value after appearing
        int selectedIndex;   // the palette's mark
        QColor swatch;
    } cases[] = {
        {"e5484d", "E5484D", "#E5484D", 5, QColor(0xE5, 0x48, 0x4D)},   // rewritten to its reading at once
        {" #0090ff ", " #0090FF ", "#0090FF", 10, QColor(0x00, 0x90, 0xFF)},
        {"#e5484d", "#E5484D", "#e5484d", 5, QColor(0xE5, 0x48, 0x4D)},   // case alone: left as it is
        {"#E5484D", "#E5484D", "#E5484D", 5, QColor(0xE5, 0x48, 0x4D)},
        {"#123456", "#123456", "#123456", -1, QColor(0x12, 0x34, 0x56)},
        {"", "", "", -1, QColor(Qt::white)},                    // placeholder shows, white swatch
        {"#fff", "#FFF", "#fff", -1, QColor(Qt::white)},        // no reading: kept, shown in upper case
    };
    for (const auto& c : cases) {
        BoundColorModel bound(QString::fromUtf8(c.bound));
        EXPECT_TRUE(bound.model.text().isEmpty());   // nothing before the row is shown
        bound.model.appear();
        EXPECT_EQ(bound.model.text(), QString::fromUtf8(c.text)) << c.bound;
        EXPECT_EQ(bound.model.hex(), QString::fromUtf8(c.hex)) << c.bound;
        EXPECT_EQ(bound.writes.size(), QString::fromUtf8(c.hex) == QString::fromUtf8(c.bound) ? 0 : 1) << c.bound;
        EXPECT_EQ(bound.model.selectedIndex(), c.selectedIndex) << c.bound;
        EXPECT_EQ(bound.model.color(), c.swatch) << c.bound;
    }
}

TEST(SettingsColorField, TypingWritesOnlyANewReadingAndKeepsTheTextAsTyped) {
    BoundColorModel bound(QStringLiteral("#FFFFFF"));
    bound.model.appear();
    ASSERT_EQ(bound.model.text(), QStringLiteral("#FFFFFF"));

    // Keystroke by keystroke: nothing until the sixth digit.
    for (const char* typed : {"", "e", "e5", "e54", "e548", "e5484"}) bound.model.setText(QString::fromUtf8(typed));
    EXPECT_TRUE(bound.writes.isEmpty());
    EXPECT_EQ(bound.model.hex(), QStringLiteral("#FFFFFF"));
    bound.model.setText(QStringLiteral("e5484d"));
    EXPECT_EQ(bound.writes, QStringList{QStringLiteral("#E5484D")});
    EXPECT_EQ(bound.model.text(), QStringLiteral("e5484d"));   // the field keeps what was typed
    EXPECT_EQ(bound.model.selectedIndex(), 5);
    // A seventh digit: no reading, the value stays.
    bound.model.setText(QStringLiteral("e5484d1"));
    EXPECT_EQ(bound.writes.size(), 1);
    EXPECT_EQ(bound.model.hex(), QStringLiteral("#E5484D"));

    // The bad entries of every kind write nothing.
    const QString bad[] = {QStringLiteral("e5484d\n"), QStringLiteral("\uFF03E5484D"), QString(10 * 1024, u'0'),
                           QStringLiteral("#FFF"), QString()};
    for (const QString& text : bad) bound.model.setText(text);
    EXPECT_EQ(bound.writes.size(), 1);
    EXPECT_EQ(bound.model.hex(), QStringLiteral("#E5484D"));
    EXPECT_TRUE(bound.model.text().isEmpty());   // cleared: the placeholder shows, the value stays

    // A "#" in the middle reads; the same value in another case writes nothing.
    bound.model.setText(QStringLiteral("#00#90ff"));
    EXPECT_EQ(bound.writes.last(), QStringLiteral("#0090FF"));
    bound.model.setText(QStringLiteral("0090FF"));
    EXPECT_EQ(bound.writes.size(), 2);

    BoundColorModel lower(QStringLiteral("#ffffff"));
    lower.model.appear();
    lower.model.setText(QStringLiteral("FFFFFF"));
    EXPECT_TRUE(lower.writes.isEmpty());
    EXPECT_EQ(lower.model.hex(), QStringLiteral("#ffffff"));
}

TEST(SettingsColorField, AChangedValueReplacesTheTextUnlessTheTextAlreadyReadsIt) {
    BoundColorModel bound(QStringLiteral("#FFFFFF"));
    bound.model.appear();
    bound.model.setText(QStringLiteral(" e5484d "));
    ASSERT_EQ(bound.model.hex(), QStringLiteral("#E5484D"));
    EXPECT_EQ(bound.model.text(), QStringLiteral(" e5484d "));   // the write-back left it as typed

    // The screen sets another colour: the field follows.
    bound.model.setHex(QStringLiteral("#0090ff"));
    EXPECT_EQ(bound.model.text(), QStringLiteral("#0090FF"));
    EXPECT_EQ(bound.writes.size(), 1);   // and no write for a difference of case

    // The screen sets a value whose reading differs: the field shows it and the row writes the reading.
    bound.model.setHex(QStringLiteral("3e63dd"));
    EXPECT_EQ(bound.model.text(), QStringLiteral("3E63DD"));
    EXPECT_EQ(bound.writes.last(), QStringLiteral("#3E63DD"));
    EXPECT_EQ(bound.model.hex(), QStringLiteral("#3E63DD"));

    // A value without a reading is shown in upper case and left alone.
    bound.model.setHex(QStringLiteral("#abc"));
    EXPECT_EQ(bound.model.text(), QStringLiteral("#ABC"));
    EXPECT_EQ(bound.model.hex(), QStringLiteral("#abc"));
    EXPECT_EQ(bound.writes.size(), 2);

    // Before the row has come on screen a new value does not touch the text.
    SettingsColorFieldModel unseen;
    unseen.setHex(QStringLiteral("#E5484D"));
    EXPECT_TRUE(unseen.text().isEmpty());
}

TEST(SettingsColorField, ReturnPutsTheValueInForceBackInItsNormalForm) {
    BoundColorModel bound(QStringLiteral("#30a46c"));
    bound.model.appear();
    const struct {
        const char* typed;
        const char* afterReturn;
    } cases[] = {
        {"", "#30A46C"},          // cleared
        {"#30A4", "#30A46C"},     // partial
        {"#GG0000", "#30A46C"},   // wrong
        {"30a46c", "#30A46C"},    // the same colour, typed in another form
    };
    for (const auto& c : cases) {
        bound.model.setText(QString::fromUtf8(c.typed));
        bound.model.returnPressed();
        EXPECT_EQ(bound.model.text(), QString::fromUtf8(c.afterReturn)) << c.typed;
    }
    EXPECT_TRUE(bound.writes.isEmpty());
    EXPECT_EQ(bound.model.hex(), QStringLiteral("#30a46c"));

    // A valid new entry: written as typed, Return then shows it normalised.
    bound.model.setText(QStringLiteral("d6409f"));
    bound.model.returnPressed();
    EXPECT_EQ(bound.model.text(), QStringLiteral("#D6409F"));
    EXPECT_EQ(bound.writes, QStringList{QStringLiteral("#D6409F")});
}

TEST(SettingsColorField, PaletteAndWellWriteUpperCaseHexAndTheCaptionNamesTheSwatch) {
    const QStringList expected{"#000000", "#FFFFFF", "#333333", "#8A8A8A", "#D9D9D9", "#E5484D", "#F76B15",
                               "#FFC53D", "#30A46C", "#12A594", "#0090FF", "#3E63DD", "#8E4EC6", "#D6409F"};
    EXPECT_EQ(SettingsColorFieldModel::palette(), expected);

    BoundColorModel bound(QStringLiteral("#0090FF"));
    bound.model.appear();
    bound.model.choosePaletteColor(10);   // the colour already in force is written again
    bound.model.choosePaletteColor(5);
    bound.model.choosePaletteColor(14);   // out of range: nothing
    bound.model.choosePaletteColor(-1);
    bound.model.chooseWellColor(QColor(0x12, 0xa5, 0x94, 0x40));   // opacity is never written
    bound.model.chooseWellColor(QColor(0x01, 0x02, 0x03));
    bound.model.chooseWellColor(QColor());
    EXPECT_EQ(bound.writes, (QStringList{"#0090FF", "#E5484D", "#12A594", "#010203"}));
    EXPECT_EQ(bound.model.text(), QStringLiteral("#010203"));
    EXPECT_EQ(bound.model.selectedIndex(), -1);

    SettingsColorFieldModel model;
    model.setLabel(QStringLiteral("Icon color"));
    EXPECT_EQ(model.accessibleName(), QStringLiteral("Icon color, choose a colour"));
    model.setLabel(QStringLiteral("<b>%1</b>"));   // shown as it is
    EXPECT_EQ(model.accessibleName(), QStringLiteral("<b>%1</b>, choose a colour"));
}

namespace {

const char* colorFieldScene = R"(
    import QtQuick
    import Vorquillane
    Item {
        id: root
        property string value: "#0090ff"
        property int writes: 0
        SettingsColorField {
            objectName: "field"
            x: 20
            y: 20
            width: 420
            label: "Icon color"
            hex: root.value
            onEdited: v => { root.value = v; root.writes++ }
        }
        Rectangle { objectName: "elsewhere"; x: 600; y: 500; width: 100; height: 60 }
    })";

// Types `text` key by key into the window's focused item.
void typeInto(QWindow* window, const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(window, *c);
}

// The name an item's Accessible attached object holds.
QString colorFieldAccessibleName(QQuickItem* item) {
    for (QObject* child : item->children())
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child->property("name").toString();
    return {};
}

QPoint colorFieldCentre(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

}  // namespace

TEST(SettingsColorField, RowGeometryAndTypingInTheHexField) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(colorFieldScene, 800, 600));
    QQuickItem* field = view.child("field");
    QQuickItem* caption = view.child("colorFieldCaption");
    QQuickItem* swatch = view.child("colorSwatch");
    QQuickItem* hexField = view.child("colorHexField");
    ASSERT_TRUE(field && caption && swatch && hexField);

    // Caption, 6, then the 54-high row: the swatch, 10, the field to the end.
    EXPECT_EQ(swatch->size(), QSizeF(54, 54));
    EXPECT_EQ(swatch->mapToItem(field, QPointF()).y(), caption->height() + 6);
    const QPointF fieldAt = hexField->mapToItem(field, QPointF());
    EXPECT_EQ(fieldAt.x(), 64);
    EXPECT_EQ(fieldAt.y(), swatch->mapToItem(field, QPointF()).y());
    EXPECT_EQ(hexField->height(), 54);
    EXPECT_EQ(fieldAt.x() + hexField->width(), 420);
    EXPECT_EQ(colorFieldAccessibleName(swatch), QStringLiteral("Icon color, choose a colour"));

    // The lower-case value is shown in upper case and left as it is.
    EXPECT_EQ(hexField->property("text").toString(), QStringLiteral("#0090FF"));
    EXPECT_EQ(view.object->property("value").toString(), QStringLiteral("#0090ff"));
    EXPECT_EQ(view.object->property("writes").toInt(), 0);

    // Typing: the sixth digit writes, the field keeps the typed text; Return normalises.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, colorFieldCentre(hexField));
    ASSERT_TRUE(waitUntil([&] { return hexField->hasActiveFocus(); }, 3000));
    QTest::keySequence(view.window.get(), QKeySequence::SelectAll);
    QTest::keyClick(view.window.get(), Qt::Key_Backspace);
    EXPECT_EQ(view.object->property("value").toString(), QStringLiteral("#0090ff"));
    typeInto(view.window.get(), "e5484");
    EXPECT_EQ(view.object->property("writes").toInt(), 0);
    typeInto(view.window.get(), "d");
    EXPECT_EQ(view.object->property("value").toString(), QStringLiteral("#E5484D"));
    EXPECT_EQ(hexField->property("text").toString(), QStringLiteral("e5484d"));
    QTest::keyClick(view.window.get(), Qt::Key_Return);
    EXPECT_EQ(hexField->property("text").toString(), QStringLiteral("#E5484D"));

    // A partial entry changes nothing until Return puts the value back.
    QTest::keyClick(view.window.get(), Qt::Key_Backspace);
    QTest::keyClick(view.window.get(), Qt::Key_Backspace);
    EXPECT_EQ(hexField->property("text").toString(), QStringLiteral("#E548"));
    EXPECT_EQ(view.object->property("writes").toInt(), 1);
    QTest::keyClick(view.window.get(), Qt::Key_Return);
    EXPECT_EQ(hexField->property("text").toString(), QStringLiteral("#E5484D"));

    // The screen changes the value: the field follows.
    view.object->setProperty("value", QStringLiteral("#8E4EC6"));
    EXPECT_EQ(hexField->property("text").toString(), QStringLiteral("#8E4EC6"));
    EXPECT_EQ(view.object->property("writes").toInt(), 1);
}

TEST(SettingsColorField, PaletteOpensUnderTheSwatchInSevenColumnsAndStaysOpenOnAPick) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(colorFieldScene, 800, 600));
    QQuickItem* field = view.child("field");
    QQuickItem* swatch = view.child("colorSwatch");
    QObject* popup = view.child<QObject>("colorPalettePopup");
    ASSERT_TRUE(field && swatch && popup);
    EXPECT_FALSE(popup->property("visible").toBool());

    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, colorFieldCentre(swatch));
    ASSERT_TRUE(waitUntil([&] { return popup->property("opened").toBool(); }, 3000));
    EXPECT_TRUE(field->property("isOpen").toBool());

    auto* content = popup->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(content);
    // 330 wide inside 18 of padding, under the swatch.
    EXPECT_EQ(content->width(), 330);
    const QPointF contentAt = content->mapToItem(swatch, QPointF());
    EXPECT_EQ(contentAt.x(), 18);
    EXPECT_GT(contentAt.y(), 54 + 18);

    // Seven columns of 34, 10 apart, centred; rows 10 apart.
    QQuickItem* grid = itemNamed(content, "colorPaletteGrid");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->width(), 7 * 34 + 6 * 10);
    EXPECT_EQ(grid->x(), (330 - grid->width()) / 2);
    QList<QQuickItem*> cells;
    for (int i = 0; i < 14; ++i) cells << itemNamed(content, ("paletteCell_" + std::to_string(i)).c_str());
    ASSERT_EQ(cells.count(nullptr), 0);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(cells[i]->size(), QSizeF(34, 34)) << i;
        EXPECT_EQ(cells[i]->position(), QPointF((i % 7) * 44, (i / 7) * 44)) << i;
    }
    // The ring marks "#0090FF" (the value holds it in lower case): 42 across, 4 beyond the cell.
    auto ringOf = [&](int i) { return itemNamed(cells[i], "paletteRing"); };
    EXPECT_TRUE(ringOf(10)->isVisible());
    EXPECT_EQ(ringOf(10)->size(), QSizeF(42, 42));
    EXPECT_EQ(ringOf(10)->position(), QPointF(-4, -4));
    int marked = 0;
    for (int i = 0; i < 14; ++i) marked += ringOf(i)->isVisible();
    EXPECT_EQ(marked, 1);

    // A pick writes the colour, moves the ring and keeps the palette open.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, colorFieldCentre(cells[5]));
    EXPECT_EQ(view.object->property("value").toString(), QStringLiteral("#E5484D"));
    EXPECT_EQ(view.child("colorHexField")->property("text").toString(), QStringLiteral("#E5484D"));
    EXPECT_TRUE(ringOf(5)->isVisible());
    EXPECT_FALSE(ringOf(10)->isVisible());
    runEventLoopFor(50);
    EXPECT_TRUE(popup->property("visible").toBool());

    // The well's pick arrives as upper-case hex, the palette still open.
    QQuickItem* well = itemNamed(content, "colorFieldWell");
    ASSERT_TRUE(well);
    QMetaObject::invokeMethod(well, "picked", Q_ARG(QColor, QColor(0x12, 0xa5, 0x94)));
    EXPECT_EQ(view.object->property("value").toString(), QStringLiteral("#12A594"));
    EXPECT_TRUE(ringOf(9)->isVisible());
    EXPECT_TRUE(popup->property("visible").toBool());

    // The swatch closes it again; a press elsewhere and Escape close it too.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, colorFieldCentre(swatch));
    ASSERT_TRUE(waitUntil([&] { return !popup->property("visible").toBool(); }, 3000));
    EXPECT_FALSE(field->property("isOpen").toBool());

    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, colorFieldCentre(swatch));
    ASSERT_TRUE(waitUntil([&] { return popup->property("opened").toBool(); }, 3000));
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, colorFieldCentre(view.child("elsewhere")));
    ASSERT_TRUE(waitUntil([&] { return !popup->property("visible").toBool(); }, 3000));
    EXPECT_FALSE(field->property("isOpen").toBool());

    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, colorFieldCentre(swatch));
    ASSERT_TRUE(waitUntil([&] { return popup->property("opened").toBool(); }, 3000));
    QTest::keyClick(view.window.get(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !popup->property("visible").toBool(); }, 3000));
    EXPECT_FALSE(field->property("isOpen").toBool());
    EXPECT_EQ(view.object->property("writes").toInt(), 2);

    // Hiding the row (another tab shown) takes its palette away; shown
    // again, the field starts from the value in force.
    QQuickItem* hexField = view.child("colorHexField");
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, colorFieldCentre(hexField));
    ASSERT_TRUE(waitUntil([&] { return hexField->hasActiveFocus(); }, 3000));
    QTest::keySequence(view.window.get(), QKeySequence::SelectAll);
    typeInto(view.window.get(), "12");
    EXPECT_EQ(hexField->property("text").toString(), QStringLiteral("12"));
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, colorFieldCentre(swatch));
    ASSERT_TRUE(waitUntil([&] { return popup->property("opened").toBool(); }, 3000));
    field->setVisible(false);
    ASSERT_TRUE(waitUntil([&] { return !popup->property("visible").toBool(); }, 3000));
    EXPECT_FALSE(field->property("isOpen").toBool());
    field->setVisible(true);
    EXPECT_FALSE(popup->property("visible").toBool());
    EXPECT_EQ(hexField->property("text").toString(), QStringLiteral("#12A594"));
}
