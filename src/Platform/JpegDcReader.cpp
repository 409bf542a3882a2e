/*
 * Walks the Huffman-coded bits of a JPEG scan one MCU at a time, keeping each block's DC value
 * and, where chroma is halved both ways, weighted sums of some chroma AC coefficients. The
 * constructor resolves the tables for each block once; readMcu then advances the caller's bit
 * position and DC predictors and appends to the run. MCUs must be read in order, each starting
 * from the position and predictors the last one left.
 */
#include "Platform/JpegDcReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Zigzag index → row * 8 + column.
constexpr std::array<uint8_t, 64> jpegNaturalOrder = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                                      12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                                      35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                                      58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Reads 8 bytes whatever the alignment, so that many must be readable at `p`. The swap assumes a
// little-endian machine.
inline uint64_t loadBigEndian64(const uint8_t* p) {
    uint64_t value;
    std::memcpy(&value, p, 8);
    return __builtin_bswap64(value);
}

// A window of the next bits: the next unread bit is the top bit of `bits`,
// and at least `count` of them are valid.
struct JpegBitWindow {
    const uint8_t* base;
    const uint8_t* next;
    uint64_t bits = 0;
    int count = 0;

    // Starts at the byte holding `position` and drops its bits already read: position 19 loads
    // from byte 2 and takes 3.
    JpegBitWindow(const uint8_t* data, uint64_t position) : base(data), next(data + (position >> 3)) {
        refill();
        take(int(position & 7));
    }
    // Tops the window up to between 56 and 63 bits without a branch. With count 20, the new bytes
    // go in below the top 20 bits, `next` moves (63 - 20) >> 3 = 5 bytes and count becomes 20 | 56
    // = 60, which is 20 + 40.
    void refill() {
        bits |= loadBigEndian64(next) >> count;
        next += (63 - count) >> 3;
        count |= 56;
    }
    void take(int n) {
        bits <<= n;
        count -= n;
    }
    // With size 3, raw 5 stays 5 and raw 2 becomes 2 - 8 + 1 = -5. Size 0 would shift by 64 bits,
    // so callers rule it out first.
    int32_t takeValue(int size) {
        // F.2.2.1: a value of `size` bits whose top bit is clear is negative.
        const int32_t raw = int32_t(bits >> (64 - size));
        take(size);
        return raw < (1 << (size - 1)) ? raw - (1 << size) + 1 : raw;
    }
    uint64_t position() const { return uint64_t(next - base) * 8 - uint64_t(count); }
};

// The mean over one half of an 8-sample row of the DCT's basis `k`: what the
// 2x2 reduction of a block keeps of that frequency (zero for even k > 0).
double jpegHalfMean(int k) {
    if (k == 0) return 1.0;
    double sum = 0;
    for (int x = 0; x < 4; ++x) sum += std::cos((2 * x + 1) * k * M_PI / 16.0);
    return sum / 4.0;
}

constexpr std::array<int, 4> jpegOddFrequencies = {1, 3, 5, 7};

}  // namespace

// For frequency 1 the half mean is about 0.6407, giving a weight of about 3.6245 before scaling by
// the fraction bits.
const std::array<int32_t, 4>& JpegChromaDetail::oddWeights() {
    static const std::array<int32_t, 4> weights = [] {
        std::array<int32_t, 4> w{};
        // Against the DC's basis (1/sqrt 2), scaled so the DC weighs 4.
        for (int i = 0; i < 4; ++i)
            w[i] =
                int32_t(std::lround(4.0 * std::sqrt(2.0) * jpegHalfMean(jpegOddFrequencies[i]) * (1 << fractionBits)));
        return w;
    }();
    return weights;
}

// The run stores DC values already summed, so a component's last block in the previous MCU is its
// predictor; later blocks overwrite earlier ones in the loop.
std::array<int32_t, 3> JpegMcuRun::predictorsBefore(size_t index, const JpegScanLayout& layout) const {
    if (index == 0) return predictorsAtFirst;
    const int blocks = layout.blocksPerMcu();
    const int32_t* previous = dc.data() + (index - 1) * size_t(blocks);
    std::array<int32_t, 3> predictors{};
    for (int b = 0; b < blocks; ++b) predictors[layout.componentOfBlock(b)] = previous[b];
    return predictors;
}

// Keeps pointers into `layout` and `bits`, so both must outlive the reader.
JpegDcReader::JpegDcReader(const JpegScanLayout& layout, const uint8_t* bits)
    : m_bits(bits), m_blocks(layout.blocksPerMcu()), m_detail(layout.halvesChromaBothWays()) {
    for (int b = 0; b < m_blocks; ++b) {
        const int c = layout.componentOfBlock(b);
        m_coding[b] = {&layout.dcTables[layout.components[c].dcTable], &layout.acTables[layout.components[c].acTable],
                       c, m_detail && c > 0};
    }
    if (!m_detail) return;
    for (int z = 0; z < 64; ++z) {
        const int row = jpegNaturalOrder[z] / 8;
        const int column = jpegNaturalOrder[z] % 8;
        // Even frequencies above 0 average to zero over half a block, so only row and column 0 and
        // the odd ones matter: 5 x 5 = 25 positions.
        m_detailKept[z] = (row == 0 || row % 2 == 1) && (column == 0 || column % 2 == 1);
    }
    m_quantisation[0] = &layout.components[1].quantisation;
    m_quantisation[1] = &layout.components[2].quantisation;
}

