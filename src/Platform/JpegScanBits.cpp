#include "Platform/JpegScanBits.h"

#include <QtConcurrent/QtConcurrentMap>

#include <cstring>
#include <numeric>

namespace {

// What one part of the raw scan holds once the framing is out.
struct JpegScanPiece {
    size_t from = 0;   // first raw byte this part reads (after a pair begun by the part before)
    size_t to = 0;     // raw byte a pair must begin before to be this part's
    size_t cleanBytes = 0;
    // Restart markers: the clean byte (within the part) each is at, and its number.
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
        if (marker + 1 >= size) {   // a lone 0xFF at the very end: the file is cut there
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

bool JpegScanBits::read(const uint8_t* data, size_t size, const JpegScanLayout& layout, int pieces) {
    const size_t start = layout.scanStart;
    if (start > size) return false;
    const size_t raw = size - start;
    const size_t count = std::max<size_t>(1, std::min<size_t>(size_t(std::max(pieces, 1)), raw / 4096));
    std::vector<JpegScanPiece> parts(count);
    for (size_t i = 0; i < count; ++i) {
        parts[i].from = start + raw * i / count;
        parts[i].to = start + raw * (i + 1) / count;
    }
    // A pair (0xFF and the byte after it) belongs to the part its 0xFF is in.
    for (size_t i = 1; i < count; ++i)
        if (data[parts[i].from - 1] == 0xFF) ++parts[i].from;

    std::vector<size_t> indexes(count);
    std::iota(indexes.begin(), indexes.end(), size_t(0));
    auto walk = [&](uint8_t* into, const std::vector<size_t>& offsets) {
        auto one = [&](size_t i) { walkScanPiece(data, size, parts[i], into ? into + offsets[i] : nullptr); };
        if (count == 1) one(0);
        else QtConcurrent::blockingMap(indexes, one);
    };
    walk(nullptr, {});

    // The scan ends at the first marker that is not a restart.
    size_t used = count;
    for (size_t i = 0; i < count; ++i)
        if (parts[i].endsScan) {
            if (parts[i].endMarker != 0xD9) return false;   // another scan, a height given late, a cut file
            used = i + 1;
            break;
        }
    std::vector<size_t> offsets(used + 1, 0);
    for (size_t i = 0; i < used; ++i) offsets[i + 1] = offsets[i] + parts[i].cleanBytes;
    byteCount = offsets[used];
    if (byteCount >= (size_t(1) << 28)) return false;   // bit positions are kept in 32 bits

    const size_t needed = byteCount + zeroTail;
    if (needed > m_capacity) {
        m_bytes.reset(new uint8_t[needed]);
        m_capacity = needed;
    }
    parts.resize(used);
    indexes.resize(used);
    if (used == 1) walkScanPiece(data, size, parts[0], m_bytes.get());
    else QtConcurrent::blockingMap(indexes, [&](size_t i) { walkScanPiece(data, size, parts[i], m_bytes.get() + offsets[i]); });
    std::memset(m_bytes.get() + byteCount, 0, zeroTail);

    restartStarts.clear();
    int expected = 0;
    for (size_t i = 0; i < used; ++i)
        for (const auto& [at, number] : parts[i].restarts) {
            if (number != expected) return false;
            expected = (expected + 1) % 8;
            restartStarts.push_back(offsets[i] + at);
        }
    return restartStarts.empty() || layout.restartInterval > 0;
}
