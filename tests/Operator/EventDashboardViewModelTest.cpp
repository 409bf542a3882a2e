// The event dashboard's own rules: the tabs, the header's arrangement, the
// past-event rule in the local day, the start control per booth type, the
// delete confirmation's text and the toast's colours on both palettes.

#include "LocalZone.h"
#include "Operator/DashboardTab.h"
#include "Operator/EventDashboardViewModel.h"
#include "Model/EventDeviceSupport.h"
#include "UI/DeviceIdiom.h"
#include "UI/EventUI.h"
#include "UI/Vorquil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

BoothEvent dashboardEvent(const QString& boothType, std::optional<QDateTime> date = std::nullopt) {
    BoothEvent event = BoothEvent::make(QStringLiteral("Summer Gala"));
    event.boothType = boothType;
    event.eventDate = std::move(date);
    return event;
}

TEST(DashboardTab, RawValuesLabelsAndExactMatch) {
    EventDashboardViewModel dashboard;
    EXPECT_EQ(dashboard.tabNames(), (QStringList{"Overview", "Captures", "Analytics", "Settings"}));
    EXPECT_EQ(dashboard.tabLabels(), (QStringList{"Overview", "Captures", "Stats", "Settings"}));
    EXPECT_EQ(fromRaw<DashboardTab>(u"Analytics"), DashboardTab::analytics);
    for (const QString& text : {QStringLiteral("Stats"), QStringLiteral("analytics"), QStringLiteral("Overview "),
                                QString(), QStringLiteral("Info")})
        EXPECT_EQ(fromRaw<DashboardTab>(text), std::nullopt) << text.toStdString();

    EXPECT_EQ(dashboard.tab(), DashboardTab::overview) << "every dashboard opens on Overview";
    dashboard.selectTab(QStringLiteral("Stats"));
    EXPECT_EQ(dashboard.tab(), DashboardTab::overview) << "the label is no raw value";
    dashboard.selectTab(QStringLiteral("Analytics"));
    EXPECT_EQ(dashboard.tabName(), QStringLiteral("Analytics"));
    dashboard.seeAll();
    EXPECT_EQ(dashboard.tab(), DashboardTab::captures);
}

TEST(EventDashboard, HeaderHidesOnlyWhileTheSettingsEditorIsDrilledIn) {
    EventDashboardViewModel dashboard;
    dashboard.open(nullptr, dashboardEvent(QStringLiteral("DSLR")), {});
    const struct {
        DashboardTab tab;
        bool drilledIn;
        bool header;
        bool saveControls;
    } cases[] = {
        {DashboardTab::overview, false, true, false},  {DashboardTab::overview, true, true, false},
        {DashboardTab::captures, true, true, false},   {DashboardTab::analytics, false, true, false},
        {DashboardTab::settings, false, true, true},   {DashboardTab::settings, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.tab).toStdString() + (c.drilledIn ? " drilled in" : ""));
        dashboard.selectTab(c.tab);
        dashboard.setSettingsDrilledIn(c.drilledIn);
        EXPECT_EQ(dashboard.headerShown(), c.header);
        EXPECT_EQ(dashboard.showsSaveControls(), c.saveControls);
    }
    // Leaving the sub-screen brings the header back on the Settings tab.
    dashboard.selectTab(DashboardTab::settings);
    dashboard.setSettingsDrilledIn(true);
    dashboard.setSettingsDrilledIn(false);
    EXPECT_TRUE(dashboard.headerShown());
}

TEST(EventDashboard, TheFirstWidthReportTurnsTheWideArrangementOnForGood) {
    EventDashboardTiming timing;
    timing.now = [] { return QDateTime(QDate(2026, 6, 10), QTime(12, 0)); };
    const struct {
        const char* name;
        std::optional<QDateTime> date;
        bool past;
    } events[] = {
        {"upcoming", QDateTime(QDate(2026, 6, 13), QTime(18, 30)), false},
        {"past", QDateTime(QDate(2026, 6, 9), QTime(18, 30)), true},
        {"undated", std::nullopt, false},
    };
    for (const auto& e : events) {
        SCOPED_TRACE(e.name);
        EventDashboardViewModel dashboard(timing);
        dashboard.open(nullptr, dashboardEvent(QStringLiteral("Mirror"), e.date), {});
        EXPECT_FALSE(dashboard.wideLayout());
        EXPECT_TRUE(dashboard.heroShown());
        EXPECT_FALSE(dashboard.startInTitleRow());
        EXPECT_FALSE(dashboard.sendGalleryInTitleRow());
        EXPECT_TRUE(std::isinf(dashboard.tabBarMaximumWidth())) << "as wide as the row";
        EXPECT_EQ(dashboard.tabRowTopInset(), 16);

        for (double width : {0.0, 1400.0, 300.0}) {
            dashboard.reportWidth(width);
            EXPECT_TRUE(dashboard.wideLayout()) << width;
            EXPECT_FALSE(dashboard.heroShown());
            EXPECT_EQ(dashboard.tabBarMaximumWidth(), 520);
            EXPECT_EQ(dashboard.tabRowTopInset(), 22);
            EXPECT_EQ(dashboard.startInTitleRow(), !e.past);
            EXPECT_EQ(dashboard.sendGalleryInTitleRow(), e.past);
        }
    }
}

