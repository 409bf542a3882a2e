#pragma once

#include "Platform/JpegScanLayout.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A scan's entropy-coded bits with the JPEG framing taken out: the zero byte
// stuffed after each 0xFF, and the restart markers (whose places are kept,
// as the byte each interval starts at). What is left is one plain bit string
// a reader can start anywhere in. The buffer is reused from call to call
// (fresh big blocks page-fault slowly here); one thread at a time.
struct JpegScanBits {
    // Bytes read past the end read as zeros: a reader may run this far beyond.
    static constexpr size_t zeroTail = 4096;

    // From the file's bytes after the scan header (a quick pass: memchr
    // for 0xFF). False when the scan's framing is not one this reader
    // takes: a marker other than the end of the picture closing it, restart
    // markers out of sequence or without a restart interval.
    bool read(const uint8_t* data, size_t size, const JpegScanLayout& layout);

    const uint8_t* bytes() const { return m_bytes.get(); }
    size_t byteCount = 0;
    uint64_t bitCount() const { return uint64_t(byteCount) * 8; }
    // Where each restart interval after the first starts, in bytes.
    std::vector<size_t> restartStarts;

private:
    std::unique_ptr<uint8_t[]> m_bytes;
    size_t m_capacity = 0;
};
