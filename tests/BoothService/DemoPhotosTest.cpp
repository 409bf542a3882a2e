// The sample photographs of template previews on the service's web origin.

#include "BoothServiceProcess.h"

#include <QImage>
#include <gtest/gtest.h>

// Starts a service without the demo option, decodes the four sample photographs it serves over
// TLS, and checks that neighbouring paths and a POST are turned away.
TEST(DemoPhotos, FourJpegsOnTheWebOriginAndNothingElse) {
    BoothServiceProcess service({.tls = true});
    ASSERT_TRUE(service.isRunning());
    QList<QImage> photos;
    for (int i = 1; i <= 4; ++i) {
        const auto response = service.send("GET", QStringLiteral("/demo-photos/%1.jpg").arg(i));
        ASSERT_EQ(response.status, 200) << i;
        EXPECT_EQ(response.header("Content-Type"), "image/jpeg");
        QImage photo;
        ASSERT_TRUE(photo.loadFromData(response.body, "JPEG")) << i;
        EXPECT_EQ(photo.size(), QSize(1200, 900));
        // QImage compares by content, so one photograph served under two numbers fails here.
        EXPECT_FALSE(photos.contains(photo)) << i;
        photos.append(photo);
    }
    // Numbers just outside 1 to 4, another extension, an encoded step up a folder and an extra
    // segment.
    for (const char* path : {"/demo-photos/5.jpg", "/demo-photos/0.jpg", "/demo-photos/1.png",
                             "/demo-photos/..%2Fdemo-cover.png", "/demo-photos/", "/demo-photos/1.jpg/x"})
        EXPECT_EQ(service.send("GET", QString::fromLatin1(path)).status, 404) << path;
    EXPECT_NE(service.send("POST", QStringLiteral("/demo-photos/1.jpg")).status, 200);
}
