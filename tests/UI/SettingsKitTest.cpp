/*
 * Checks the save state behind the settings tabs, the row of status text and button that shows it,
 * and the settings panel with its nav rows, toggles and preview button. Rules that need no window
 * are tested by direct calls; layout and clicks are tested by loading inline QML through
 * InlineQmlView and looking items up by objectName. In those scenes the state sits on the root
 * item: a control asks for a change through a signal, the handler writes the root property, and a
 * binding brings the new value back. The save tests use a center of their own, except the one on
 * tab switching, which goes through SettingsSaveCenter::shared() and leaves its last registered
 * tab there.
 */
#include "InlineQmlView.h"
#include "ItemTree.h"
#include "UI/DeviceIdiom.h"
#include "UI/EventUI.h"
#include "UI/MacSettingsPanelModel.h"
#include "UI/SettingsSaveCenter.h"
#include "UI/WebToggleModel.h"
#include "WaitUntil.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(SettingsSaveCenter, StatusTextFirstMatchWins) {
    // The escape is the single ellipsis character, so a text ending in three dots would not
    // compare equal.
    const QString idle = QStringLiteral("Changes save automatically"), saving = QStringLiteral("Saving\u2026"),
                  saved = QStringLiteral("Saved");
    // Each row gives one pair of flags and the text expected from both functions. They agree on
    // three rows and differ only when both flags are set.
    const struct {
        bool saving, saved;
        QString text, savedFirstText;
    } cases[] = {
        {false, false, idle, idle},
        {true, false, saving, saving},
        {false, true, saved, saved},
        // A tab's saved interval: the editor's row says "Saved", the kit's row "Saving…".
        {true, true, saving, saved},
    };
    for (const auto& c : cases) {
        // The streamed flags identify the failing row: the second one prints "truefalse".
        EXPECT_EQ(SettingsSaveCenter::statusText(c.saving, c.saved), c.text) << c.saving << c.saved;
        EXPECT_EQ(SettingsSaveCenter::savedFirstStatusText(c.saving, c.saved), c.savedFirstText) << c.saving << c.saved;
    }
}

// Registering has to emit both signals even with unchanged flags, and a later registration
// replaces the earlier action instead of adding to it.
TEST(SettingsSaveCenter, RegisteringNotifiesEvenWhenNothingChangesAndHoldsTheLastTab) {
    SettingsSaveCenter center(nullptr);
    EXPECT_FALSE(center.canSave());   // nothing registered yet
    // With no action registered this must simply return; the line has no expectation because a
    // crash would be the failure.
    center.save();                    // and nothing happens

    QSignalSpy saving(&center, &SettingsSaveCenter::savingChanged);
    QSignalSpy saved(&center, &SettingsSaveCenter::savedChanged);
    // Two spies can count their own signals but not show how these interleave, so both signals
    // also append to one list.
    QStringList order;
    QObject::connect(&center, &SettingsSaveCenter::savingChanged, [&] { order << QStringLiteral("saving"); });
    QObject::connect(&center, &SettingsSaveCenter::savedChanged, [&] { order << QStringLiteral("saved"); });
    int savesOfA = 0, savesOfB = 0;
    center.registerTab(false, false, [&] { ++savesOfA; });
    // Repeats the first call exactly. A setter that emits only on change would stay silent here,
    // and the counts below would fall short of 2.
    center.registerTab(false, false, [&] { ++savesOfA; });
    EXPECT_EQ(saving.count(), 2);
    EXPECT_EQ(saved.count(), 2);
    const QString s = QStringLiteral("saving"), d = QStringLiteral("saved");
    // Within each registration saving is announced before saved. The extra parentheses keep the
    // commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(order, (QStringList{s, d, s, d}));
    EXPECT_TRUE(center.canSave());

    center.setSaving(true);
    EXPECT_FALSE(center.canSave());   // an action is there, but it is saving
    EXPECT_EQ(center.statusText(), QStringLiteral("Saving\u2026"));
    center.setSaving(false);
    center.setSaved(true);
    EXPECT_EQ(center.statusText(), QStringLiteral("Saved"));

    // This replaces the flags as well as the action: saved was still true from above, so passing
    // false is what brings the automatic-save text back at the end.
    center.registerTab(false, false, [&] { ++savesOfB; });
    center.save();
    EXPECT_EQ(savesOfA, 0);
    EXPECT_EQ(savesOfB, 1);
    EXPECT_EQ(center.statusText(), QStringLiteral("Changes save automatically"));
}

