#pragma once

#include <array>
#include <cstdint>
#include <optional>

// One Huffman table of a JPEG scan (a DHT entry), laid out for reading codes
// off the top of a 64-bit window of the entropy-coded bits: codes of up to
// `lookupBits` bits take one table read, longer ones a walk of the longest
// codes per length. Built once per file, then read from any thread.
struct JpegHuffmanTable {
    static constexpr int lookupBits = 10;

    // A code read from a window: its length in bits (0 when the window holds
    // no code of this table) and its symbol.
    struct Code {
        int length = 0;
        int symbol = 0;
    };

    // From the sixteen counts of codes per length and the symbols in code
    // order; nothing for counts that make no prefix code or name more than
    // 256 symbols.
    static std::optional<JpegHuffmanTable> make(const uint8_t* countsPerLength, const uint8_t* symbols);

    // The code at the top of `window` (the next unread bit is its top bit).
    Code read(uint64_t window) const {
        const uint16_t entry = lookup[window >> (64 - lookupBits)];
        if (entry != 0) return {entry >> 8, entry & 0xFF};
        return readLong(window);
    }

    Code readLong(uint64_t window) const;

    // An AC symbol and its value bits in one read, when both fit in
    // `lookupBits`: `length` is the code and the value bits together, `run`
    // the zeros skipped plus the coefficient itself (16 for a run of sixteen
    // zeros), `endOfBlock` the end of the block's coefficients. A zero
    // length when they do not fit (read the code alone then).
    struct AcSkip {
        uint8_t length = 0;
        uint8_t run = 0;
        bool endOfBlock = false;
        uint8_t valueBits = 0;  // the last `valueBits` of `length` are the coefficient's value
    };
    AcSkip skip(uint64_t window) const { return acSkip[window >> (64 - lookupBits)]; }

    // (length << 8) | symbol for codes of at most `lookupBits` bits, 0 else.
    std::array<uint16_t, 1 << lookupBits> lookup{};
    std::array<AcSkip, 1 << lookupBits> acSkip{};
    // The largest code of each length (-1 when there is none), and where
    // that length's symbols start in `symbolsInOrder` less its first code.
    std::array<int32_t, 18> largestCode{};
    std::array<int32_t, 18> symbolOffset{};
    std::array<uint8_t, 256> symbolsInOrder{};
};
