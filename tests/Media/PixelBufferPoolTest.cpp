/*
 * Checks that pooled pixel memory comes back when its last holder goes and is then handed out
 * again, both as images and as raw scratch blocks. The pool is reached through static functions
 * and keeps its state between tests, so the counters are compared with values read earlier in the
 * same test. Braces end the lifetimes that give memory back.
 */
#include "Media/PixelBufferPool.h"

#include <gtest/gtest.h>

TEST(PixelBufferPool, MemoryOfADroppedImageServesTheNextOneOfThatSize) {
    const QSize size(3000, 2000);
    const uchar* first = nullptr;
    {
        QImage image = PixelBufferPool::image(size, QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.bytesPerLine(), 3000 * 4);
        image.fill(Qt::red);
        first = image.constBits();
        // A copy keeps the memory while it lives.
        const QImage copy = image;
        image = QImage();
        const QImage other = PixelBufferPool::image(size, QImage::Format_RGB32);
        EXPECT_NE(other.constBits(), first);
        EXPECT_EQ(copy.pixelColor(10, 10), QColor(Qt::red));
    }
    const quint64 reused = PixelBufferPool::reuseCount();
    const quint64 allocated = PixelBufferPool::allocationCount();
    // The scope above freed two blocks of 3000 x 2000 x 4 = 24,000,000 bytes. Both new images stay
    // alive, so each takes one; the narrower needs 23,200,000 bytes and still fits. Which of them
    // gets the first address is left open.
    const QImage again = PixelBufferPool::image(size, QImage::Format_ARGB32);
    const QImage smaller = PixelBufferPool::image(QSize(2900, 2000), QImage::Format_RGB32);
    EXPECT_TRUE(again.constBits() == first || smaller.constBits() == first);
    EXPECT_EQ(PixelBufferPool::reuseCount(), reused + 2);
    EXPECT_EQ(PixelBufferPool::allocationCount(), allocated);

    // Writing to an image of the pool does not copy it.
    QImage writable = again;
    writable = QImage();
    QImage only = PixelBufferPool::image(size, QImage::Format_Grayscale8);
    const uchar* bits = only.constBits();
    // bits() copies shared or read-only data first, so an unchanged address shows a sole owner and
    // writable memory.
    EXPECT_EQ(only.bits(), bits);
}

TEST(PixelBufferPool, ScratchBlocksComeBackAndSmallOrEmptyRequestsStayOutside) {
    const quint64 allocated = PixelBufferPool::allocationCount();
    void* memory = nullptr;
    {
        PixelBufferPool::Block block(std::size_t(5) << 20);
        ASSERT_NE(block.data(), nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % 64, 0u);
        memory = block.data();
        PixelBufferPool::Block moved = std::move(block);
        EXPECT_EQ(block.data(), nullptr);
        EXPECT_EQ(moved.data(), memory);
    }
    {
        const PixelBufferPool::Block again(std::size_t(5) << 20);
        EXPECT_EQ(again.data(), memory);
    }
    // The first block may find 5 MiB already free or allocate it; the second must take the memory
    // just given back.
    EXPECT_LE(PixelBufferPool::allocationCount(), allocated + 1);
    EXPECT_EQ(PixelBufferPool::Block(0).data(), nullptr);
    EXPECT_TRUE(PixelBufferPool::image(QSize(0, 10), QImage::Format_RGB32).isNull());
    EXPECT_FALSE(PixelBufferPool::image(QSize(10, 10), QImage::Format_RGB32).isNull());
}
