/*
 * Checks the on-screen keyboard from its key model up to the panel that types into a focused text
 * field. The model tests find keys by row and index, tap them and collect the signals that result,
 * while the metric and layout tests compare computed sizes with tables. The panel tests open a
 * real window, because typing depends on which item has the focus. The keyboard setting, its hint
 * and its count of numeric requests are shared by the whole process, so tests that change them put
 * them back before they end.
 */
#include "Guest/BoothKeyboardModel.h"
#include "Guest/KeyCapModel.h"
#include "Guest/TouchKeyboardModel.h"
#include "Guest/TouchKeyboardPanel.h"
#include "Guest/TouchKeyboardSetting.h"

#include "Core/UserDefaults.h"
#include "InlineQmlView.h"
#include "WaitUntil.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Finds the key showing `label` (or the key with role `role` when label is empty).
std::pair<int, int> boothKeyPosition(const BoothKeyboardModel& keys, const QString& label,
                                     const QString& role = QStringLiteral("character")) {
    // Goes row by row and returns the first match. The role is compared before the label, so an
    // empty label finds the first key of that role. If nothing matches, the test is marked as
    // failed but runs on with {-1, -1}.
    for (int r = 0; r < keys.rowCount(); ++r) {
        const QVariantList row = keys.rows().at(r).toList();
        for (int i = 0; i < row.size(); ++i) {
            const QVariantMap key = row.at(i).toMap();
            if (key.value("role").toString() != role) continue;
            if (label.isEmpty() || key.value("label").toString() == label) return {r, i};
        }
    }
    ADD_FAILURE() << "no key " << label.toStdString() << " " << role.toStdString();
    return {-1, -1};
}

// Taps the keys named in order and returns everything inserted.
QString boothKeyboardType(BoothKeyboardModel& keys, const QStringList& labels) {
    QString typed;
    // The lambda holds a reference to the local string, so the connection must be removed before
    // this function returns.
    QObject::connect(&keys, &BoothKeyboardModel::insert, &keys, [&typed](const QString& text) { typed += text; });
    for (const QString& label : labels) {
        const QString role = label == QLatin1String("<shift>") ? QStringLiteral("shift") : QStringLiteral("character");
        // Keys are looked up by their unshifted label: "a" is still found while shift is on, and
        // the upper-case letter appears only in the inserted text.
        const auto [row, index] = boothKeyPosition(keys, role == QLatin1String("shift") ? QString() : label, role);
        keys.tap(row, index);
    }
    // Without this a later tap on the same model would append to a string that no longer exists.
    QObject::disconnect(&keys, &BoothKeyboardModel::insert, &keys, nullptr);
    return typed;
}

// The labels (or symbols) of one row, left to right, with widths where fixed.
QStringList boothRowFaces(const BoothKeyboardModel& keys, int row) {
    // Turns a row into short strings that a table can compare. A symbol takes precedence over the
    // label and goes in brackets, and a width above zero follows a colon: a shift key 84 wide
    // reads "[shift]:84", while a key without a fixed width is just "space".
    QStringList faces;
    for (const QVariant& k : keys.rows().at(row).toList()) {
        const QVariantMap key = k.toMap();
        QString face = key.value("symbol").toString().isEmpty() ? key.value("label").toString()
                                                                 : QStringLiteral("[%1]").arg(key.value("symbol").toString());
        if (key.value("width").toDouble() > 0) face += QStringLiteral(":%1").arg(key.value("width").toDouble());
        faces << face;
    }
    return faces;
}

}  // namespace

