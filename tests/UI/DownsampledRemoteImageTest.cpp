// Downsampled remote images: decoding straight to the small size (the same
// pixels as Qt's reader, the cover decode too), the shared cache and its
// keys, against the stand-in service over HTTPS and a scripted peer for the
// answers the service never gives.

#include "BoothServiceProcess.h"
#include "InlineQmlView.h"
#include "ScriptedHttpPeer.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"
#include "Service/ServiceTrust.h"
#include "UI/DownsampledRemoteImageModel.h"
#include "UI/RetryingRemoteImageModel.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <cstdlib>

namespace downsampled_image_test {

using Model = DownsampledRemoteImageModel;

// A JPEG whose left half is red and right half blue.
QByteArray halvesJpeg(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line, line + size.width() / 2, qRgb(255, 0, 0));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

// The JPEG with an EXIF orientation tag: 6 means "turn a quarter clockwise
// to show it".
QByteArray withOrientation(const QByteArray& jpeg, quint8 orientation) {
    const QByteArray exif = QByteArray::fromHex("FFE10022"           // APP1, 34 bytes
                                                "457869660000"       // "Exif\0\0"
                                                "4D4D002A00000008"   // big-endian TIFF, IFD at 8
                                                "0001"               // one entry
                                                "011200030000000100") +
                            char(orientation) + QByteArray::fromHex("0000" "00000000");
    return jpeg.left(2) + exif + jpeg.mid(2);
}

bool near(QColor colour, QColor expected) {
    return std::abs(colour.red() - expected.red()) < 40 && std::abs(colour.green() - expected.green()) < 40 &&
           std::abs(colour.blue() - expected.blue()) < 40;
}

}  // namespace downsampled_image_test

using namespace downsampled_image_test;

