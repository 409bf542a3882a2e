/*
 * Checks that two demo events carry what the guest screens need: the right switches, playable
 * clips hosted by the service and the expected AI styles. The test reads each event over HTTP with
 * the device token and then follows the addresses in demo-host through a helper, which checks the
 * origin and downloads the file. Clips are judged by their first bytes, not by playing them. The
 * test runs directly on the shared service fixture and changes nothing.
 */
#include "DemoServiceTest.h"

#include <QJsonArray>
#include <QUrl>

namespace {

// The hosted file behind a demo address, checked to be the service's own.
QByteArray guestDemoFile(const BoothServiceProcess& service, const QString& address) {
    // Failed checks here do not stop the test; the body is returned regardless, and the callers
    // then compare its file signature.
    EXPECT_TRUE(address.startsWith(service.origin() + QStringLiteral("/media/"))) << address.toStdString();
    const BoothServiceProcess::Response response = service.send("GET", QUrl(address).path());
    EXPECT_EQ(response.status, 200) << address.toStdString();
    return response.body;
}

}  // namespace

TEST_F(DemoServiceTest, TheGuestScreenEventsComeWithTheirClipsAndStyles) {
    const QJsonObject handsFree = service->send("GET", QStringLiteral("device/events/demo-hands-free"), {}, token).json()
                                      .value(QStringLiteral("event")).toObject();
    EXPECT_TRUE(handsFree.value(QStringLiteral("handsFreeModeEnabled")).toBool());
    EXPECT_FALSE(handsFree.value(QStringLiteral("virtualAttendantEnabled")).toBool());
    // The one demo event whose sessions stop at the review screen.
    EXPECT_EQ(handsFree.value(QStringLiteral("disableLooksGoodScreen")), QJsonValue(false));

    const QJsonObject host = service->send("GET", QStringLiteral("device/events/demo-host"), {}, token).json()
                                 .value(QStringLiteral("event")).toObject();
    EXPECT_TRUE(host.value(QStringLiteral("handsFreeModeEnabled")).toBool());
    EXPECT_TRUE(host.value(QStringLiteral("virtualAttendantEnabled")).toBool());
    EXPECT_TRUE(host.value(QStringLiteral("disableLooksGoodScreen")).toBool());
    // Bytes 4 to 7 of an MP4-family file name its first box, "ftyp", which follows a four-byte
    // size.
    EXPECT_EQ(guestDemoFile(*service, host.value(QStringLiteral("vaStartScreenUrl")).toString()).mid(4, 4), "ftyp");
    int videos = 0;
    int sounds = 0;
    for (const char* slot : {"vaBeforeCountdownClips", "vaProcessingClips", "vaAfterCaptureClips"}) {
        const QJsonArray clips = host.value(QString::fromLatin1(slot)).toArray();
        EXPECT_FALSE(clips.isEmpty()) << slot;
        for (const QJsonValue& value : clips) {
            const QJsonObject clip = value.toObject();
            for (const char* key : {"videoUrl", "audioUrl"}) {
                // A clip may have a video, a sound or both, so an absent key is skipped and not
                // counted as a failure.
                if (!clip.contains(QString::fromLatin1(key))) continue;
                const QByteArray file = guestDemoFile(*service, clip.value(QString::fromLatin1(key)).toString());
                EXPECT_EQ(file.mid(4, 4), "ftyp") << slot << " " << key;
                // Wrapping the literal in std::string compares the text; comparing two char
                // pointers would compare addresses.
                ++(key == std::string("videoUrl") ? videos : sounds);
            }
        }
    }
    // The totals run over all three slots, so a slot may hold sounds alone as long as four videos
    // turn up somewhere.
    EXPECT_GE(videos, 4);
    EXPECT_GE(sounds, 2);

    QStringList styles;
    for (const QJsonValue& prompt : host.value(QStringLiteral("aiPrompts")).toArray())
        styles << prompt.toObject().value(QStringLiteral("id")).toString();
    // Further styles may be present; just these three are required.
    EXPECT_TRUE(styles.contains(QStringLiteral("ai_renaissance")));
    EXPECT_TRUE(styles.contains(QStringLiteral("ai_demo_busy")));
    EXPECT_TRUE(styles.contains(QStringLiteral("ai_demo_offline")));
}
