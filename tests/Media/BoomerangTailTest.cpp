// The boomerang's tail in one pass against the same work done step by step
// (the encoder's loop, the re-encoding to the output size, the still laid
// over every frame): the same frames in the same order, at the same times,
// size and overlay.

#include "Media/BoomerangEncoder.h"
#include "Media/BoomerangTail.h"
#include "Media/ModeOverlayCompositor.h"
#include "Media/SlowMo360Processor.h"
#include "Platform/MovieTrackHeader.h"

#include "MovieProbe.h"
#include "MovieRunFixture.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace {

class BoomerangTailTest : public MovieRunFixture {
protected:
    std::optional<QUrl> onePass(const QString& path, const BoomerangTail::Options& options) {
        auto completions = std::make_shared<Completions>();
        BoomerangTail::run(QUrl::fromLocalFile(path), options, recorder(completions));
        EXPECT_EQ(completions->count, 0);   // never inside the call
        awaitCompletion(completions);
        return completions->url;
    }

    // The three steps a session ran before, one after the other.
    std::optional<QUrl> stepByStep(const QString& path, const BoomerangTail::Options& options) {
        auto encoded = std::make_shared<Completions>();
        BoomerangEncoder::encode(QUrl::fromLocalFile(path), options.speedMultiplier, double(options.qualityMbps),
                                 recorder(encoded));
        awaitCompletion(encoded);
        if (!encoded->url) return std::nullopt;
        SlowMo360Processor::Options sized;
        sized.outputWidth = options.outputSize.width();
        sized.outputHeight = options.outputSize.height();
        sized.qualityMbps = options.qualityMbps;
        auto processed = std::make_shared<Completions>();
        SlowMo360Processor::process(*encoded->url, sized, recorder(processed));
        awaitCompletion(processed);
        if (!processed->url || options.still.isNull()) return processed->url;
        auto overlaid = std::make_shared<Completions>();
        ModeOverlayCompositor::apply(options.still, *processed->url, recorder(overlaid));
        awaitCompletion(overlaid);
        return overlaid->url;
    }

    // A see-through picture with an opaque dark magenta band over its
    // bottom quarter, clear of the frames' index bands and darker than them.
    static QImage bandedStill(QSize size) {
        QImage still(size, QImage::Format_ARGB32_Premultiplied);
        still.fill(Qt::transparent);
        QPainter painter(&still);
        painter.fillRect(0, size.height() * 3 / 4, size.width(), size.height() - size.height() * 3 / 4,
                         QColor(160, 0, 160));
        return still;
    }

    // The mean difference of two pictures' channels, 0–255.
    static double meanDifference(const QImage& a, const QImage& b) {
        const QImage x = a.convertToFormat(QImage::Format_RGB32);
        const QImage y = b.convertToFormat(QImage::Format_RGB32);
        if (x.size() != y.size()) return 255;
        double sum = 0;
        for (int row = 0; row < x.height(); ++row)
            for (int column = 0; column < x.width(); ++column) {
                const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            }
        return sum / (3.0 * x.width() * x.height());
    }
};

