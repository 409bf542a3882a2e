/*
 * Walks the header segments from the start of image to the first scan, gathering the frame and the
 * tables, and ties them together when the scan header arrives. Tables are kept by id with a seen
 * flag until then, because they may come before or after the frame. Each segment's length is
 * checked against the file before its body is read, and unsupported input ends the walk with
 * nothing. The size methods derive the MCU grid from the sampling factors stored at the end.
 */
#include "Platform/JpegScanLayout.h"

#include <cstring>

namespace {

// byte and word do no bounds check, so has must first have covered the bytes they touch.
struct JpegHeaderCursor {
    const uint8_t* data;
    size_t size;
    size_t at;

    // Testing the position first keeps the unsigned subtraction from wrapping.
    bool has(size_t n) const { return at <= size && size - at >= n; }
    int byte(size_t offset = 0) const { return data[at + offset]; }
    int word(size_t offset = 0) const { return (data[at + offset] << 8) | data[at + offset + 1]; }
};

struct JpegFrameComponent {
    int id = 0;
    int horizontal = 1;
    int vertical = 1;
    int quantisationTable = 0;
};

}  // namespace

// A lone component has one 8x8 block per MCU whatever its sampling. Partial MCUs at the right edge
// count as whole: width 100 with 2x1 luma has a span of 16, so (100 + 15) / 16 gives 7 columns.
int JpegScanLayout::mcuColumns() const {
    const int span = componentCount == 1 ? 8 : 8 * maxHorizontalSampling();
    return (width + span - 1) / span;
}

// Vertical sampling is separate from horizontal: with 2x1 luma an MCU is 16 pixels wide but 8
// tall.
int JpegScanLayout::mcuRows() const {
    const int span = componentCount == 1 ? 8 : 8 * maxVerticalSampling();
    return (height + span - 1) / span;
}

// Chroma is held to 1x1, so it adds one block per component: 2x2 luma gives 4 + 2 = 6.
int JpegScanLayout::blocksPerMcu() const { return componentCount == 1 ? 1 : lumaBlocks() + 2; }

