#pragma once

#include "Platform/JpegScanLayout.h"

#include <array>
#include <cstdint>
#include <vector>

// What one pass over part of a scan kept, MCU by MCU: where each MCU's bits
// start, each block's DC as this pass sums the differences (right up to one
// offset per component once the pass is known to read the true MCUs), and,
// for chroma halved both ways, what the 2x2 one-eighth picture of each
// chroma block needs besides its DC (`JpegChromaDetail`).
// A chroma block read at 2x2: each output is the mean of a 4x4 quarter of
// the block, which of its frequencies keeps only the DC and the odd ones.
// Worked in two fixed-point passes, down the columns then across the two
// rows, with 13 fraction bits and 2 kept between the passes: `size` values
// per block, the first pass of the four odd columns for both rows
// (`rows[row][i]`), and of the DC's column the odd rows' sum, which needs
// the DC added once it is known.
struct JpegChromaDetail {
    static constexpr int size = 9;
    static constexpr int fractionBits = 13;
    static constexpr int passBits = 2;
    // The weight of frequency 1, 3, 5 and 7 against the DC's 4 in a half's mean, fixed point.
    static const std::array<int32_t, 4>& oddWeights();
    // The two outputs of a row (or column) from its DC term and its odd terms.
    static int32_t firstPass(int64_t dcTerm, int64_t oddSum, bool second) {
        const int64_t value = (dcTerm << (fractionBits + 2)) + (second ? -oddSum : oddSum);
        return int32_t((value + (int64_t(1) << (fractionBits - passBits + 1))) >> (fractionBits - passBits + 2));
    }
    // The 2x2 samples (before centring), row by row, of a block whose
    // dequantised DC is `dc`.
    static void samples(const int32_t* detail, int64_t dc, const std::array<int32_t, 4>& w, int32_t* out) {
        constexpr int shift = fractionBits + passBits + 3 + 2;
        for (int row = 0; row < 2; ++row) {
            const int64_t first = int64_t(firstPass(dc, detail[8], row == 1)) << (fractionBits + 2);
            const int32_t* odd = detail + row * 4;
            const int64_t oddSum =
                int64_t(odd[0]) * w[0] + int64_t(odd[1]) * w[1] + int64_t(odd[2]) * w[2] + int64_t(odd[3]) * w[3];
            out[row * 2] = int32_t((first + oddSum + (int64_t(1) << (shift - 1))) >> shift);
            out[row * 2 + 1] = int32_t((first - oddSum + (int64_t(1) << (shift - 1))) >> shift);
        }
    }
};

struct JpegMcuRun {
    std::vector<uint32_t> starts;
    std::vector<int32_t> dc;  // blocksPerMcu per MCU
    std::vector<int32_t> detail;  // 2 x JpegChromaDetail::size per MCU (Cb then Cr) when chroma is halved
    std::array<int32_t, 3> predictorsAtFirst{};  // DC sums before the first MCU kept
    std::array<int32_t, 3> predictorsAtStop{};
    uint64_t stop = 0;  // where the MCU after the last one kept starts
    bool badCode = false;  // the pass met bits no code of the scan reads

    size_t size() const { return starts.size(); }
    void clear() {
        starts.clear();
        dc.clear();
        detail.clear();
        badCode = false;
    }
    // This pass's DC sums of each component before MCU `index`.
    std::array<int32_t, 3> predictorsBefore(size_t index, const JpegScanLayout& layout) const;
};

// Reads MCUs of a sequential Huffman scan for a one-eighth picture: each
// block's DC difference, and every AC symbol skipped (only halved chroma
// keeps three sums of its low frequencies). A reader can start at any bit;
// it then reads what those bits mean from there, which is the true scan
// once it is where a true MCU starts.
class JpegDcReader {
public:
    JpegDcReader(const JpegScanLayout& layout, const uint8_t* bits);

    // Reads the MCU starting at bit `position` and appends it to `run`,
    // moving `position` past it and `predictors` on. False (nothing appended,
    // `position` at the failing bit) for bits that are no MCU.
    bool readMcu(uint64_t& position, std::array<int32_t, 3>& predictors, JpegMcuRun& run) const;

private:
    struct BlockCoding {
        const JpegHuffmanTable* dc = nullptr;
        const JpegHuffmanTable* ac = nullptr;
        int component = 0;
        bool keepsDetail = false;
    };
    const uint8_t* m_bits;
    int m_blocks = 0;
    bool m_detail = false;
    std::array<BlockCoding, 6> m_coding{};
    // For halved chroma: per zigzag index, whether the 2x2 picture needs
    // that coefficient.
    std::array<bool, 64> m_detailKept{};
    std::array<const std::array<uint16_t, 64>*, 2> m_quantisation{};
};
