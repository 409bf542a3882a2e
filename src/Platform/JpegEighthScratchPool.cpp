/*
 * Lends buffer sets from a mutex-guarded free list, counting those on loan; a set not handed back
 * through give keeps its slot.
 */
#include "Platform/JpegEighthScratchPool.h"

JpegEighthScratchPool& JpegEighthScratchPool::shared() {
    static JpegEighthScratchPool pool;
    return pool;
}

std::unique_ptr<JpegEighthScratch> JpegEighthScratchPool::take() {
    std::lock_guard lock(m_mutex);
    if (m_free.empty()) {
        // With nothing free, the sets on loan are all that exist.
        if (m_inUse >= limit) return nullptr;
        ++m_inUse;
        return std::make_unique<JpegEighthScratch>();
    }
    std::unique_ptr<JpegEighthScratch> scratch = std::move(m_free.back());
    m_free.pop_back();
    ++m_inUse;
    return scratch;
}

void JpegEighthScratchPool::give(std::unique_ptr<JpegEighthScratch> scratch) {
    if (!scratch) return;
    std::lock_guard lock(m_mutex);
    --m_inUse;
    m_free.push_back(std::move(scratch));
}
