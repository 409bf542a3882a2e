#include "GIFFrameDecoder.h"

#include <QImageReader>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr int disposeBackground = 2;
constexpr int disposeToPrevious = 3;

// giflib reads through this from the shared bytes.
struct MemoryReader {
    const QByteArray* data = nullptr;
    qsizetype at = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* to, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const qsizetype left = reader->data->size() - reader->at;
    const int count = int(std::min<qsizetype>(length, std::max<qsizetype>(left, 0)));
    if (count > 0) std::memcpy(to, reader->data->constData() + reader->at, size_t(count));
    reader->at += count;
    return count;
}

// QImageReader's limit on one picture's memory (none when 0).
qint64 allocationLimitBytes() {
    const int megabytes = QImageReader::allocationLimit();
    return megabytes > 0 ? qint64(megabytes) * 1024 * 1024 : std::numeric_limits<qint64>::max();
}

void fill(QImage& image, const QRect& area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y)) + area.left();
        std::fill(row, row + area.width(), colour);
    }
}

void copyArea(const QImage& from, QImage& to, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(reinterpret_cast<QRgb*>(to.scanLine(y)) + area.left(),
                    reinterpret_cast<const QRgb*>(from.constScanLine(y)) + area.left(), size_t(area.width()) * 4);
}

// The LZW decoding of one frame's data into colour indices, fed one
// sub-block at a time. Every code past the roots stands for a string that is
// already in the output: the previous code's string and the first byte that
// followed it. So each code keeps where that string starts and how long it
// is, and writing a code is one copy out of the output written so far;
// giflib's own decoder goes pixel by pixel through a stack and is several
// times slower on big frames.
class LZWDecoder {
public:
    LZWDecoder(int minimumCodeSize, unsigned char* out, qsizetype capacity)
        : m_minimum(minimumCodeSize), m_clear(1 << minimumCodeSize), m_out(out), m_capacity(capacity) {
        reset();
    }

    // False on a code that cannot be in the stream.
    bool feed(const unsigned char* bytes, int count) {
        for (int i = 0; i < count && !m_ended; ++i) {
            m_bits |= std::uint32_t(bytes[i]) << m_bitCount;
            m_bitCount += 8;
            while (m_bitCount >= m_codeSize && !m_ended) {
                const int code = int(m_bits & ((1u << m_codeSize) - 1));
                m_bits >>= m_codeSize;
                m_bitCount -= m_codeSize;
                if (!take(code)) return false;
            }
        }
        return true;
    }
    qsizetype written() const { return m_at; }

private:
    void reset() {
        m_codeSize = m_minimum + 1;
        m_next = m_clear + 2;
        m_previous = -1;
    }

    // Writes `code`'s string at the end of the output (as much of it as fits)
    // and returns its length.
    int put(int code) {
        const qsizetype at = m_at;
        if (code < m_clear) {
            if (at < m_capacity) m_out[at] = static_cast<unsigned char>(code);
            m_at = at + 1;
            return 1;
        }
        const int length = m_length[size_t(code)];
        m_at = at + length;
        if (at >= m_capacity) return length;
        const qsizetype count = std::min<qsizetype>(length, m_capacity - at);
        const unsigned char* from = m_out + m_start[size_t(code)];
        unsigned char* to = m_out + at;
        // The string ends at most one byte past where it is written from:
        // only then (a code defined by itself) do the two overlap, and a
        // forward copy byte by byte reads the byte it has just written.
        // Short strings, most of them, are copied as one fixed block of
        // shortCopy bytes when the output has room: the bytes past the string
        // are written over by the strings that follow.
        if (count <= shortCopy && to - from >= shortCopy && at + shortCopy <= m_capacity)
            std::memcpy(to, from, shortCopy);
        else if (to - from >= count)
            std::memcpy(to, from, size_t(count));
        else
            for (qsizetype i = 0; i < count; ++i) to[i] = from[i];
        return length;
    }

    bool take(int code) {
        if (code == m_clear) {
            reset();
            return true;
        }
        if (code == m_clear + 1) {
            m_ended = true;
            return true;
        }
        if (m_previous < 0) {
            if (code > m_clear) return false;
            m_previousStart = m_at;
            m_previousLength = put(code);
            m_previous = code;
            return true;
        }
        if (code > m_next || (code == m_next && m_next >= tableSize)) return false;
        if (m_next < tableSize) {
            // The previous string and the first byte of this one, which is
            // written right after it.
            m_start[size_t(m_next)] = m_previousStart;
            m_length[size_t(m_next)] = static_cast<std::uint16_t>(m_previousLength + 1);
            ++m_next;
            if (m_next == (1 << m_codeSize) && m_codeSize < 12) ++m_codeSize;
        }
        m_previousStart = m_at;
        m_previousLength = put(code);
        m_previous = code;
        return true;
    }

    static constexpr int tableSize = 4096;
    static constexpr qsizetype shortCopy = 16;
    const int m_minimum;
    const int m_clear;
    unsigned char* const m_out;
    const qsizetype m_capacity;
    qsizetype m_at = 0;
    std::uint32_t m_bits = 0;
    int m_bitCount = 0;
    int m_codeSize = 0;
    int m_next = 0;
    int m_previous = -1;
    qsizetype m_previousStart = 0;
    int m_previousLength = 0;
    bool m_ended = false;
    std::array<qsizetype, tableSize> m_start{};
    std::array<std::uint16_t, tableSize> m_length{};
};

}  // namespace

