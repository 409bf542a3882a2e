/*
 * Exercises the models behind a date field and a time field without drawing them. A typical test
 * sets the value as a property, opens the field, picks something, and then reads what the edited
 * and openRequested signals carried. The clock is replaced wherever the result depends on today.
 * The local time zone and the default locale belong to the whole process, so scoped helpers change
 * them. Spies are created after the set-up calls whose signals should not be counted.
 */
#include "LocalZone.h"
#include "InlineQmlView.h"
#include "ItemTree.h"
#include "UI/DeviceIdiom.h"
#include "UI/FormLight.h"
#include "UI/WebDateFieldModel.h"
#include "UI/WebTimeFieldModel.h"
#include "WaitUntil.h"

#include <QLocale>
#include <QQuickItem>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <ctime>

namespace {

// English (United States) as the default locale for one scope.
class EnglishLocaleForTest {
public:
    EnglishLocaleForTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocaleForTest() { QLocale::setDefault(m_old); }

private:
    // A default-constructed QLocale takes the default in force at that moment. Members are
    // initialised before the constructor's body runs, so this holds the locale from before the
    // change.
    QLocale m_old;
};

// One zone east of UTC with daylight saving, one west of it, and one whose offset is not a whole
// number of hours. A day or time worked out in UTC by mistake would differ in at least one of
// them.
const char* const kFieldZones[] = {"Europe/Berlin", "America/Sao_Paulo", "Asia/Kathmandu"};

// Months count from 1 here, as in QDate, while the models' viewMonth counts from 0. The value is
// in the local zone, so call this after LocalZone is in place.
QDateTime localAt(int y, int mo, int d, int h = 0, int mi = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }

// The value an edited(value) signal carried: the instant, or none.
std::optional<QDateTime> editedValue(const QSignalSpy& spy, int index = 0) {
    // The index must exist in the spy, which is why the tests assert the signal count first.
    return WebPickerFieldModel::valueFrom(spy.at(index).at(0));
}

}  // namespace

TEST(WebDateField, MonthGridsHaveTheirLeadingBlanksAndRowsInEveryTimeZone) {
    // The blanks are the weekday of the 1st, counted from Sunday = 0: a Thursday gives 4.
    const struct {
        int year, month0, blanks, days, rows;
        const char* title;
    } months[] = {
        {2024, 1, 4, 29, 5, "February 2024"},   // Thursday the 1st, leap year
        {2026, 2, 0, 31, 5, "March 2026"},      // Sunday the 1st, daylight saving starts in Berlin
        {2025, 2, 6, 31, 6, "March 2025"},      // Saturday the 1st: 37 cells
        {2026, 1, 0, 28, 4, "February 2026"},   // Sunday the 1st, 28 days: exactly four rows
    };
    EnglishLocaleForTest english;
    for (const char* zone : kFieldZones) {
        LocalZone local(zone);
        for (const auto& m : months) {
            SCOPED_TRACE(std::string(zone) + " " + m.title);
            WebDateFieldModel model;
            // Today is fixed on 29 March 2026, so exactly one row of the table has a today to
            // mark.
            model.setClock([] { return localAt(2026, 3, 29, 10, 0); });
            model.setProperty("date", localAt(m.year, m.month0 + 1, 15, 18, 30));
            QSignalSpy open(&model, &WebPickerFieldModel::openRequested);
            model.toggleOpen();   // shows the month of the date
            ASSERT_EQ(open.count(), 1);
            EXPECT_TRUE(open.at(0).at(0).toBool());
            EXPECT_EQ(model.viewYear(), m.year);
            EXPECT_EQ(model.viewMonth(), m.month0);
            EXPECT_EQ(model.monthTitle(), QString::fromLatin1(m.title));
            const QList<int> cells = model.cells();
            // A cell of 0 is a leading blank and the others hold day numbers. Nothing is added
            // after the last day, so February 2024 has 4 + 29 = 33 cells.
            ASSERT_EQ(cells.size(), m.blanks + m.days);
            EXPECT_EQ(cells.count(0), m.blanks);
            EXPECT_EQ(cells.value(m.blanks), 1);
            EXPECT_EQ(cells.last(), m.days);
            // Adding 6 rounds the division up: 37 cells give 43 / 7 = 6 rows, while 28 give 34 / 7
            // = 4.
            EXPECT_EQ((cells.size() + 6) / 7, m.rows);
            EXPECT_EQ(model.chosenDay(), 15);
            // The result is 0 when today lies outside the month shown.
            EXPECT_EQ(model.todayDay(), m.year == 2026 && m.month0 == 2 ? 29 : 0);
        }
    }
}

