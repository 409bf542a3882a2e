#include "Platform/JpegScanBits.h"

#include <cstring>

namespace {

// What raw bytes of the scan hold once the framing is out.
struct JpegScanPiece {
    size_t from = 0;
    size_t to = 0;
    size_t cleanBytes = 0;
    // Restart markers: the plain byte each is at, and its number.
    std::vector<std::pair<size_t, int>> restarts;
    bool endsScan = false;
    int endMarker = 0;
};

// Walks raw bytes [piece.from, piece.to) of the scan, copying the plain
// bytes to `out` when given, and noting restart markers and the marker that
// ends the scan.
void walkScanPiece(const uint8_t* data, size_t size, JpegScanPiece& piece, uint8_t* out) {
    size_t at = piece.from;
    size_t clean = 0;
    piece.restarts.clear();
    while (at < piece.to) {
        const auto* found = static_cast<const uint8_t*>(std::memchr(data + at, 0xFF, piece.to - at));
        const size_t run = found ? size_t(found - data) - at : piece.to - at;
        if (out) std::memcpy(out + clean, data + at, run);
        clean += run;
        if (!found) break;
        const size_t marker = at + run;
        if (marker + 1 >= size) {  // a lone 0xFF at the very end: the file is cut there
            piece.endsScan = true;
            piece.endMarker = 0;
            break;
        }
        const int next = data[marker + 1];
        if (next == 0x00) {
            if (out) out[clean] = 0xFF;
            ++clean;
            at = marker + 2;
        } else if (next >= 0xD0 && next <= 0xD7) {
            piece.restarts.emplace_back(clean, next - 0xD0);
            at = marker + 2;
        } else {
            piece.endsScan = true;
            piece.endMarker = next;
            break;
        }
    }
    piece.cleanBytes = clean;
}

}  // namespace

bool JpegScanBits::read(const uint8_t* data, size_t size, const JpegScanLayout& layout) {
    if (layout.scanStart > size) return false;
    JpegScanPiece scan;
    scan.from = layout.scanStart;
    scan.to = size;
    // A first walk finds the scan's end and its plain size, a second copies.
    walkScanPiece(data, size, scan, nullptr);
    if (scan.endsScan && scan.endMarker != 0xD9) return false;  // another scan, a height given late, a cut file
    byteCount = scan.cleanBytes;
    if (byteCount >= (size_t(1) << 28)) return false;  // bit positions are kept in 32 bits
    const size_t needed = byteCount + zeroTail;
    if (needed > m_capacity) {
        m_bytes.reset(new uint8_t[needed]);
        m_capacity = needed;
    }
    walkScanPiece(data, size, scan, m_bytes.get());
    std::memset(m_bytes.get() + byteCount, 0, zeroTail);

    restartStarts.clear();
    int expected = 0;
    for (const auto& [at, number] : scan.restarts) {
        if (number != expected) return false;
        expected = (expected + 1) % 8;
        restartStarts.push_back(at);
    }
    return restartStarts.empty() || layout.restartInterval > 0;
}