TEST(DownsampledRemoteImage, DecodesStraightToTheSmallSizeUpright) {
    const QByteArray large = halvesJpeg({4000, 3000});
    const struct {
        const char* what;
        QByteArray bytes;
        double maxPixel;
        std::optional<QSize> size;
    } cases[] = {
        {"4000 × 3000 to 120", large, 120, QSize(120, 90)},
        {"a fraction of a pixel counts for nothing", large, 120.9, QSize(120, 90)},
        {"never enlarged", halvesJpeg({320, 240}), 700, QSize(320, 240)},
        {"turned upright by its tag", withOrientation(halvesJpeg({400, 300}), 6), 120, QSize(90, 120)},
        {"an HTML page", "<html><body>error</body></html>", 120, std::nullopt},
        {"no bytes", {}, 120, std::nullopt},
        {"a size below one pixel", large, 0.5, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QImage> image = Model::decodeDownsampled(c.bytes, c.maxPixel);
        ASSERT_EQ(image.has_value(), c.size.has_value()) << c.what;
        if (image) {
            EXPECT_EQ(image->size(), *c.size) << c.what;
        }
    }
    // The stored left half (red) is on top once turned a quarter clockwise.
    const std::optional<QImage> turned = Model::decodeDownsampled(withOrientation(halvesJpeg({400, 300}), 6), 120);
    ASSERT_TRUE(turned);
    EXPECT_TRUE(near(turned->pixelColor(45, 10), Qt::red));
    EXPECT_TRUE(near(turned->pixelColor(45, 110), Qt::blue));
}

TEST(DownsampledRemoteImage, CacheKeysTruncateTheSize) {
    const struct {
        const char* url;
        double maxPixel;
        const char* key;
    } cases[] = {
        {"https://cdn.example/a.jpg", 120, "https://cdn.example/a.jpg#120"},
        {"https://cdn.example/a.jpg", 700.99, "https://cdn.example/a.jpg#700"},
        {"https://cdn.example/a b.jpg?x=1", 120, "https://cdn.example/a%20b.jpg?x=1#120"},
        {"https://cdn.example/a.jpg", std::nan(""), "https://cdn.example/a.jpg#0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Model::cacheKey(QUrl(QString::fromUtf8(c.url)), c.maxPixel), c.key) << c.url;
}

// One picture at two sizes: two downloads and two entries; showing either
// again comes from the cache. An error page keeps the placeholder.
TEST(DownsampledRemoteImage, TheStandInsPicturesAtTwoSizesAreCachedApart) {
    BoothServiceProcess service({.demo = true, .tls = true, .accessLog = true});
    ASSERT_TRUE(service.isRunning());
    UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
    ServiceTrust::install();
    Model::cache().clear();
    // An access manager without a URL cache, so that every download reaches the service.
    QNetworkAccessManager network;
    const QUrl photo(service.origin() + QStringLiteral("/demo-photos/1.jpg"));
    auto downloads = [&] {
        return service.countRequests({}, QStringLiteral("/demo-photos/1.jpg"));
    };
    const struct {
        double maxPixel;
        QSize size;
        int downloadsAfter;
    } shows[] = {{120, {120, 90}, 1}, {700, {700, 525}, 2}, {120, {120, 90}, 2}, {700.5, {700, 525}, 2}};
    for (const auto& show : shows) {
        Model model;
        model.useNetwork(&network);
        model.setMaxPixel(show.maxPixel);
        model.setUrl(photo);
        ASSERT_TRUE(waitUntil([&] { return model.hasImage(); }, 15000)) << show.maxPixel;
        EXPECT_EQ(model.image().size(), show.size);
        EXPECT_EQ(downloads(), show.downloadsAfter) << show.maxPixel;
    }
    EXPECT_EQ(Model::cache().count(), 2);
    EXPECT_TRUE(Model::cache().contains(photo.toString() + QStringLiteral("#120")));
    EXPECT_TRUE(Model::cache().contains(photo.toString() + QStringLiteral("#700")));

    Model missing;
    missing.useNetwork(&network);
    missing.setMaxPixel(120);
    missing.setUrl(QUrl(service.origin() + QStringLiteral("/demo-photos/9.jpg")));
    ASSERT_TRUE(waitUntil([&] { return !missing.isLoading(); }, 15000));
    EXPECT_FALSE(missing.hasImage());
    EXPECT_EQ(Model::cache().count(), 2);
}

// The view keeps its picture while a new address loads, and keeps it when
// that fails; an address replaced mid-download is never shown; other
// schemes load nothing.
TEST(DownsampledRemoteImage, AddressChangesKeepTheRightPicture) {
    Model::cache().clear();
    const QByteArray wide = halvesJpeg({400, 200});
    const QByteArray tall = halvesJpeg({200, 400});
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request& request) {
        ScriptedHttpPeer::Answer answer = ScriptedHttpPeer::reply(200, request.target.contains("tall") ? tall : wide,
                                                                  "image/jpeg");
        if (request.target.startsWith("/slow")) answer.delayMs = 500;
        if (request.target == "/page") answer = ScriptedHttpPeer::reply(500, "<html>oops</html>", "text/html");
        return answer;
    });
    QNetworkAccessManager network;
    auto at = [&](const char* path) { return QUrl(peer.origin() + QString::fromLatin1(path)); };

    Model model;
    model.useNetwork(&network);
    model.setMaxPixel(100);
    model.setUrl(at("/wide.jpg"));
    ASSERT_TRUE(waitUntil([&] { return model.hasImage(); }));
    EXPECT_EQ(model.image().size(), QSize(100, 50));
    model.setUrl(at("/slow-tall.jpg"));
    runEventLoopFor(200);
    EXPECT_EQ(model.image().size(), QSize(100, 50));
    ASSERT_TRUE(waitUntil([&] { return model.image().size() == QSize(50, 100); }));
    model.setUrl(at("/page"));
    ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    EXPECT_EQ(model.image().size(), QSize(50, 100));

    // Replaced while downloading: the first answer is cached for its own key
    // but never shown.
    Model changing;
    changing.useNetwork(&network);
    changing.setMaxPixel(100);
    changing.setUrl(at("/slow-wide.jpg"));
    changing.setUrl(at("/tall.jpg"));
    ASSERT_TRUE(waitUntil([&] { return Model::cache().contains(Model::cacheKey(at("/slow-wide.jpg"), 100)); }));
    runEventLoopFor(50);
    EXPECT_EQ(changing.image().size(), QSize(50, 100));

    const int requests = int(peer.requests().size());
    Model local;
    local.useNetwork(&network);
    local.setMaxPixel(100);
    local.setUrl(QUrl(QStringLiteral("file:///etc/hostname")));
    runEventLoopFor(100);
    EXPECT_FALSE(local.hasImage());
    EXPECT_FALSE(local.isLoading());
    EXPECT_EQ(peer.requests().size(), requests);
}

// The view: a grey placeholder at 20 % until the picture is in, then the
// picture filling (cut) or fitted.
TEST(DownsampledRemoteImage, TheViewFillsOrFitsItsSpace) {
    Model::cache().clear();
    const QByteArray wide = halvesJpeg({400, 200});
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, wide, "image/jpeg"); });
    for (const char* mode : {"Fill", "Fit"}) {
        InlineQmlView view;
        ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\nDownsampledRemoteImage { maxPixel: 120; contentMode: "
                                "DownsampledRemoteImageModel." +
                                    QByteArray(mode) + " }",
                                200, 200));
        QQuickItem* placeholder = view.child("downsampledPlaceholder");
        QQuickItem* image = view.child("downsampledImage");
        ASSERT_TRUE(placeholder && image);
        EXPECT_TRUE(placeholder->isVisible());
        EXPECT_DOUBLE_EQ(placeholder->opacity(), 0.2);
        EXPECT_EQ(placeholder->size(), QSizeF(200, 200));
        view.object->setProperty("url", QUrl(peer.origin() + QStringLiteral("/wide-") + QString::fromLatin1(mode)));
        ASSERT_TRUE(waitUntil([&] { return image->isVisible(); }, 15000)) << mode;
        EXPECT_FALSE(placeholder->isVisible());
        const QRectF frame(image->position(), image->size());
        EXPECT_EQ(frame, QLatin1String(mode) == QLatin1String("Fill") ? QRectF(0, 0, 200, 200) : QRectF(0, 50, 200, 100))
            << mode;
    }
}

