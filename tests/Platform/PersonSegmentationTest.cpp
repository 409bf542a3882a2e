/*
 * Runs the person segmentation with the installed network on photos, drawn bars and odd pictures,
 * and measures the grey masks it returns. Checks are shares of a rectangle above or below a
 * weight, so small changes at the edges do not matter. The network is state shared by the whole
 * process: the fixture resets it around each test, and some tests point it at a folder with a
 * damaged file or none. Those read the debug log from a position marked beforehand, to count the
 * messages of one case.
 */
#include "Core/DebugLog.h"
#include "Platform/FaceDetector.h"
#include "Platform/PersonSegmentation.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Pixels of the mask's rectangle `area` at or above `least` (opaque), as a
// share of the rectangle.
double maskShareAtLeast(const QImage& mask, QRect area, int least) {
    // Reads one byte per pixel, so the mask must be Grayscale8, and the area must be non-empty and
    // lie inside it. bottom() and right() are the last row and column of a QRect, hence the <= in
    // both loops.
    qint64 count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x) count += row[x] >= least ? 1 : 0;
    }
    return double(count) / double(qint64(area.width()) * area.height());
}

// The share of the frame's border band, a tenth of the frame wide, that the
// mask gives to the background (weight at most 0.1), along the top and the
// upper halves of the sides: a portrait's person stands on the bottom edge
// and is cut by the sides below the shoulders, so the rest of the band is
// the person's own.
double maskBackgroundShareOfBand(const QImage& mask) {
    // For a 640x480 mask the band is 64 pixels wide at the sides and 48 high at the top, and rows
    // 0 to 239 are looked at.
    const int bandX = mask.width() / 10;
    const int bandY = mask.height() / 10;
    qint64 background = 0;
    qint64 total = 0;
    for (int y = 0; y < mask.height() / 2; ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x) {
            // Skips the inside of the frame. In the top rows the whole width counts; below them
            // only the two side strips do.
            if (y >= bandY && x >= bandX && x < mask.width() - bandX) continue;
            ++total;
            // 25 of 255 is 0.098, the highest grey step that is still within a weight of 0.1.
            background += row[x] <= 25 ? 1 : 0;
        }
    }
    return double(background) / double(total);
}

// The face box dlib finds, in pixels with the origin top left.
QRect segmentationFaceBox(const QImage& photo) {
    // The detector gives shares of the photo with the origin at the bottom left, so y is turned
    // over: in a photo 1000 pixels high, a box at y 0.6 with height 0.3 has its top at (1 - 0.6 -
    // 0.3) * 1000 = 100. The result is cut to the photo, because the mask is read at these
    // coordinates without a bounds check.
    const QList<QRectF> faces = FaceDetector::detectRectangles(photo);
    if (faces.isEmpty()) return {};
    const QRectF box = faces.first();
    return QRectF(box.x() * photo.width(), (1.0 - box.y() - box.height()) * photo.height(), box.width() * photo.width(),
                  box.height() * photo.height())
        .toAlignedRect()
        .intersected(photo.rect());
}

// Matches the text anywhere in a line, so whatever the log puts in front of a message does not
// matter.
qsizetype segmentationLogLines(const QByteArray& log, const QByteArray& start) {
    qsizetype count = 0;
    for (const QByteArray& line : log.split('\n')) count += line.contains(start) ? 1 : 0;
    return count;
}

// Flushes first, so that messages still waiting to be written land before the mark and are not
// counted as new. Without a log file the mark is 0 and the later read starts at the beginning.
qint64 segmentationLogEnd() {
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    return file.open(QIODevice::ReadOnly) ? file.size() : 0;
}

// Flushes again, since the messages being looked for may not have reached the file yet.
QByteArray segmentationLogSince(qint64 from) {
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    file.seek(from);
    return file.readAll();
}

