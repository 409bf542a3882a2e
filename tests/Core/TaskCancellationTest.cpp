#include "Core/TaskCancellation.h"

#include "WaitUntil.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QCoro::Task<void> sleepAndNote(std::shared_ptr<TaskCancellation> cancellation, std::chrono::milliseconds duration,
                               std::shared_ptr<qint64> wokeAfter) {
    QElapsedTimer timer;
    timer.start();
    co_await cancellation->sleepFor(duration);
    *wokeAfter = timer.elapsed();
}

QCoro::Task<void> sleepAndCount(std::shared_ptr<TaskCancellation> cancellation, std::chrono::milliseconds duration,
                                std::shared_ptr<int> wakes) {
    co_await cancellation->sleepFor(duration);
    ++*wakes;
}

}  // namespace

TEST(TaskCancellation, ASleepLastsItsTimeUnlessCancelled) {
    auto cancellation = TaskCancellation::make();
    auto wokeAfter = std::make_shared<qint64>(-1);
    sleepAndNote(cancellation, std::chrono::milliseconds(150), wokeAfter);
    ASSERT_TRUE(waitUntil([&] { return *wokeAfter >= 0; }, 5000));
    EXPECT_GE(*wokeAfter, 140);
    EXPECT_FALSE(cancellation->isCancelled());

    // Cancelled during a long sleep: it ends at once.
    *wokeAfter = -1;
    sleepAndNote(cancellation, std::chrono::minutes(10), wokeAfter);
    runEventLoopFor(50);
    EXPECT_EQ(*wokeAfter, -1);
    cancellation->cancel();
    ASSERT_TRUE(waitUntil([&] { return *wokeAfter >= 0; }, 5000));
    EXPECT_TRUE(cancellation->isCancelled());

    // Already cancelled: no wait at all, and the owner may let go first.
    *wokeAfter = -1;
    sleepAndNote(cancellation, std::chrono::minutes(10), wokeAfter);
    EXPECT_TRUE(*wokeAfter >= 0 && *wokeAfter < 50) << *wokeAfter;
    cancellation.reset();
    runEventLoopFor(20);
}

TEST(TaskCancellation, TheWaitEndsWhenTheOwnerCancelsAndLetsGo) {
    auto cancellation = TaskCancellation::make();
    auto wokeAfter = std::make_shared<qint64>(-1);
    sleepAndNote(cancellation, std::chrono::minutes(10), wokeAfter);
    cancellation->cancel();
    cancellation.reset();  // the sleeping coroutine still holds its own handle
    ASSERT_TRUE(waitUntil([&] { return *wokeAfter >= 0; }, 5000));
}

TEST(TaskCancellation, ACancelArrivingAsTheTimeRunsOutWakesTheSleeperOnce) {
    for (int round = 0; round < 20; ++round) {
        auto cancellation = TaskCancellation::make();
        auto wakes = std::make_shared<int>(0);
        // Both come due in the same turn of the event loop: the cancel first,
        // then the end of the sleep.
        QTimer::singleShot(5, cancellation.get(), [cancellation] { cancellation->cancel(); });
        sleepAndCount(cancellation, std::chrono::milliseconds(5), wakes);
        cancellation.reset();
        QThread::msleep(20);
        // The wake may need a second turn of the loop, which a busy machine
        // can push past any fixed span: wait for it, then make sure no second
        // wake follows.
        EXPECT_TRUE(waitUntil([&] { return *wakes > 0; }, 5000));
        runEventLoopFor(30);
        EXPECT_EQ(*wakes, 1);
    }
}
