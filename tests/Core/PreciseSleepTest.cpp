/*
 * Runs sleeps as detached coroutines on the test's event loop and checks when they wake, how
 * often, and what they leave open. Each sleeper reports through shared counters, and the tests
 * turn the event loop until the expected number of wakes is reached. A few more turns then show
 * whether an extra or early wake follows.
 */
#include "Core/PreciseSleep.h"

#include "Core/TaskCancellation.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QThread>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

struct Wake {
    int order = -1;  // among the wakes; -1: not yet
    qint64 afterNs = -1;  // from the start of the wait
};

// The tests drop the returned task: a QCoro task starts at once and runs on by itself after its
// first suspension. The pointers are taken by value so that the coroutine keeps its own share of
// what it writes to.
QCoro::Task<void> sleepAndNote(std::chrono::nanoseconds duration, std::shared_ptr<TaskCancellation> cancel,
                               std::shared_ptr<Wake> wake, std::shared_ptr<int> wakes) {
    QElapsedTimer clock;
    clock.start();
    QCoro::Task<void> wait = preciseSleep(duration, std::move(cancel));
    co_await std::move(wait);
    wake->afterNs = clock.nsecsElapsed();
    wake->order = (*wakes)++;
}

// Counts this process's open descriptors through Linux's /proc. QDir::System is needed because
// many of the links lead to sockets or other things that aren't regular files.
qsizetype openDescriptors() {
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
}

}  // namespace

TEST(PreciseSleep, EachSleepEndsOnceItsTimeHasPassedAndNoSooner) {
    // Lengths below a millisecond and between two whole ones included: a
    // millisecond timer would round them. The long one is still waiting when
    // the others are done.
    const QList<std::chrono::nanoseconds> durations = {30ms, 1500us, 0ns, 12300us, 10min};
    auto wakes = std::make_shared<int>(0);
    auto cancellation = TaskCancellation::make();
    QList<std::shared_ptr<Wake>> notes;
    for (std::chrono::nanoseconds duration : durations) {
        notes << std::make_shared<Wake>();
        sleepAndNote(duration, cancellation, notes.last(), wakes);
    }
    // Waits for four of the five sleeps; the ten-minute one must still be out.
    ASSERT_TRUE(waitUntil([&] { return *wakes == durations.size() - 1; }, 5000));
    runEventLoopFor(20);
    for (qsizetype i = 0; i < durations.size(); ++i) {
        SCOPED_TRACE(durations[i].count());
        if (durations[i] == 10min) {
            EXPECT_EQ(notes[i]->order, -1);
            continue;
        }
        EXPECT_GE(notes[i]->order, 0);
        EXPECT_GE(notes[i]->afterNs, durations[i].count());
    }
    // Ends the ten-minute sleep too, so that it doesn't outlast the test.
    cancellation->cancel();
    EXPECT_TRUE(waitUntil([&] { return *wakes == durations.size(); }, 5000));
}

TEST(PreciseSleep, CancellingEndsAWaitAndACancelledOneDoesNotWait) {
    auto cancellation = TaskCancellation::make();
    auto wakes = std::make_shared<int>(0);
    auto wake = std::make_shared<Wake>();
    sleepAndNote(10min, cancellation, wake, wakes);
    runEventLoopFor(30);
    EXPECT_EQ(*wakes, 0);
    cancellation->cancel();
    ASSERT_TRUE(waitUntil([&] { return *wakes == 1; }, 5000));

    // Already cancelled: done before the call returns, and the owner may let go.
    sleepAndNote(10min, cancellation, std::make_shared<Wake>(), wakes);
    // Checked before the event loop turns again, so the wake must have happened inside the call.
    EXPECT_EQ(*wakes, 2);
    cancellation.reset();
    runEventLoopFor(20);
    EXPECT_EQ(*wakes, 2);
}

TEST(PreciseSleep, ACancelArrivingAsTheTimeRunsOutWakesTheSleeperOnce) {
    for (int round = 0; round < 20; ++round) {
        auto cancellation = TaskCancellation::make();
        auto wakes = std::make_shared<int>(0);
        // The lambda holds its own share of the cancellation, which keeps it alive until the timer
        // fires, even after the reset below.
        QTimer::singleShot(2, cancellation.get(), [cancellation] { cancellation->cancel(); });
        sleepAndNote(2ms, cancellation, std::make_shared<Wake>(), wakes);
        cancellation.reset();
        // Blocks the thread without turning the event loop, so both 2 ms deadlines have passed
        // when it runs again.
        QThread::msleep(5);
        EXPECT_TRUE(waitUntil([&] { return *wakes > 0; }, 5000));
        runEventLoopFor(20);
        EXPECT_EQ(*wakes, 1);
    }
}

TEST(PreciseSleep, EndedAndCancelledWaitsLeaveNoDescriptorOpen) {
    const qsizetype before = openDescriptors();
    auto cancellation = TaskCancellation::make();
    auto wakes = std::make_shared<int>(0);
    for (int i = 0; i < 40; ++i) sleepAndNote(100us, nullptr, std::make_shared<Wake>(), wakes);
    for (int i = 0; i < 10; ++i) sleepAndNote(10min, cancellation, std::make_shared<Wake>(), wakes);
    // Shows that running waits do hold descriptors; without this, the equality at the end would
    // prove little.
    EXPECT_GT(openDescriptors(), before);
    cancellation->cancel();
    ASSERT_TRUE(waitUntil([&] { return *wakes == 50; }, 5000));
    runEventLoopFor(20);  // the notifiers go on the next turns
    EXPECT_EQ(openDescriptors(), before);
}
