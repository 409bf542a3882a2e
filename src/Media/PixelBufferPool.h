#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>

// Reuses the memory of big image buffers.
//
// The first touch of a fresh block of tens of megabytes costs hundreds of
// milliseconds of page faults on a busy machine, so the effects take their
// output images and large scratch buffers from here instead of allocating
// them per call. A block goes back to the pool when the last QImage copy that
// shares it is destroyed (or its Block handle goes), and a later request of
// the same or a slightly smaller size gets it again, already paged in.
//
// Blocks of 2 MiB and more ask the kernel for transparent huge pages. Idle
// blocks are kept up to `maximumIdleBytes` in all; older ones beyond that are
// freed. Safe from any thread; the pool lives for the whole process.
class PixelBufferPool {
public:
    static constexpr std::size_t maximumIdleBytes = std::size_t(768) << 20;
    // Below this a plain allocation is cheap enough and is used instead.
    static constexpr std::size_t minimumPooledBytes = std::size_t(1) << 20;

    // A scratch block of at least `bytes` bytes (64-byte aligned); its
    // contents are undefined. Returned to the pool when destroyed.
    class Block {
    public:
        Block() = default;
        explicit Block(std::size_t bytes);
        ~Block();
        Block(Block&& other) noexcept;
        Block& operator=(Block&& other) noexcept;
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;

        void* data() const { return m_data; }
        template <typename T>
        T* as() const { return static_cast<T*>(m_data); }
        std::size_t size() const { return m_size; }

    private:
        void* m_data = nullptr;
        std::size_t m_size = 0;
    };

    // An image of `size` and `format` (32-bit or 8-bit formats) whose pixel
    // memory comes from the pool; its contents are undefined. Null when the
    // size is empty or the memory cannot be had.
    static QImage image(QSize size, QImage::Format format);

    // For tests and benchmarks: blocks handed out again, and blocks newly
    // allocated, since the process started.
    static quint64 reuseCount();
    static quint64 allocationCount();
};