// On a plain backdrop the placeholder is that grey already laid over it:
// opaque, and the same pixels as the translucent grey drawn over the backdrop.
// A backdrop with any transparency keeps the translucent grey.
TEST(DownsampledRemoteImage, APlaceholderOnAPlainBackdropIsPaintedOpaque) {
    const auto placeholderOn = [](const QByteArray& under, const QByteArray& told, double* opacity) {
        InlineQmlView view;
        if (!view.create("import QtQuick\nimport Vorquillane\nRectangle { color: \"" + under +
                             "\"; DownsampledRemoteImage { anchors.fill: parent; backdrop: \"" + told + "\" } }",
                         120, 120))
            return QColor();
        QQuickItem* placeholder = view.child("downsampledPlaceholder");
        if (!placeholder || !placeholder->isVisible()) return QColor();
        *opacity = placeholder->opacity();
        return view.window->grabWindow().pixelColor(60, 60);
    };
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
               std::abs(a.blue() - b.blue()) <= 1;
    };
    for (const char* backdrop : {"#F3F3F3", "#141416", "#3366CC"}) {
        double blendedOpacity = 0, opaqueOpacity = 0;
        const QColor blended = placeholderOn(backdrop, "transparent", &blendedOpacity);
        const QColor opaque = placeholderOn(backdrop, backdrop, &opaqueOpacity);
        ASSERT_TRUE(blended.isValid() && opaque.isValid()) << backdrop;
        EXPECT_DOUBLE_EQ(blendedOpacity, 0.2) << backdrop;
        EXPECT_DOUBLE_EQ(opaqueOpacity, 1) << backdrop;
        EXPECT_TRUE(near(blended, opaque)) << backdrop << " " << qPrintable(blended.name()) << " against "
                                           << qPrintable(opaque.name());
        EXPECT_NE(opaque, QColor(backdrop)) << backdrop;
    }
    double opacity = 0;
    EXPECT_TRUE(placeholderOn("#F3F3F3", "#80F3F3F3", &opacity).isValid());
    EXPECT_DOUBLE_EQ(opacity, 0.2);
}