TEST(WebDateField, APickedDayIsItsLocalMidnightInEveryTimeZone) {
    // Berlin's clocks change at 02:00 on 29 March, so its midnight still has the winter offset of
    // one hour: 23:00 UTC the day before. Kathmandu is 5 h 45 min ahead, which gives 18:15.
    const struct {
        const char* zone;
        const char* utcOfMarch29;   // 2026-03-29 00:00 local
        const char* utcOfFeb29;     // 2024-02-29 00:00 local
    } zones[] = {
        {"Europe/Berlin", "2026-03-28T23:00:00Z", "2024-02-28T23:00:00Z"},
        {"America/Sao_Paulo", "2026-03-29T03:00:00Z", "2024-02-29T03:00:00Z"},
        {"Asia/Kathmandu", "2026-03-28T18:15:00Z", "2024-02-28T18:15:00Z"},
    };
    for (const auto& z : zones) {
        SCOPED_TRACE(z.zone);
        LocalZone local(z.zone);
        WebDateFieldModel model;
        model.setProperty("date", localAt(2026, 3, 7, 21, 45));   // a time of day the pick drops
        // Opening comes before the spies, so that they record just the pick and its request to
        // close.
        model.toggleOpen();
        QSignalSpy edited(&model, &WebPickerFieldModel::edited);
        QSignalSpy open(&model, &WebPickerFieldModel::openRequested);
        model.pickDay(29);
        ASSERT_EQ(edited.count(), 1);
        EXPECT_EQ(editedValue(edited)->toUTC().toString(Qt::ISODate), QString::fromLatin1(z.utcOfMarch29));
        ASSERT_EQ(open.count(), 1);
        EXPECT_FALSE(open.at(0).at(0).toBool());

        // Steps may cover a year or more: 12 back is March 2025, and 13 further back is February
        // 2024. The picks below then apply to the month shown, not to the month of the date.
        model.stepMonth(-12);
        model.stepMonth(-13);   // March 2026 back 25 months: February 2024
        EXPECT_EQ(model.viewYear(), 2024);
        EXPECT_EQ(model.viewMonth(), 1);
        model.pickDay(29);
        EXPECT_EQ(editedValue(edited, 1)->toUTC().toString(Qt::ISODate), QString::fromLatin1(z.utcOfFeb29));
    }
}

TEST(WebDateField, ADayWhoseMidnightIsSkippedIsPickedAtItsFirstInstant) {
    // São Paulo moved its clocks from 00:00 to 01:00 on 4 November 2018: that
    // day's 00:00 does not exist, and the pick must not be lost.
    LocalZone local("America/Sao_Paulo");
    WebDateFieldModel model;
    model.setProperty("date", localAt(2018, 11, 20, 12, 0));
    model.toggleOpen();
    QSignalSpy edited(&model, &WebPickerFieldModel::edited);
    model.pickDay(4);
    ASSERT_EQ(edited.count(), 1);
    const std::optional<QDateTime> picked = editedValue(edited);
    ASSERT_TRUE(picked.has_value());
    // 01:00 at the new offset of -2 h is 03:00 UTC. It is the very instant at which 00:00 at the
    // old offset of -3 h would have come.
    EXPECT_EQ(picked->toUTC().toString(Qt::ISODate), QStringLiteral("2018-11-04T03:00:00Z"));
    EXPECT_EQ(picked->toLocalTime().date(), QDate(2018, 11, 4));
    EXPECT_EQ(picked->toLocalTime().time(), QTime(1, 0));
}

