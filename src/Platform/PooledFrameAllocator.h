#pragma once

typedef struct _GstAllocator GstAllocator;
typedef struct _GstPad GstPad;

// A GStreamer allocator whose memory comes from the pixel buffer pool, for
// decoders to put their frames in. A decoder allocates its frames afresh
// for every movie it opens, and fresh memory is costly here (every new page
// faults: a 1080p frame costs about as much as decoding ten); from the pool,
// the next movie's decoder gets the blocks the last one gave back, on huge
// pages. Offered to a decoder through the allocation query of the element
// after it (offerTo()).
namespace PooledFrameAllocator {

// The one allocator (a reference the caller does not own).
GstAllocator* shared();

// Makes the sink pad `pad` offer the allocator in the allocation queries
// that reach it, ahead of any other.
void offerTo(GstPad* pad);

}  // namespace PooledFrameAllocator