bool JpegDcReader::readMcu(uint64_t& position, std::array<int32_t, 3>& predictors, JpegMcuRun& run) const {
    JpegBitWindow window(m_bits, position);
    int32_t dcValues[6];
    int32_t details[2 * JpegChromaDetail::size];
    // A working copy, so a failed MCU leaves the caller's predictors alone, although `position`
    // moves to where reading stopped.
    std::array<int32_t, 3> sums = predictors;
    auto fail = [&] {
        position = window.position();
        return false;
    };

    for (int b = 0; b < m_blocks; ++b) {
        const BlockCoding& coding = m_coding[b];
        // Covers a DC code of up to 16 bits and a value of up to 11.
        if (window.count < 32) window.refill();
        const JpegHuffmanTable::Code dc = coding.dc->read(window.bits);
        if (dc.length == 0 || dc.symbol > 11) return fail();
        window.take(dc.length);
        if (dc.symbol) sums[coding.component] += window.takeValue(dc.symbol);
        dcValues[b] = sums[coding.component];

        const JpegHuffmanTable& ac = *coding.ac;
        int k = 1;
        if (!coding.keepsDetail) {
            while (k < 64) {
                if (window.count < 27) window.refill();
                // One lookup that passes a code and its value bits together; length 0 means the
                // code has to be read the long way.
                const JpegHuffmanTable::AcSkip skip = ac.skip(window.bits);
                if (skip.length) {
                    window.take(skip.length);
                    if (skip.endOfBlock) break;
                    k += skip.run;
                    continue;
                }
                const JpegHuffmanTable::Code code = ac.read(window.bits);
                if (code.length == 0) return fail();
                window.take(code.length);
                // The high four bits count zeros and the low four give the value's size: 0x32
                // skips 3 zeros and a 2-bit value, moving k by 4. 0x00 ends the block and 0xF0
                // stands for 16 zeros.
                const int zeros = code.symbol >> 4;
                const int size = code.symbol & 15;
                if (size == 0) {
                    if (zeros == 0) break;
                    if (zeros != 15) return fail();
                    k += 16;
                } else {
                    if (size > 10) return fail();
                    window.take(size);
                    k += zeros + 1;
                }
            }
        } else {
            // The kept coefficients, dequantised, by row and column.
            int32_t kept[64];
            std::memset(kept, 0, sizeof kept);
            const std::array<uint16_t, 64>& quantisation = *m_quantisation[coding.component - 1];
            while (k < 64) {
                if (window.count < 27) window.refill();
                const JpegHuffmanTable::AcSkip skip = ac.skip(window.bits);
                if (skip.length) {
                    if (skip.endOfBlock) {
                        window.take(skip.length);
                        break;
                    }
                    // `run` counts the zeros and the coefficient itself: from k = 5, a run of 3
                    // lands on index 7.
                    const int z = k + skip.run - 1;
                    if (skip.valueBits && z < 64 && m_detailKept[z]) {
                        const int size = skip.valueBits;
                        // The value is the tail of the looked-up bits: with length 7 and size 3,
                        // the top 7 bits are brought down and the lowest 3 kept.
                        const int32_t raw = int32_t((window.bits >> (64 - skip.length)) & ((1u << size) - 1));
                        const int32_t value = raw < (1 << (size - 1)) ? raw - (1 << size) + 1 : raw;
                        kept[jpegNaturalOrder[z]] = value * quantisation[z];
                    }
                    window.take(skip.length);
                    k += skip.run;
                    continue;
                }
                const JpegHuffmanTable::Code code = ac.read(window.bits);
                if (code.length == 0) return fail();
                window.take(code.length);
                const int zeros = code.symbol >> 4;
                const int size = code.symbol & 15;
                if (size == 0) {
                    if (zeros == 0) break;
                    if (zeros != 15) return fail();
                    k += 16;
                    continue;
                }
                if (size > 10) return fail();
                const int z = k + zeros;
                const int32_t value = window.takeValue(size);
                if (z < 64 && m_detailKept[z]) kept[jpegNaturalOrder[z]] = value * quantisation[z];
                k = z + 1;
            }
            // The first pass down the odd columns, and the DC column's odd rows.
            int32_t* detail = details + (b - (m_blocks - 2)) * JpegChromaDetail::size;
            const std::array<int32_t, 4>& w = JpegChromaDetail::oddWeights();
            // Offsets 8, 24, 40 and 56 are rows 1, 3, 5 and 7 of the column. The sum is 64-bit
            // because the products can outgrow 32.
            auto oddRows = [&](int column) {
                return int64_t(kept[8 + column]) * w[0] + int64_t(kept[24 + column]) * w[1] +
                       int64_t(kept[40 + column]) * w[2] + int64_t(kept[56 + column]) * w[3];
            };
            for (int i = 0; i < 4; ++i) {
                const int column = jpegOddFrequencies[i];
                detail[i] = JpegChromaDetail::firstPass(kept[column], oddRows(column), false);
                detail[4 + i] = JpegChromaDetail::firstPass(kept[column], oddRows(column), true);
            }
            detail[8] = int32_t(std::clamp<int64_t>(oddRows(0), INT32_MIN, INT32_MAX));
        }
        // Exactly 64 is a full block without an end code; more means a run went past the block's
        // end.
        if (k > 64) return fail();
    }

    // `position` still marks this MCU's first bit here. Nothing is appended before all blocks have
    // decoded, so the run's arrays stay in step.
    run.starts.push_back(uint32_t(position));
    run.dc.insert(run.dc.end(), dcValues, dcValues + m_blocks);
    if (m_detail) run.detail.insert(run.detail.end(), details, details + 2 * JpegChromaDetail::size);
    predictors = sums;
    position = window.position();
    return true;
}
