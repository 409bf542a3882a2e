// Images of the start screen load for real: a background from the stand-in
// service over HTTPS (its own certificate authority trusted), black for a
// missing file or a local address, and the gallery face from a capture file
// in the pending-uploads folder, decoded at the face's size.

#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Guest/GalleryFace.h"
#include "InlineQmlView.h"
#include "QmlViewLoader.h"
#include "Service/OfflineAssetNetworkAccessManager.h"
#include "Service/OfflineAssets.h"
#include "Service/ServiceTrust.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QImage>
#include <QJsonArray>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QQuickItem* startScreenChild(QObject* root, const char* name) {
    return root ? root->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
}

// Image.Ready and Image.Error.
constexpr int startImageReady = 1;
constexpr int startImageError = 3;

}  // namespace

// Loaded through the application's access manager for QML, as the booth
// loads it: the stand-in speaks no HTTP/2, which once left the first picture's
// request unsent after the TLS handshake (most runs on a busy machine).
TEST(StartScreenImages, BackgroundFromTheServiceAndBlackOtherwise) {
    BoothServiceProcess service({.demo = true, .tls = true});
    ASSERT_TRUE(service.isRunning());
    UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
    ServiceTrust::install();
    const QString token = service.signInDemoDevice();
    const QJsonArray events =
        service.send("GET", QStringLiteral("device/events"), {}, token).json().value(QStringLiteral("events")).toArray();
    ASSERT_FALSE(events.isEmpty());
    const QString served = events.first().toObject().value(QStringLiteral("startScreenImageUrl")).toString();
    ASSERT_TRUE(served.startsWith(QStringLiteral("https://"))) << served.toStdString();

    const struct {
        QString url;
        int status;   // of the image; -1: nothing is loaded at all
    } cases[] = {
        {served, startImageReady},
        {service.origin() + QStringLiteral("/media/no-such-file.jpg"), startImageError},
        {QStringLiteral("file://") + TestEnvironment::fixturePath(QStringLiteral("astronaut.jpg")), -1},
    };
    for (const auto& c : cases) {
        QmlViewLoader loader;
        static OfflineAssetNetworkAccessManagerFactory startScreenAccess;
        loader.engine().setNetworkAccessManagerFactory(&startScreenAccess);
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("FullScreenRemoteImage"), {{QStringLiteral("url"), QUrl(c.url)}}, 640,
                                400, &error))
            << error.toStdString();
        QQuickItem* image = startScreenChild(loader.object(), "remoteImage");
        QQuickItem* black = startScreenChild(loader.object(), "remoteImagePlaceholder");
        ASSERT_TRUE(image && black);
        if (c.status < 0) {
            EXPECT_TRUE(image->property("source").toUrl().isEmpty()) << c.url.toStdString();
        } else {
            EXPECT_TRUE(waitUntil([&] { return image->property("status").toInt() == c.status; }, 15000))
                << c.url.toStdString() << " status " << image->property("status").toInt();
        }
        EXPECT_EQ(black->isVisible(), c.status != startImageReady) << c.url.toStdString();
    }
    TestEnvironment::takeWarnings();   // the failed load's own message
}

// With the stand-in as the service, its media are answered from offline
// copies: the QML image loader's thread asks for the copy, the download runs
// on the application's thread (no reply parented across threads) and the
// picture arrives, first downloaded and then from the saved copy.
TEST(StartScreenImages, ServiceMediaLoadThroughTheOfflineCopiesFromTheLoaderThread) {
    BoothServiceProcess service({.demo = true, .tls = true});
    ASSERT_TRUE(service.isRunning());
    UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin());
    ServiceTrust::install();
    const QString token = service.signInDemoDevice();
    const QJsonArray events =
        service.send("GET", QStringLiteral("device/events"), {}, token).json().value(QStringLiteral("events")).toArray();
    ASSERT_FALSE(events.isEmpty());
    const QUrl served(events.first().toObject().value(QStringLiteral("startScreenImageUrl")).toString());
    ASSERT_TRUE(OfflineAssets::isCacheable(served)) << served.toString().toStdString();
    ASSERT_FALSE(OfflineAssets::isSaved(served));
    TestEnvironment::takeWarnings();

    static OfflineAssetNetworkAccessManagerFactory offlineAccess;
    for (const char* round : {"downloaded", "from the saved copy"}) {
        QmlViewLoader loader;
        loader.engine().setNetworkAccessManagerFactory(&offlineAccess);
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("FullScreenRemoteImage"), {{QStringLiteral("url"), served}}, 640, 400,
                                &error))
            << error.toStdString();
        QQuickItem* image = startScreenChild(loader.object(), "remoteImage");
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(waitUntil([&] { return image->property("status").toInt() == startImageReady; }, 15000))
            << round << ": status " << image->property("status").toInt();
        EXPECT_TRUE(OfflineAssets::isSaved(served)) << round;
        const QStringList warnings = TestEnvironment::takeWarnings();
        EXPECT_TRUE(warnings.isEmpty()) << round << ": " << warnings.join(u'\n').toStdString();
    }
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}