// One frame of the demo camera's sliding colour bars, drawn by GStreamer's
// test source as the demo camera draws them.
QImage segmentationDemoBars(const QString& folder) {
    const QString path = folder + QStringLiteral("/bars.png");
    QProcess gst;
    gst.start(QStringLiteral("gst-launch-1.0"),
        {QStringLiteral("-q"),
            QStringLiteral("videotestsrc"),
                QStringLiteral("pattern=smpte"),
                    QStringLiteral("num-buffers=1"),
                        QStringLiteral("!"), QStringLiteral("video/x-raw,width=1280,height=720"),
                                                 QStringLiteral("!"), QStringLiteral("videoconvert"),
                                                                          QStringLiteral("!"),
                                                                              QStringLiteral("pngenc"),
                                                                                  QStringLiteral("!"),
                                                                                      QStringLiteral("filesink"),
                                                                                          QStringLiteral("location=") +
                                                                                                         path});
    // If the tool is missing, fails or takes too long, the image comes back null and the caller's
    // size check reports it.
    gst.waitForFinished(30000);
    return QImage(path);
}

// Resets before each test so that the load and warm-up counts start afresh, and afterwards so that
// a folder chosen by one test does not carry over into the next. The empty list leads back to the
// installed network.
class PersonSegmentationTest : public ::testing::Test {
protected:
    void SetUp() override { PersonSegmentation::resetForTesting({}); }
    void TearDown() override { PersonSegmentation::resetForTesting({}); }
};

}  // namespace

TEST_F(PersonSegmentationTest, TheInstalledNetworkIsFound) {
    ASSERT_TRUE(PersonSegmentation::preload())
        << "person-segmentation.onnx is missing from " << PersonSegmentation::modelFolders().join(", ").toStdString()
        << ": run scripts/setup";
}

TEST_F(PersonSegmentationTest, PhotosOfPeopleKeepTheFaceAndLoseTheBackground) {
    struct Case {
        const char* fixture;
        QImage::Format format;
        bool frontalFace;  // the cameraman is seen from the side: dlib finds no face
    };
    // The astronaut appears in two formats with a different byte order and the cameraman in one
    // grey channel, so a mix-up of channels or row layout would show in the mask.
    for (const Case& c :
         {Case{"astronaut.jpg", QImage::Format_RGB32, true}, Case{"astronaut.jpg", QImage::Format_RGBA8888, true},
          Case{"cameraman.png", QImage::Format_Grayscale8, false}}) {
        SCOPED_TRACE(c.fixture);
        const QImage photo =
            QImage(TestEnvironment::fixturePath(QString::fromLatin1(c.fixture))).convertToFormat(c.format);
        ASSERT_FALSE(photo.isNull());
        const std::optional<QImage> mask = PersonSegmentation::personMask(photo);
        ASSERT_TRUE(mask);
        ASSERT_EQ(mask->size(), photo.size());
        ASSERT_EQ(mask->format(), QImage::Format_Grayscale8);
        if (c.frontalFace) {
            const QRect face = segmentationFaceBox(photo);
            // Without this check an undetected face would give an empty rectangle and a
            // meaningless share.
            ASSERT_FALSE(face.isEmpty());
            // 230 of 255 is a weight of about 0.9: nearly the whole face box must be clearly
            // person, not merely more person than background.
            EXPECT_GE(maskShareAtLeast(*mask, face, 230), 0.95);
        }
        EXPECT_GE(maskBackgroundShareOfBand(*mask), 0.90);
    }
    // The cameraman's head and the sky beside it.
    const std::optional<QImage> cameraman =
        PersonSegmentation::personMask(QImage(TestEnvironment::fixturePath(QStringLiteral("cameraman.png"))));
    EXPECT_GE(maskShareAtLeast(*cameraman, QRect(200, 80, 60, 60), 230), 0.95);
    // The sky is tested from the other side: at most 2 % of it may reach 26, just above a weight
    // of 0.1.
    EXPECT_LE(maskShareAtLeast(*cameraman, QRect(380, 20, 100, 100), 26), 0.02);
}

