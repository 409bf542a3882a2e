/*
 * Expands a table's code counts and symbols into direct lookups, and resolves codes too long for
 * them. make first assigns the canonical codes, then derives acSkip from the finished lookup;
 * readLong uses the per-length limits and offsets left by that same pass.
 */
#include "Platform/JpegHuffmanTable.h"

std::optional<JpegHuffmanTable> JpegHuffmanTable::make(const uint8_t* countsPerLength, const uint8_t* symbols) {
    JpegHuffmanTable table;
    int total = 0;
    for (int length = 1; length <= 16; ++length) total += countsPerLength[length - 1];
    if (total > 256) return std::nullopt;
    for (int i = 0; i < total; ++i) table.symbolsInOrder[i] = symbols[i];

    // Canonical codes: each length's codes follow the previous length's,
    // shifted one bit left.
    int32_t code = 0;
    int index = 0;
    table.largestCode.fill(-1);
    for (int length = 1; length <= 16; ++length) {
        const int count = countsPerLength[length - 1];
        // Adding a code to this gives its symbol's index. With two codes of length 2 (0 and 1),
        // length 3 starts at code 4 and index 2, so its offset is -2.
        table.symbolOffset[length] = index - code;
        for (int i = 0; i < count; ++i, ++index, ++code) {
            // Counts that overfill a length stop here, before the code could index past the
            // lookup: a third code of length 1 would be 2.
            if (code >= (1 << length)) return std::nullopt;
            if (length <= lookupBits) {
                // A short code owns each window it prefixes: code 4 of length 3 fills 128 entries
                // from 512.
                const int spare = lookupBits - length;
                const uint16_t entry = uint16_t((length << 8) | table.symbolsInOrder[index]);
                for (int fill = 0; fill < (1 << spare); ++fill) table.lookup[(code << spare) | fill] = entry;
            }
        }
        if (count > 0) table.largestCode[length] = code - 1;
        code <<= 1;
    }

    for (int window = 0; window < (1 << lookupBits); ++window) {
        const uint16_t entry = table.lookup[window];
        if (entry == 0) continue;
        const int length = entry >> 8;
        const int symbol = entry & 0xFF;
        const int run = symbol >> 4;
        const int size = symbol & 15;
        AcSkip skip;
        if (size == 0) {
            if (run == 0)
                skip = {uint8_t(length), 0, true, 0};
            else if (run == 15)
                skip = {uint8_t(length), 16, false, 0};
            else
                continue;  // no such symbol in a sequential scan: read it the long way
        } else if (length + size <= lookupBits) {
            // A 3-bit code for symbol 0x21 gives length 4, run 3 and one value bit.
            skip = {uint8_t(length + size), uint8_t(run + 1), false, uint8_t(size)};
        } else {
            continue;
        }
        table.acSkip[window] = skip;
    }
    return table;
}

JpegHuffmanTable::Code JpegHuffmanTable::readLong(uint64_t window) const {
    for (int length = 1; length <= 16; ++length) {
        const int32_t code = int32_t(window >> (64 - length));
        // Lengths without codes hold -1, which no window prefix can be at or below.
        if (code <= largestCode[length]) {
            const int index = symbolOffset[length] + code;
            if (index < 0 || index > 255) return {};
            return {length, symbolsInOrder[index]};
        }
    }
    return {};
}