TEST(SettingsSaveCenter, TabsRegisterWhenShownAndTheButtonSavesTheLastOne) {
    InlineQmlView view;
    // The flags and counters are root properties so that the test can change and read them from
    // C++. Tab B starts hidden but with saved true, which makes an unwanted registration visible
    // in the store.
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item {
            id: root
            property int savesOfA: 0
            property int savesOfB: 0
            property bool savingA: false
            property bool savedA: false
            MacSaveControls { objectName: "controls"; x: 10; y: 10 }
            Item {
                objectName: "tabA"
                PhoneSaveBar.saving: root.savingA
                PhoneSaveBar.saved: root.savedA
                PhoneSaveBar.onSave: root.savesOfA++
            }
            Item {
                objectName: "tabB"
                visible: false
                PhoneSaveBar.saving: false
                PhoneSaveBar.saved: true
                PhoneSaveBar.onSave: root.savesOfB++
            }
        })",
                            600, 200));
    SettingsSaveCenter& center = SettingsSaveCenter::shared();
    QObject* root = view.object.get();
    // Polls for up to 3000 ms, since the shown tab's registration need not have happened by the
    // time create() returns.
    ASSERT_TRUE(waitUntil([&] { return center.hasAction(); }, 3000));
    // Tab A has saved false and hidden tab B has it true, so false here means the hidden tab did
    // not write to the store.
    EXPECT_FALSE(center.saved());
    auto* button = view.child("saveButton");
    ASSERT_TRUE(button);
    // The controls show the shared store.
    EXPECT_EQ(view.child<QObject>("controls")->property("saveCenter").value<QObject*>(), &center);
    EXPECT_TRUE(button->isEnabled());

    // No wait follows: the binding on tab A must pass the change to the store within the
    // setProperty call.
    root->setProperty("savingA", true);
    EXPECT_TRUE(center.saving());
    EXPECT_FALSE(button->isEnabled());
    root->setProperty("savingA", false);
    root->setProperty("savedA", true);
    EXPECT_TRUE(center.saved());

    // The click needs window coordinates, so the button's centre is mapped from its own space to
    // the scene, which covers the offset of the controls too.
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, centre.toPoint());
    EXPECT_EQ(root->property("savesOfA").toInt(), 1);

    // Tab A leaves, tab B comes: B's state and action; A's later changes no longer matter... until shown again.
    view.child("tabA")->setVisible(false);
    // Both tabs have saved true by now, so the click below is what tells them apart: only B's
    // counter may rise.
    view.child("tabB")->setVisible(true);
    EXPECT_TRUE(center.saved());
    // "Saved" is shorter: the button moved.
    const QPointF moved = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, moved.toPoint());
    EXPECT_EQ(root->property("savesOfB").toInt(), 1);
    EXPECT_EQ(root->property("savesOfA").toInt(), 1);
    // Nothing clears the store when B leaves.
    view.child("tabB")->setVisible(false);
    center.save();
    // The direct save() ran B's action once more, taking its counter from 1 to 2 although B is
    // hidden.
    EXPECT_EQ(root->property("savesOfB").toInt(), 2);
}

