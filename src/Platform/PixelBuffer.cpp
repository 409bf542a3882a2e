/*
 * Hands out picture memory in blocks of whole 2 MiB units and keeps released blocks for reuse.
 * Buffer copies and the images made from them share one Block, whose destructor passes the memory
 * to the pool. The pool unmaps its oldest idle blocks once more than 128 MiB lie idle. One mutex
 * guards the idle list and its byte count, while mapping and unmapping run outside it so that
 * other threads need not wait for them.
 */
#include "Platform/PixelBuffer.h"

#include <sys/mman.h>

#include <cstring>
#include <deque>
#include <mutex>

namespace pixel_buffer_pool_detail {

constexpr qsizetype hugePage = qsizetype(2) << 20;

// 1920×1080 BGRA needs 8294400 bytes and gets 4 units, 8388608 bytes. 1920×1088 rounds to the same
// size, so the two can reuse each other's blocks.
qsizetype roundedBlockSize(qsizetype bytes) {
    return (bytes + hugePage - 1) / hugePage * hugePage;
}

struct IdleBlock {
    void* memory;
    qsizetype size;
};

// Unused blocks, oldest first.
struct Pool {
    std::mutex mutex;
    std::deque<IdleBlock> idle;
    qint64 idleBytes = 0;

    void* take(qsizetype size) {
        {
            std::lock_guard lock(mutex);
            // Searches from the most recently released block and takes only an exact size. A
            // reused block still holds its old bytes, whereas newly mapped memory is zero.
            for (auto it = idle.rbegin(); it != idle.rend(); ++it) {
                if (it->size != size) continue;
                void* memory = it->memory;
                // The base() of a reverse iterator lies one element further on, so the next
                // iterator's base is the found element.
                idle.erase(std::next(it).base());
                idleBytes -= size;
                return memory;
            }
        }
        void* memory = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return nullptr;
        // Huge pages make the first touch of a big block many times cheaper.
        madvise(memory, size_t(size), MADV_HUGEPAGE);
        return memory;
    }

    void give(void* memory, qsizetype size) {
        std::deque<IdleBlock> released;
        {
            std::lock_guard lock(mutex);
            idle.push_back({memory, size});
            idleBytes += size;
            // Of 8 MiB blocks 16 can lie idle, and a 17th pushes out the oldest. A block larger
            // than the limit empties the list and is then released itself.
            while (idleBytes > PixelBufferPool::idleLimitBytes && !idle.empty()) {
                released.push_back(idle.front());
                idleBytes -= idle.front().size;
                idle.pop_front();
            }
        }
        for (const IdleBlock& block : released) munmap(block.memory, size_t(block.size));
    }

    void drain() {
        std::deque<IdleBlock> released;
        {
            std::lock_guard lock(mutex);
            released.swap(idle);
            idleBytes = 0;
        }
        for (const IdleBlock& block : released) munmap(block.memory, size_t(block.size));
    }
};

Pool& pool() {
    static Pool* shared = new Pool;  // outlives every buffer, also at exit
    return *shared;
}

}  // namespace pixel_buffer_pool_detail

struct PixelBuffer::Block {
    void* memory = nullptr;
    qsizetype size = 0;
    ~Block() {
        // The size must be the rounded one from takeBlock(), because the pool counts, matches and
        // unmaps by it.
        PixelBufferPool::giveBlock(memory, size);
    }
};

PixelBuffer PixelBuffer::make(int width, int height) {
    PixelBuffer buffer;
    if (width < 1 || height < 1 || width > maximumSide || height > maximumSide) return buffer;
    // Rows follow each other without padding, as GStreamer lays out BGRA.
    const qsizetype bytesPerRow = qsizetype(width) * 4;
    qsizetype size = 0;
    void* memory = PixelBufferPool::takeBlock(bytesPerRow * height, &size);
    if (!memory) return buffer;
    auto block = std::make_shared<Block>();
    block->memory = memory;
    block->size = size;
    buffer.m_block = std::move(block);
    buffer.m_width = width;
    buffer.m_height = height;
    buffer.m_bytesPerRow = bytesPerRow;
    return buffer;
}

uchar* PixelBuffer::bits() const {
    return m_block ? static_cast<uchar*>(m_block->memory) : nullptr;
}

namespace pixel_buffer_pool_detail {

void releaseImageBlock(void* info) {
    delete static_cast<std::shared_ptr<PixelBuffer::Block>*>(info);
}

}  // namespace pixel_buffer_pool_detail

QImage PixelBuffer::image(QImage::Format format) const {
    if (!m_block) return QImage();
    // The image gets a heap-held shared_ptr of its own, which keeps the block alive after this
    // buffer is gone; releaseImageBlock() deletes it when the last QImage sharing these pixels
    // goes.
    return QImage(bits(), m_width, m_height, m_bytesPerRow, format,
                  &pixel_buffer_pool_detail::releaseImageBlock, new std::shared_ptr<Block>(m_block));
}

void PixelBuffer::copyRows(const uchar* source, qsizetype sourceBytesPerRow, qsizetype rowBytes, int rows) {
    // Surplus bytes and rows are dropped; a narrower source leaves the rest of each row as it was.
    const qsizetype bytes = std::min(rowBytes, m_bytesPerRow);
    rows = std::min(rows, m_height);
    uchar* target = bits();
    // A single memcpy needs both sides free of gaps: 7680-byte rows with a stride of 7680 go at
    // once, but a source stride of 7808 goes row by row.
    if (bytes == sourceBytesPerRow && bytes == m_bytesPerRow) {
        std::memcpy(target, source, size_t(bytes) * size_t(rows));
        return;
    }
    for (int y = 0; y < rows; ++y)
        std::memcpy(target + y * m_bytesPerRow, source + y * sourceBytesPerRow, size_t(bytes));
}

namespace PixelBufferPool {

void* takeBlock(qsizetype bytes, qsizetype* blockSize) {
    const qsizetype size = pixel_buffer_pool_detail::roundedBlockSize(bytes);
    *blockSize = size;
    return pixel_buffer_pool_detail::pool().take(size);
}

void giveBlock(void* memory, qsizetype blockSize) {
    if (memory) pixel_buffer_pool_detail::pool().give(memory, blockSize);
}

qint64 idleBytes() {
    auto& pool = pixel_buffer_pool_detail::pool();
    std::lock_guard lock(pool.mutex);
    return pool.idleBytes;
}

void drain() {
    pixel_buffer_pool_detail::pool().drain();
}

}  // namespace PixelBufferPool
