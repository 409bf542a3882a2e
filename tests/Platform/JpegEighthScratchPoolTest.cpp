// The one-eighth JPEG reader's buffer sets: never more than the limit at
// once, however many decodes ask, and a set given back is the one taken next.

#include "Platform/JpegEighthScratchPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(JpegEighthScratchPool, DeclinesPastTheLimitAndHandsKeptSetsOutAgain) {
    static_assert(JpegEighthScratchPool::limit == 2);
    JpegEighthScratchPool pool;
    std::unique_ptr<JpegEighthScratch> first = pool.take();
    std::unique_ptr<JpegEighthScratch> second = pool.take();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(pool.take(), nullptr);

    // A set given back is reused with what its buffers grew to; no new one is made.
    first->runs.resize(5);
    JpegEighthScratch* kept = first.get();
    pool.give(std::move(first));
    std::unique_ptr<JpegEighthScratch> again = pool.take();
    EXPECT_EQ(again.get(), kept);
    EXPECT_EQ(again->runs.size(), 5u);
    EXPECT_EQ(pool.take(), nullptr);

    pool.give(std::move(again));
    pool.give(std::move(second));
    pool.give(nullptr);  // a declined decode has nothing to give back
    std::unique_ptr<JpegEighthScratch> a = pool.take();
    std::unique_ptr<JpegEighthScratch> b = pool.take();
    EXPECT_TRUE(a && b);
    EXPECT_EQ(pool.take(), nullptr);
}

TEST(JpegEighthScratchPool, ManyThreadsAtOnceNeverHoldMoreThanTheLimit) {
    JpegEighthScratchPool pool;
    std::atomic<int> held{0};
    std::atomic<int> most{0};
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 12; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                std::unique_ptr<JpegEighthScratch> scratch = pool.take();
                if (!scratch) continue;
                const int now = ++held;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                ++taken;
                --held;
                pool.give(std::move(scratch));
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_LE(most.load(), int(JpegEighthScratchPool::limit));
    EXPECT_GT(taken.load(), 0);
    EXPECT_EQ(held.load(), 0);
}
