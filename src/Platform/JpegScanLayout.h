#pragma once

#include "Platform/JpegHuffmanTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// What the one-eighth reader needs from a JPEG's header: the picture's size,
// its components (sampling, quantisation, Huffman tables) and where the one
// scan's entropy-coded data starts. Only the plain files cameras and image
// writers make are read: a single interleaved sequential Huffman scan of
// 8-bit samples, greyscale or YCbCr with the luma at 1x1, 2x1 or 2x2 and the
// chroma at 1x1. Anything else (progressive or arithmetic coding, 12 bits,
// CMYK or RGB, other sampling, several scans) gives nothing.
struct JpegScanLayout {
    struct Component {
        int horizontalSampling = 1;
        int verticalSampling = 1;
        // The quantisation table in zigzag order, as the file stores it.
        std::array<uint16_t, 64> quantisation{};
        int dcTable = 0;
        int acTable = 0;
    };

    static std::optional<JpegScanLayout> read(const uint8_t* data, size_t size);

    int width = 0;
    int height = 0;
    int componentCount = 0;
    std::array<Component, 3> components{};
    std::array<JpegHuffmanTable, 4> dcTables{};
    std::array<JpegHuffmanTable, 4> acTables{};
    // MCUs between restart markers; 0 for none.
    int restartInterval = 0;
    // The first byte of the scan's entropy-coded data.
    size_t scanStart = 0;

    int maxHorizontalSampling() const { return components[0].horizontalSampling; }
    int maxVerticalSampling() const { return components[0].verticalSampling; }
    int mcuColumns() const;
    int mcuRows() const;
    int64_t mcuCount() const { return int64_t(mcuColumns()) * mcuRows(); }
    // Blocks per MCU: the luma's, then one per chroma component.
    int blocksPerMcu() const;
    // The component each block of an MCU belongs to, in order.
    int componentOfBlock(int block) const { return block < lumaBlocks() ? 0 : block - lumaBlocks() + 1; }
    int lumaBlocks() const { return componentCount == 1 ? 1 : maxHorizontalSampling() * maxVerticalSampling(); }
    // Chroma at half size both ways, which the one-eighth decode scales
    // from its lowest frequencies (2x2 per block) instead of widening.
    bool halvesChromaBothWays() const {
        return componentCount == 3 && maxHorizontalSampling() == 2 && maxVerticalSampling() == 2;
    }
};
