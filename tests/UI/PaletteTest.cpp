/*
 * Checks the app's colours with the Mac light palette on and off, both through the C++ getters and
 * through the properties QML reads. The switch is state shared by the whole process, so each test
 * has to leave it off for the next one. Some members must give a new value at every flip and
 * others must never move, so the tables hold the getters themselves and call them again after each
 * change. The last test watches the change signals that let QML bindings follow.
 */
#include "Core/HexColor.h"
#include "UI/AppTheme.h"
#include "UI/Brand.h"
#include "UI/DeviceIdiom.h"
#include "UI/EventUI.h"
#include "UI/MaterialM.h"
#include "UI/Vorquil.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace {

QColor hex(const char* text) { return colorFromHex(QString::fromLatin1(text)); }

// Restores the switch to off whatever a test leaves it at.
struct LightPaletteSwitch {
    explicit LightPaletteSwitch(bool on) { DeviceIdiom::setMacLightPalette(on); }
    // Goes back to off, not to the earlier value, so these guards don't nest: the end of an inner
    // one would switch the palette off for the outer one too. As a destructor it also runs when a
    // test returns early.
    ~LightPaletteSwitch() { DeviceIdiom::setMacLightPalette(false); }
};

}  // namespace

// Reads each member under both palettes against a table of expected values. The rows store
// functions, not colours, because a colour taken while the table is built would show only the
// palette of that moment.
TEST(Palette, SwitchedMembersFollowTheSwitchOnEveryRead) {
    const struct {
        const char* name;
        std::function<QColor()> read;
        QColor light, dark;
    } rows[] = {
        {"Vorquil.cream", Vorquil::cream, hex("#F5F5F7"), hex("#0A0A0B")},
        {"Vorquil.cream2", Vorquil::cream2, hex("#F3F3F3"), hex("#141416")},
        {"Vorquil.navy", Vorquil::navy, hex("#1D1D1F"), Qt::white},
        {"Vorquil.coral", Vorquil::coral, hex("#1D1D1F"), Qt::white},
        {"Vorquil.gold", Vorquil::gold, hex("#6E6E73"), hex("#9A9AA2")},
        {"Vorquil.ink", Vorquil::ink, hex("#1D1D1F"), hex("#F5F5F6")},
        {"Vorquil.inkSoft", Vorquil::inkSoft, hex("#6E6E73"), hex("#8F8F97")},
        {"Vorquil.onNavy", Vorquil::onNavy, Qt::white, hex("#1D1D1F")},
        {"Vorquil.popover", Vorquil::popover, Qt::white, hex("#232326")},
        {"Vorquil.alertCard", Vorquil::alertCard, Qt::white, hex("#2C2C2E")},
        {"Vorquil.alertMessage", Vorquil::alertMessage, hex("#6E6E73"), hex("#C7C7CC")},
        {"MaterialM.card", MaterialM::card, Qt::white, hex("#1C1C1E")},
        {"MaterialM.foreground", MaterialM::foreground, hex("#1D1D1F"), hex("#F5F5F6")},
        {"MaterialM.foregroundSoft", MaterialM::foregroundSoft, hex("#6E6E73"), hex("#8F8F97")},
        {"MaterialM.hairline", MaterialM::hairline, hex("#E2E2E7"), hex("#3A3A3F")},
        {"MaterialM.muted", MaterialM::muted, hex("#ECECF0"), hex("#2A2A2E")},
        {"MaterialM.primary", MaterialM::primary, hex("#1D1D1F"), Qt::white},
        {"MaterialM.primaryEmphasis", MaterialM::primaryEmphasis, Qt::black, hex("#E4E4E7")},
        {"MaterialM.secondary", MaterialM::secondary, hex("#6E6E73"), hex("#9A9AA2")},
        {"MaterialM.onPrimary", MaterialM::onPrimary, Qt::white, Qt::black},
        {"AppTheme.background", AppTheme::background, hex("#F5F5F7"), hex("#0A0A0B")},
        {"AppTheme.card", AppTheme::card, hex("#F3F3F3"), hex("#141416")},
        {"AppTheme.textPrimary", AppTheme::textPrimary, hex("#1D1D1F"), hex("#F5F5F6")},
        {"AppTheme.textSecondary", AppTheme::textSecondary, hex("#6E6E73"), hex("#8F8F97")},
        {"AppTheme.muted", AppTheme::muted, hex("#ECECF0"), hex("#2A2A2E")},
        {"AppTheme.disabledFill", AppTheme::disabledFill, hex("#ECECF0"), hex("#2A2A2E")},
        {"AppTheme.disabledText", AppTheme::disabledText, hex("#6E6E73"), hex("#8F8F97")},
        {"AppTheme.accent", AppTheme::accent, hex("#1D1D1F"), hex("#F5F5F6")},
        {"AppTheme.gold", AppTheme::gold, hex("#6E6E73"), hex("#9A9AA2")},
    };
    for (const auto& row : rows) {
        // Each row goes from dark to light, and the next begins by switching back, so the switch
        // really flips before every read after the first.
        DeviceIdiom::setMacLightPalette(false);
        EXPECT_EQ(row.read(), row.dark) << row.name;
        DeviceIdiom::setMacLightPalette(true);
        EXPECT_EQ(row.read(), row.light) << row.name;
    }
    // This test sets the switch directly, without the guard, so it has to restore it itself. A
    // failed EXPECT doesn't leave the function, so this line is still reached.
    DeviceIdiom::setMacLightPalette(false);
}

