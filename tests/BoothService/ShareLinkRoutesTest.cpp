// Share links of uploaded captures: the answer that completes an upload
// carries one, and opening it serves the capture's bytes.

#include "AwaitTask.h"
#include "DemoServiceTest.h"
#include "Service/UploadConnection.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST_F(DemoServiceTest, AFinishedUploadAnswersWithAShareLinkThatServesTheCapture) {
    UploadConnection connection;
    const QByteArray gif = QByteArray("GIF89a") + QByteArray(300000, '\x07');
    const UploadConnection::Headers headers{{"Authorization", "Bearer " + token.toUtf8()},
                                            {"X-Media-Id", "SHARE-1"},
                                            {"X-Media-Type", "gif"},
                                            {"X-Chunk-Index", "0"},
                                            {"X-Chunk-Count", "1"},
                                            {"X-Session-Id", "s1"},
                                            {"X-Captured-At", "2024-05-01T12:00:00Z"},
                                            {"Content-Type", "application/octet-stream"}};
    const HttpOutcome done = awaitTask(
        connection.post(QUrl(service->apiBase() + "/device/events/demo-ipad/media"), headers, gif, 10s));
    ASSERT_EQ(done.status, 200) << done.body.constData();
    const QJsonObject media = QJsonDocument::fromJson(done.body).object().value("media").toObject();
    const QString shareUrl = media.value("shareUrl").toString();
    ASSERT_TRUE(shareUrl.startsWith(service->origin() + "/share/")) << shareUrl.toStdString();
    EXPECT_NE(shareUrl, media.value("url").toString());

    const auto opened = service->send("GET", QUrl(shareUrl).path());
    EXPECT_EQ(opened.status, 200);
    EXPECT_EQ(opened.header("Content-Type"), "image/gif");
    EXPECT_EQ(opened.body, gif);

    // A re-sent last chunk gets the same answer, link included.
    const HttpOutcome again = awaitTask(
        connection.post(QUrl(service->apiBase() + "/device/events/demo-ipad/media"), headers, gif, 10s));
    EXPECT_EQ(QJsonDocument::fromJson(again.body).object().value("media").toObject().value("shareUrl"), shareUrl);

    EXPECT_EQ(service->send("GET", "/share/0123456789abcdef0123456789abcdef").status, 404);
    EXPECT_EQ(service->send("GET", "/share/..%2Fmedia").status, 404);
}
