/*
 * Recycles large memory blocks for images and for Block objects, so that repeated big buffers need
 * not be allocated anew. Memory leaves through take and comes back through give, either from a
 * Block or from the cleanup function of a QImage. A header just before the caller's pointer
 * carries the block's sizes, so the pointer alone is enough to return it. One mutex guards the
 * idle list and its byte total, which change together.
 */
#include "PixelBufferPool.h"

#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <vector>

#include <sys/mman.h>

namespace {

// Each block starts with this header; the caller's memory follows it.
struct BlockHeader {
    std::size_t capacity;   // bytes usable after the header
    std::size_t allocated;  // bytes of the whole allocation
};
// Larger than the header needs, so that the caller's memory keeps the 64-byte alignment of the
// block's start.
constexpr std::size_t pixelBlockHeaderBytes = 64;
constexpr std::size_t pixelHugePageBytes = std::size_t(2) << 20;

class PixelPoolState {
public:
    // Memory for `bytes` from an idle block that fits, or a new block.
    void* take(std::size_t bytes) {
        if (bytes >= PixelBufferPool::minimumPooledBytes) {
            std::lock_guard lock(m_mutex);
            // The smallest idle block that holds `bytes` without wasting more
            // than a quarter of itself beyond the rounding to huge pages.
            auto best = m_idle.end();
            for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
                const std::size_t capacity = header(*it)->capacity;
                // The first test keeps the unsigned subtraction from wrapping. An idle block of
                // about 40 MiB may waste 10 + 2 MiB, so it serves requests down to about 28 MiB
                // and is left alone for smaller ones.
                if (capacity < bytes || capacity - bytes > capacity / 4 + pixelHugePageBytes) continue;
                if (best == m_idle.end() || capacity < header(*best)->capacity) best = it;
            }
            if (best != m_idle.end()) {
                void* data = *best;
                m_idleBytes -= header(data)->allocated;
                m_idle.erase(best);
                m_reuses.fetch_add(1, std::memory_order_relaxed);
                return data;
            }
        }
        // Counts pooled-size requests that no idle block could serve; smaller ones are left out.
        if (bytes >= PixelBufferPool::minimumPooledBytes) m_allocations.fetch_add(1, std::memory_order_relaxed);
        return allocate(bytes);
    }

    void give(void* data) {
        if (!data) return;
        // Judged by capacity, which is never below the size asked for, so a block taken at a
        // pooled size always goes back to the idle list.
        if (header(data)->capacity < PixelBufferPool::minimumPooledBytes) {
            release(data);
            return;
        }
        // Blocks are collected under the lock but freed after it, so other threads do not wait for
        // the freeing.
        std::vector<void*> released;
        {
            std::lock_guard lock(m_mutex);
            m_idle.push_back(data);
            m_idleBytes += header(data)->allocated;
            // The block just returned is last in line, yet it goes too if it alone exceeds the
            // limit.
            while (m_idleBytes > PixelBufferPool::maximumIdleBytes && !m_idle.empty()) {
                void* oldest = m_idle.front();
                m_idle.pop_front();
                m_idleBytes -= header(oldest)->allocated;
                released.push_back(oldest);
            }
        }
        for (void* block : released) release(block);
    }

    quint64 reuses() const { return m_reuses.load(std::memory_order_relaxed); }
    quint64 allocations() const { return m_allocations.load(std::memory_order_relaxed); }

    static BlockHeader* header(void* data) {
        return reinterpret_cast<BlockHeader*>(static_cast<char*>(data) - pixelBlockHeaderBytes);
    }

private:
    static void* allocate(std::size_t bytes) {
        const bool huge = bytes >= pixelHugePageBytes;
        const std::size_t alignment = huge ? pixelHugePageBytes : 64;
        // aligned_alloc wants a multiple of the alignment. A 3 MiB request plus the header rounds
        // up to 4 MiB, and the spare part counts as capacity.
        const std::size_t whole = (bytes + pixelBlockHeaderBytes + alignment - 1) / alignment * alignment;
        char* base = static_cast<char*>(std::aligned_alloc(alignment, whole));
        if (!base) return nullptr;
        // Huge pages make the first touch of a big block many times cheaper.
        if (huge) madvise(base, whole, MADV_HUGEPAGE);
        auto* blockHeader = reinterpret_cast<BlockHeader*>(base);
        blockHeader->capacity = whole - pixelBlockHeaderBytes;
        blockHeader->allocated = whole;
        return base + pixelBlockHeaderBytes;
    }

    static void release(void* data) { std::free(static_cast<char*>(data) - pixelBlockHeaderBytes); }

    std::mutex m_mutex;
    std::deque<void*> m_idle;   // oldest first
    std::size_t m_idleBytes = 0;
    std::atomic<quint64> m_reuses{0};
    std::atomic<quint64> m_allocations{0};
};

PixelPoolState& pixelPool() {
    static PixelPoolState* state = new PixelPoolState;   // outlives every image
    return *state;
}

// Qt calls this when the last QImage sharing the memory goes, on whichever thread that happens;
// `info` is the data pointer given to the constructor.
void returnPooledImageMemory(void* info) { pixelPool().give(info); }

}  // namespace

PixelBufferPool::Block::Block(std::size_t bytes) {
    if (bytes == 0) return;
    m_data = pixelPool().take(bytes);
    // After a failed allocation the size stays 0, matching the null pointer.
    if (m_data) m_size = bytes;
}

PixelBufferPool::Block::~Block() { pixelPool().give(m_data); }

PixelBufferPool::Block::Block(Block&& other) noexcept : m_data(other.m_data), m_size(other.m_size) {
    other.m_data = nullptr;
    other.m_size = 0;
}

PixelBufferPool::Block& PixelBufferPool::Block::operator=(Block&& other) noexcept {
    // Without this test a self-move would give the block to the pool while still holding it.
    if (this != &other) {
        pixelPool().give(m_data);
        m_data = other.m_data;
        m_size = other.m_size;
        other.m_data = nullptr;
        other.m_size = 0;
    }
    return *this;
}

// Pooled memory is not cleared and may hold an earlier picture, so the caller must paint every
// pixel.
QImage PixelBufferPool::image(QSize size, QImage::Format format) {
    if (size.isEmpty()) return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows are rounded up to whole 32-bit words: 1001 pixels of 24 bits need 3003 bytes and get
    // 3004.
    const qsizetype bytesPerLine = (qsizetype(size.width()) * depth + 31) / 32 * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    if (bytes < minimumPooledBytes) return QImage(size, format);
    void* data = pixelPool().take(bytes);
    if (!data) return {};
    return QImage(static_cast<uchar*>(data), size.width(), size.height(), bytesPerLine, format,
                  returnPooledImageMemory, data);
}

quint64 PixelBufferPool::reuseCount() { return pixelPool().reuses(); }

quint64 PixelBufferPool::allocationCount() { return pixelPool().allocations(); }
