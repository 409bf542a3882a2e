// The serial queue's order and how it finishes while a block is running.

#include "Core/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

TEST(SerialQueue, BlocksRunInOrderAndABlockQueuedFromABlockRunsAfterIt) {
    std::vector<int> order;
    {
        SerialQueue queue(QStringLiteral("test.order"));
        // The queue waits until both blocks are in it: which of 2 and 3 is
        // queued first is then the queue's doing, not the threads' timing.
        std::atomic<bool> bothQueued = false;
        queue.async([&] {
            while (!bothQueued) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        queue.async([&] {
            order.push_back(1);
            queue.async([&] { order.push_back(3); });
        });
        queue.async([&] { order.push_back(2); });
        bothQueued = true;
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(SerialQueue, ABlockRunningWhileItsOwnerFinishesTheQueueCanStillQueueWork) {
    // The owner keeps the queue behind a pointer, as a controller does, and
    // lets it go while a block is still running and about to queue more.
    auto queue = std::make_unique<SerialQueue>(QStringLiteral("test.finish"));
    std::atomic<bool> release = false;
    std::atomic<int> followUps = 0;
    queue->async([&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        queue->async([&] { ++followUps; });
    });
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release = true;
    });
    queue->finish();
    releaser.join();
    EXPECT_EQ(followUps, 1);

    queue->async([&] { ++followUps; });  // after finishing: never runs
    queue.reset();
    EXPECT_EQ(followUps, 1);
}