std::optional<JpegScanLayout> JpegScanLayout::read(const uint8_t* data, size_t size) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
    JpegScanLayout layout;
    // Component entries are filled at the scan header, so a table defined again before it replaces
    // the earlier one.
    std::array<std::array<uint16_t, 64>, 4> quantisation{};
    std::array<bool, 4> quantisationSeen{};
    std::array<bool, 4> dcSeen{}, acSeen{};
    std::array<JpegFrameComponent, 3> frame{};
    bool frameSeen = false;
    bool adobeWithoutTransform = false;
    JpegHeaderCursor cursor{data, size, 2};

    while (true) {
        // Markers may be preceded by any number of fill bytes.
        if (!cursor.has(2) || cursor.byte() != 0xFF) return std::nullopt;
        while (cursor.has(2) && cursor.byte(1) == 0xFF) ++cursor.at;
        // Two bytes of marker and two of length must be present before either is read.
        if (!cursor.has(4)) return std::nullopt;
        const int marker = cursor.byte(1);
        // The length counts its own two bytes but not the marker, so it can't be below 2, and the
        // segment ends at marker + 2 + length.
        const size_t length = size_t(cursor.word(2));
        if (length < 2 || !cursor.has(2 + length)) return std::nullopt;
        const size_t body = cursor.at + 4;
        const size_t bodyEnd = cursor.at + 2 + length;
        const uint8_t* p = data + body;
        const size_t bodySize = bodyEnd - body;

        switch (marker) {
            case 0xC0:  // baseline
            case 0xC1: {  // extended sequential, Huffman
                // Six bytes hold the precision, both dimensions and the component count; a second
                // frame header is refused.
                if (frameSeen || bodySize < 6 || p[0] != 8) return std::nullopt;
                layout.height = (p[1] << 8) | p[2];
                layout.width = (p[3] << 8) | p[4];
                layout.componentCount = p[5];
                if (layout.width <= 0 || layout.height <= 0) return std::nullopt;  // a height given later (DNL) too
                if (layout.componentCount != 1 && layout.componentCount != 3) return std::nullopt;
                // Each component takes three bytes: its id, both sampling factors packed in one
                // byte, and its quantisation table.
                if (bodySize < size_t(6 + 3 * layout.componentCount)) return std::nullopt;
                for (int c = 0; c < layout.componentCount; ++c) {
                    frame[c].id = p[6 + 3 * c];
                    frame[c].horizontal = p[7 + 3 * c] >> 4;
                    frame[c].vertical = p[7 + 3 * c] & 15;
                    frame[c].quantisationTable = p[8 + 3 * c];
                    // Bounded here because the scan header uses it to index arrays of four.
                    if (frame[c].quantisationTable > 3) return std::nullopt;
                }
                if (layout.componentCount == 3) {
                    const bool lumaOk = (frame[0].horizontal == 1 && frame[0].vertical == 1) ||
                                        (frame[0].horizontal == 2 && frame[0].vertical == 1) ||
                                        (frame[0].horizontal == 2 && frame[0].vertical == 2);
                    // With chroma fixed at 1x1, the luma's factors are the largest in the frame,
                    // which maxHorizontalSampling and maxVerticalSampling rely on when they look
                    // at component 0 alone.
                    for (int c = 1; c < 3; ++c)
                        if (frame[c].horizontal != 1 || frame[c].vertical != 1) return std::nullopt;
                    if (!lumaOk) return std::nullopt;
                    // Components named R, G and B hold RGB, not YCbCr.
                    if (frame[0].id == 'R' && frame[1].id == 'G' && frame[2].id == 'B') return std::nullopt;
                } else {
                    frame[0].horizontal = frame[0].vertical = 1;  // a lone component is read block by block
                }
                frameSeen = true;
                break;
            }
            case 0xC4: {  // Huffman tables
                size_t at = 0;
                // One segment may carry several tables back to back; the loop must consume the
                // body exactly, and a leftover too short for a table fails.
                while (at < bodySize) {
                    if (bodySize - at < 17) return std::nullopt;
                    const int tableClass = p[at] >> 4;
                    const int id = p[at] & 15;
                    if (tableClass > 1 || id > 3) return std::nullopt;
                    int total = 0;
                    for (int i = 0; i < 16; ++i) total += p[at + 1 + i];
                    // make trusts its caller for the symbol count, so the symbols must be known to
                    // lie inside the segment before it is called.
                    if (bodySize - at - 17 < size_t(total)) return std::nullopt;
                    std::optional<JpegHuffmanTable> table = JpegHuffmanTable::make(p + at + 1, p + at + 17);
                    if (!table) return std::nullopt;
                    if (tableClass == 0) {
                        layout.dcTables[id] = *table;
                        dcSeen[id] = true;
                    } else {
                        layout.acTables[id] = *table;
                        acSeen[id] = true;
                    }
                    at += 17 + size_t(total);
                }
                break;
            }
            case 0xDB: {  // quantisation tables
                size_t at = 0;
                while (at < bodySize) {
                    const int precision = p[at] >> 4;
                    const int id = p[at] & 15;
                    if (precision > 1 || id > 3) return std::nullopt;
                    // Entries are one byte, or two with the high byte first, so a table takes 65
                    // or 129 bytes with its leading id byte.
                    const size_t entryBytes = precision ? 2 : 1;
                    if (bodySize - at < 1 + 64 * entryBytes) return std::nullopt;
                    for (int k = 0; k < 64; ++k)
                        quantisation[id][k] =
                            precision ? uint16_t((p[at + 1 + 2 * k] << 8) | p[at + 2 + 2 * k]) : p[at + 1 + k];
                    quantisationSeen[id] = true;
                    at += 1 + 64 * entryBytes;
                }
                break;
            }
            case 0xDD:  // restart interval
                if (bodySize < 2) return std::nullopt;
                // A later segment overrides an earlier one, and 0 turns restart intervals off.
                layout.restartInterval = (p[0] << 8) | p[1];
                break;
            case 0xEE:  // Adobe: a transform of 0 means the three components are RGB
                // The transform flag is byte 11 of the body, hence the minimum of 12 bytes.
                if (bodySize >= 12 && std::memcmp(p, "Adobe", 5) == 0) adobeWithoutTransform = p[11] == 0;
                break;
            case 0xDA: {  // start of scan
                if (!frameSeen || bodySize < 1) return std::nullopt;
                // Tested here rather than at the marker, since the Adobe segment may come before
                // or after the frame header that gives the component count.
                if (layout.componentCount == 3 && adobeWithoutTransform) return std::nullopt;
                const int scanComponents = p[0];
                // The scan must hold all the frame's components together. Its header is a count,
                // two bytes per component and three closing bytes: 10 in all for three components.
                if (scanComponents != layout.componentCount || bodySize < size_t(1 + 2 * scanComponents + 3))
                    return std::nullopt;
                for (int c = 0; c < scanComponents; ++c) {
                    // Scan order must match frame order, so that index 0 stays the luma
                    // throughout.
                    if (p[1 + 2 * c] != frame[c].id) return std::nullopt;
                    const int dc = p[2 + 2 * c] >> 4;
                    const int ac = p[2 + 2 * c] & 15;
                    // The range tests come first, as they guard the indexing of the seen flags.
                    if (dc > 3 || ac > 3 || !dcSeen[dc] || !acSeen[ac]) return std::nullopt;
                    if (!quantisationSeen[frame[c].quantisationTable]) return std::nullopt;
                    Component& component = layout.components[c];
                    component.horizontalSampling = frame[c].horizontal;
                    component.verticalSampling = frame[c].vertical;
                    // Copied by value, so the layout does not depend on this function's local
                    // tables.
                    component.quantisation = quantisation[frame[c].quantisationTable];
                    component.dcTable = dc;
                    component.acTable = ac;
                }
                const uint8_t* spectral = p + 1 + 2 * scanComponents;
                // A sequential scan covers coefficients 0 to 63 in one go, with no successive
                // approximation.
                if (spectral[0] != 0 || spectral[1] != 63 || spectral[2] != 0) return std::nullopt;
                // The entropy-coded data follows the scan header directly, so the walk ends here
                // and later segments are not looked at.
                layout.scanStart = bodyEnd;
                return layout;
            }
            default:
                // Other frame kinds (progressive, lossless, arithmetic) and an
                // early end are not ours; application data and comments are skipped.
                if ((marker >= 0xC2 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8) || marker == 0xD9 ||
                    (marker >= 0xD0 && marker <= 0xD8) || marker == 0xDC)
                    return std::nullopt;
                break;
        }
        // Moving by the stated length skips unknown segments and any bytes a case above left
        // unread.
        cursor.at = bodyEnd;
    }
}
