/*
 * Hands out large memory blocks for images and scratch buffers and takes them back for reuse.
 * Requests are rounded up to whole 2 MiB units, and a free block is reused only when its capacity
 * matches exactly. Both the image cleanup callback and the Block destructor end in returnBlock,
 * which may push the oldest free blocks out. One mutex guards the free list and its counters,
 * while allocating and freeing memory happen outside it.
 */
#include "ImageBufferPool.h"

#include <QMutex>

#include <cstdlib>
#include <deque>

#include <sys/mman.h>

// Named, not anonymous: the core library builds in unity batches.
namespace ImageBufferPoolDetail {

constexpr std::size_t hugePage = std::size_t(2) << 20;

struct KeptBlock {
    unsigned char* data;
    std::size_t capacity;
};

// Free blocks, oldest first.
struct BufferPoolState {
    QMutex mutex;
    std::deque<KeptBlock> free;
    std::size_t keptBytes = 0;
    std::size_t freshAllocations = 0;
};

BufferPoolState& bufferPool() {
    static BufferPoolState* state = new BufferPoolState;   // lives past every image
    return *state;
}

// Rounds up to whole 2 MiB units: 3,000,000 bytes become 4,194,304. Requests of slightly different
// sizes thus share a capacity and can reuse each other's blocks.
std::size_t roundedCapacity(std::size_t bytes) {
    return (bytes + hugePage - 1) / hugePage * hugePage;
}

// A block of exactly `capacity` bytes (a multiple of the huge page size):
// a kept one when there is one, else a fresh one.
unsigned char* takeBlock(std::size_t capacity) {
    BufferPoolState& pool = bufferPool();
    {
        QMutexLocker lock(&pool.mutex);
        // The most recently returned block of that size is the warmest.
        for (auto it = pool.free.rbegin(); it != pool.free.rend(); ++it) {
            if (it->capacity != capacity) continue;
            unsigned char* data = it->data;
            pool.keptBytes -= capacity;
            // A reverse iterator's base() points one element past its own, so it is advanced first
            // to erase the matched block itself.
            pool.free.erase(std::next(it).base());
            return data;
        }
        ++pool.freshAllocations;
    }
    void* data = std::aligned_alloc(hugePage, capacity);
    if (!data) return nullptr;
    // Only a hint: the result is ignored because the block works with ordinary pages too.
    madvise(data, capacity, MADV_HUGEPAGE);
    return static_cast<unsigned char*>(data);
}

void returnBlock(unsigned char* data, std::size_t capacity) {
    if (!data) return;
    BufferPoolState& pool = bufferPool();
    std::deque<KeptBlock> released;
    {
        QMutexLocker lock(&pool.mutex);
        pool.free.push_back({data, capacity});
        pool.keptBytes += capacity;
        // A single block larger than the limit empties the whole list, itself included, since it
        // sits at the back.
        while (pool.keptBytes > ImageBufferPool::keptLimit && !pool.free.empty()) {
            released.push_back(pool.free.front());
            pool.keptBytes -= pool.free.front().capacity;
            pool.free.pop_front();
        }
    }
    for (const KeptBlock& block : released) std::free(block.data);
}

// Travels with a pooled image to its cleanup callback, because the rounded capacity cannot be read
// back from the image.
struct PooledImageBlock {
    unsigned char* data;
    std::size_t capacity;
};

void releasePooledImage(void* info) {
    auto* block = static_cast<PooledImageBlock*>(info);
    returnBlock(block->data, block->capacity);
    delete block;
}

}  // namespace ImageBufferPoolDetail

namespace ImageBufferPool {

using namespace ImageBufferPoolDetail;

QImage image(QSize size, QImage::Format format) {
    if (size.isEmpty() || format == QImage::Format_Invalid) return QImage();
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, hence 16 bytes.
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    if (bytes < pooledMinimum) return QImage(size, format);
    const std::size_t capacity = roundedCapacity(bytes);
    unsigned char* data = takeBlock(capacity);
    if (!data) return QImage();
    auto* info = new PooledImageBlock{data, capacity};
    QImage pooled(data, size.width(), size.height(), bytesPerLine, format, releasePooledImage, info);
    // A null image has not taken over the block, so it is returned here.
    if (pooled.isNull()) releasePooledImage(info);
    return pooled;
}

Block::Block(std::size_t bytes) {
    if (bytes == 0) return;
    m_capacity = roundedCapacity(bytes);
    m_data = takeBlock(m_capacity);
    // Reports the requested size, not the rounded one, and 0 when the allocation failed.
    m_size = m_data ? bytes : 0;
}

Block::Block(Block&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

Block& Block::operator=(Block&& other) noexcept {
    if (this != &other) {
        returnBlock(m_data, m_capacity);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

Block::~Block() { returnBlock(m_data, m_capacity); }

std::size_t keptBytes() {
    QMutexLocker lock(&bufferPool().mutex);
    return bufferPool().keptBytes;
}

std::size_t freshAllocations() {
    QMutexLocker lock(&bufferPool().mutex);
    return bufferPool().freshAllocations;
}

void clear() {
    std::deque<KeptBlock> released;
    {
        QMutexLocker lock(&bufferPool().mutex);
        // Blocks still in use are not in this list; they join it when returned later.
        released.swap(bufferPool().free);
        bufferPool().keptBytes = 0;
    }
    for (const KeptBlock& block : released) std::free(block.data);
}

}  // namespace ImageBufferPool
