#include "Platform/JpegEighthDecoder.h"

#include "Core/PictureDecodingPool.h"
#include "Platform/JpegDcReader.h"
#include "Platform/JpegEighthScratchPool.h"
#include "Platform/JpegScanBits.h"
#include "Platform/JpegScanLayout.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Below this much compressed data the threads cost more than they save.
constexpr size_t jpegEighthBytesForThreads = 256 * 1024;
// Compressed bytes each part should at least have.
constexpr size_t jpegEighthBytesPerPiece = 32 * 1024;
// Parts per thread: threads woken late leave their share to those running.
constexpr size_t jpegEighthPiecesPerThread = 3;
constexpr int jpegEighthMostPieces = 48;
// More pixels than any camera's picture: left to the general decoder.
constexpr int64_t jpegEighthLargestPixelCount = 150'000'000;

// Where a run of MCUs lands: MCUs [from, to) of `run`, the first of them
// MCU `firstMcu` of the picture, their DC sums off by `offset`.
struct JpegEighthSegment {
    const JpegMcuRun* run = nullptr;
    size_t from = 0;
    size_t to = 0;
    int64_t firstMcu = 0;
    std::array<int32_t, 3> offset{};
};

// Runs work(0) … work(count - 1). The calling thread takes parts in turn
// with whichever of the pool's idle threads wake up in time: a part never
// waits for a thread to be woken while this one idles, and when the pool is
// busy (a grid of pictures decoding) the caller reads every part itself.
void runJpegParts(size_t count, const std::function<void(size_t)>& work) {
    if (count == 1) {
        work(0);
        return;
    }
    // Shared with the helpers, which may wake after the call has returned:
    // by then every part is taken and they leave without calling `work`.
    struct Parts {
        std::atomic<size_t> next{0};
        std::atomic<size_t> done{0};
        const std::function<void(size_t)>* work = nullptr;
        size_t count = 0;
        void take() {
            for (size_t part = next.fetch_add(1); part < count; part = next.fetch_add(1)) {
                (*work)(part);
                if (done.fetch_add(1) + 1 == count) done.notify_all();
            }
        }
    };
    const auto parts = std::make_shared<Parts>();
    parts->work = &work;
    parts->count = count;
    QThreadPool& pool = PictureDecodingPool::threads();
    for (size_t helper = 1; helper < count; ++helper)
        if (!pool.tryStart([parts] { parts->take(); })) break;
    parts->take();
    for (size_t done = parts->done.load(); done < count; done = parts->done.load()) parts->done.wait(done);
}

// The JFIF conversion from YCbCr to RGB in 16-bit fixed point, rounded.
struct JpegYCbCrTables {
    std::array<int32_t, 256> redFromCr{}, blueFromCb{}, greenFromCb{}, greenFromCr{};
    JpegYCbCrTables() {
        auto fixed = [](double x) { return int32_t(x * 65536.0 + 0.5); };
        for (int i = 0; i < 256; ++i) {
            const int32_t centred = i - 128;
            redFromCr[i] = (fixed(1.40200) * centred + 32768) >> 16;
            blueFromCb[i] = (fixed(1.77200) * centred + 32768) >> 16;
            greenFromCb[i] = -fixed(0.34414) * centred;
            greenFromCr[i] = -fixed(0.71414) * centred + 32768;
        }
    }
};

const JpegYCbCrTables& jpegYCbCrTables() {
    static const JpegYCbCrTables tables;
    return tables;
}

inline int clampJpegSample(int value) { return value < 0 ? 0 : value > 255 ? 255 : value; }

inline QRgb jpegYCbCrPixel(int y, int cb, int cr, const JpegYCbCrTables& t) {
    const int red = clampJpegSample(y + t.redFromCr[cr]);
    const int green = clampJpegSample(y + ((t.greenFromCb[cb] + t.greenFromCr[cr]) >> 16));
    const int blue = clampJpegSample(y + t.blueFromCb[cb]);
    return 0xFF000000u | (uint32_t(red) << 16) | (uint32_t(green) << 8) | uint32_t(blue);
}

// A block's one-eighth sample: its DC dequantised, the mean of its 64 samples.
inline int jpegEighthSample(int32_t dc, int quantisation) {
    return clampJpegSample(((dc * quantisation + 4) >> 3) + 128);
}

