/*
 * Tests pixel buffers and the pool that recycles their memory. A block counts as idle only once no
 * buffer or image uses it, and the next request for the same size then gets that block.
 */
#include "Platform/PixelBuffer.h"

#include <gtest/gtest.h>

TEST(PixelBuffer, ReleasedMemoryIsHandedOutAgainForTheSameSize) {
    PixelBufferPool::drain();
    uchar* first = nullptr;
    {
        PixelBuffer buffer = PixelBuffer::make(1920, 1080);
        ASSERT_FALSE(buffer.isNull());
        EXPECT_EQ(buffer.bytesPerRow(), 1920 * 4);
        // Kept only to compare addresses later; it is not read through once the block is back in
        // the pool.
        first = buffer.bits();
        QImage view = buffer.image();
        view.fill(Qt::blue);
        buffer = PixelBuffer();
        EXPECT_EQ(PixelBufferPool::idleBytes(), 0);   // the image still holds the pixels
        EXPECT_EQ(view.pixel(5, 5), QColor(Qt::blue).rgb());
    }
    EXPECT_GE(PixelBufferPool::idleBytes(), 1920 * 1080 * 4);
    const PixelBuffer again = PixelBuffer::make(1920, 1080);
    EXPECT_EQ(again.bits(), first);
    EXPECT_EQ(PixelBufferPool::idleBytes(), 0);
    const PixelBuffer other = PixelBuffer::make(640, 480);
    EXPECT_NE(other.bits(), first);
}

TEST(PixelBuffer, RefusesSidesOutsideTheLimits) {
    // 16385 by 1 is a small area, so this case shows that each side is limited by itself.
    for (const QSize size : {QSize(0, 10), QSize(10, 0), QSize(-4, -4), QSize(16385, 1), QSize(100000, 100000)})
        EXPECT_TRUE(PixelBuffer::make(size).isNull()) << size.width() << "x" << size.height();
    EXPECT_FALSE(PixelBuffer::make(1, 1).isNull());
    EXPECT_TRUE(PixelBuffer().image().isNull());
}

TEST(PixelBuffer, CopiesRowsOfAnotherStride) {
    PixelBuffer buffer = PixelBuffer::make(3, 2);
    const uchar source[] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 9, 9, 9, 9,
                            4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 9, 9, 9, 9};
    // Source rows lie 16 bytes apart and 12 are copied, so the 9s are skipped and row 1 starts at
    // source[16].
    buffer.copyRows(source, 16, 12, 2);
    EXPECT_EQ(buffer.scanLine(0)[8], 3);
    EXPECT_EQ(buffer.scanLine(1)[0], 4);
    EXPECT_EQ(buffer.scanLine(1)[11], 6);
}