TEST(Palette, FixedMembersNeverChange) {
    // QColor compares its stored 16-bit channels exactly, so colours given as fractions are
    // expected as the same fractions. 0.07 is stored as 4587, while the nearest hex form, #121212,
    // would be stored as 4626 and not match.
    const struct {
        const char* name;
        std::function<QColor()> read;
        QColor value;
    } rows[] = {
        {"Brand.black", Brand::black, Qt::black},
        {"Brand.white", Brand::white, Qt::white},
        {"Brand.surface", Brand::surface, QColor::fromRgbF(0.07f, 0.07f, 0.07f)},
        {"Brand.surfaceElevated", Brand::surfaceElevated, QColor::fromRgbF(0.11f, 0.11f, 0.11f)},
        {"Brand.border", Brand::border, QColor::fromRgbF(1, 1, 1, 0.12f)},
        {"Brand.textSecondary", Brand::textSecondary, QColor::fromRgbF(1, 1, 1, 0.6f)},
        {"Brand.textMuted", Brand::textMuted, QColor::fromRgbF(0.45f, 0.45f, 0.45f)},
        {"Vorquil.border", Vorquil::border, QColor::fromRgbF(0, 0, 0, 0)},
        {"Vorquil.green", Vorquil::green, hex("#34D399")},
        {"Vorquil.red", Vorquil::red, hex("#F87171")},
        {"MaterialM.pageWrapper", MaterialM::pageWrapper, Qt::white},
        {"MaterialM.dark", MaterialM::dark, hex("#0A0A0B")},
        {"MaterialM.dark2", MaterialM::dark2, Qt::black},
        {"MaterialM.border", MaterialM::border, QColor::fromRgbF(0, 0, 0, 0)},
        {"MaterialM.red", MaterialM::red, hex("#F87171")},
        {"AppTheme.border", AppTheme::border, hex("#3A3A3F")},
        {"AppTheme.success", AppTheme::success, hex("#34D399")},
        {"AppTheme.danger", AppTheme::danger, hex("#F87171")},
        {"EventUI.ink", EventUI::ink, hex("#0A0A0A")},
        {"EventUI.mute", EventUI::mute, hex("#6B6B6B")},
        {"EventUI.line", EventUI::line, hex("#E6E6E6")},
        {"EventUI.soft", EventUI::soft, hex("#F3F3F3")},
        {"EventUI.page", EventUI::page, Qt::white},
    };
    // The third pass, off again after on, would catch a member that kept something from the light
    // palette. The guard lives for one pass, so each pass sets the switch anew.
    for (bool on : {false, true, false}) {
        LightPaletteSwitch palette(on);
        for (const auto& row : rows) EXPECT_EQ(row.read(), row.value) << row.name << " with the switch " << on;
    }
}

TEST(Palette, AMemberReadFirstUnderOnePaletteFollowsTheOther) {
    // A screen opened after the settings editor reads each member again:
    // nothing keeps the value it had when first read.
    const std::function<QColor()> members[] = {AppTheme::background, AppTheme::textPrimary, Vorquil::ink,
                                               MaterialM::card};
    QList<QColor> dark;
    {
        LightPaletteSwitch on(true);
        // The values are thrown away: the call matters only because it gives a member the chance
        // to hold on to its light colour before the dark ones are collected.
        for (const auto& member : members) (void)member();
    }
    // The guard above has gone out of scope, so these reads happen with the switch off.
    for (const auto& member : members) dark.append(member());
    LightPaletteSwitch on(true);
    // This works only for members whose two colours differ, as they do for these four in the first
    // table; AppTheme.background, for one, goes from #0A0A0B to #F5F5F7.
    for (qsizetype i = 0; i < dark.size(); ++i) EXPECT_NE(members[i](), dark[i]) << "member " << i;
    // Switches off while the guard is still alive, to compare with the dark values in the same
    // test. The guard's destructor then sets off once more, which changes nothing.
    DeviceIdiom::setMacLightPalette(false);
    for (qsizetype i = 0; i < dark.size(); ++i) EXPECT_EQ(members[i](), dark[i]) << "member " << i;
}

// The spies are created before the guard, so they see both flips: the one to on and the one to off
// when the block ends.
TEST(Palette, QmlSeesTheSwitchFlip) {
    QSignalSpy vorquil(&Vorquil::shared(), &Vorquil::paletteChanged);
    QSignalSpy material(&MaterialM::shared(), &MaterialM::paletteChanged);
    QSignalSpy theme(&AppTheme::shared(), &AppTheme::paletteChanged);
    QSignalSpy idiom(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged);
    {
        LightPaletteSwitch on(true);
        EXPECT_TRUE(DeviceIdiom::lightUI());
        // Reads by property name through the meta-object, as QML does, so a property that isn't
        // wired to its getter fails here even if the C++ getter is right.
        EXPECT_EQ(Vorquil::shared().property("navy").value<QColor>(), hex("#1D1D1F"));
        EXPECT_EQ(AppTheme::shared().property("textPrimary").value<QColor>(), hex("#1D1D1F"));
        DeviceIdiom::setMacLightPalette(true);   // unchanged: no second announcement
    }
    // Two signals are one for on and one for the guard's return to off. The repeated call with
    // true adds none; if it did, these counts would be three.
    EXPECT_EQ(vorquil.count(), 2);
    EXPECT_EQ(material.count(), 2);
    EXPECT_EQ(theme.count(), 2);
    EXPECT_EQ(AppTheme::shared().property("textPrimary").value<QColor>(), hex("#F5F5F6"));
    EXPECT_EQ(idiom.count(), 2);
    EXPECT_FALSE(DeviceIdiom::shared().property("lightUI").toBool());
    EXPECT_TRUE(DeviceIdiom::shared().property("isMac").toBool());
    EXPECT_FALSE(DeviceIdiom::shared().property("isRedesign").toBool());
}
