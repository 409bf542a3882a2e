#pragma once

#include "Platform/JpegDcReader.h"
#include "Platform/JpegScanBits.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// Where a part's reader, run on past its part, met a point a later part's
// reader passed through.
struct JpegEighthJoin {
    int piece = -1;  // -1: it met none and read to the scan's end
    size_t mcu = 0;
};

// One decode's buffers, kept from call to call: fresh big blocks page-fault
// slowly here.
struct JpegEighthScratch {
    JpegScanBits bits;
    std::vector<JpegMcuRun> runs;
    std::vector<JpegMcuRun> runsOn;
    std::vector<JpegEighthJoin> joins;
};

// At most `limit` sets exist at once, kept or in use: a decode that finds
// none free is declined and goes the single-threaded way, so many pictures
// decoding at once (a strip of tiles) never hold a set each.
class JpegEighthScratchPool {
public:
    static constexpr size_t limit = 2;

    static JpegEighthScratchPool& shared();

    // A kept set, a new one while fewer than `limit` exist, else nothing.
    std::unique_ptr<JpegEighthScratch> take();
    void give(std::unique_ptr<JpegEighthScratch> scratch);

private:
    std::mutex m_mutex;
    size_t m_inUse = 0;
    std::vector<std::unique_ptr<JpegEighthScratch>> m_free;
};