TEST(WebDateField, ArrowsWrapTheYearLeaveTheDateAloneAndTheMonthSurvivesReopening) {
    WebDateFieldModel model;
    model.setClock([] { return localAt(2025, 1, 10, 9, 0); });
    // In QML the engine calls this once the initial properties are set. The test has no engine, so
    // it makes the call itself, after the clock is in place.
    model.componentComplete();   // no date: the month of now
    EXPECT_EQ(model.viewYear(), 2025);
    EXPECT_EQ(model.viewMonth(), 0);
    QSignalSpy edited(&model, &WebPickerFieldModel::edited);
    model.stepMonth(-1);
    EXPECT_EQ(model.viewYear(), 2024);
    EXPECT_EQ(model.viewMonth(), 11);
    // Twelve single steps from December 2024 must end in December 2025, crossing the year once.
    for (int i = 0; i < 12; ++i) model.stepMonth(1);
    EXPECT_EQ(model.viewYear(), 2025);
    EXPECT_EQ(model.viewMonth(), 11);
    model.stepMonth(1);
    EXPECT_EQ(model.viewYear(), 2026);
    EXPECT_EQ(model.viewMonth(), 0);
    // Browsing through the months is not an edit.
    EXPECT_EQ(edited.count(), 0);

    // With no date, opening keeps the month last shown.
    model.toggleOpen();
    EXPECT_EQ(model.viewYear(), 2026);
    EXPECT_EQ(model.viewMonth(), 0);
    // With a date in another month, opening shows that month.
    model.setIsOpen(false);
    model.setProperty("date", localAt(2023, 7, 4, 12, 0));
    EXPECT_EQ(model.viewYear(), 2026);   // not before the opening
    model.toggleOpen();
    EXPECT_EQ(model.viewYear(), 2023);
    EXPECT_EQ(model.viewMonth(), 6);
    // An open field's click only asks to close.
    model.setIsOpen(true);
    QSignalSpy open(&model, &WebPickerFieldModel::openRequested);
    model.toggleOpen();
    ASSERT_EQ(open.count(), 1);
    EXPECT_FALSE(open.at(0).at(0).toBool());
}

TEST(WebDateField, TodayWritesTheCurrentInstantAndClearWritesNone) {
    const QDateTime now = localAt(2026, 12, 17, 15, 42);
    WebDateFieldModel model;
    // The time is captured by value, so the clock does not refer to a variable of the test.
    model.setClock([now] { return now; });
    QSignalSpy edited(&model, &WebPickerFieldModel::edited);
    QSignalSpy open(&model, &WebPickerFieldModel::openRequested);
    model.pickToday();
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(*editedValue(edited), now);   // not midnight
    model.clear();
    ASSERT_EQ(edited.count(), 2);
    // No date travels as a null QVariant, and editedValue turns it into an empty optional.
    EXPECT_TRUE(edited.at(1).at(0).isNull());
    EXPECT_FALSE(editedValue(edited, 1).has_value());
    // Both actions also ask the field to close, just as picking a day does.
    ASSERT_EQ(open.count(), 2);
    EXPECT_FALSE(open.at(1).at(0).toBool());

    // The next opening of today's date shows this month with today chosen.
    model.setProperty("date", now);
    model.toggleOpen();
    EXPECT_EQ(model.viewMonth(), 11);
    EXPECT_EQ(model.chosenDay(), 17);
    EXPECT_EQ(model.todayDay(), 17);
}

TEST(WebPickerFields, FormatTheValueThroughTheLocaleOrShowThePlaceholder) {
    EnglishLocaleForTest english;
    // The times cover both ends of the 12-hour clock: hour 0 is written as 12 am and hour 12 as 12
    // pm.
    const struct {
        QDateTime value;
        const char* lightDate;
        const char* date;
        const char* time;
    } cases[] = {
        {localAt(2025, 3, 7, 9, 30), "Mar 7, 2025", "Fri, Mar 7, 2025", "9:30 am"},
        {localAt(2025, 12, 31, 0, 0), "Dec 31, 2025", "Wed, Dec 31, 2025", "12:00 am"},
        {localAt(2026, 6, 1, 12, 5), "Jun 1, 2026", "Mon, Jun 1, 2026", "12:05 pm"},
        {localAt(2026, 6, 1, 23, 59), "Jun 1, 2026", "Mon, Jun 1, 2026", "11:59 pm"},
    };
    for (const auto& c : cases) {
        WebDateFieldModel date;
        WebTimeFieldModel time;
        date.setProperty("date", c.value);
        time.setProperty("time", c.value);
        EXPECT_EQ(date.text(), QString::fromLatin1(c.date));
        // The same value is read again after the switch: the light look drops the weekday.
        date.setLight(true);
        EXPECT_EQ(date.text(), QString::fromLatin1(c.lightDate));
        EXPECT_EQ(time.text(), QString::fromLatin1(c.time));
    }
    WebTimeFieldModel time;
    time.setPlaceholder(QStringLiteral("Select time"));
    // A null value and a string that is no date both count as no value, so the placeholder is
    // shown in either case.
    time.setProperty("time", QVariant::fromValue(nullptr));
    EXPECT_FALSE(time.hasValue());
    EXPECT_EQ(time.text(), QStringLiteral("Select time"));
    time.setProperty("time", QStringLiteral("not a date"));
    EXPECT_EQ(time.text(), QStringLiteral("Select time"));
}

