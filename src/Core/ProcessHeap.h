#pragma once

#include <malloc.h>

// How the C library's heap serves the whole process. Set first thing in
// main(), before other threads start: the C library settles its limit on
// heaps for good when it is about to make a ninth one.
namespace ProcessHeap {

// Heaps shared by all threads. By default every thread that allocates gets a
// heap of its own, up to eight per core. A heap's free memory at its top goes
// back to the system only once it exceeds a threshold that grows with the
// largest block freed so far (up to 64 MB), and malloc_trim() does not touch
// it in a thread's heap; so after a movie job, whose decoder, converter and
// encoder threads free frames of many megabytes, tens of heaps each keep
// megabytes that no later job finds again. The next job's memory comes on
// top (about 80 MB per slow-motion run here). Two heaps keep the job's
// freed memory where the next job reuses it; small blocks stay in each
// thread's own cache, so threads rarely wait for a heap.
inline constexpr int sharedHeaps = 2;

inline void limitHeaps() {
    mallopt(M_ARENA_MAX, sharedHeaps);
}

// Gives the free pages inside every heap back to the system. A guest's
// session frees pictures of tens of megabytes (captures, composites, GIF
// frames) in the middle of the heaps, where their top threshold never sees
// them; without this each guest left about 25 MB behind over an evening.
// Takes a few milliseconds on a big heap: call it off the GUI thread, when
// nothing is being drawn in a hurry.
inline void returnFreeMemory() {
    malloc_trim(0);
}

}  // namespace ProcessHeap
