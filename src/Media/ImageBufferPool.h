#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>

// Big pixel blocks kept for reuse. On this kind of machine the first touch
// of a fresh block is very slow (tens of milliseconds per 10 MiB), while
// writing a block touched before is almost free; the compositors, crops and
// encoders therefore take their canvases and scratch buffers from here.
//
// A pooled image is an ordinary QImage whose pixels live in a kept block; the
// block goes back to the pool when the last copy of the image is gone (on
// whatever thread that happens). Blocks are asked for transparent huge pages.
// At most `keptLimit` bytes of free blocks are kept; older ones are freed.
// Small images (below `pooledMinimum`) are plain QImages. Thread-safe.
namespace ImageBufferPool {

inline constexpr std::size_t pooledMinimum = std::size_t(1) << 20;        // 1 MiB
inline constexpr std::size_t keptLimit = std::size_t(640) << 20;          // 640 MiB

// A `size` image of `format` with undefined contents, or a null image when
// the size is empty or the memory cannot be had.
QImage image(QSize size, QImage::Format format);

// A scratch block of at least `bytes` bytes with undefined contents, back to
// the pool when it goes.
class Block {
public:
    explicit Block(std::size_t bytes);
    Block() = default;
    Block(Block&& other) noexcept;
    Block& operator=(Block&& other) noexcept;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block();

    unsigned char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    explicit operator bool() const { return m_data != nullptr; }

private:
    unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Bytes of free blocks kept now, and the number of blocks handed out that
// were fresh allocations (both for tests and benchmarks).
std::size_t keptBytes();
std::size_t freshAllocations();
// Frees every kept block.
void clear();

}  // namespace ImageBufferPool
