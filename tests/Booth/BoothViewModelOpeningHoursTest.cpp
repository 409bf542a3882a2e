// Opening hours, the access window and the manual switch, on the test's own
// clock: timers are fired by hand and their planned delays read back.

#include "BoothModelFixture.h"

#include <limits>

namespace {

QDateTime onEventDay(int hour, int minute, int second, int ms = 0) {
    return QDateTime(QDate(2026, 6, 13), QTime(hour, minute, second, ms), Qt::UTC);
}

std::optional<int> plannedBoundary(const BoothViewModel& model) {
    const QTimer* timer = model.autoStartBoundaryTimer();
    if (!timer || !timer->isActive()) return std::nullopt;
    return timer->interval();
}

}  // namespace

class OpeningHoursTest : public BoothModelTest {
protected:
    void SetUp() override {
        BoothModelTest::SetUp();
        settings->setEventAutoStartEnabled(true);
        settings->setEventDate(onEventDay(10, 0, 0));
        settings->setEventAutoStartDurationMinutes(180);
    }
};

TEST_F(OpeningHoursTest, TheWindowOpensAndClosesAtItsBoundariesBothIncluded) {
    clockNow = onEventDay(9, 59, 59);
    BoothViewModel& m = makeModel();
    EXPECT_FALSE(m.isBoothOpen());
    EXPECT_EQ(plannedBoundary(m), 1050);

    clockNow = onEventDay(10, 0, 0);
    fireTimer(m.autoStartTimer());
    EXPECT_TRUE(m.isBoothOpen());
    EXPECT_EQ(plannedBoundary(m), 3 * 3600 * 1000 + 50);

    clockNow = onEventDay(13, 0, 0);
    fireTimer(m.autoStartTimer());
    EXPECT_TRUE(m.isBoothOpen());
    EXPECT_EQ(plannedBoundary(m), 100);  // the end is now: the 0.1 s floor

    clockNow = onEventDay(13, 0, 0, 50);
    fireTimer(m.autoStartBoundaryTimer());
    EXPECT_FALSE(m.isBoothOpen());
    EXPECT_FALSE(plannedBoundary(m).has_value());
    EXPECT_FALSE(m.hasManualBoothOverride());
}

TEST_F(OpeningHoursTest, BoundaryDelaysHaveAFloorAndACeiling) {
    const struct {
        QDateTime now;
        std::optional<QDateTime> eventDate;
        qint64 minutes;
        bool open;
        std::optional<int> boundary;
    } cases[] = {
        {onEventDay(9, 59, 59, 980), onEventDay(10, 0, 0), 180, false, 100},             // 20 ms ahead
        {onEventDay(9, 59, 59, 900), onEventDay(10, 0, 0), 180, false, 150},
        {onEventDay(12, 59, 59, 999), onEventDay(10, 0, 0), 180, true, 100},
        {onEventDay(8, 0, 0), onEventDay(10, 0, 0), 180, false, 2 * 3600 * 1000 + 50},
        // Far ahead: a day at most, then planned again.
        {onEventDay(8, 0, 0), QDateTime(QDate(9999, 1, 1), QTime(0, 0), Qt::UTC), 180, false, 86400000},
        // A duration beyond any calendar saturates instead of wrapping round.
        {onEventDay(11, 0, 0), onEventDay(10, 0, 0), std::numeric_limits<qint64>::max(), true, 86400000},
        {onEventDay(11, 0, 0), onEventDay(10, 0, 0), std::numeric_limits<qint64>::max() / 60, true, 86400000},
        // A negative duration ends before it starts: never open.
        {onEventDay(10, 0, 0), onEventDay(10, 0, 0), -5, false, std::nullopt},
        // Past: closed, nothing planned.
        {onEventDay(14, 0, 0), onEventDay(10, 0, 0), 180, false, std::nullopt},
        // No event date: open, nothing planned.
        {onEventDay(14, 0, 0), std::nullopt, 180, true, std::nullopt},
    };
    for (const auto& c : cases) {
        clockNow = c.now;
        settings->setEventDate(c.eventDate);
        settings->setEventAutoStartDurationMinutes(c.minutes);
        BoothViewModel& m = makeModel();
        EXPECT_EQ(m.isBoothOpen(), c.open) << c.now.toString(Qt::ISODateWithMs).toStdString() << " " << c.minutes;
        EXPECT_EQ(plannedBoundary(m), c.boundary) << c.now.toString(Qt::ISODateWithMs).toStdString() << " " << c.minutes;
    }
}