TEST_F(BoomerangTailTest, OnePassGivesTheFramesTimesSizeAndOverlayOfTheSteps) {
    const QString landscape = clip(QStringLiteral("five.mp4"), {.frames = 5, .size = {320, 240}});
    // The same pictures shown turned a quarter, as a turned camera's movie is.
    const QString portrait = clip(QStringLiteral("portrait.mp4"), {.frames = 5, .size = {320, 240}});
    ASSERT_TRUE(MovieTrackHeader::setVideoMatrix(portrait, QTransform(0, 1, -1, 0, 240, 0)));
    const struct {
        const char* label;
        double speed;
        QSize size;
        bool still;
        bool turned;
    } cases[] = {
        {"same shape, smaller, with a still", 1.0, {160, 120}, true, false},
        {"a square filled from the middle, slow, with a still", 0.6, {240, 240}, true, false},
        {"larger, fast, without a still", 1.5, {640, 480}, false, false},
        {"a turned recording, upright, with a still", 1.0, {120, 160}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString& recording = c.turned ? portrait : landscape;
        BoomerangTail::Options options;
        options.speedMultiplier = c.speed;
        options.outputSize = c.size;
        options.qualityMbps = 4;
        if (c.still) options.still = bandedStill({320, 180});   // stretched to the output size

        const std::optional<QUrl> fast = onePass(recording, options);
        ASSERT_TRUE(fast);
        EXPECT_TRUE(QFileInfo(fast->toLocalFile()).fileName().endsWith(QLatin1String("-boomerang-final.mp4")));
        const std::optional<QUrl> steps = stepByStep(recording, options);
        ASSERT_TRUE(steps);

        const MovieProbe one = MovieProbe::decode(fast->toLocalFile());
        const MovieProbe reference = MovieProbe::decode(steps->toLocalFile());
        ASSERT_TRUE(one.decoded) << one.error.toStdString();
        ASSERT_TRUE(reference.decoded) << reference.error.toStdString();
        EXPECT_EQ(one.frameSize, c.size);
        EXPECT_EQ(one.frameSize, reference.frameSize);
        EXPECT_EQ(one.audioSeconds, 0);
        ASSERT_EQ(one.frames.size(), 8);   // 0 1 2 3 4 3 2 1
        ASSERT_EQ(reference.frames.size(), one.frames.size());
        const QList<int> order{0, 1, 2, 3, 4, 3, 2, 1};
        for (int i = 0; i < one.frames.size(); ++i) {
            SCOPED_TRACE(i);
            // (a turned picture's bands run down it, where the index is not read)
            if (!c.turned) EXPECT_EQ(TestMovies::frameIndex(one.frames[i].thumbnail), order[i]);
            EXPECT_EQ(TestMovies::redCorner(one.frames[i].thumbnail),
                      TestMovies::redCorner(reference.frames[i].thumbnail));
            EXPECT_NE(TestMovies::redCorner(one.frames[i].thumbnail), -1);
            // The steps' overlay encoder delays the whole movie by its frame
            // reordering; the frames keep their distances.
            EXPECT_NEAR(one.frames[i].seconds, i / (30.0 * c.speed), 1e-4);
            EXPECT_NEAR(one.frames[i].seconds - one.frames[0].seconds,
                        reference.frames[i].seconds - reference.frames[0].seconds, 1e-4);
            // (the delayed movie's last frame has no proper length there)
            if (i + 1 < one.frames.size())
                EXPECT_NEAR(one.frames[i].durationSeconds, reference.frames[i].durationSeconds, 1e-4);
            EXPECT_NEAR(one.frames[i].durationSeconds, 1 / (30.0 * c.speed), 1e-4);
            EXPECT_LT(meanDifference(one.frames[i].thumbnail, reference.frames[i].thumbnail), 6);
            // The band: magenta at the bottom with a still, the frame's own grey without.
            const QRgb bottom = one.frames[i].thumbnail.pixel(32, 60);
            EXPECT_EQ(qRed(bottom) > 120 && qBlue(bottom) > 120 && qGreen(bottom) < 50, c.still);
        }
        const std::optional<MovieBoxes> boxes = MovieBoxes::read(fast->toLocalFile());
        ASSERT_TRUE(boxes);
        EXPECT_EQ(boxes->firstTrack("vide")->avcProfile, 100);   // High
        EXPECT_EQ(boxes->firstTrack("vide")->matrix, QTransform());
        QFile::remove(fast->toLocalFile());
        QFile::remove(steps->toLocalFile());
    }
}

TEST_F(BoomerangTailTest, FailuresCompleteOnceWithNothingAndLeaveNoFile) {
    const QString three = clip(QStringLiteral("three.mp4"), {.frames = 3});
    const QString four = clip(QStringLiteral("four.mp4"), {.frames = 4});
    ASSERT_TRUE(TestMovies::makeSound(source(QStringLiteral("tone.m4a")), 1.0, QStringLiteral("m4a")));
    const QString html = textFile(QStringLiteral("page.mp4"), "<!DOCTYPE html><html>Not Found</html>");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* label;
        QString path;
        double speed;
        QSize size;
    } cases[] = {
        {"three frames", three, 1.0, {160, 120}},
        {"sound only", source(QStringLiteral("tone.m4a")), 1.0, {160, 120}},
        {"an HTML page", html, 1.0, {160, 120}},
        {"no file", source(QStringLiteral("missing.mp4")), 1.0, {160, 120}},
        {"speed 0", four, 0, {160, 120}},
        {"speed NaN", four, nan, {160, 120}},
        {"speed infinite", four, std::numeric_limits<double>::infinity(), {160, 120}},
        {"an empty size", four, 1.0, {0, 0}},
        {"a size past the largest picture", four, 1.0, {100000, 100000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        BoomerangTail::Options options;
        options.speedMultiplier = c.speed;
        options.outputSize = c.size;
        options.still = bandedStill({160, 120});
        EXPECT_FALSE(onePass(c.path, options));
        EXPECT_EQ(temporaryFiles(), QStringList());
    }
}

}  // namespace