// The pixels of one segment's MCUs.
void paintJpegSegment(const JpegScanLayout& layout, const JpegEighthSegment& segment, uchar* pixels,
                      qsizetype bytesPerLine, int width, int height) {
    const int blocks = layout.blocksPerMcu();
    const int columns = layout.mcuColumns();
    const int qy = layout.components[0].quantisation[0];
    const int qcb = layout.components[layout.componentCount == 3 ? 1 : 0].quantisation[0];
    const int qcr = layout.components[layout.componentCount == 3 ? 2 : 0].quantisation[0];
    const JpegYCbCrTables& tables = jpegYCbCrTables();
    const int hs = layout.componentCount == 1 ? 1 : layout.maxHorizontalSampling();
    const int vs = layout.componentCount == 1 ? 1 : layout.maxVerticalSampling();
    const std::array<int32_t, 3> offset = segment.offset;
    const std::array<int32_t, 4>& weights = JpegChromaDetail::oddWeights();

    for (size_t i = segment.from; i < segment.to; ++i) {
        const int64_t mcu = segment.firstMcu + int64_t(i - segment.from);
        const int x0 = int(mcu % columns) * hs;
        const int y0 = int(mcu / columns) * vs;
        const int32_t* dc = segment.run->dc.data() + i * size_t(blocks);
        if (layout.componentCount == 1) {
            const int y = jpegEighthSample(dc[0] + offset[0], qy);
            reinterpret_cast<QRgb*>(pixels + y0 * bytesPerLine)[x0] = 0xFF000000u | uint32_t(y * 0x010101);
            continue;
        }
        const int32_t cb = dc[blocks - 2] + offset[1];
        const int32_t cr = dc[blocks - 1] + offset[2];
        if (!layout.halvesChromaBothWays()) {
            const int cbSample = jpegEighthSample(cb, qcb);
            const int crSample = jpegEighthSample(cr, qcr);
            QRgb* line = reinterpret_cast<QRgb*>(pixels + y0 * bytesPerLine);
            for (int b = 0; b < hs && x0 + b < width; ++b)
                line[x0 + b] = jpegYCbCrPixel(jpegEighthSample(dc[b] + offset[0], qy), cbSample, crSample, tables);
            continue;
        }
        // Chroma halved both ways: each chroma block is read at 2x2.
        const int32_t* detail = segment.run->detail.data() + i * 2 * JpegChromaDetail::size;
        int32_t cbSamples[4], crSamples[4];
        JpegChromaDetail::samples(detail, int64_t(cb) * qcb, weights, cbSamples);
        JpegChromaDetail::samples(detail + JpegChromaDetail::size, int64_t(cr) * qcr, weights, crSamples);
        for (int row = 0; row < 2 && y0 + row < height; ++row) {
            QRgb* line = reinterpret_cast<QRgb*>(pixels + (y0 + row) * bytesPerLine);
            for (int column = 0; column < 2 && x0 + column < width; ++column) {
                const int at = row * 2 + column;
                line[x0 + column] =
                    jpegYCbCrPixel(jpegEighthSample(dc[at] + offset[0], qy), clampJpegSample(cbSamples[at] + 128),
                                   clampJpegSample(crSamples[at] + 128), tables);
            }
        }
    }
}

// Reads the scan as restart intervals, `pieces` runs of whole intervals
// at once; each interval starts its DC sums at zero, so they are true.
bool readJpegIntervals(const JpegScanLayout& layout, JpegEighthScratch& scratch, int pieces,
                       std::vector<JpegEighthSegment>& segments) {
    const JpegScanBits& bits = scratch.bits;
    const int64_t total = layout.mcuCount();
    const int64_t interval = layout.restartInterval;
    const int64_t intervals = (total + interval - 1) / interval;
    if (int64_t(bits.restartStarts.size()) != intervals - 1) return false;
    const size_t count = size_t(std::min<int64_t>(pieces, intervals));
    scratch.runs.resize(count);
    const JpegDcReader reader(layout, bits.bytes());
    runJpegParts(count, [&](size_t piece) {
        JpegMcuRun& run = scratch.runs[piece];
        run.clear();
        const int64_t first = intervals * int64_t(piece) / int64_t(count);
        const int64_t last = intervals * int64_t(piece + 1) / int64_t(count);
        for (int64_t i = first; i < last; ++i) {
            uint64_t position = i == 0 ? 0 : uint64_t(bits.restartStarts[size_t(i - 1)]) * 8;
            const uint64_t end = i + 1 < intervals ? uint64_t(bits.restartStarts[size_t(i)]) * 8 : bits.bitCount();
            std::array<int32_t, 3> predictors{};
            const int64_t mcus = std::min(interval, total - i * interval);
            for (int64_t m = 0; m < mcus; ++m)
                if (position >= end || !reader.readMcu(position, predictors, run)) {
                    run.badCode = true;
                    return;
                }
            if (position > end) {
                run.badCode = true;
                return;
            }
        }
    });
    for (size_t piece = 0; piece < count; ++piece) {
        const JpegMcuRun& run = scratch.runs[piece];
        if (run.badCode) return false;
        const int64_t first = intervals * int64_t(piece) / int64_t(count);
        segments.push_back({&run, 0, run.size(), first * interval, {}});
    }
    return true;
}