TEST(EventDashboard, PastMeansBeforeTheLocalStartOfToday) {
    const struct {
        const char* zone;
        QDateTime now;           // local
        QDateTime date;          // the event's date, any zone
        bool past;
        QDate shownDate;         // the local day the header names
    } cases[] = {
        // Today from its first moment is not past; a second before is.
        {"Europe/Berlin", QDateTime(QDate(2026, 3, 15), QTime(10, 0)), QDateTime(QDate(2026, 3, 15), QTime(0, 0)),
         false, QDate(2026, 3, 15)},
        {"Europe/Berlin", QDateTime(QDate(2026, 3, 15), QTime(10, 0)), QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59)),
         true, QDate(2026, 3, 14)},
        {"Europe/Berlin", QDateTime(QDate(2026, 3, 15), QTime(0, 0, 1)), QDateTime(QDate(2026, 3, 15), QTime(23, 59)),
         false, QDate(2026, 3, 15)},
        // A UTC moment late on the 15th is the 16th in Auckland: today there.
        {"Pacific/Auckland", QDateTime(QDate(2026, 3, 16), QTime(9, 0)),
         QDateTime(QDate(2026, 3, 15), QTime(23, 30), Qt::UTC), false, QDate(2026, 3, 16)},
        // In New York the same moment is still the 15th: past on the 16th.
        {"America/New_York", QDateTime(QDate(2026, 3, 16), QTime(9, 0)),
         QDateTime(QDate(2026, 3, 15), QTime(23, 30), Qt::UTC), true, QDate(2026, 3, 15)},
        // A day whose midnight the clocks skip starts at 01:00.
        {"America/Sao_Paulo", QDateTime(QDate(2018, 11, 4), QTime(12, 0)), QDateTime(QDate(2018, 11, 4), QTime(1, 0)),
         false, QDate(2018, 11, 4)},
        {"America/Sao_Paulo", QDateTime(QDate(2018, 11, 4), QTime(12, 0)),
         QDateTime(QDate(2018, 11, 3), QTime(23, 59, 59)), true, QDate(2018, 11, 3)},
    };
    for (const auto& c : cases) {
        LocalZone zone(c.zone);
        // Built here, so local times are read in the zone under test.
        const QDateTime now(c.now.date(), c.now.time());
        const QDateTime date = c.date.timeSpec() == Qt::UTC ? c.date : QDateTime(c.date.date(), c.date.time());
        SCOPED_TRACE(std::string(c.zone) + " " + date.toString(Qt::ISODate).toStdString());
        EventDashboardTiming timing;
        timing.now = [now] { return now; };
        EventDashboardViewModel dashboard(timing);
        dashboard.open(nullptr, dashboardEvent(QStringLiteral("DSLR"), date), {});
        EXPECT_EQ(dashboard.isPastEvent(), c.past);
        EXPECT_EQ(dashboard.dateText(), QLocale::system().toString(c.shownDate, QStringLiteral("ddd, d MMM yyyy")));
    }
    // Without a date: never past, no date shown.
    LocalZone zone("Europe/Berlin");
    EventDashboardViewModel undated;
    undated.open(nullptr, dashboardEvent(QStringLiteral("DSLR")), {});
    EXPECT_FALSE(undated.isPastEvent());
    EXPECT_TRUE(undated.dateText().isEmpty());
}

