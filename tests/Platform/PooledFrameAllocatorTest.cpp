/*
 * Checks the GStreamer allocator that takes its memory from PixelBufferPool, first by handling one
 * memory directly, then through a movie reader that decodes a generated file. Both tests drain the
 * pool before they start, because idleBytes() is shared by everything in the process and only then
 * tells what the test itself gave back.
 */
#include "Platform/GstSupport.h"
#include "Platform/MovieReader.h"
#include "Platform/PixelBuffer.h"
#include "Platform/PooledFrameAllocator.h"

#include "TestMovies.h"

#include <QTemporaryDir>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

bool allBytes(const guint8* data, gsize size, guint8 value) {
    for (gsize i = 0; i < size; ++i)
        if (data[i] != value) return false;
    return true;
}

}  // namespace

TEST(PooledFrameAllocator, MemoryKeepsGStreamersLayoutAndSharesAndCopiesLikeSystemMemory) {
    GstSupport::ensureInitialized();
    PixelBufferPool::drain();
    GstAllocationParams params;
    gst_allocation_params_init(&params);
    // GStreamer takes the alignment as a mask, so 63 asks for a 64-byte boundary.
    params.align = 63;
    params.prefix = 32;
    params.padding = 16;
    params.flags = GstMemoryFlags(GST_MEMORY_FLAG_ZERO_PREFIXED | GST_MEMORY_FLAG_ZERO_PADDED);
    GstMemory* memory = gst_allocator_alloc(PooledFrameAllocator::shared(), 1000, &params);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->size, 1000u);
    EXPECT_EQ(memory->offset, 32u);
    // The whole block is prefix, contents and padding: 32 + 1000 + 16 = 1048.
    EXPECT_EQ(memory->maxsize, 1048u);

    GstMapInfo info;
    ASSERT_TRUE(gst_memory_map(memory, &info, GST_MAP_WRITE));
    EXPECT_EQ(info.size, 1000u);
    // The start of the prefix is what gets aligned, so the contents themselves begin 32 bytes past
    // a 64-byte boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(info.data - 32) & 63, 0u);
    std::memset(info.data, 0xab, info.size);
    gst_memory_unmap(memory, &info);

    // The prefix and the padding were zeroed; the contents are what was written.
    gst_memory_resize(memory, -32, 1048);
    // A resize counts from the current offset: 32 - 32 = 0, so this mapping shows all 1048 bytes,
    // with the padding at 1032.
    ASSERT_TRUE(gst_memory_map(memory, &info, GST_MAP_READ));
    EXPECT_TRUE(allBytes(info.data, 32, 0));
    EXPECT_TRUE(allBytes(info.data + 32, 1000, 0xab));
    EXPECT_TRUE(allBytes(info.data + 1032, 16, 0));
    guint8* const start = info.data;
    gst_memory_unmap(memory, &info);
    // Puts the offset back to 32, since the share and the copy below count from the start of the
    // contents.
    gst_memory_resize(memory, 32, 1000);

    // A shared part sees the same bytes, read-only, and outlives its source.
    GstMemory* part = gst_memory_share(memory, 100, 50);
    ASSERT_NE(part, nullptr);
    GstMemory* copy = gst_memory_copy(memory, 10, 20);
    ASSERT_NE(copy, nullptr);
    gst_memory_unref(memory);
    EXPECT_EQ(PixelBufferPool::idleBytes(), 0);   // the part still holds the block
    ASSERT_TRUE(gst_memory_map(part, &info, GST_MAP_READ));
    EXPECT_EQ(info.data, start + 32 + 100);
    EXPECT_EQ(info.size, 50u);
    EXPECT_TRUE(allBytes(info.data, 50, 0xab));
    gst_memory_unmap(part, &info);
    EXPECT_FALSE(gst_memory_map(part, &info, GST_MAP_WRITE));
    ASSERT_TRUE(gst_memory_map(copy, &info, GST_MAP_READ));
    EXPECT_EQ(info.size, 20u);
    EXPECT_TRUE(allBytes(info.data, 20, 0xab));
    gst_memory_unmap(copy, &info);
    gst_memory_unref(copy);
    gst_memory_unref(part);
    EXPECT_GT(PixelBufferPool::idleBytes(), 0);   // back in the pool, not the system
}

TEST(PooledFrameAllocator, AMovieReadAfterAnotherDecodesIntoTheBlocksItGaveBack) {
    QTemporaryDir folder;
    const QString movie = folder.filePath(QStringLiteral("twice.mp4"));
    ASSERT_TRUE(TestMovies::make(movie, {.frames = 8, .size = QSize(640, 360)}));
    PixelBufferPool::drain();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Declared outside the reader's scope so that the pictures outlive the reader and its
        // pipeline.
        QList<MovieReader::Frame> frames;
        {
            MovieReader reader(movie, {});
            ASSERT_TRUE(reader.startReading());
            while (std::optional<MovieReader::Frame> frame = reader.nextFrame()) frames.append(*frame);
            EXPECT_EQ(reader.status(), MovieReader::Status::completed);
        }
        // With the pictures still held, what is idle in the pool can only be
        // the decoder's frames, given back when its pipeline stopped.
        EXPECT_GT(PixelBufferPool::idleBytes(), 0);
        ASSERT_EQ(frames.size(), 8);
        // The index is read back from the picture, so a block reused while its frame is still held
        // would show up as a wrong number.
        for (int i = 0; i < frames.size(); ++i) EXPECT_EQ(TestMovies::frameIndex(frames[i].buffer.image()), i);
    }
}