// Each row taps a sequence and checks both the text and the shift state left behind. In the third,
// shift is on, space inserts " " and leaves it on, then "a" comes out as "A" and ends it. On the
// e-mail layout shift stays on throughout, so "a", "b", ".com", "c" give "AB.comC": ".com" itself
// has no shifted form.
TEST(BoothKeyboard, ShiftIsOneShotExceptOnTheEmailLayout) {
    struct Case {
        const char* kind;
        bool startsShifted;
        QStringList taps;
        QString typed;
        bool shiftedAfter;
    };
    const Case cases[] = {
        {"full", false, {"<shift>", "a", "b"}, "Ab", false},
        {"full", false, {"<shift>", "1", "a"}, "1a", false},          // a digit also ends the shift
        {"full", false, {"<shift>", "space", "a"}, " A", false},      // space keeps it on the full layout
        {"full", false, {"<shift>", ".com", "a"}, ".comA", false},    // so does ".com"
        {"text", false, {"<shift>", "space", "a"}, " a", false},      // the text layout's space ends it
        {"text", true, {"h", "i"}, "Hi", false},
        {"email", true, {"a", "b", ".com", "c"}, "AB.comC", true},    // nothing clears the e-mail shift
        {"email", false, {"a", "@", "b"}, "a@b", false},
        {"full", false, {"<shift>", "<shift>", "q"}, "q", false},     // shift toggles
    };
    for (const Case& c : cases) {
        // A fresh model for each case, so no shift state carries over.
        BoothKeyboardModel keys;
        keys.setKindName(c.kind);
        keys.setStartsShifted(c.startsShifted);
        // The starting shift takes effect here, so it has to be set beforehand.
        keys.appear();
        EXPECT_EQ(boothKeyboardType(keys, c.taps), c.typed) << c.kind << " " << c.taps.join(' ').toStdString();
        EXPECT_EQ(keys.shifted(), c.shiftedAfter) << c.kind << " " << c.taps.join(' ').toStdString();
    }
}

TEST(BoothKeyboard, ComingOnScreenAgainRestoresTheStartingShift) {
    BoothKeyboardModel keys;
    keys.setKindName("text");
    keys.setStartsShifted(true);
    keys.appear();
    EXPECT_EQ(boothKeyboardType(keys, {"a"}), "A");
    EXPECT_FALSE(keys.shifted());
    // The first letter used up the shift; appearing again brings back the starting state, not the
    // last one.
    keys.appear();
    EXPECT_TRUE(keys.shifted());
    // Shift turns a letter into upper case but leaves ".com" and digits as they are.
    EXPECT_EQ(BoothKeyboardModel::shownText("q", true), "Q");
    EXPECT_EQ(BoothKeyboardModel::shownText(".com", true), ".com");
    EXPECT_EQ(BoothKeyboardModel::shownText("7", true), "7");
}