TEST(MacSaveControls, OrderSpacingAndStates) {
    // Declared before the view so that it is destroyed after it; the QML items hold a pointer to
    // this center.
    SettingsSaveCenter center(nullptr);
    InlineQmlView view;
    // Must come before create(), because the scene's bindings look up testCenter while it loads.
    view.loader.engine().rootContext()->setContextProperty(QStringLiteral("testCenter"), &center);
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item {
            MacSaveControls { objectName: "after"; saveCenter: testCenter }
            MacSaveControls { objectName: "first"; y: 80; buttonFirst: true; saveCenter: testCenter }
        })",
                            600, 200));
    auto* after = view.child("after");
    auto* first = view.child("first");
    ASSERT_TRUE(after && first);
    // childItems() includes hidden items, so these are dropped to leave just what the user sees,
    // in child order.
    auto visibleChildren = [](QQuickItem* row) {
        QList<QQuickItem*> shown;
        for (QQuickItem* child : row->childItems())
            if (child->isVisible()) shown << child;
        return shown;
    };
    const auto a = visibleChildren(after);
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0]->objectName(), QStringLiteral("saveStatusLeading"));
    EXPECT_EQ(a[1]->objectName(), QStringLiteral("saveButton"));
    // The gap is the right item's x minus the left item's right edge: a status ending at 100 needs
    // the button at 114. A swapped order on screen would give a negative number.
    EXPECT_EQ(a[1]->x() - (a[0]->x() + a[0]->width()), 14);
    const auto f = visibleChildren(first);
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0]->objectName(), QStringLiteral("saveButton"));
    // The same gap mirrored: the button now comes first and the status follows it.
    EXPECT_EQ(f[1]->x() - (f[0]->x() + f[0]->width()), 14);
    EXPECT_EQ(f[0]->height(), 46);

    // Before any tab: the automatic-save text and a disabled button.
    EXPECT_EQ(a[0]->property("text").toString(), QStringLiteral("Changes save automatically"));
    EXPECT_FALSE(a[1]->isEnabled());
    // With both flags set the row shows the saving text, and the button stays disabled despite the
    // new action because a save is running.
    center.registerTab(true, true, [] {});
    EXPECT_EQ(a[0]->property("text").toString(), QStringLiteral("Saving\u2026"));
    EXPECT_FALSE(a[1]->isEnabled());
    center.setSaving(false);
    // Clearing saving alone uncovers the saved flag that was set all along. This reads the second
    // row and the next check the first, so both must follow the one center.
    EXPECT_EQ(f[1]->property("text").toString(), QStringLiteral("Saved"));
    EXPECT_TRUE(a[1]->isEnabled());
}

// The first argument is the on state and the second whether the row is selected. A switch that is
// on swaps its two colours with selection, so it stands out on either background.
TEST(MacSettingsPanel, SwitchAndToggleColours) {
    const QColor ink = EventUI::ink(), white(Qt::white), grey(0xCF, 0xCF, 0xCF);
    EXPECT_EQ(MacSettingsPanelModel::miniSwitchTrack(true, true), white);
    EXPECT_EQ(MacSettingsPanelModel::miniSwitchKnob(true, true), ink);
    EXPECT_EQ(MacSettingsPanelModel::miniSwitchTrack(true, false), ink);
    EXPECT_EQ(MacSettingsPanelModel::miniSwitchKnob(true, false), white);
    // When off, the selection must make no difference: grey track and white knob both times.
    for (bool selected : {false, true}) {
        EXPECT_EQ(MacSettingsPanelModel::miniSwitchTrack(false, selected), grey);
        EXPECT_EQ(MacSettingsPanelModel::miniSwitchKnob(false, selected), white);
    }
    // For this toggle too the second argument counts only while the first is true; both off cases
    // give the same grey.
    EXPECT_EQ(WebToggleModel::track(true, true), QColor(0x1D, 0x1D, 0x1F));
    EXPECT_EQ(WebToggleModel::track(true, false), white);
    EXPECT_EQ(WebToggleModel::track(false, true), QColor(0xC7, 0xC7, 0xCC));
    EXPECT_EQ(WebToggleModel::track(false, false), QColor(0xC7, 0xC7, 0xCC));
    // Either condition alone is not enough; the button needs both.
    EXPECT_FALSE(MacSettingsPanelModel::showsPreviewButton(true, false));
    EXPECT_FALSE(MacSettingsPanelModel::showsPreviewButton(false, true));
    EXPECT_TRUE(MacSettingsPanelModel::showsPreviewButton(true, true));
}