TEST_F(OpeningHoursTest, TheOperatorsSwitchEndsTheSchedulesSay) {
    clockNow = onEventDay(9, 0, 0);
    BoothViewModel& m = makeModel();
    EXPECT_FALSE(m.isBoothOpen());

    m.setBoothOpenManually(true);
    EXPECT_TRUE(m.isBoothOpen());
    m.setBoothOpenManually(false);
    EXPECT_TRUE(m.hasManualBoothOverride());

    clockNow = onEventDay(10, 30, 0);
    fireTimer(m.autoStartBoundaryTimer());
    fireTimer(m.autoStartTimer());
    settings->setEventAutoStartEnabled(false);
    settle();
    EXPECT_FALSE(m.isBoothOpen());
}

TEST_F(OpeningHoursTest, SettingsChangesReachTheScheduleOnTheNextTurn) {
    clockNow = onEventDay(9, 0, 0);
    BoothViewModel& m = makeModel();
    ASSERT_FALSE(m.isBoothOpen());

    // Switching the auto start off reopens a booth the schedule had closed.
    settings->setEventAutoStartEnabled(false);
    EXPECT_FALSE(m.isBoothOpen());
    settle();
    EXPECT_TRUE(m.isBoothOpen());

    // Moving the event's date into the past window closes it again.
    settings->setEventAutoStartEnabled(true);
    settings->setEventDate(onEventDay(5, 0, 0));
    settle();
    EXPECT_FALSE(m.isBoothOpen());
    settings->setEventDate(onEventDay(8, 0, 0));
    settle();
    EXPECT_TRUE(m.isBoothOpen());
    EXPECT_EQ(plannedBoundary(m), 2 * 3600 * 1000 + 50);
}

TEST_F(OpeningHoursTest, TheAccessWindowFlags) {
    settings->setEventAutoStartEnabled(false);
    settings->setAssignedWindowStart(onEventDay(15, 0, 0));
    settings->setAssignedWindowEnd(onEventDay(16, 0, 0));
    clockNow = onEventDay(14, 59, 50);
    BoothViewModel& m = makeModel();
    EXPECT_TRUE(m.isAccessWindowNotStarted());
    EXPECT_FALSE(m.isAccessWindowExpired());

    // The start passes: noticed at the next 20-second check.
    clockNow = onEventDay(15, 0, 5);
    EXPECT_TRUE(m.isAccessWindowNotStarted());
    fireTimer(m.autoStartTimer());
    EXPECT_FALSE(m.isAccessWindowNotStarted());

    clockNow = onEventDay(16, 0, 0, 1);
    fireTimer(m.autoStartTimer());
    EXPECT_TRUE(m.isAccessWindowExpired());

    // Expired is for good, even when the end moves into the future.
    settings->setAssignedWindowEnd(onEventDay(23, 0, 0));
    fireTimer(m.autoStartTimer());
    EXPECT_TRUE(m.isAccessWindowExpired());

    // Without a start the not-started flag keeps its value.
    settings->setAssignedWindowStart(onEventDay(22, 0, 0));
    fireTimer(m.autoStartTimer());
    EXPECT_TRUE(m.isAccessWindowNotStarted());
    settings->setAssignedWindowStart(std::nullopt);
    clockNow = onEventDay(23, 30, 0);
    fireTimer(m.autoStartTimer());
    EXPECT_TRUE(m.isAccessWindowNotStarted());
}