// Filling with the place's pixels given, the picture is cut to the place's
// middle and scaled to those pixels before it reaches the GUI thread, and
// cached apart from the uncut one; new pixels load it again while the old
// picture stays shown. Fitting, or pixels past the limit, leave it as decoded.
TEST(DownsampledRemoteImage, AFillingPictureIsMadeAtItsPlacesPixels) {
    Model::cache().clear();
    const QByteArray wide = halvesJpeg({400, 200});
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request& request) {
        ScriptedHttpPeer::Answer answer = ScriptedHttpPeer::reply(200, wide, "image/jpeg");
        if (request.target.startsWith("/slow")) answer.delayMs = 300;
        return answer;
    });
    QNetworkAccessManager network;
    const QUrl tile(peer.origin() + QStringLiteral("/slow-tile.jpg"));

    const struct {
        Model::ContentMode mode;
        QSizeF fillPixels;
        QSize picture;
        const char* keySuffix;
    } cases[] = {
        {Model::ContentMode::Fill, {80, 80}, {80, 80}, "#200#80x80"},
        {Model::ContentMode::Fill, {79.2, 80}, {80, 80}, "#200#80x80"},   // rounded up to whole pixels
        {Model::ContentMode::Fill, {60, 30}, {60, 30}, "#200#60x30"},
        {Model::ContentMode::Fill, {200, 100}, {200, 100}, "#200#200x100"},   // already at them
        {Model::ContentMode::Fill, {}, {200, 100}, "#200"},
        {Model::ContentMode::Fit, {80, 80}, {200, 100}, "#200"},
        {Model::ContentMode::Fill, {Model::fillPixelsLimit + 1.0, 10}, {200, 100}, "#200"},
        {Model::ContentMode::Fill, {-5, 10}, {200, 100}, "#200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keySuffix << " " << c.fillPixels.width() << "x" << c.fillPixels.height());
        Model::cache().clear();
        Model model;
        model.useNetwork(&network);
        model.classBegin();
        model.setMaxPixel(200);
        model.setContentMode(c.mode);
        model.setFillPixels(c.fillPixels);
        model.setUrl(tile);
        model.componentComplete();
        ASSERT_TRUE(waitUntil([&] { return model.hasImage(); }, 15000));
        EXPECT_EQ(model.image().size(), c.picture);
        EXPECT_TRUE(Model::cache().contains(tile.toString() + QString::fromLatin1(c.keySuffix)));
        EXPECT_EQ(Model::cache().count(), 1);
        // The middle of the picture: red on the left, blue on the right.
        const QImage shown = model.image();
        EXPECT_TRUE(near(shown.pixelColor(shown.width() / 8, shown.height() / 2), Qt::red));
        EXPECT_TRUE(near(shown.pixelColor(shown.width() * 7 / 8, shown.height() / 2), Qt::blue));
    }

    // New pixels while a cut picture is shown: it stays until the new cut is in.
    Model::cache().clear();
    Model model;
    model.useNetwork(&network);
    model.setMaxPixel(200);
    model.setFillPixels({80, 80});
    model.setUrl(tile);
    ASSERT_TRUE(waitUntil([&] { return model.hasImage(); }, 15000));
    const qsizetype requests = peer.requests().size();
    model.setFillPixels({100, 50});
    runEventLoopFor(100);
    EXPECT_EQ(model.image().size(), QSize(80, 80));
    ASSERT_TRUE(waitUntil([&] { return model.image().size() == QSize(100, 50); }, 15000));
    EXPECT_EQ(peer.requests().size(), requests + 1);
    // A place resized frame after frame (a window being dragged wider)
    // loads once, at the pixels it settles at.
    for (int side = 60; side <= 120; side += 10) {
        model.setFillPixels({qreal(side), 50});
        runEventLoopFor(16);
    }
    EXPECT_EQ(model.image().size(), QSize(100, 50));
    ASSERT_TRUE(waitUntil([&] { return model.image().size() == QSize(120, 50); }, 15000));
    runEventLoopFor(Model::refillSettleMs + 100);
    EXPECT_EQ(peer.requests().size(), requests + 2);
    EXPECT_EQ(model.image().size(), QSize(120, 50));
    // Fitting shows the whole picture again, from its own key.
    model.setContentMode(Model::ContentMode::Fit);
    ASSERT_TRUE(waitUntil([&] { return model.image().size() == QSize(200, 100); }, 15000));
    EXPECT_EQ(Model::cacheKey(tile, 200, {100, 50}), tile.toString() + QStringLiteral("#200#100x50"));
}