namespace {

// The panel is never handed openSettingsPreview; it has to find it on an item above. That property
// is undefined until withPreview turns true. Two items share the id "photo" on purpose, and the
// last title is too long for its row.
const char* panelScene = R"(
    import QtQuick
    import Vorquillane
    Item {
        id: root
        property string selected: "photo"
        property bool gifOn: true
        property bool enabledOn: false
        property int previews: 0
        property var openSettingsPreview: withPreview ? function() { root.previews++ } : undefined
        property bool withPreview: false
        MacSettingsPanel {
            objectName: "panel"
            width: 1000
            navTitle: "Modes"
            navDescription: ""
            selected: root.selected
            onSelect: itemId => root.selected = itemId
            title: "Photo"
            description: "How photos are taken"
            showPreview: true
            hasHeaderToggle: true
            headerToggleOn: root.enabledOn
            onHeaderToggled: on => root.enabledOn = on
            items: [
                MacNavItem { itemId: "photo"; title: "Photo" },
                MacNavItem { itemId: "gif"; title: "GIF"; hasToggle: true; isOn: root.gifOn; onToggled: on => root.gifOn = on },
                MacNavItem { itemId: "photo"; title: "Photo again" },
                MacNavItem { itemId: "long"; title: "A very long section title that cannot possibly fit"; hasToggle: true }
            ]
            Rectangle { objectName: "form"; width: 300; height: 240; color: "#EEEEEE" }
        }
    })";

// Gives the item's centre in window coordinates, rounded to whole pixels for mouseClick. Call it
// right before the click, as a layout change makes an earlier result stale.
QPoint centreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

}  // namespace

TEST(MacSettingsPanel, RowsSelectionTogglesAndPreview) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(panelScene, 1000, 700));
    QQuickItem* panel = view.child("panel");
    ASSERT_TRUE(panel);
    QList<QQuickItem*> rows;
    for (const char* name : {"navRow_photo", "navRow_gif", "navRow_long"})
        if (QQuickItem* row = itemNamed(panel, name)) rows << row;
    // Rows that were not found are skipped above, so this check must stop the test before rows is
    // indexed.
    ASSERT_EQ(rows.size(), 3);
    // Two rows share the id "photo": both are drawn selected.
    int selectedRows = 0;
    for (QQuickItem* row : itemsNamed(panel, QStringLiteral("navRow_photo")))
        selectedRows += row->property("isSelected").toBool();
    // Each selected row adds 1, so 2 means that both rows with this id are highlighted.
    EXPECT_EQ(selectedRows, 2);
    EXPECT_EQ(rows[0]->height(), 46);
    EXPECT_FALSE(rows[1]->property("isSelected").toBool());

    // The nav card is 270 wide; the content card starts 20 further.
    QQuickItem* navCard = view.child("navCard");
    QQuickItem* contentCard = view.child("contentCard");
    EXPECT_EQ(navCard->width(), 270);
    EXPECT_EQ(contentCard->x(), 290);
    // The content card takes what is left of the panel: 1000 - 290 = 710.
    EXPECT_EQ(contentCard->width(), 710);
    // Empty navDescription takes no room; the form sits in the content card.
    EXPECT_FALSE(view.child("navDescription")->isVisible());
    EXPECT_TRUE(view.child("contentDescription")->isVisible());
    // The panel has no height set in the scene, so it takes that of the taller card.
    EXPECT_EQ(panel->height(), std::max(navCard->height(), contentCard->height()));

    // No preview action above: no "Preview" button even though asked for.
    QQuickItem* preview = view.child("previewButton");
    EXPECT_FALSE(preview->isVisible());
    // Turns openSettingsPreview from undefined into a function, so the button has to react to an
    // action that arrives after loading.
    view.object->setProperty("withPreview", true);
    ASSERT_TRUE(waitUntil([&] { return preview->isVisible(); }, 3000));
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, centreOf(preview));
    EXPECT_EQ(view.object->property("previews").toInt(), 1);
    // The action is still available here, so the button must hide because of this flag alone.
    panel->setProperty("showPreview", false);
    EXPECT_FALSE(preview->isVisible());

    // Tapping a row selects it through the caller.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, centreOf(rows[1]) - QPoint(60, 0));
    // The click landed 60 left of the row's centre to keep clear of the switch near its right end,
    // which would have toggled instead.
    EXPECT_EQ(view.object->property("selected").toString(), QStringLiteral("gif"));
    EXPECT_TRUE(rows[1]->property("isSelected").toBool());

    // The row's mini switch asks the caller to flip; the caller's value flows back.
    QQuickItem* gifSwitch = itemNamed(rows[1], "navRowSwitch");
    ASSERT_TRUE(gifSwitch);
    EXPECT_EQ(gifSwitch->size(), QSizeF(40, 24));
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, centreOf(gifSwitch));
    // gifOn started as true, so one click must leave it false. The next line checks that the
    // switch still follows its binding and has not kept a value of its own.
    EXPECT_FALSE(view.object->property("gifOn").toBool());
    EXPECT_FALSE(gifSwitch->property("isOn").toBool());

    // The header's WebToggle.
    QQuickItem* toggle = view.child("headerToggle");
    EXPECT_EQ(toggle->size(), QSizeF(50, 30));
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, centreOf(toggle));
    EXPECT_TRUE(view.object->property("enabledOn").toBool());
    EXPECT_TRUE(toggle->property("isOn").toBool());

    // A long title keeps the switch at 40 × 24 and stays on one line.
    QQuickItem* longSwitch = itemNamed(rows[2], "navRowSwitch");
    ASSERT_TRUE(longSwitch);
    EXPECT_EQ(longSwitch->size(), QSizeF(40, 24));
    // Maps the switch's right edge into the row and requires a margin of 14, with 0.5 for
    // rounding: in a row 250 wide the edge may reach 236.5. A title that refused to shrink would
    // push it further.
    EXPECT_LE(longSwitch->mapToItem(rows[2], QPointF(40, 0)).x(), rows[2]->width() - 14 + 0.5);
}