TEST(WebPickerFields, ColoursFollowTheLookThePaletteAndTheValue) {
    // The palette setting is shared by the process, so it is remembered here and put back at the
    // end.
    const bool palette = DeviceIdiom::macLightPalette();
    WebDateFieldModel model;
    // Compares colours at 8 bits a channel. QColor's own comparison uses the finer stored values,
    // so an alpha set through a fraction could differ while looking the same.
    auto rgba = [](const QColor& c) { return c.rgba(); };
    // Placeholders at 70 % of their colour.
    model.setLight(true);
    // The base colour is black at 60 % and the placeholder takes 70 % of that: 0.42. The tolerance
    // leaves room for rounding the alpha.
    EXPECT_NEAR(model.textColor().alphaF(), 0.6 * 0.7, 0.01);
    EXPECT_EQ(model.textColor().rgb() & 0xFFFFFF, 0u);
    EXPECT_EQ(rgba(model.iconTint()), rgba(FormLight::textSecondary()));
    EXPECT_EQ(model.surfaceRadius(), 8);
    EXPECT_EQ(model.ringRadius(), 14);
    // A chosen date turns the face from the placeholder's colour to the
    // text's, and says so to a binding: through the property's own signal.
    const QMetaProperty colour = model.metaObject()->property(model.metaObject()->indexOfProperty("textColor"));
    QSignalSpy colourChanged(&model, colour.notifySignal());
    model.setProperty("date", localAt(2026, 1, 1));
    EXPECT_EQ(rgba(model.textColor()), rgba(FormLight::text()));
    EXPECT_EQ(colourChanged.count(), 1);
    model.setProperty("date", localAt(2026, 2, 1));
    EXPECT_EQ(colourChanged.count(), 1);  // still a value: the same colour

    model.setLight(false);
    // Created after setLight, so the signal counted below comes from the palette switch.
    QSignalSpy look(&model, &WebPickerFieldModel::lookChanged);
    DeviceIdiom::setMacLightPalette(true);
    EXPECT_GE(look.count(), 1);
    EXPECT_EQ(model.textColor(), QColor(0x1D, 0x1D, 0x1F));
    DeviceIdiom::setMacLightPalette(false);
    EXPECT_EQ(model.textColor(), QColor(0xF5, 0xF5, 0xF6));
    // An empty QVariant removes the date, and with it the text goes back to the dimmed placeholder
    // colour.
    model.setProperty("date", QVariant());
    QColor dim(0x8F, 0x8F, 0x97);
    dim.setAlphaF(0.7f);
    EXPECT_EQ(rgba(model.textColor()), rgba(dim));
    EXPECT_EQ(model.surfaceRadius(), 18);
    DeviceIdiom::setMacLightPalette(palette);
}

TEST(WebTimeField, TheDayHasNinetySixQuarterHourSlotsWithTheirIds) {
    // The index is hour × 4 + minute / 15, so 13:45 is 52 + 3 = 55. The ids use the 24-hour clock
    // without leading zeros, the labels the 12-hour clock.
    const QStringList ids = WebTimeFieldModel::slotIds();
    const QStringList labels = WebTimeFieldModel::slotLabels();
    ASSERT_EQ(ids.size(), 96);
    ASSERT_EQ(labels.size(), 96);
    const struct {
        int index;
        const char* id;
        const char* label;
    } rows[] = {{0, "0-0", "12:00 am"},   {1, "0-15", "12:15 am"},  {38, "9-30", "9:30 am"},
                {47, "11-45", "11:45 am"}, {48, "12-0", "12:00 pm"}, {55, "13-45", "1:45 pm"},
                {95, "23-45", "11:45 pm"}};
    for (const auto& row : rows) {
        EXPECT_EQ(ids.at(row.index), QString::fromLatin1(row.id));
        EXPECT_EQ(labels.at(row.index), QString::fromLatin1(row.label));
    }
    // removeDuplicates changes the list in place and returns how many entries it took out, so it
    // works on a copy and must return 0.
    QStringList distinct = ids;
    EXPECT_EQ(distinct.removeDuplicates(), 0);
}