struct GIFFrameDecoder::File {
    MemoryReader reader;
    GifFileType* gif = nullptr;
    ~File() {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
};

GIFFrameDecoder::GIFFrameDecoder(const QByteArray& data) : m_data(data) {
    if (!open()) return;
    const QSize screen(m_file->gif->SWidth, m_file->gif->SHeight);
    if (screen.isEmpty() || qint64(screen.width()) * screen.height() * 4 > allocationLimitBytes()) {
        m_file.reset();
        return;
    }
    m_canvas = QImage(screen, QImage::Format_ARGB32_Premultiplied);
    if (m_canvas.isNull()) {
        m_file.reset();
        return;
    }
    m_canvas.fill(Qt::transparent);
    m_valid = true;
}

GIFFrameDecoder::~GIFFrameDecoder() = default;

bool GIFFrameDecoder::open() {
    m_file = std::make_unique<File>();
    m_file->reader.data = &m_data;
    int error = 0;
    m_file->gif = DGifOpen(&m_file->reader, readFromMemory, &error);
    if (!m_file->gif) {
        m_file.reset();
        return false;
    }
    return true;
}

void GIFFrameDecoder::rewind() {
    if (!m_valid) return;
    m_canvas.fill(Qt::transparent);
    m_lastArea = QRect();
    m_lastDisposal = 0;
    m_frameNumber = -1;
    m_delayMs = 0;
    if (!open()) m_valid = false;
}

void GIFFrameDecoder::takeAwayLastFrame() {
    if (m_lastArea.isEmpty()) return;
    if (m_lastDisposal == disposeBackground) {
        fill(m_canvas, m_lastArea, 0);
    } else if (m_lastDisposal == disposeToPrevious && !m_saved.isNull()) {
        copyArea(m_saved, m_canvas, m_lastArea);
    }
    m_lastArea = QRect();
}

bool GIFFrameDecoder::next() {
    if (!m_valid || !m_file) return false;
    GifFileType* gif = m_file->gif;
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    const auto stop = [this] {
        m_file.reset();
        return false;
    };
    while (true) {
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return stop();
        if (type == TERMINATE_RECORD_TYPE) return stop();
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return stop();
            if (code == GRAPHICS_EXT_FUNC_CODE && block) {
                DGifExtensionToGCB(block[0], block + 1, &control);
            } else if (code == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11 &&
                       (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 || std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0)) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return stop();
                if (block && block[0] >= 3 && block[1] == 1) {
                    const int count = block[2] | (block[3] << 8);
                    m_loopCount = count == 0 ? -1 : count;
                }
            }
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return stop();
            }
            continue;
        }
        if (type == IMAGE_DESC_RECORD_TYPE) break;
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR) return stop();
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;

    // The colours as canvas pixels; the transparent index leaves the canvas.
    std::array<QRgb, 256> table{};
    const int colourCount = colours ? std::min(colours->ColorCount, 256) : 0;
    for (int i = 0; i < colourCount; ++i) {
        const GifColorType& c = colours->Colors[i];
        table[size_t(i)] = qRgb(c.Red, c.Green, c.Blue);
    }
    const int transparent = control.TransparentColor;
    // Indices that leave the canvas as it is: the transparent one and any
    // beyond the colour table. Frames without them take the plain path.
    std::array<bool, 256> keeps{};
    bool keepsAny = colourCount < 256;
    for (int i = colourCount; i < 256; ++i) keeps[size_t(i)] = true;
    if (transparent >= 0 && transparent < 256) keeps[size_t(transparent)] = keepsAny = true;

    takeAwayLastFrame();
    const QRect frame(desc.Left, desc.Top, desc.Width, desc.Height);
    if (qint64(desc.Width) * desc.Height * 4 > allocationLimitBytes()) return stop();
    const QRect area = frame.intersected(m_canvas.rect());
    if (control.DisposalMode == disposeToPrevious && !area.isEmpty()) {
        if (m_saved.isNull()) m_saved = QImage(m_canvas.size(), m_canvas.format());
        if (m_saved.isNull()) return stop();
        copyArea(m_canvas, m_saved, area);
    }

    // The frame's colour indices, row after row as stored.
    const qsizetype pixels = qsizetype(desc.Width) * desc.Height;
    if (qsizetype(m_indices.size()) < pixels) m_indices.resize(size_t(pixels));
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return stop();
    if (codeSize < 1 || codeSize > 8) return stop();
    LZWDecoder lzw(codeSize, m_indices.data(), pixels);
    while (block) {
        if (!lzw.feed(block + 1, block[0])) return stop();
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return stop();
    }
    const qsizetype decoded = std::min(lzw.written(), pixels);

    // Interlaced frames come in four passes of rows.
    static constexpr int passStart[] = {0, 4, 2, 1};
    static constexpr int passStep[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    qsizetype stored = 0;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = desc.Interlace ? passStart[pass] : 0;
        const int step = desc.Interlace ? passStep[pass] : 1;
        for (int line = start; line < desc.Height; line += step, stored += desc.Width) {
            const int y = desc.Top + line;
            if (y < area.top() || y > area.bottom()) continue;
            // A frame whose data ends early leaves the rest of the canvas.
            const qsizetype rowEnd = std::min<qsizetype>(stored + desc.Width, decoded);
            const int right = std::min(area.right(), desc.Left + int(rowEnd - stored) - 1);
            auto* out = reinterpret_cast<QRgb*>(m_canvas.scanLine(y));
            const unsigned char* in = m_indices.data() + stored + (area.left() - desc.Left);
            if (!keepsAny) {
                for (int x = area.left(); x <= right; ++x, ++in) out[x] = table[*in];
                continue;
            }
            for (int x = area.left(); x <= right; ++x, ++in) {
                if (!keeps[*in]) out[x] = table[*in];
            }
        }
    }

    m_lastArea = area;
    m_lastDisposal = control.DisposalMode;
    m_delayMs = control.DelayTime * 10;
    ++m_frameNumber;
    return true;
}
