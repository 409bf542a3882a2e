// GIF frames played onto one canvas, checked frame by frame against Qt's own
// GIF reader, and files that break off or are no GIF.

#include "EffectTests.h"

#include "Media/GIFEncoder.h"
#include "Media/GIFFrameDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <gif_lib.h>

#include <gtest/gtest.h>

namespace {

// One frame of a hand-written file: its place, how it goes away, whether it
// is interlaced, and its colour indices (index 3 is transparent).
struct HandFrame {
    QRect area;
    int disposal;
    bool interlaced;
    int seed;
};

int writeToBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

// A 24 × 16 file of four colours in which frames cover parts of the screen
// with every way of going away, interlaced or not.
QByteArray handWrittenGif(const QList<HandFrame>& frames) {
    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, writeToBytes, &error);
    const GifColorType colours[4] = {{200, 30, 30}, {30, 200, 60}, {30, 60, 220}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 24, 16, 2, 0, map);
    for (const HandFrame& frame : frames) {
        GraphicsControlBlock control{frame.disposal, false, 5, 3};
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension);
        EGifPutImageDesc(gif, frame.area.x(), frame.area.y(), frame.area.width(), frame.area.height(), frame.interlaced,
                         nullptr);
        // Rows go in stored order; an interlaced frame stores them by passes.
        QList<int> order;
        if (frame.interlaced) {
            for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (int y = start; y < frame.area.height(); y += step) order << y;
        } else {
            for (int y = 0; y < frame.area.height(); ++y) order << y;
        }
        std::vector<GifPixelType> row(size_t(frame.area.width()));
        for (int y : order) {
            for (int x = 0; x < frame.area.width(); ++x) row[size_t(x)] = GifPixelType((x * 7 + y * 3 + frame.seed) % 4);
            EGifPutLine(gif, row.data(), frame.area.width());
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

// `count` frames of a photo with a moving bar; the left quarter transparent.
QByteArray encodedGif(QSize size, int count) {
    QList<QImage> frames;
    for (int i = 0; i < count; ++i) {
        QImage frame = EffectTests::astronaut().scaled(size).convertToFormat(QImage::Format_ARGB32);
        QPainter painter(&frame);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 0, size.width() / 4, size.height()), Qt::transparent);
        painter.fillRect(QRect(size.width() / 4 + i * 9, 0, 12, size.height()), QColor(240, 200, 40));
        frames << frame;
    }
    return GIFEncoder::encode(frames, 0.05).value_or(QByteArray());
}

}  // namespace

TEST(GIFFrameDecoder, EveryFrameIsThePictureQtsReaderShows) {
    const struct {
        const char* name;
        QByteArray bytes;
        int frames;
    } cases[] = {
        {"encoded photo frames", encodedGif(QSize(150, 100), 4), 4},
        // Frames whose data fills the code table many times over.
        {"large photo frames", encodedGif(QSize(640, 480), 2), 2},
        {"frames kept, cleared and put back",
         handWrittenGif({{{0, 0, 24, 16}, DISPOSE_DO_NOT, false, 0},
                         {{4, 2, 10, 9}, DISPOSE_PREVIOUS, false, 1},
                         {{8, 4, 12, 12}, DISPOSE_BACKGROUND, true, 2},
                         {{2, 6, 20, 10}, DISPOSE_DO_NOT, true, 3},
                         {{0, 0, 5, 5}, DISPOSE_DO_NOT, false, 1}}),
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        QByteArray copy = c.bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "gif");
        GIFFrameDecoder decoder(c.bytes);
        ASSERT_TRUE(decoder.isValid());
        EXPECT_EQ(decoder.size(), reader.size());
        for (int frame = 0; frame < c.frames; ++frame) {
            SCOPED_TRACE(frame);
            const QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ASSERT_TRUE(decoder.next());
            EXPECT_EQ(decoder.frameNumber(), frame);
            EXPECT_EQ(decoder.canvas(), expected);
        }
        EXPECT_FALSE(decoder.next());
        // Rewound, the first frame comes again on a clear canvas.
        decoder.rewind();
        ASSERT_TRUE(decoder.next());
        buffer.seek(0);
        QImageReader again(&buffer, "gif");
        EXPECT_EQ(decoder.canvas(), again.read().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

TEST(GIFFrameDecoder, TimingAndLoopCountAreTheFiles) {
    const QByteArray looping = encodedGif(QSize(40, 30), 2);   // the encoder loops forever, 50 ms a frame
    GIFFrameDecoder decoder(looping);
    ASSERT_TRUE(decoder.next());
    EXPECT_EQ(decoder.delayMs(), 50);
    EXPECT_EQ(decoder.loopCount(), -1);
    // No loop block: it plays once.
    GIFFrameDecoder once(handWrittenGif({{{0, 0, 24, 16}, DISPOSE_DO_NOT, false, 0}}));
    ASSERT_TRUE(once.next());
    EXPECT_EQ(once.delayMs(), 50);
    EXPECT_EQ(once.loopCount(), 0);
}

TEST(GIFFrameDecoder, BytesThatBreakOffOrAreNoGIF) {
    const QByteArray gif = encodedGif(QSize(60, 40), 3);
    ASSERT_FALSE(gif.isEmpty());
    EXPECT_FALSE(GIFFrameDecoder(QByteArray("<html></html>")).isValid());
    EXPECT_FALSE(GIFFrameDecoder(QByteArray("GIF89a")).isValid());
    EXPECT_FALSE(GIFFrameDecoder(QByteArray()).isValid());

    // Cut inside the last frame: the frames before it play as in the whole
    // file, then it ends.
    GIFFrameDecoder whole(gif);
    GIFFrameDecoder cut(gif.left(gif.size() - 40));
    ASSERT_TRUE(cut.isValid());
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(whole.next());
        ASSERT_TRUE(cut.next());
        EXPECT_EQ(cut.canvas(), whole.canvas());
    }
    cut.next();   // the broken frame draws what it has, or nothing
    EXPECT_FALSE(cut.next());
    EXPECT_FALSE(cut.next());

    // Garbled pixel data ends the animation within the file's frames and
    // never writes past a frame.
    QByteArray garbled = gif;
    for (qsizetype i = gif.size() / 2; i < gif.size() / 2 + 64; ++i) garbled[i] = char(0xFF);
    GIFFrameDecoder broken(garbled);
    int frames = 0;
    while (frames < 10 && broken.next()) ++frames;
    EXPECT_LE(frames, 3);
}
