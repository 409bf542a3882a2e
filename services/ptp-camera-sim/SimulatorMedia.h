#pragma once

// The pictures and movies the simulated camera hands out, made on the spot:
// viewfinder frames of 960 × 640 pixels showing a frame counter, stills of a
// chosen size (encoded once per size and reused) and short MP4 movies.

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class SimulatorMedia {
public:
    static constexpr int liveViewWidth = 960;
    static constexpr int liveViewHeight = 640;

    SimulatorMedia();
    ~SimulatorMedia();
    SimulatorMedia(const SimulatorMedia&) = delete;
    SimulatorMedia& operator=(const SimulatorMedia&) = delete;

    // A viewfinder JPEG with `counter` drawn in large digits.
    QByteArray liveViewFrame(unsigned counter);
    // A still JPEG of `size`; the same bytes for every call with that size.
    const QByteArray& still(QSize size);
    // Encodes an MP4 of about `seconds` (1 to 10) on a background thread and
    // calls `done` on the thread that owns `context` with its bytes (empty
    // when encoding failed).
    static void makeMovie(double seconds, class QObject* context, std::function<void(QByteArray)> done);

private:
    // Fills m_pixels (RGB) with a size × size test picture for `counter`.
    void paint(QSize size, unsigned counter);
    QByteArray encode(QSize size, int quality);

    void* m_encoder = nullptr;  // the TurboJPEG compressor
    std::vector<unsigned char> m_pixels;
    QSize m_stillSize;
    QByteArray m_still;
};