TEST(EventDashboard, StartControlPerBoothType) {
    const QColor white(Qt::white);
    QColor faint = EventUI::ink();
    faint.setAlphaF(0.1f);
    const struct {
        QString boothType;
        QString label;
        bool startsHere;
        bool opensCheck;
    } cases[] = {
        {"DSLR", "Start event", true, true},
        {"Mirror", "Start event", true, true},
        {"Virtual", "Go to event", true, false},   // the virtual page instead (nothing to fetch here)
        {"360", "Start on an iPhone or iPad", false, false},
        {"iPad", "Start on an iPad", false, false},
        // The rule matches the raw text exactly.
        {"", "Start event", true, true},
        {"ipad", "Start event", true, true},
        {"360 ", "Start event", true, true},
        {"Photo Wall", "Start event", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.boothType.toStdString() + "\"");
        EventDashboardViewModel dashboard;
        dashboard.open(nullptr, dashboardEvent(c.boothType), {});
        EXPECT_EQ(dashboard.canStartHere(), c.startsHere);
        EXPECT_EQ(dashboard.startLabel(), c.label);
        EXPECT_EQ(dashboard.startTextColor(), c.startsHere ? white : EventUI::mute());
        EXPECT_EQ(dashboard.startFill(), c.startsHere ? EventUI::ink() : faint);
        dashboard.startPressed();
        EXPECT_EQ(dashboard.isShowingSystemCheck(), c.opensCheck);
        dashboard.systemCheckClose();
        EXPECT_FALSE(dashboard.isShowingSystemCheck());
    }
}

TEST(EventDeviceSupport, NamesTheDeviceThatRunsABoothType) {
    const struct {
        QString boothType;
        QString device;
    } cases[] = {
        {"360", "an iPhone or iPad"}, {"iPad", "an iPad"},          {"Mirror", "a computer"},
        {"DSLR", "an iPad or computer"}, {"Virtual", "another device"}, {"", "another device"},
        {"ipad", "another device"},
    };
    for (const auto& c : cases) EXPECT_EQ(EventDeviceSupport::elsewhere(c.boothType), c.device) << c.boothType.toStdString();
}

TEST(EventDashboard, TheDeleteQuestionQuotesTheNameUnchanged) {
    const QString rtl = QStringLiteral("\u200F\u05D7\u05EA\u05D5\u05E0\u05D4\u200E 2026");
    const QString longName = QString(500, u'W');
    const struct {
        QString name;
        QString shownOnOneLine;
    } cases[] = {
        {QStringLiteral("Summer Gala"), QStringLiteral("Summer Gala")},
        {QStringLiteral("Jo's \"big\" night"), QStringLiteral("Jo's \"big\" night")},
        {QStringLiteral("Line one\nline two\r\nthree\u2028four"), QStringLiteral("Line one line two  three four")},
        {rtl, rtl},
        {longName, longName},
        {QStringLiteral("<b>bold</b> &amp;"), QStringLiteral("<b>bold</b> &amp;")},
    };
    for (const auto& c : cases) {
        EventDashboardViewModel dashboard;
        BoothEvent event = dashboardEvent(QStringLiteral("DSLR"));
        event.name = c.name;
        dashboard.open(nullptr, event, {});
        EXPECT_EQ(dashboard.deleteTitle(), QStringLiteral("Delete event?"));
        EXPECT_EQ(dashboard.deleteMessage(),
                  QStringLiteral("\"") + c.name + QStringLiteral("\" will be permanently deleted. This can't be undone."));
        EXPECT_EQ(dashboard.eventName(), c.name);
        EXPECT_EQ(dashboard.displayName(), c.shownOnOneLine);
    }
}

// Lightness of a colour for the contrast check (relative luminance, 0–1).
double luminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(EventDashboard, TheToastStaysLegibleOnBothPalettes) {
    const bool before = DeviceIdiom::macLightPalette();
    for (bool light : {false, true}) {
        SCOPED_TRACE(light ? "light palette" : "dark palette");
        DeviceIdiom::setMacLightPalette(light);
        EXPECT_EQ(EventDashboardViewModel::toastFill(), Vorquil::cream());
        EXPECT_GT(contrast(EventDashboardViewModel::toastTextColor(), EventDashboardViewModel::toastFill()), 7.0);
    }
    EXPECT_EQ(EventDashboardViewModel::toastTextColor(), QColor(QStringLiteral("#0A0A0B")));
    DeviceIdiom::setMacLightPalette(false);
    EXPECT_EQ(EventDashboardViewModel::toastTextColor(), QColor(Qt::white));
    DeviceIdiom::setMacLightPalette(before);
}

}  // namespace