TEST_F(PersonSegmentationTest, TheDemoCamerasBarsHaveNoPerson) {
    QTemporaryDir folder;
    const QImage bars = segmentationDemoBars(folder.path());
    // Also catches a failed drawing, which would otherwise pass as a picture without a person.
    ASSERT_EQ(bars.size(), QSize(1280, 720));
    const std::optional<QImage> mask = PersonSegmentation::personMask(bars);
    ASSERT_TRUE(mask);
    ASSERT_EQ(mask->size(), bars.size());
    // Counts pixels at half weight or more. Of the 1280x720 frame, 2 % is 18,432 pixels.
    EXPECT_LE(maskShareAtLeast(*mask, mask->rect(), 128), 0.02);
}

TEST_F(PersonSegmentationTest, OddPhotosGiveAMaskOfTheirSize) {
    QTemporaryDir folder;
    // A fully transparent PNG, read back from its file.
    QImage clear(640, 480, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QString clearPath = folder.path() + QStringLiteral("/clear.png");
    ASSERT_TRUE(clear.save(clearPath));
    // A greyscale JPEG, read back from its file.
    const QString greyPath = folder.path() + QStringLiteral("/grey.jpg");
    ASSERT_TRUE(QImage(TestEnvironment::fixturePath(QStringLiteral("cameraman.png"))).save(greyPath, "JPEG", 90));
    // A hundred times as wide as it is high, so a network input of ordinary proportions has to
    // squeeze or pad it heavily.
    QImage strip(20000, 200, QImage::Format_RGB32);
    strip.fill(QColor(90, 120, 200));
    QImage large(8660, 5774, QImage::Format_RGB32);  // 50 megapixels
    {
        large.fill(QColor(230, 230, 220));
        // The block ends the painter before the image is copied into the cases below.
        QPainter painter(&large);
        // The pasted photo covers x 2000 to 6773 and reaches the bottom edge, as 1000 + 4774 =
        // 5774. The areas measured at the end of the test are chosen from this position.
        painter.drawImage(QRect(2000, 1000, 4774, 4774),
                          QImage(TestEnvironment::fixturePath(QStringLiteral("astronaut.jpg"))));
    }
    // Here a pixel is an index into a colour table, so its bytes mean nothing as colours until
    // they are converted.
    QImage indexed =
        QImage(TestEnvironment::fixturePath(QStringLiteral("astronaut.jpg"))).convertToFormat(QImage::Format_Indexed8);
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(Qt::white);

    struct Case {
        const char* name;
        QImage photo;
    };
    const Case cases[] = {{"1x1", one},
                          {"20000x200 strip", strip},
                          {"transparent PNG", QImage(clearPath)},
                          {"greyscale JPEG", QImage(greyPath)},
                          {"indexed colours", indexed},
                          {"50 MP", large}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.photo.isNull());
        const std::optional<QImage> mask = PersonSegmentation::personMask(c.photo);
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->size(), c.photo.size());
        EXPECT_EQ(mask->format(), QImage::Format_Grayscale8);
    }
    // Makes sure the JPEG really loads as one grey channel; as a colour image it would not test
    // what its case is named for.
    EXPECT_EQ(QImage(greyPath).format(), QImage::Format_Grayscale8);
    // A null photo gives no mask, unlike the odd but valid pictures above.
    EXPECT_FALSE(PersonSegmentation::personMask(QImage()));

    // The astronaut pasted into the large frame is found there, and the
    // plain wall around her is not.
    const std::optional<QImage> largeMask = PersonSegmentation::personMask(large);
    EXPECT_GE(maskShareAtLeast(*largeMask, QRect(3800, 1700, 600, 800), 230), 0.9);
    // This strip ends at x 1499, well to the left of the pasted photo.
    EXPECT_LE(maskShareAtLeast(*largeMask, QRect(0, 0, 1500, 5774), 128), 0.05);
    // Nothing in a transparent picture is a person.
    EXPECT_LE(maskShareAtLeast(*PersonSegmentation::personMask(QImage(clearPath)), QRect(0, 0, 640, 480), 128), 0.02);
}

