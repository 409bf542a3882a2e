// Chunked capture uploads, straight over HTTP: chunks in any order, the
// answer once the last one is there, the same answer again for a re-sent
// chunk, and the refusals.

#include "AwaitTask.h"
#include "DemoServiceTest.h"
#include "Service/UploadConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class MediaUploadRoutesTest : public DemoServiceTest {
protected:
    // Sends one chunk and waits for the outcome without judging it, so the same helper serves
    // uploads and refusals. The index counts from 0, and mediaId is the client's own name that
    // ties the chunks together.
    HttpOutcome sendChunk(const QString& event, const QByteArray& mediaId, int index, int count, const QByteArray& bytes,
                          UploadConnection::Headers extra = {}) {
        UploadConnection::Headers headers{{"Authorization", "Bearer " + token.toUtf8()},
                                          {"X-Media-Id", mediaId},
                                          {"X-Media-Type", "photo"},
                                          {"X-Chunk-Index", QByteArray::number(index)},
                                          {"X-Chunk-Count", QByteArray::number(count)},
                                          {"X-Session-Id", "s1"},
                                          {"X-Captured-At", "2024-05-01T12:00:00Z"},
                                          {"X-Is-Original", "true"},
                                          {"Content-Type", "application/octet-stream"}};
        // Extra headers come after the defaults; the tests use them for X-Template-Id, which the
        // defaults lack.
        headers += extra;
        return awaitTask(connection.post(QUrl(service->apiBase() + "/device/events/" + event + "/media"), headers,
                                         bytes, 10s));
    }
    // A body that is not JSON becomes an empty object.
    static QJsonObject json(const HttpOutcome& outcome) { return QJsonDocument::fromJson(outcome.body).object(); }

    UploadConnection connection;
};

}  // namespace

TEST_F(MediaUploadRoutesTest, ChunksInAnyOrderBecomeOneCaptureOfTheEvent) {
    const QByteArray first(524288, 'a');
    const QByteArray second("tail");
    // The last chunk goes first. It is accepted with 200, but the answer must not hold "media"
    // while chunk 0 is outstanding.
    const HttpOutcome early = sendChunk("demo-ipad", "M-1", 1, 2, second, {{"X-Template-Id", "t-1"}});
    ASSERT_EQ(early.status, 200) << early.body.constData();
    EXPECT_FALSE(json(early).contains("media"));

    const HttpOutcome done = sendChunk("demo-ipad", "M-1", 0, 2, first, {{"X-Template-Id", "t-1"}});
    ASSERT_EQ(done.status, 200) << done.body.constData();
    const QJsonObject media = json(done).value("media").toObject();
    const QString id = media.value("id").toString();
    ASSERT_FALSE(id.isEmpty());
    const auto hosted = service->send("GET", QUrl(media.value("url").toString()).path());
    // The parts are joined by index and not by arrival: "tail" came first and still has to end the
    // file.
    EXPECT_EQ(hosted.body, first + second);

    // A re-sent chunk of a finished capture gets the same answer; nothing new is made.
    EXPECT_EQ(json(sendChunk("demo-ipad", "M-1", 1, 2, second)), json(done));

    const QJsonArray listed = service->send("GET", "device/events/demo-ipad/media", {}, token).json().value("media").toArray();
    // The list may hold other captures, so matches by id are counted. A second entry caused by the
    // re-sent chunk would make this 2.
    int found = 0;
    for (const QJsonValue& value : listed) {
        const QJsonObject capture = value.toObject();
        if (capture.value("id").toString() != id) continue;
        ++found;
        EXPECT_EQ(capture.value("mediaType").toString(), "photo");
        EXPECT_TRUE(capture.value("isOriginal").toBool());
        // The re-sent chunk carried no X-Template-Id, so this also shows that it did not wipe the
        // stored value.
        EXPECT_EQ(capture.value("templateId").toString(), "t-1");
    }
    EXPECT_EQ(found, 1);
}

TEST_F(MediaUploadRoutesTest, Refusals) {
    EXPECT_EQ(sendChunk("no-such-event", "M-2", 0, 1, "x").status, 404);
    EXPECT_EQ(sendChunk("demo-ipad", "", 0, 1, "x").status, 400);
    // With one chunk the sole valid index is 0, so index 1 lies past the end.
    EXPECT_EQ(sendChunk("demo-ipad", "M-2", 1, 1, "x").status, 400);
    EXPECT_EQ(sendChunk("demo-ipad", "M-2", 0, 151, "x").status, 400);
    // One byte more than the 524288-byte chunk that the test above uploads successfully.
    EXPECT_EQ(sendChunk("demo-ipad", "M-2", 0, 2, QByteArray(524289, 'x')).status, 413);
    // Comes last because sendChunk() reads this member, and each request after it would be refused
    // with 401.
    token = QStringLiteral("not-a-token");
    EXPECT_EQ(sendChunk("demo-ipad", "M-2", 0, 1, "x").status, 401);
}
