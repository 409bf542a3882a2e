#include "Platform/PooledFrameAllocator.h"

#include "Platform/PixelBuffer.h"

#include <gst/gst.h>

#include <cstring>

namespace pooled_frame_allocator_detail {

// A block of the pool, or a view into a parent's block (shared memory,
// whose parent owns the block).
struct PooledMemory {
    GstMemory memory;
    guint8* data;       // the start of the memory's maxsize bytes
    void* block;        // null for a view
    qsizetype blockSize;
};

struct PooledAllocator {
    GstAllocator parent;
};

struct PooledAllocatorClass {
    GstAllocatorClass parent_class;
};

GType pooledAllocatorType();

GstMemory* alloc(GstAllocator* allocator, gsize size, GstAllocationParams* params) {
    const gsize align = params->align;   // a mask: alignment - 1
    const gsize maxsize = size + params->prefix + params->padding;
    qsizetype blockSize = 0;
    void* block = PixelBufferPool::takeBlock(qsizetype(maxsize + align), &blockSize);
    if (!block) return nullptr;
    auto* pooled = g_new0(PooledMemory, 1);
    pooled->block = block;
    pooled->blockSize = blockSize;
    // Blocks start on huge page boundaries, far beyond any alignment asked.
    pooled->data = static_cast<guint8*>(block);
    gst_memory_init(GST_MEMORY_CAST(pooled), params->flags, allocator, nullptr, maxsize, align, params->prefix, size);
    if (params->prefix && (params->flags & GST_MEMORY_FLAG_ZERO_PREFIXED))
        std::memset(pooled->data, 0, params->prefix);
    if (params->padding && (params->flags & GST_MEMORY_FLAG_ZERO_PADDED))
        std::memset(pooled->data + params->prefix + size, 0, params->padding);
    return GST_MEMORY_CAST(pooled);
}

void release(GstAllocator*, GstMemory* memory) {
    auto* pooled = reinterpret_cast<PooledMemory*>(memory);
    if (pooled->block) PixelBufferPool::giveBlock(pooled->block, pooled->blockSize);
    g_free(pooled);
}

gpointer map(GstMemory* memory, gsize, GstMapFlags) {
    return reinterpret_cast<PooledMemory*>(memory)->data;
}

void unmap(GstMemory*) {}

GstMemory* share(GstMemory* memory, gssize offset, gssize size) {
    auto* source = reinterpret_cast<PooledMemory*>(memory);
    // A view keeps the memory that owns the block alive.
    GstMemory* owner = memory->parent ? memory->parent : memory;
    if (size == -1) size = gssize(memory->size) - offset;
    auto* view = g_new0(PooledMemory, 1);
    view->data = source->data;
    gst_memory_init(GST_MEMORY_CAST(view),
                    GstMemoryFlags(GST_MINI_OBJECT_FLAGS(owner) | GST_MINI_OBJECT_FLAG_LOCK_READONLY),
                    memory->allocator, owner, memory->maxsize, memory->align, memory->offset + offset, gsize(size));
    return GST_MEMORY_CAST(view);
}

}  // namespace pooled_frame_allocator_detail

using namespace pooled_frame_allocator_detail;

G_DEFINE_TYPE(PooledAllocator, pooled_allocator, GST_TYPE_ALLOCATOR)

static void pooled_allocator_class_init(PooledAllocatorClass* klass) {
    GstAllocatorClass* allocatorClass = GST_ALLOCATOR_CLASS(klass);
    allocatorClass->alloc = &alloc;
    allocatorClass->free = &release;
}

static void pooled_allocator_init(PooledAllocator* self) {
    GstAllocator* allocator = GST_ALLOCATOR_CAST(self);
    allocator->mem_type = "VorquillanePooledFrames";
    allocator->mem_map = &map;
    allocator->mem_unmap = &unmap;
    allocator->mem_share = &share;
    // Copies and spans use GStreamer's fallbacks (a copy into system memory).
}

namespace PooledFrameAllocator {

GstAllocator* shared() {
    // Never freed: frames may outlive every reader, up to exit.
    static GstAllocator* allocator = [] {
        auto* made = GST_ALLOCATOR_CAST(g_object_new(pooled_allocator_get_type(), nullptr));
        gst_object_ref_sink(made);
        return made;
    }();
    return allocator;
}

void offerTo(GstPad* pad) {
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM,
        [](GstPad*, GstPadProbeInfo* info, gpointer) -> GstPadProbeReturn {
            GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
            // Before the sink answers: the pool's allocator comes first.
            if (query && GST_QUERY_TYPE(query) == GST_QUERY_ALLOCATION && (info->type & GST_PAD_PROBE_TYPE_PUSH))
                gst_query_add_allocation_param(query, shared(), nullptr);
            return GST_PAD_PROBE_OK;
        },
        nullptr, nullptr);
}

}  // namespace PooledFrameAllocator