TEST(WebTimeField, ASlotMarksOnlyItsTimeAndAPickKeepsTheDay) {
    const QDateTime now = localAt(2026, 12, 17, 15, 42);
    // A slot is marked when hour and minute match it exactly: 09:30:41 still marks slot 38, but
    // 09:10 marks none and is not rounded to a neighbour. The pick replaces the time, sets the
    // seconds to 0 and keeps the day, or takes the clock's day when there is no value.
    const struct {
        std::optional<QDateTime> time;
        int chosen;
        int pick;
        QDateTime written;
    } cases[] = {
        {localAt(2026, 5, 2, 13, 45), 55, 56, localAt(2026, 5, 2, 14, 0)},   // 2:00 pm the same day
        {localAt(2026, 5, 2, 9, 10), -1, 38, localAt(2026, 5, 2, 9, 30)},    // off the grid: no slot
        {QDateTime(QDate(2026, 5, 2), QTime(9, 30, 41)), 38, 0, localAt(2026, 5, 2, 0, 0)},   // seconds dropped
        {std::nullopt, -1, 1, localAt(2026, 12, 17, 0, 15)},                 // none: today at 00:15
    };
    for (const auto& c : cases) {
        WebTimeFieldModel model;
        model.setClock([now] { return now; });
        if (c.time) model.setProperty("time", *c.time);
        EXPECT_EQ(model.chosenIndex(), c.chosen);
        QSignalSpy edited(&model, &WebPickerFieldModel::edited);
        QSignalSpy open(&model, &WebPickerFieldModel::openRequested);
        model.pickSlot(c.pick);
        ASSERT_EQ(edited.count(), 1);
        EXPECT_EQ(*editedValue(edited), c.written);
        EXPECT_EQ(editedValue(edited)->time().second(), 0);
        ASSERT_EQ(open.count(), 1);
        EXPECT_FALSE(open.at(0).at(0).toBool());
    }
    WebTimeFieldModel model;
    QSignalSpy edited(&model, &WebPickerFieldModel::edited);
    // Valid slots run from 0 to 95. The numbers just outside are ignored and send no edit.
    model.pickSlot(96);
    model.pickSlot(-1);
    EXPECT_EQ(edited.count(), 0);
}

TEST(WebTimeField, APickTheClocksSkipMovesForwardOverTheGap) {
    // 29 March 2026, Berlin: 02:00 becomes 03:00.
    const struct {
        const char* zone;
        int slot;
        QTime local;   // the wall time written
        const char* utc;
    } cases[] = {
        {"Europe/Berlin", 8, QTime(3, 0), "2026-03-29T01:00:00Z"},    // 02:00 → 03:00
        {"Europe/Berlin", 10, QTime(3, 30), "2026-03-29T01:30:00Z"},  // 02:30 → 03:30
        {"Europe/Berlin", 12, QTime(3, 0), "2026-03-29T01:00:00Z"},   // after the gap, as asked
        {"Europe/Berlin", 7, QTime(1, 45), "2026-03-29T00:45:00Z"},   // before it, as asked
        {"America/Sao_Paulo", 10, QTime(2, 30), "2026-03-29T05:30:00Z"},
        {"Asia/Kathmandu", 10, QTime(2, 30), "2026-03-28T20:45:00Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " slot " + std::to_string(c.slot));
        LocalZone local(c.zone);
        WebTimeFieldModel model;
        // The old time lies after the clock change, while slot 7 lies before it. The offset must
        // therefore come from the picked time: 01:45 is 00:45 UTC.
        model.setProperty("time", localAt(2026, 3, 29, 18, 0));
        QSignalSpy edited(&model, &WebPickerFieldModel::edited);
        model.pickSlot(c.slot);
        ASSERT_EQ(edited.count(), 1);
        const std::optional<QDateTime> picked = editedValue(edited);
        ASSERT_TRUE(picked.has_value());
        EXPECT_EQ(picked->toUTC().toString(Qt::ISODate), QString::fromLatin1(c.utc));
        EXPECT_EQ(picked->toLocalTime().time(), c.local);
        EXPECT_EQ(picked->toLocalTime().date(), QDate(2026, 3, 29));
    }
}

TEST(WebTimeField, TheListOpensWithTheChosenSlotInTheMiddle) {
    // 96 rows of 44 plus a padding of 8 at both ends make 4240.
    const double content = 96 * 44 + 16;
    EXPECT_EQ(WebTimeFieldModel::scrollOffset(-1, 44, 8, 340, content), 0);
    EXPECT_EQ(WebTimeFieldModel::scrollOffset(0, 44, 8, 340, content), 0);
    // The row's middle is at 8 + 55.5 × 44 = 2450. Taking off half the visible height of 340
    // leaves 2280.
    EXPECT_EQ(WebTimeFieldModel::scrollOffset(55, 44, 8, 340, content), 8 + 55.5 * 44 - 170);
    // Near the ends the offset is held within the list. Slot 95 would need 4210 - 170 = 4040, but
    // the furthest scroll is 4240 - 340 = 3900. Slot 0 would need 30 - 170, which is negative, so
    // it gets 0, as does no chosen slot.
    EXPECT_EQ(WebTimeFieldModel::scrollOffset(95, 44, 8, 340, content), content - 340);
}