// Reads a scan without restart markers in `pieces` parts from guessed
// starts, joined where each part's reader, run on, meets the next's.
bool readJpegGuessed(const JpegScanLayout& layout, JpegEighthScratch& scratch, int pieces,
                     std::vector<JpegEighthSegment>& segments) {
    const JpegScanBits& bits = scratch.bits;
    const int64_t total = layout.mcuCount();
    const uint64_t endBit = bits.bitCount();
    const size_t count = size_t(std::max(1, pieces));
    auto pieceStart = [&](size_t piece) { return uint64_t(bits.byteCount * piece / count) * 8; };
    const JpegDcReader reader(layout, bits.bytes());
    scratch.runs.resize(count);
    scratch.runsOn.resize(count);
    scratch.joins.assign(count, {});

    // Each part from its first byte, taken as the start of an MCU; bits
    // that are no MCU mean the guess was wrong: try again a byte on.
    runJpegParts(count, [&](size_t piece) {
        JpegMcuRun& run = scratch.runs[piece];
        run.clear();
        uint64_t position = pieceStart(piece);
        const uint64_t end = piece + 1 < count ? pieceStart(piece + 1) : endBit;
        std::array<int32_t, 3> predictors{};
        run.predictorsAtFirst = predictors;
        // Past a few times its share a part stops early (memory for a
        // hostile file); the reader of the part before then reads on further.
        const int64_t most = piece == 0 ? total : 4 * (total / int64_t(count)) + 4096;
        while (position < end && int64_t(run.size()) < most) {
            const uint64_t mcuStart = position;
            if (reader.readMcu(position, predictors, run)) continue;
            // The scan's last bits are padding: no MCU starts there, so
            // what was read before may still be the true MCUs.
            if (piece == 0 || mcuStart + 64 >= endBit) {
                run.badCode = piece == 0 && int64_t(run.size()) < total;
                position = mcuStart;
                break;
            }
            run.clear();
            position = (position / 8 + 1) * 8;
            run.predictorsAtFirst = predictors;
        }
        run.stop = position;
        run.predictorsAtStop = predictors;
    });

    // Each part's reader runs on from where it stopped until it starts an
    // MCU where a later part's reader started one: from there both read the same.
    // A few MCUs each as a rule: cheaper on this thread than another round on the pool.
    for (size_t piece = 0; piece + 1 < count; ++piece) {
        const JpegMcuRun& own = scratch.runs[piece];
        JpegMcuRun& on = scratch.runsOn[piece];
        JpegEighthJoin& join = scratch.joins[piece];
        on.clear();
        join = {};
        if (own.badCode) {
            on.badCode = true;
            continue;
        }
        uint64_t position = own.stop;
        std::array<int32_t, 3> predictors = own.predictorsAtStop;
        on.predictorsAtFirst = predictors;
        size_t later = piece + 1;
        size_t index = 0;
        while (position < endBit && int64_t(on.size()) < total) {
            while (later + 1 < count && position >= pieceStart(later + 1)) {
                ++later;
                index = 0;
            }
            const std::vector<uint32_t>& starts = scratch.runs[later].starts;
            while (index < starts.size() && starts[index] < position) ++index;
            if (index < starts.size() && starts[index] == position) {
                join = {int(later), index};
                break;
            }
            const uint64_t mcuStart = position;
            if (!reader.readMcu(position, predictors, on)) {
                on.badCode = true;
                position = mcuStart;
                break;
            }
        }
        on.stop = position;
        on.predictorsAtStop = predictors;
    }

    // Chain the parts: each true run hands on to the part it met, with the
    // offset that turns that part's DC sums into the true ones.
    size_t piece = 0;
    size_t from = 0;
    std::array<int32_t, 3> offset{};
    int64_t mcu = 0;
    while (mcu < total) {
        const JpegMcuRun& run = scratch.runs[piece];
        if (run.badCode && piece == 0) return false;
        segments.push_back({&run, from, run.size(), mcu, offset});
        mcu += int64_t(run.size() - from);
        if (piece + 1 == count) break;
        const JpegMcuRun& on = scratch.runsOn[piece];
        segments.push_back({&on, 0, on.size(), mcu, offset});
        mcu += int64_t(on.size());
        // Bits that are no MCU past the picture's last MCU are no fault.
        if (on.badCode) break;
        const JpegEighthJoin join = scratch.joins[piece];
        if (join.piece < 0) break;
        const JpegMcuRun& next = scratch.runs[size_t(join.piece)];
        const std::array<int32_t, 3> before = next.predictorsBefore(join.mcu, layout);
        for (int c = 0; c < 3; ++c) offset[c] = on.predictorsAtStop[c] + offset[c] - before[c];
        piece = size_t(join.piece);
        from = join.mcu;
    }
    if (mcu < total) return false;  // the scan is cut short

    // Drop what was read past the last MCU, and refuse a last MCU that
    // needed bits beyond the scan's end.
    int64_t excess = mcu - total;
    while (excess > 0 && !segments.empty()) {
        JpegEighthSegment& last = segments.back();
        const int64_t length = int64_t(last.to - last.from);
        if (length <= excess) {
            excess -= length;
            segments.pop_back();
        } else {
            last.to -= size_t(excess);
            excess = 0;
        }
    }
    while (!segments.empty() && segments.back().to == segments.back().from) segments.pop_back();
    if (segments.empty()) return false;
    const JpegEighthSegment& last = segments.back();
    const uint64_t lastEnd = last.to < last.run->size() ? last.run->starts[last.to] : last.run->stop;
    return lastEnd <= endBit;
}

}  // namespace