// The middle cut keeps a picture already at its pixels (no copy) and scales
// any other to them, smaller or larger.
TEST(DownsampledRemoteImage, CutToFillTakesThePlacesMiddle) {
    QImage image(QSize(300, 100), QImage::Format_RGB32);
    image.fill(Qt::green);
    for (int y = 0; y < 100; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line, line + 100, qRgb(255, 0, 0));         // left third red
        std::fill(line + 200, line + 300, qRgb(0, 0, 255));   // right third blue
    }
    EXPECT_EQ(Model::cutToFill(image, image.size()).cacheKey(), image.cacheKey());
    EXPECT_EQ(Model::cutToFill(image, {}).cacheKey(), image.cacheKey());
    EXPECT_TRUE(Model::cutToFill(QImage(), {10, 10}).isNull());
    for (const QSize pixels : {QSize(50, 50), QSize(220, 220), QSize(150, 100)}) {
        SCOPED_TRACE(testing::Message() << pixels.width() << "x" << pixels.height());
        const QImage cut = Model::cutToFill(image, pixels);
        ASSERT_EQ(cut.size(), pixels);
        const bool square = pixels.width() == pixels.height();
        // A square cut is the green middle third only; a 3:2 one reaches
        // into both outer thirds.
        EXPECT_TRUE(near(cut.pixelColor(1, pixels.height() / 2), square ? Qt::green : Qt::red));
        EXPECT_TRUE(near(cut.pixelColor(pixels.width() - 2, pixels.height() / 2), square ? Qt::green : Qt::blue));
        EXPECT_TRUE(near(cut.pixelColor(pixels.width() / 2, pixels.height() / 2), Qt::green));
    }
}

// A view made before its layout has no size: nothing is fetched until it
// gets one, then the picture loads at that size; a later size change keeps
// the picture shown.
TEST(DownsampledRemoteImage, AViewWithoutASizeYetLoadsOnceItGetsOne) {
    Model::cache().clear();
    const QByteArray wide = halvesJpeg({400, 200});
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, wide, "image/jpeg"); });
    QNetworkAccessManager network;

    Model model;
    model.useNetwork(&network);
    model.classBegin();
    model.setUrl(QUrl(peer.origin() + QStringLiteral("/tile.jpg")));
    model.setMaxPixel(0);
    model.componentComplete();
    runEventLoopFor(200);
    EXPECT_EQ(peer.requests().size(), 0);
    EXPECT_FALSE(model.isLoading());

    model.setMaxPixel(100);
    ASSERT_TRUE(waitUntil([&] { return model.hasImage(); }));
    EXPECT_EQ(model.image().size(), QSize(100, 50));
    EXPECT_EQ(peer.requests().size(), 1);

    model.setMaxPixel(60);
    runEventLoopFor(200);
    EXPECT_EQ(model.image().size(), QSize(100, 50));
    EXPECT_EQ(peer.requests().size(), 1);
}

