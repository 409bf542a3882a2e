#pragma once

#include <QImage>
#include <QSize>

#include <memory>

// A 32-bit BGRA picture (byte order B, G, R, A) in memory taken from the
// process's pixel buffer pool. Pictures drawn here carry premultiplied alpha;
// the movie reader delivers GStreamer's straight alpha (opaque for almost
// every movie), so its makers' callers pick the image format that says so. Copies share the same pixels;
// the memory goes back to the pool when the last copy (or image view) is gone.
//
// Fresh memory is costly here (every new page faults), so the pool keeps the
// blocks it has handed out and gives them again to the next picture of the
// same size instead of asking the system for new ones. Blocks are backed by
// transparent huge pages where the system offers them.
//
// Any thread may make, copy and drop buffers. Writing to one buffer from two
// threads at once is the callers' business.
class PixelBuffer {
public:
    // Sides above this are refused: no movie or frame here comes near it, and
    // a picture of that size already takes 1 GiB.
    static constexpr int maximumSide = 16384;

    PixelBuffer() = default;

    // A new buffer from the pool, its contents undefined; a null buffer when a
    // side is below 1 or above maximumSide, or the memory cannot be had.
    static PixelBuffer make(int width, int height);
    static PixelBuffer make(QSize size) { return make(size.width(), size.height()); }

    bool isNull() const { return !m_block; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    QSize size() const { return QSize(m_width, m_height); }
    qsizetype bytesPerRow() const { return m_bytesPerRow; }
    qsizetype byteCount() const { return m_bytesPerRow * m_height; }
    uchar* bits() const;
    uchar* scanLine(int y) const { return bits() + y * m_bytesPerRow; }

    // A QImage of these pixels (no copy; drawing into it changes them) that
    // keeps them alive on its own: Format_ARGB32_Premultiplied, or
    // Format_ARGB32 for straight alpha. Null for a null buffer.
    QImage image(QImage::Format format = QImage::Format_ARGB32_Premultiplied) const;

    // Copies `height` rows of `rowBytes` bytes from `source` (rows
    // `sourceBytesPerRow` apart) into this buffer.
    void copyRows(const uchar* source, qsizetype sourceBytesPerRow, qsizetype rowBytes, int height);

    struct Block;

private:
    std::shared_ptr<Block> m_block;
    int m_width = 0;
    int m_height = 0;
    qsizetype m_bytesPerRow = 0;
};

namespace PixelBufferPool {

// Memory kept for reuse while no buffer uses it; beyond this it goes back to
// the system, oldest first. Enough for the pictures a loop cycles through
// (a frame being drawn, converted or encoded); a batch of frames held for a
// whole clip goes back when it is let go, so it does not weigh on what comes
// next. Fresh blocks are huge pages, so making them again stays cheap.
inline constexpr qint64 idleLimitBytes = qint64(128) << 20;

qint64 idleBytes();
// Gives every unused block back to the system (tests, memory pressure).
void drain();

// Raw blocks for other allocators (GStreamer's frames): at least `bytes`,
// its size in `blockSize`, to be given back with that size. Null when the
// memory cannot be had.
void* takeBlock(qsizetype bytes, qsizetype* blockSize);
void giveBlock(void* memory, qsizetype blockSize);

}  // namespace PixelBufferPool