// Checks one row of faces per case. On the phone layout the return key takes the place of "+", and
// on the full layout it is added at the end of the bottom row. The e-mail and text bottom rows
// show no return key even when one is asked for. An unknown kind still gets five rows with the
// letters.
TEST(BoothKeyboard, RowsByKindAndReturnAction) {
    struct Case {
        const char* kind;
        bool hasReturn;
        int rows;
        int row;
        QStringList faces;
    };
    const Case cases[] = {
        {"phone", false, 4, 3, {"[delete.left]", "0", "+"}},
        {"phone", true, 4, 3, {"[delete.left]", "0", "[return]"}},
        {"phone", true, 4, 0, {"1", "2", "3"}},
        {"full", true, 5, 4, {"@:90", ".:90", ".com:130", "space", "-:90", "_:90", "[return]:130"}},
        {"full", false, 5, 4, {"@:90", ".:90", ".com:130", "space", "-:90", "_:90"}},
        {"full", false, 5, 3, {"[shift]:84", "z", "x", "c", "v", "b", "n", "m", "[delete.left]:84"}},
        {"email", true, 5, 4, {"@:110", ".:110", ".com:130", "-:110", "_:110"}},
        {"email", false, 5, 3, {"z", "x", "c", "v", "b", "n", "m", "[delete.left]:84"}},   // no shift key
        {"text", true, 5, 4, {"':84", "space", ".:84", ",:84"}},
        {"text", false, 5, 0, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}},
        {"full", false, 5, 2, {"a", "s", "d", "f", "g", "h", "j", "k", "l"}},
        {"nonsense", false, 5, 1, {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"}},
    };
    for (const Case& c : cases) {
        BoothKeyboardModel keys;
        keys.setKindName(c.kind);
        keys.setHasReturnKey(c.hasReturn);
        // Must hold before a row is read by index, so a wrong count stops the test here.
        ASSERT_EQ(keys.rowCount(), c.rows) << c.kind;
        EXPECT_EQ(boothRowFaces(keys, c.row), c.faces) << c.kind << " row " << c.row;
    }
    BoothKeyboardModel phone;
    phone.setKindName("phone");
    phone.setHasReturnKey(true);
    // Row 3, index 2 is the return key of the phone layout, as in the table above.
    const QVariantMap returnKey = phone.rows().at(3).toList().at(2).toMap();
    EXPECT_TRUE(BoothKeyboardModel::shownHighlighted(returnKey, false));
    BoothKeyboardModel full;
    full.setHasReturnKey(true);
    // The same key on the layout a new model starts with is not highlighted while shift is off.
    EXPECT_FALSE(BoothKeyboardModel::shownHighlighted(full.rows().at(4).toList().last().toMap(), false));
}

// In the phone layout's last row index 0 is delete, 1 is "0" and 2 is return. A tap on delete
// reports a backspace and a long press reports a clear, so each signal is expected once.
TEST(BoothKeyboard, KeysReportDeleteClearAndReturn) {
    BoothKeyboardModel keys;
    keys.setKindName("phone");
    keys.setHasReturnKey(true);
    QSignalSpy backspaces(&keys, &BoothKeyboardModel::backspace);
    QSignalSpy clears(&keys, &BoothKeyboardModel::clear);
    QSignalSpy returns(&keys, &BoothKeyboardModel::returnKey);
    QSignalSpy inserts(&keys, &BoothKeyboardModel::insert);
    keys.tap(3, 0);
    keys.longPress(3, 0);
    keys.tap(3, 2);
    keys.longPress(3, 1);   // only the delete key has a long press
    keys.tap(9, 9);         // no such key
    EXPECT_EQ(backspaces.count(), 1);
    EXPECT_EQ(clears.count(), 1);
    EXPECT_EQ(returns.count(), 1);
    // The long press on "0" must not insert it either.
    EXPECT_EQ(inserts.count(), 0);
    // A new model has the shift key first in row 3. The face functions take the shift state as an
    // argument, so one key map serves for both states.
    const QVariantMap shiftKey = BoothKeyboardModel().rows().at(3).toList().first().toMap();
    EXPECT_EQ(BoothKeyboardModel::shownSymbol(shiftKey, false), "shift");
    EXPECT_EQ(BoothKeyboardModel::shownSymbol(shiftKey, true), "shift.fill");
    EXPECT_TRUE(BoothKeyboardModel::shownHighlighted(shiftKey, true));
}

TEST(BoothKeyboard, KeyMetricsAtKeyHeights54And75) {
    struct Case {
        double h, fontSize, cornerRadius, width84, maxWidthPhone, maxWidthFull;
    };
    // The sizes grow with the key height but have lower limits. At 75 the font is 0.42 * 75 =
    // 31.5, the corner 0.22 * 75 = 16.5 and the width 84 * 75 / 54 = 116.67. At 40 the font would
    // be 16.8 and the width 62.2, so the limits 22 and 84 apply.
    const Case cases[] = {{54, 22.68, 12, 84, 420, 820}, {75, 31.5, 16.5, 116.6667, 420, 820}, {40, 22, 12, 84, 420, 820}};
    for (const Case& c : cases) {
        KeyCapModel metrics;
        metrics.setKeyHeight(c.h);
        metrics.setReferenceWidth(84);
        EXPECT_NEAR(metrics.fontSize(), c.fontSize, 1e-3) << c.h;
        EXPECT_NEAR(metrics.cornerRadius(), c.cornerRadius, 1e-3) << c.h;
        EXPECT_NEAR(metrics.width(), c.width84, 1e-3) << c.h;
        EXPECT_FALSE(metrics.stretches());
    }
    // With no reference width a key has no fixed width and shares out the row instead.
    KeyCapModel stretching;
    EXPECT_TRUE(stretching.stretches());
    EXPECT_EQ(stretching.keyHeight(), 54);   // no key height given
    BoothKeyboardModel keys;
    keys.setKindName("phone");
    // The phone layout is narrower by default than the others; a maximum set explicitly replaces
    // the default of the kind.
    EXPECT_EQ(keys.effectiveMaxWidth(), 420);
    keys.setKindName("email");
    EXPECT_EQ(keys.effectiveMaxWidth(), 820);
    keys.setMaxWidth(1500);
    EXPECT_EQ(keys.effectiveMaxWidth(), 1500);
    // Rows plus the gaps between them: 5 * 54 + 4 * 8 = 302, and for the four phone rows at 75,
    // 300 + 24 = 324.
    EXPECT_DOUBLE_EQ(keys.keyboardHeight(54), 5 * 54 + 4 * 8);
    keys.setKindName("phone");
    EXPECT_DOUBLE_EQ(keys.keyboardHeight(75), 4 * 75 + 3 * 8);
}

TEST(TouchKeyboardPanelLayout, PanelAndKeyHeightsForWindowHeights) {
    struct Case {
        double windowHeight;
        bool numeric;
        double panel, key;
    };
    // The panel takes 0.46 of the window height, kept within 320 and 600. The keys share what is
    // left after 44 outside the rows and 8 per gap. For a window of 800 that is 368: five rows
    // give (368 - 44 - 32) / 5 = 58.4, and four numeric rows give (368 - 44 - 24) / 4 = 75.
    const Case cases[] = {
        {600, false, 320, 54},      // 48.8 is raised to 54
        {800, false, 368, 58.4},
        {800, true, 368, 75},
        {1400, false, 600, 104.8},
        {1400, true, 600, 133},
        {695, false, 320, 54},      // the largest window with the smallest panel
        {1305, false, 600, 104.8},  // the smallest window with the largest panel
        {300, true, 320, 63},
        {3000, false, 600, 104.8},
    };
    for (const Case& c : cases) {
        const TouchKeyboardPanel::Layout layout = TouchKeyboardPanel::layoutFor(c.windowHeight, c.numeric);
        EXPECT_NEAR(layout.panelHeight, c.panel, 0.01) << c.windowHeight;
        EXPECT_NEAR(layout.keyHeight, c.key, 0.01) << c.windowHeight << " numeric " << c.numeric;
        EXPECT_GE(layout.keyHeight, 54);
    }
    // The lower limit stops applying at 320 / 0.46 = 695.65, so 694 and 697 lie on either side of
    // it.
    EXPECT_NEAR(TouchKeyboardPanel::layoutFor(694, false).panelHeight, 320, 0.01);
    EXPECT_GT(TouchKeyboardPanel::layoutFor(697, false).panelHeight, 320);
    // Qt counts y from the top: the panel's top is the window's bottom less its height.
    EXPECT_EQ(TouchKeyboardPanel::targetFrame(QRect(100, 50, 1200, 800), 368), QRect(100, 482, 1200, 368));
}

// The count is shared by the whole process, so a request that is not released would leave the
// number pad on for others. Each request counts at most once and gives back only what it added.
TEST(TouchKeyboardSetting, NumericOnlyRequestsStayPaired) {
    ASSERT_EQ(TouchKeyboardSetting::numericOnly(), 0);
    {
        NumericOnlyRequest first;
        // Held by pointer so that it can be destroyed while still active, before the scope ends.
        auto second = std::make_unique<NumericOnlyRequest>();
        first.setActive(true);
        first.setActive(true);   // counts once
        second->setActive(true);
        EXPECT_EQ(TouchKeyboardSetting::numericOnly(), 2);
        EXPECT_TRUE(TouchKeyboardSetting::wantsNumberPad());
        second.reset();          // a prompt destroyed while shown gives its count back
        EXPECT_EQ(TouchKeyboardSetting::numericOnly(), 1);
        EXPECT_TRUE(TouchKeyboardSetting::wantsNumberPad());
        first.setActive(false);
        first.setActive(false);  // an unbalanced release changes nothing
        EXPECT_EQ(TouchKeyboardSetting::numericOnly(), 0);
    }
    // The first request was already released, so its destruction must not lower the count again.
    EXPECT_EQ(TouchKeyboardSetting::numericOnly(), 0);
    EXPECT_FALSE(TouchKeyboardSetting::wantsNumberPad());
    // With no requests left the hint alone decides: phone asks for the number pad, e-mail does
    // not.
    TouchKeyboardSetting::setHint(TouchKeyboardSetting::email);
    EXPECT_FALSE(TouchKeyboardSetting::wantsNumberPad());
    TouchKeyboardSetting::setHint(TouchKeyboardSetting::phone);
    EXPECT_TRUE(TouchKeyboardSetting::wantsNumberPad());
    // The hint outlives this test, so it is reset for the next one.
    TouchKeyboardSetting::setHint(TouchKeyboardSetting::none);
}

TEST(TouchKeyboardSetting, EnabledFollowsTheStoredBooleanElseTrue) {
    UserDefaults& defaults = UserDefaults::standard();
    // Start without a stored value, since the default is what the first check is about. The spy is
    // created after this, so the removal is not counted.
    defaults.remove(QStringLiteral("touchKeyboard"));
    EXPECT_TRUE(TouchKeyboardSetting::enabled());
    QSignalSpy changes(&TouchKeyboardSetting::shared(), &TouchKeyboardSetting::enabledChanged);
    defaults.setValue(QStringLiteral("touchKeyboard"), false);
    EXPECT_FALSE(TouchKeyboardSetting::enabled());
    EXPECT_EQ(changes.count(), 1);
    // A number is not read as true or false; the setting falls back to its default, true.
    defaults.setValue(QStringLiteral("touchKeyboard"), 17);   // not a Boolean
    EXPECT_TRUE(TouchKeyboardSetting::enabled());
    // Leaves no value behind in the shared defaults.
    defaults.remove(QStringLiteral("touchKeyboard"));
}

namespace {

// A window with one text field and one button-like area, focused and active.
struct TouchKeyboardFieldWindow {
    // The view holds the window and the items; field only points into them and is null until open
    // succeeds.
    InlineQmlView view;
    QQuickItem* field = nullptr;

    // Returns false if the QML can't be created or the window does not become the focus window
    // within five seconds. Activation may arrive later than the request, hence the wait. Call this
    // before using field or text, which dereferences field.
    bool open() {
        if (!view.create(R"(
            import QtQuick
            Item {
                TextInput { objectName: "field"; x: 10; y: 10; width: 300; height: 40; text: "hello" }
                Rectangle { objectName: "plain"; x: 10; y: 100; width: 300; height: 40 }
                // A field under a sheen that takes no taps, one under a tap area, one under a tap handler.
                TextInput { x: 10; y: 160; width: 300; height: 40 }
                Rectangle { x: 10; y: 160; width: 300; height: 40; color: "#30ffffff" }
                TextInput { x: 10; y: 210; width: 300; height: 40 }
                MouseArea { x: 10; y: 210; width: 300; height: 40 }
                TextInput { x: 10; y: 260; width: 300; height: 30 }
                Item { x: 10; y: 260; width: 300; height: 30; TapHandler {} }
            })", 400, 300))
            return false;
        field = view.child("field");
        view.window->requestActivate();
        return waitUntil([this] { return QGuiApplication::focusWindow() == view.window.get(); }, 5000);
    }
    QString text() const { return field->property("text").toString(); }
};

}  // namespace

// Follows one field through typing, deleting, selecting and clearing. The panel finds its target
// through the focus, so the same calls do nothing before the field is focused.
TEST(TouchKeyboardPanelKeys, KeysTypeIntoTheFocusedFieldOnly) {
    TouchKeyboardFieldWindow w;
    ASSERT_TRUE(w.open());
    TouchKeyboardPanel panel;
    // Keys with no field do nothing.
    EXPECT_EQ(panel.editingField(), nullptr);
    panel.insert("x");
    panel.backspace();
    EXPECT_EQ(w.text(), "hello");

    w.field->forceActiveFocus();
    ASSERT_EQ(panel.editingField(), w.field);
    // Places the cursor after "hello", so the next keys append.
    w.field->setProperty("cursorPosition", 5);
    panel.insert(" w");
    panel.insert("o");
    EXPECT_EQ(w.text(), "hello wo");
    panel.backspace();
    EXPECT_EQ(w.text(), "hello w");
    // The QML method is called by name because Qt has no public C++ class for TextInput. The range
    // 0 to 5 covers "hello" and leaves " w" in place.
    QMetaObject::invokeMethod(w.field, "select", Q_ARG(int, 0), Q_ARG(int, 5));
    panel.insert("HELLO");   // replaces the selection
    EXPECT_EQ(w.text(), "HELLO w");
    // The old string form of the signal is used for the same reason.
    QSignalSpy accepted(w.field, SIGNAL(accepted()));
    panel.returnKey();
    EXPECT_EQ(accepted.count(), 1);
    // A cursor in the middle with nothing selected: clear must still empty the text on both sides
    // of it.
    w.field->setProperty("cursorPosition", 2);
    panel.clear();           // whatever the selection
    EXPECT_EQ(w.text(), "");

    // A field turned read-only is no longer edited.
    w.field->setProperty("text", "kept");
    // The field keeps its focus, so being read-only is what rules it out.
    w.field->setProperty("readOnly", true);
    EXPECT_EQ(panel.editingField(), nullptr);
    panel.clear();
    EXPECT_EQ(w.text(), "kept");
}

// The panel tells a guest's tap on a field from focus given by code, and remembers the tap until
// one lands elsewhere. The first argument of clicked says the tap was on a field, the second that
// it was on the keyboard.
TEST(TouchKeyboardPanelKeys, TapsOnAFieldAreRecordedFocusByCodeIsNot) {
    TouchKeyboardFieldWindow w;
    ASSERT_TRUE(w.open());
    TouchKeyboardPanel panel;
    EXPECT_TRUE(TouchKeyboardPanel::isOnField(w.view.window.get(), QPointF(50, 25)));
    EXPECT_FALSE(TouchKeyboardPanel::isOnField(w.view.window.get(), QPointF(50, 120)));
    // The item on top decides only if it takes taps. At y 180 a plain Rectangle covers the field
    // and the field still counts; at 230 a MouseArea and at 275 a TapHandler take the tap instead.
    EXPECT_TRUE(TouchKeyboardPanel::isOnField(w.view.window.get(), QPointF(50, 180)));
    EXPECT_FALSE(TouchKeyboardPanel::isOnField(w.view.window.get(), QPointF(50, 230)));
    EXPECT_FALSE(TouchKeyboardPanel::isOnField(w.view.window.get(), QPointF(50, 275)));
    EXPECT_FALSE(TouchKeyboardPanel::isOnField(nullptr, QPointF(50, 25)));

    w.field->forceActiveFocus();   // focus set by code
    // Refreshing with a focused field must not be mistaken for a tap.
    panel.refresh();
    EXPECT_FALSE(panel.tappedField());

    panel.clicked(true, false);
    // The tap may be recorded after clicked returns, so the test waits for it.
    EXPECT_TRUE(waitUntil([&] { return panel.tappedField(); }, 2000));
    panel.clicked(false, true);    // a tap on the keyboard keeps it
    EXPECT_TRUE(panel.tappedField());
    panel.refresh();
    EXPECT_TRUE(panel.tappedField());
    EXPECT_FALSE(panel.model()->numeric());
    // The window is 300 high, so the panel is at its minimum of 320 and the letter keys at their
    // minimum of 54.
    EXPECT_NEAR(panel.model()->keyHeight(), TouchKeyboardPanel::layoutFor(300, false).keyHeight, 0.5);
    EXPECT_EQ(panel.panelWindow(), nullptr);   // none on the offscreen platform
    // An unchanged layout notifies nothing.
    QSignalSpy heights(panel.model(), &TouchKeyboardModel::keyHeightChanged);
    QSignalSpy numerics(panel.model(), &TouchKeyboardModel::numericChanged);
    panel.refresh();
    panel.refresh();
    EXPECT_EQ(heights.count() + numerics.count(), 0);
    // The hint is read during refresh: the model stays numeric after the hint is reset. Four rows
    // in a panel of 320 make the keys (320 - 68) / 4 = 63 high.
    TouchKeyboardSetting::setHint(TouchKeyboardSetting::phone);
    panel.refresh();
    TouchKeyboardSetting::setHint(TouchKeyboardSetting::none);
    EXPECT_TRUE(panel.model()->numeric());
    EXPECT_NEAR(panel.model()->keyHeight(), TouchKeyboardPanel::layoutFor(300, true).keyHeight, 0.5);

    panel.clicked(false, false);   // a tap elsewhere forgets it
    EXPECT_FALSE(panel.tappedField());
    panel.clicked(true, false);
    ASSERT_TRUE(waitUntil([&] { return panel.tappedField(); }, 2000));
    // The panel must notice that the field has gone rather than keep a dangling pointer. The
    // window's own pointer is cleared as well, so text must not be called from here on.
    delete w.field;                // the field goes while the keyboard is up
    w.field = nullptr;
    panel.refresh();
    EXPECT_FALSE(panel.tappedField());
    panel.insert("x");             // and keys do nothing
}