// A view that goes while its picture is on its way gives the download up:
// nothing is decoded or cached for it. A view that stays gets its picture
// through the views' own access manager, whose thread is not the GUI
// thread.
TEST(DownsampledRemoteImage, AViewThatGoesGivesItsDownloadUp) {
    Model::cache().clear();
    const QByteArray wide = halvesJpeg({400, 200});
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) {
        ScriptedHttpPeer::Answer answer = ScriptedHttpPeer::reply(200, wide, "image/jpeg");
        answer.delayMs = 400;
        return answer;
    });
    const QUrl gone(peer.origin() + QStringLiteral("/gone.jpg"));
    {
        Model model;
        model.setMaxPixel(100);
        model.setUrl(gone);
        ASSERT_TRUE(waitUntil([&] { return peer.requests().size() == 1; }));
    }
    runEventLoopFor(900);
    EXPECT_FALSE(Model::cache().contains(Model::cacheKey(gone, 100)));

    const QUrl kept(peer.origin() + QStringLiteral("/kept.jpg"));
    Model model;
    model.setMaxPixel(100);
    model.setUrl(kept);
    ASSERT_TRUE(waitUntil([&] { return model.hasImage(); }, 15000));
    EXPECT_EQ(model.image().size(), QSize(100, 50));
    EXPECT_TRUE(Model::cache().contains(Model::cacheKey(kept, 100)));
}

// Both small-picture decoders read a JPEG through TurboJPEG at a reduced
// scale; what they give must be what Qt's reader gives for the same size and
// stored orientation (every EXIF orientation), to a level or two.
TEST(DownsampledRemoteImage, SmallJpegsMatchQtsReaderInEveryOrientation) {
    QImage picture(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = x < 400 && y < 300 ? qRgb(250, 20, 20) : qRgb(x * 255 / 1600, y * 255 / 1200, 128);
    }
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(picture);
    }
    const auto qtReads = [](const QByteArray& bytes, QSize scaled) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        reader.setScaledSize(scaled);
        return reader.read().convertToFormat(QImage::Format_RGB32);
    };
    // The largest and the mean difference of any channel.
    const auto difference = [](const QImage& ours, const QImage& qt) {
        int largest = 0;
        double sum = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                const QRgb a = ours.pixel(x, y), b = qt.pixel(x, y);
                for (int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                    largest = std::max(largest, std::abs(d));
                    sum += std::abs(d);
                }
            }
        return std::pair{largest, sum / (3.0 * ours.width() * ours.height())};
    };
    for (quint8 orientation = 1; orientation <= 8; ++orientation) {
        const QByteArray bytes = withOrientation(jpeg, orientation);
        const bool quarter = orientation >= 5;
        // 120 px decodes at an eighth, 500 px at three eighths, 1500 px at
        // whole size.
        for (const QSize stored : {QSize(120, 90), QSize(500, 375), QSize(1500, 1125)}) {
            const std::optional<QImage> thumbnail = Model::decodeDownsampled(bytes, stored.width());
            ASSERT_TRUE(thumbnail) << int(orientation);
            const QImage qtThumbnail = qtReads(bytes, stored);
            ASSERT_EQ(thumbnail->size(), qtThumbnail.size()) << int(orientation);
            EXPECT_EQ(thumbnail->size(), quarter ? stored.transposed() : stored) << int(orientation);
            const auto [sizeLargest, sizeMean] =
                difference(thumbnail->convertToFormat(QImage::Format_RGB32), qtThumbnail);
            EXPECT_LE(sizeLargest, 2) << int(orientation) << " " << stored.width();
            EXPECT_LE(sizeMean, 0.5) << int(orientation) << " " << stored.width();
        }

        const std::optional<QImage> cover = RetryingRemoteImageModel::decodeToFill(bytes, QSize(300, 180), 50'000'000);
        ASSERT_TRUE(cover) << int(orientation);
        const QImage qtCover = qtReads(bytes, QSize(300, 225));
        ASSERT_EQ(cover->size(), qtCover.size()) << int(orientation);
        const auto [coverLargest, coverMean] = difference(cover->convertToFormat(QImage::Format_RGB32), qtCover);
        EXPECT_LE(coverLargest, 2) << int(orientation);
        EXPECT_LE(coverMean, 0.5) << int(orientation);
    }
}