TEST_F(PersonSegmentationTest, ADamagedNetworkIsLoggedOnceAndGivesNoMask) {
    QFile installed;
    // Stops at the first folder that holds the network; if none does, opening the file fails and
    // ends the test.
    for (const QString& folder : PersonSegmentation::modelFolders()) {
        installed.setFileName(folder + QStringLiteral("/") + PersonSegmentation::modelFileName);
        if (installed.exists()) break;
    }
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    const QByteArray model = installed.readAll();
    const QImage photo = QImage(TestEnvironment::fixturePath(QStringLiteral("astronaut.jpg")));

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Half a file and its first 100 bytes begin like a real network, while the other two have no
    // valid content at all, so loading can fail at different depths.
    for (const Case& c : {Case{"truncated", model.left(model.size() / 2)}, Case{"cut short", model.left(100)},
                          Case{"not a network", QByteArray(4096, 'x')}, Case{"empty", QByteArray()}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QFile damaged(folder.path() + QStringLiteral("/") + PersonSegmentation::modelFileName);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(c.bytes);
        damaged.close();
        // Replaces the search folders with the damaged one alone, so the installed network cannot
        // step in. The reset also forgets the failure of the case before.
        PersonSegmentation::resetForTesting({folder.path()});
        const qint64 start = segmentationLogEnd();
        // Three calls through both entry points, yet one log line is expected: the first failure
        // has to be remembered instead of being tried and reported again.
        EXPECT_FALSE(PersonSegmentation::personMask(photo));
        EXPECT_FALSE(PersonSegmentation::preload());
        EXPECT_FALSE(PersonSegmentation::personMask(photo));
        const QByteArray log = segmentationLogSince(start);
        EXPECT_EQ(segmentationLogLines(log, "DEBUG: person segmentation"), 1) << log.toStdString();
        // Zero is accepted as well as one, so the test does not settle whether a failed attempt
        // counts as a load; it only rules out repeated ones.
        EXPECT_LE(PersonSegmentation::loadCount(), 1);
    }
}

TEST_F(PersonSegmentationTest, AMissingNetworkIsLoggedOnce) {
    QTemporaryDir empty;
    PersonSegmentation::resetForTesting({empty.path()});
    const qint64 start = segmentationLogEnd();
    EXPECT_FALSE(PersonSegmentation::preload());
    // The pixels are left unset on purpose of this check alone: without a network there is nothing
    // to read them for, and only the missing result matters.
    EXPECT_FALSE(PersonSegmentation::personMask(QImage(10, 10, QImage::Format_RGB32)));
    const QByteArray log = segmentationLogSince(start);
    EXPECT_EQ(segmentationLogLines(log, "DEBUG: person segmentation model not found in "), 1) << log.toStdString();
    // With no file found, no load may be counted, in contrast to the damaged files, where one is
    // allowed.
    EXPECT_EQ(PersonSegmentation::loadCount(), 0);
}

TEST_F(PersonSegmentationTest, LoadsOnceAndWarmsUpOnce) {
    const QImage photo = QImage(TestEnvironment::fixturePath(QStringLiteral("astronaut.jpg")));
    std::optional<QImage> first;
    std::optional<QImage> second;
    // Both threads ask for a mask straight after the fixture's reset, so they compete to be the
    // first to load the network.
    std::thread a([&] { first = PersonSegmentation::personMask(photo); });
    std::thread b([&] { second = PersonSegmentation::personMask(photo); });
    a.join();
    b.join();
    ASSERT_TRUE(first && second);
    // The thread that found the network already being loaded must get the same mask, not an empty
    // or half-prepared result.
    EXPECT_EQ(*first, *second);
    EXPECT_TRUE(PersonSegmentation::preload());
    EXPECT_TRUE(PersonSegmentation::preload());
    // Two masks and two preloads have asked for the network by now, and together they may cause
    // one load and one warm-up.
    EXPECT_EQ(PersonSegmentation::loadCount(), 1);
    EXPECT_EQ(PersonSegmentation::warmUpCount(), 1);
}
