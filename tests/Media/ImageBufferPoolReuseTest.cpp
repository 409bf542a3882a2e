#include "Media/ImageBufferPool.h"

#include <gtest/gtest.h>

// The effects lean on these promises of the pool: a dropped image's memory
// serves the next one of about that size, copies keep it alive, and writing
// to a pooled image never copies it.
TEST(ImageBufferPoolReuse, MemoryOfADroppedImageServesTheNextOneOfAboutThatSize) {
    const QSize size(3000, 2000);
    const uchar* first = nullptr;
    {
        QImage image = ImageBufferPool::image(size, QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.bytesPerLine(), 3000 * 4);
        image.fill(Qt::red);
        first = image.constBits();
        const QImage copy = image;
        image = QImage();
        const QImage other = ImageBufferPool::image(size, QImage::Format_RGB32);
        EXPECT_NE(other.constBits(), first);
        EXPECT_EQ(copy.pixelColor(10, 10), QColor(Qt::red));
    }
    const std::size_t fresh = ImageBufferPool::freshAllocations();
    const QImage again = ImageBufferPool::image(size, QImage::Format_ARGB32);
    const QImage smaller = ImageBufferPool::image(QSize(2900, 2000), QImage::Format_RGB32);
    EXPECT_TRUE(again.constBits() == first || smaller.constBits() == first);
    EXPECT_EQ(ImageBufferPool::freshAllocations(), fresh);

    QImage only = ImageBufferPool::image(QSize(4000, 3000), QImage::Format_Grayscale8);
    const uchar* bits = only.constBits();
    EXPECT_EQ(only.bits(), bits);
}