namespace JpegEighthDecoder {

std::optional<QImage> decode(QByteArrayView bytes, int pieces) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = size_t(bytes.size());
    const std::optional<JpegScanLayout> layout = JpegScanLayout::read(data, size);
    if (!layout) return std::nullopt;
    if (int64_t(layout->width) * layout->height > jpegEighthLargestPixelCount) return std::nullopt;
    // Under 8 pixels either way TurboJPEG's chroma differs from the 2x2 reading.
    if (layout->width < 8 || layout->height < 8) return std::nullopt;
    const size_t scanBytes = size - layout->scanStart;
    if (pieces <= 0) {
        if (scanBytes < jpegEighthBytesForThreads) return std::nullopt;
        const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
        pieces = int(std::min<size_t>({size_t(threads) * jpegEighthPiecesPerThread, size_t(jpegEighthMostPieces),
                                       scanBytes / jpegEighthBytesPerPiece}));
        pieces = std::max(pieces, 1);
    }

    std::unique_ptr<JpegEighthScratch> scratch = JpegEighthScratchPool::shared().take();
    if (!scratch) return std::nullopt;
    std::vector<JpegEighthSegment> segments;
    const bool read = scratch->bits.read(data, size, *layout) &&
                      (layout->restartInterval > 0 ? readJpegIntervals(*layout, *scratch, pieces, segments)
                                                   : readJpegGuessed(*layout, *scratch, pieces, segments));
    std::optional<QImage> result;
    if (read) {
        QImage image((layout->width + 7) / 8, (layout->height + 7) / 8, QImage::Format_RGB32);
        if (!image.isNull()) {
            uchar* pixels = image.bits();
            const qsizetype bytesPerLine = image.bytesPerLine();
            runJpegParts(segments.size(), [&](size_t i) {
                paintJpegSegment(*layout, segments[i], pixels, bytesPerLine, image.width(), image.height());
            });
            result = std::move(image);
        }
    }
    JpegEighthScratchPool::shared().give(std::move(scratch));
    return result;
}

}  // namespace JpegEighthDecoder