TEST(StartScreenImages, TheGalleryFaceComesFromTheCaptureFileAtFaceSize) {
    BoothMedia capture;
    capture.id = QUuid::createUuid();
    capture.fileExtension = QStringLiteral("jpg");
    QImage photo(3000, 2000, QImage::Format_RGB32);
    photo.fill(QColor(20, 160, 60));
    ASSERT_TRUE(photo.save(capture.localFileURL(), "JPEG"));
    const QUrl source = GalleryFace::localFaceSource(capture);
    ASSERT_FALSE(source.isEmpty());
    GalleryFace::clearFaceCache();

    // The face at its own size, as the start screen places it (a larger
    // window would stretch it and ask for a second decode at that size).
    QmlViewLoader loader;
    GalleryFace::installOn(loader.engine());
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("GalleryButtonFace"),
                            {{QStringLiteral("kind"), QStringLiteral("capture")},
                             {QStringLiteral("source"), source},
                             {QStringLiteral("size"), 68.0}},
                            68, 68, &error))
        << error.toStdString();
    QQuickItem* face = startScreenChild(loader.object(), "faceImage");
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(waitUntil([&] { return face->property("status").toInt() == startImageReady; }, 15000));
    EXPECT_EQ(GalleryFace::cachedFaceCount(), 1);   // decoded once, at 68 points
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

// A capture button's custom image fills the button's circle and nothing
// outside it: the corners of the disc's square show what lies behind the
// button, even where the picture is opaque (a square photo) or white (a
// framed picture), and the mode's icon gives way to the picture.
TEST(StartScreenImages, ACustomButtonImageIsDrawnWithinTheButtonsCircle) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QColor red(220, 30, 40);
    QImage square(400, 400, QImage::Format_ARGB32);
    square.fill(red);
    QImage framed = square;
    framed.fill(Qt::white);
    for (int y = 60; y < 340; ++y)
        for (int x = 60; x < 340; ++x) framed.setPixelColor(x, y, red);
    const struct {
        const char* name;
        QImage picture;
    } cases[] = {{"opaque square", square}, {"white frame", framed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name).replace(u' ', u'-') + QStringLiteral(".png"));
        ASSERT_TRUE(c.picture.save(path, "PNG"));
        InlineQmlView view;
        ASSERT_TRUE(view.create(QStringLiteral("import QtQuick\nimport Vorquillane\n"
                                               "Rectangle { color: \"#00FF00\"\n"
                                               "  CaptureModeButton { objectName: \"button\"; iconName: \"camera\"\n"
                                               "    discColor: \"#0000FF\"; imageSource: \"%1\" } }")
                                    .arg(QUrl::fromLocalFile(path).toString())
                                    .toUtf8(),
                                200, 240));
        QQuickItem* image = view.child("buttonImage");
        QQuickItem* disc = view.child("buttonDisc");
        ASSERT_TRUE(image && disc);
        ASSERT_TRUE(waitUntil([&] { return image->property("status").toInt() == startImageReady; }, 15000));
        const QRectF rect = disc->mapRectToScene(QRectF(0, 0, disc->width(), disc->height()));
        ASSERT_EQ(rect.size(), QSizeF(130, 130));
        const QPointF centre = rect.center();
        QImage drawn;
        ASSERT_TRUE(waitUntil([&] {
            drawn = view.grab();
            return drawn.pixelColor(centre.toPoint()).rgb() == red.rgb();
        }, 10000)) << "the picture shows in the middle";
        const auto at = [&](double x, double y) { return drawn.pixelColor(QPointF(x, y).toPoint()); };
        // The corners of the disc's square are the ground behind the button.
        for (const QPointF corner : {rect.topLeft() + QPointF(6, 6), rect.topRight() + QPointF(-7, 6),
                                     rect.bottomLeft() + QPointF(6, -7), rect.bottomRight() + QPointF(-7, -7)}) {
            const QColor colour = at(corner.x(), corner.y());
            EXPECT_EQ(colour.rgb(), QColor(0, 255, 0).rgb()) << corner.x() << "," << corner.y();
        }
        // The picture reaches out to the circle's edge, left and right of the
        // middle, beyond the square inside the circle.
        EXPECT_EQ(at(rect.left() + 12, centre.y()).rgb(), (c.picture.pixelColor(0, 200).rgb() == red.rgb() ? red : QColor(Qt::white)).rgb());
        EXPECT_EQ(at(centre.x(), rect.top() + 12).rgb(), (c.picture.pixelColor(200, 0).rgb() == red.rgb() ? red : QColor(Qt::white)).rgb());
        // No icon over the picture: the middle is the picture's colour all round.
        for (const QPointF offset : {QPointF(-20, 0), QPointF(20, 0), QPointF(0, -20), QPointF(0, 20)})
            EXPECT_EQ(at(centre.x() + offset.x(), centre.y() + offset.y()).rgb(), red.rgb());
    }
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
