#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>
#include <vector>

// Plays a GIF's frames one after another onto one canvas of the file's
// screen size, as an animation shows them: each frame is drawn over what the
// one before left (transparent pixels keep it), then taken away as the frame
// says (kept, cleared, or put back as it was). The canvas and the frame's
// indices (a byte a pixel) are allocated once per file, so playing holds the
// bytes (shared, not copied), the canvas, the indices and, only for frames
// that are put back, one saved canvas. giflib walks the file's blocks from
// memory; the pixel data is decoded here. Nothing is written to disk.
//
// A file that is no GIF, or whose screen would exceed QImageReader's
// allocation limit, is invalid and gives no frame. A frame that does not
// decode ends the animation: `next()` gives false and the canvas keeps the
// last whole frame. Not thread-safe; one owner at a time.
class GIFFrameDecoder {
public:
    explicit GIFFrameDecoder(const QByteArray& data);
    ~GIFFrameDecoder();
    GIFFrameDecoder(const GIFFrameDecoder&) = delete;
    GIFFrameDecoder& operator=(const GIFFrameDecoder&) = delete;

    bool isValid() const { return m_valid; }
    // The file's screen size.
    QSize size() const { return m_canvas.size(); }

    // Draws the next frame onto the canvas; false at the file's end (the
    // canvas keeps the last frame) or when a frame does not decode.
    bool next();
    // Back before the first frame, the canvas cleared.
    void rewind();

    // The canvas (premultiplied ARGB): the picture after the last frame
    // drawn. It is written in place by `next()`; a caller that keeps a copy
    // while frames go on makes the next frame copy the canvas.
    const QImage& canvas() const { return m_canvas; }
    // The frame last drawn, counted from 0; -1 before the first.
    int frameNumber() const { return m_frameNumber; }
    // How long the frame last drawn stays, in milliseconds, as the file says.
    int delayMs() const { return m_delayMs; }
    // How often the animation repeats after it has played once, as the file
    // says: -1 forever, 0 when it plays once. Known once the first frame is
    // drawn (the count is stored before it).
    int loopCount() const { return m_loopCount; }

private:
    struct File;
    bool open();
    void takeAwayLastFrame();

    QByteArray m_data;
    std::unique_ptr<File> m_file;
    bool m_valid = false;
    QImage m_canvas;
    std::vector<unsigned char> m_indices;   // one frame's colour indices
    // The area the last frame covered and how it goes away.
    QRect m_lastArea;
    int m_lastDisposal = 0;
    QImage m_saved;   // the canvas under the last frame, for "put back"
    int m_frameNumber = -1;
    int m_delayMs = 0;
    int m_loopCount = 0;
};