// An id that matches no item must not fall back to the first row. The scene also leaves out
// description and hasHeaderToggle, so their parts of the header stay hidden by default.
TEST(MacSettingsPanel, AnUnknownSelectionSelectsNothingAndEmptyItemsShowTheHeader) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        MacSettingsPanel {
            width: 900
            navTitle: "Sharing"
            navDescription: "Ways guests take their photos"
            selected: "nothing"
            title: "Email"
            items: [ MacNavItem { itemId: "email"; title: "Email" } ]
        })",
                            900, 500));
    // The panel is the root of this scene, so it is the created object itself and is not looked up
    // by name.
    auto* panel = qobject_cast<QQuickItem*>(view.object.get());
    QQuickItem* row = itemNamed(panel, "navRow_email");
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->property("isSelected").toBool());
    EXPECT_TRUE(view.child("navDescription")->isVisible());
    EXPECT_FALSE(view.child("contentDescription")->isVisible());
    EXPECT_FALSE(view.child("headerToggle")->isVisible());
}

TEST(MacSettingsPanel, APanelThatStartsNarrowLaysItsHeaderOutAgainWhenWidened) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item {
            property real panelWidth: 0
            MacSettingsPanel {
                objectName: "panel"
                width: parent.panelWidth
                navTitle: "Info"
                title: "Details"
                description: "The basics. The booth type decides which settings you see."
                Rectangle { objectName: "form"; width: 300; height: 50 }
            }
        })",
                            1000, 500));
    // The panel was built at width 0, so its texts were first laid out with no room. Widening it
    // afterwards must trigger a new layout, not keep the narrow one.
    view.object->setProperty("panelWidth", 1000);
    QQuickItem* header = view.child("contentHeader");
    QQuickItem* description = view.child("contentDescription");
    QQuickItem* form = view.child("form");
    ASSERT_TRUE(header && description && form);
    // Title then description, one line each, and the form below them.
    ASSERT_TRUE(waitUntil([&] { return description->y() > 20; }, 3000)) << description->y();
    // A height below 30 stands for a single line; text still wrapped for the old width would be
    // taller.
    EXPECT_LT(description->height(), 30);
    // Both edges are mapped into the header so that they can be compared: the form's top must be
    // at or below the description's bottom.
    EXPECT_GE(form->mapToItem(header, QPointF(0, 0)).y(), description->mapToItem(header, QPointF(0, description->height())).y());
}
