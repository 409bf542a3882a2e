// The event sheets' rules without a service: the name as it is sent, the
// combined date in several zones (daylight-saving gaps included), the
// booth-type table, the duration menu, the pop-up pickers and the day line.

#include "LocalZone.h"
#include "Model/BoothEvent.h"
#include "Operator/ChooseBoothTypeViewModel.h"
#include "Operator/CreateEventSheetModel.h"
#include "Operator/EditEventInfoSheetModel.h"
#include "Operator/EventSheetForm.h"
#include "Service/APIError.h"
#include "UI/BoothTypeOptions.h"

#include <QLocale>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <ctime>

namespace {

class LocaleForTest {
public:
    explicit LocaleForTest(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleForTest() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

QDateTime utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

// A time picked in the time field: the time of day on some other day.
QDateTime clock(int hour, int minute) { return QDateTime(QDate(2020, 1, 15), QTime(hour, minute, 42)); }

}  // namespace

TEST(EventSheetRules, TheNameLosesSpacesAndTabsAroundItButKeepsLineBreaks) {
    const struct {
        QString typed;
        QString sent;
    } cases[] = {
        {QStringLiteral("Gala"), QStringLiteral("Gala")},
        {QStringLiteral("  Gala \t"), QStringLiteral("Gala")},
        {QStringLiteral("\tSummer  Party\t"), QStringLiteral("Summer  Party")},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("\t\t"), QString()},
        {QStringLiteral("\u00A0\u00A0"), QString()},
        {QStringLiteral("\u2003Gala\u00A0"), QStringLiteral("Gala")},
        {QStringLiteral("\nGala\n"), QStringLiteral("\nGala\n")},
        {QStringLiteral(" \n "), QStringLiteral("\n")},
        {QStringLiteral("<b>Gala</b> "), QStringLiteral("<b>Gala</b>")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EventSheetForm::trimmedName(c.typed), c.sent) << c.typed.toStdString();
        EventSheetForm form;
        form.setName(c.typed);
        EXPECT_EQ(form.nameReady(), !c.sent.isEmpty()) << c.typed.toStdString();
    }
}

TEST(EventSheetRules, TheCombinedDateTakesTheDayAndTheHourAndMinuteInTheLocalZone) {
    const struct {
        const char* zone;
        QDate day;
        std::optional<QTime> time;
        const char* sent;  // nullptr: no date
    } cases[] = {
        // Two hours ahead of UTC in June.
        {"Europe/Berlin", QDate(2025, 6, 14), QTime(18, 30), "2025-06-14T16:30:00Z"},
        {"Europe/Berlin", QDate(2025, 1, 14), QTime(18, 30), "2025-01-14T17:30:00Z"},
        // 02:30 does not exist on 30 March: it moves forward over the hour.
        {"Europe/Berlin", QDate(2025, 3, 30), QTime(2, 30), "2025-03-30T01:30:00Z"},
        {"Europe/Berlin", QDate(2025, 3, 30), QTime(18, 30), "2025-03-30T16:30:00Z"},
        {"Asia/Kathmandu", QDate(2025, 6, 14), QTime(18, 30), "2025-06-14T12:45:00Z"},
        {"Asia/Kathmandu", QDate(2025, 6, 14), QTime(0, 0), "2025-06-13T18:15:00Z"},
        // Midnight was skipped on 4 November 2018.
        {"America/Sao_Paulo", QDate(2018, 11, 4), QTime(0, 30), "2018-11-04T03:30:00Z"},
        {"America/Sao_Paulo", QDate(2018, 11, 4), QTime(18, 30), "2018-11-04T20:30:00Z"},
        {"America/Sao_Paulo", QDate(2025, 6, 14), QTime(18, 30), "2025-06-14T21:30:00Z"},
    };
    for (const auto& c : cases) {
        LocalZone zone(c.zone);
        const QDateTime day = c.day.startOfDay();
        const std::optional<QDateTime> time =
            c.time ? std::optional<QDateTime>(clock(c.time->hour(), c.time->minute())) : std::nullopt;
        const std::optional<QDateTime> combined = EventSheetForm::combinedDate(day, time);
        ASSERT_TRUE(combined.has_value()) << c.zone << " " << c.day.toString().toStdString();
        EXPECT_EQ(combined->toUTC(), utc(c.sent)) << c.zone << " " << c.day.toString().toStdString() << " got "
                                                  << combined->toUTC().toString(Qt::ISODate).toStdString();
    }
}

TEST(EventSheetRules, WithoutADayThereIsNoDateAndWithoutATimeTheDayGoesAsItIs) {
    LocalZone zone("Europe/Berlin");
    EXPECT_EQ(EventSheetForm::combinedDate(std::nullopt, clock(18, 30)), std::nullopt);
    EXPECT_EQ(EventSheetForm::combinedDate(std::nullopt, std::nullopt), std::nullopt);
    // "Today" pressed at 10:17:05 keeps its own time of day.
    const QDateTime pressed = utc("2025-06-14T08:17:05Z");
    EXPECT_EQ(EventSheetForm::combinedDate(pressed, std::nullopt), pressed);
    // An event opened for editing: its date is its start time as well.
    EXPECT_EQ(EventSheetForm::combinedDate(pressed, pressed), utc("2025-06-14T08:17:00Z"));
}

TEST(EventSheetRules, OpeningOnePickerClosesTheOther) {
    EventSheetForm form;
    QSignalSpy changes(&form, &EventSheetForm::openDateFieldChanged);
    form.setDateOpen(true);
    EXPECT_TRUE(form.dateOpen());
    form.setTimeOpen(true);
    EXPECT_TRUE(form.timeOpen());
    EXPECT_FALSE(form.dateOpen());
    // Closing the one that is not open changes nothing.
    form.setDateOpen(false);
    EXPECT_TRUE(form.timeOpen());
    form.setTimeOpen(false);
    EXPECT_EQ(form.openDateField(), std::nullopt);
    EXPECT_EQ(changes.count(), 3);
}

TEST(EventSheetRules, TheBoothTypeTableMatchesExactly) {
    EXPECT_EQ(BoothTypeOptions::types(),
              (QStringList{"iPad", "DSLR", "Mirror", "360", "Virtual"}));
    const struct {
        QString selection;
        int index;
        QString helper;
    } cases[] = {
        {"iPad", 0, "Used for iPad Booth or as a Sharing Station"},
        {"DSLR", 1, "Used for DSLR Booth"},
        {"Mirror", 2, "Used for Mirror Booth (computer only)"},
        {"360", 3, "Used for 360 Booth"},
        {"Virtual", 4, "Used for Virtual Booth"},
        {"Kiosk", -1, ""},
        {"ipad", -1, ""},
        {"DSLR ", -1, ""},
        {"", -1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BoothTypeOptions::selectedIndex(c.selection), c.index) << c.selection.toStdString();
        EXPECT_EQ(BoothTypeOptions::helper(c.selection), c.helper) << c.selection.toStdString();
    }

    // A press writes its type, also over the same one.
    EventSheetForm form;
    form.setBoothType(QStringLiteral("Kiosk"));
    QSignalSpy changes(&form, &EventSheetForm::formChanged);
    form.setBoothType(QStringLiteral("360"));
    form.setBoothType(QStringLiteral("360"));
    EXPECT_EQ(form.boothType(), QStringLiteral("360"));
    EXPECT_EQ(changes.count(), 2);
}

TEST(EventSheetRules, TheDurationMenuAndWhereItStarts) {
    EXPECT_EQ(EditEventInfoSheetModel::durationChoices(), (QList<int>{1, 2, 3, 4, 5, 6, 8, 10, 12}));
    EXPECT_EQ(EditEventInfoSheetModel::durationLabel(3), QStringLiteral("3hrs"));
    EXPECT_EQ(EditEventInfoSheetModel::durationLabel(12), QStringLiteral("12hrs"));
    const QVariantList choices = EditEventInfoSheetModel::durationChoiceList();
    ASSERT_EQ(choices.size(), 9);
    EXPECT_EQ(choices.at(6).toMap().value(QStringLiteral("text")).toString(), QStringLiteral("8hrs"));
    EXPECT_EQ(choices.at(6).toMap().value(QStringLiteral("value")).toInt(), 8);

    const struct {
        std::optional<qint64> stored;
        qint64 shown;
        QString text;
    } cases[] = {{std::nullopt, 3, "3hrs"}, {6, 6, "6hrs"}, {7, 7, "7hrs"}, {12, 12, "12hrs"}};
    for (const auto& c : cases) {
        BoothEvent event = BoothEvent::make(QStringLiteral("Gala"));
        event.durationHours = c.stored;
        EditEventInfoSheetModel sheet;
        sheet.open(nullptr, event);
        EXPECT_EQ(sheet.durationHours(), c.shown);
        EXPECT_EQ(sheet.durationText(), c.text);
    }

    EditEventInfoSheetModel sheet;
    sheet.setDurationHours(8);
    EXPECT_EQ(sheet.durationText(), QStringLiteral("8hrs"));
}

TEST(EventSheetRules, TheEditSheetOpensWithTheEventsValuesAndItsPrimaryButton) {
    LocalZone zone("Europe/Berlin");
    BoothEvent event = BoothEvent::make(QStringLiteral("Summer Gala"));
    event.eventDate = utc("2025-06-14T16:30:00Z");
    event.boothType = QStringLiteral("Kiosk");
    EditEventInfoSheetModel sheet;
    sheet.open(nullptr, event);
    EXPECT_EQ(sheet.name(), QStringLiteral("Summer Gala"));
    // 16:30 UTC is 18:30 in Berlin in June, the start time shown.
    ASSERT_TRUE(sheet.startTime().has_value());
    EXPECT_EQ(sheet.startTime()->toLocalTime().time(), QTime(18, 30));
    EXPECT_EQ(sheet.combinedDate(), utc("2025-06-14T16:30:00Z"));
    EXPECT_EQ(BoothTypeOptions::selectedIndex(sheet.boothType()), -1);

    EXPECT_EQ(sheet.primaryTitle(), QStringLiteral("Save Changes"));
    EXPECT_TRUE(sheet.primaryEnabled());
    sheet.setName(QStringLiteral(" \t "));
    EXPECT_FALSE(sheet.primaryEnabled());

    // An event without a date opens with neither date nor time.
    EditEventInfoSheetModel undated;
    undated.open(nullptr, BoothEvent::make(QStringLiteral("Later")));
    EXPECT_EQ(undated.eventDate(), std::nullopt);
    EXPECT_EQ(undated.startTime(), std::nullopt);
    EXPECT_EQ(undated.combinedDate(), std::nullopt);
}

TEST(EventSheetRules, TheCreateSheetStartsEmptyAndItsButtonFollowsTheName) {
    CreateEventSheetModel sheet;
    EXPECT_EQ(sheet.boothType(), QStringLiteral("iPad"));
    EXPECT_EQ(sheet.createTitle(), QStringLiteral("Create event"));
    EXPECT_FALSE(sheet.createEnabled());
    EXPECT_FALSE(sheet.copyEnabled());
    EXPECT_EQ(sheet.copyLabel(), QStringLiteral("Copy settings"));
    EXPECT_EQ(sheet.coverLabel(), QStringLiteral("Add cover"));
    sheet.setName(QStringLiteral("\u00A0\t"));
    EXPECT_FALSE(sheet.createEnabled());
    sheet.setName(QStringLiteral(" Gala "));
    EXPECT_TRUE(sheet.createEnabled());
    sheet.setCoverData(QByteArray("picture"));
    EXPECT_EQ(sheet.coverLabel(), QStringLiteral("Cover selected"));
    EXPECT_TRUE(sheet.coverSelected());

    // The copy list: every row while it fits, then as high as the window lets it be.
    EXPECT_EQ(CreateEventSheetModel::copyListHeight(3, 500), 102);
    EXPECT_EQ(CreateEventSheetModel::copyListHeight(60, 500), 500);
    EXPECT_EQ(CreateEventSheetModel::copyListHeight(60, -20), 34);
}

TEST(EventSheetRules, FailureTextsAreTheServicesMessageOrTheFixedSentence) {
    EXPECT_EQ(EventSheetForm::failureText(APIError::server(QStringLiteral("Name taken."))), QStringLiteral("Name taken."));
    EXPECT_EQ(EventSheetForm::failureText(APIError::unauthorized()),
              QStringLiteral("You've been signed out. Please sign in again."));
    EXPECT_EQ(EventSheetForm::failureText(APIError::network({})),
              QStringLiteral("Couldn't reach the server. Check your connection and try again."));
    EXPECT_EQ(EventSheetForm::failureText(APIError::decoding(QStringLiteral("x"))),
              QStringLiteral("Something went wrong reading the server's response."));
    EXPECT_EQ(EventSheetForm::failureText(std::runtime_error("boom")),
              QStringLiteral("Something went wrong reading the server's response."));
}

TEST(EventSheetRules, TheChoiceScreensDayLineFollowsTheLocale) {
    LocalZone zone("Europe/Berlin");
    const QDateTime date = utc("2025-06-14T16:30:00Z");
    {
        LocaleForTest locale(QLocale::c());
        EXPECT_EQ(ChooseBoothTypeViewModel::dateText(date), QStringLiteral("Sat 14 Jun 2025"));
    }
    {
        LocaleForTest locale(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(ChooseBoothTypeViewModel::dateText(date), QStringLiteral("Sa. 14 Juni 2025"));
    }
    // Late in the evening UTC is the next day in Kathmandu.
    LocalZone far("Asia/Kathmandu");
    LocaleForTest locale(QLocale::c());
    EXPECT_EQ(ChooseBoothTypeViewModel::dateText(utc("2025-06-14T20:00:00Z")), QStringLiteral("Sun 15 Jun 2025"));
    EXPECT_EQ(ChooseBoothTypeViewModel::dateText(std::nullopt), QString());
}
