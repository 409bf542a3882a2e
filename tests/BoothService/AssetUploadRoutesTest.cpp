// Event assets: the kinds told from the bytes, the limits per kind, and the
// refusals as {error, code}.

#include "DemoServiceTest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QCoro/QCoroNetworkReply>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Keeps the given first bytes and fills up with zeros: "ID3\x04" padded to 64 is 4 bytes of
// signature and 60 zeros. A size below the start's own length would cut the signature.
QByteArray padded(QByteArray start, qsizetype size) {
    start.resize(size, '\0');
    return start;
}

constexpr qsizetype mebibyte = 1024 * 1024;

}  // namespace

// The bodies are a signature plus zeros, so they pass only because the kind is told from the first
// bytes. The limits are 50 MiB for songs, 25 for images and 100 for videos; the 30 MiB clip would
// be too large as an image.
TEST_F(DemoServiceTest, AssetUploadsTakeSongsVideosAndImagesEachUpToItsOwnLimit) {
    struct Case {
        const char* label;
        QByteArray body;
        int status;
        QString contentType;   // served back, for the accepted ones
        QString code;          // for the refused ones
    };
    // This and the AAC start below share 0xFF and the high half of the second byte, so a check for
    // those alone would mix up the two kinds.
    const QByteArray mp3Frame("\xFF\xFB\x90\x64", 4);
    const QByteArray adts("\xFF\xF1\x50\x80", 4);
    // Signatures with zero bytes inside are built with an explicit length, or they would end at
    // the first zero. The literal is split after \x20 because the f of "ftyp" would otherwise be
    // read as another hex digit.
    const QList<Case> cases = {
        {"MP3 with a tag", padded("ID3\x04", 64), 200, QStringLiteral("audio/mpeg"), {}},
        {"MP3 frames", padded(mp3Frame, 64), 200, QStringLiteral("audio/mpeg"), {}},
        {"AAC", padded(adts, 64), 200, QStringLiteral("audio/aac"), {}},
        {"M4A", padded(QByteArray("\0\0\0\x20" "ftypM4A ", 12), 64), 200, QStringLiteral("audio/mp4"), {}},
        {"WAV", padded(QByteArray("RIFF\0\0\0\0WAVEfmt ", 16), 64), 200, QStringLiteral("audio/wav"), {}},
        {"AIFF", padded(QByteArray("FORM\0\0\0\0AIFFCOMM", 16), 64), 200, QStringLiteral("audio/aiff"), {}},
        {"FLAC", padded("fLaC", 64), 200, QStringLiteral("audio/flac"), {}},
        {"a song of exactly 50 MiB", padded("ID3\x04", 50 * mebibyte), 200, QStringLiteral("audio/mpeg"), {}},
        {"a song one byte over", padded("ID3\x04", 50 * mebibyte + 1), 413, {}, QStringLiteral("payload_too_large")},
        {"an image over 25 MiB", padded("\x89PNG\r\n\x1a\n", 25 * mebibyte + 1), 413, {}, QStringLiteral("payload_too_large")},
        {"a video clip of 30 MiB", padded(QByteArray("\0\0\0\x20" "ftypisom", 12), 30 * mebibyte), 200,
         QStringLiteral("video/mp4"), {}},
        {"a video over 100 MiB", padded(QByteArray("\0\0\0\x20" "ftypisom", 12), 100 * mebibyte + 1), 413, {},
         QStringLiteral("payload_too_large")},
        {"text", QByteArray("just words, no file"), 415, {}, QStringLiteral("unsupported_media_type")},
        {"a JPEG is not an MP3", padded("\xFF\xD8\xFF\xE0", 64), 200, QStringLiteral("image/jpeg"), {}},
    };
    for (const Case& c : cases) {
        const BoothServiceProcess::Response answer =
            service->send("POST", QStringLiteral("device/events/demo-ipad/upload-asset"), c.body, token);
        // Stops the test on a wrong status, as the address read below would be missing. The quoted
        // answer is cut to 200 bytes.
        ASSERT_EQ(answer.status, c.status) << c.label << ": " << answer.body.left(200).toStdString();
        if (c.status != 200) {
            EXPECT_EQ(answer.json().value(QStringLiteral("code")).toString(), c.code) << c.label;
            EXPECT_FALSE(answer.json().value(QStringLiteral("error")).toString().isEmpty()) << c.label;
            continue;
        }
        const QUrl url(answer.json().value(QStringLiteral("url")).toString());
        // The path is asked for in its escaped form, just as the address gives it.
        const BoothServiceProcess::Response served = service->send("GET", url.path(QUrl::FullyEncoded));
        EXPECT_EQ(served.status, 200) << c.label;
        EXPECT_EQ(QString::fromLatin1(served.header("Content-Type")), c.contentType) << c.label;
        EXPECT_EQ(served.body.size(), c.body.size()) << c.label;
    }
}

// The stored name follows 32 characters and a dash in the last part of the address.
TEST_F(DemoServiceTest, AnAssetKeepsTheNameItWasSentWithInItsAddressMadePlain) {
    struct Case {
        const char* label;
        QString sent;     // as the app sends it, escaped for a URL query
        QString stored;   // the name at the end of the address, unescaped
    };
    // In the folders case the slashes become "_", giving ".._.._etc_passwd.mp3", and the leading
    // dots go, which leaves "_.._etc_passwd.mp3". Control characters are dropped, while spaces,
    // signs and accents stay.
    const QList<Case> cases = {
        {"spaces and signs", QStringLiteral("Garden Party #1 (live).mp3"), QStringLiteral("Garden Party #1 (live).mp3")},
        {"accents", QStringLiteral("Caf\u00e9 \u00e0 minuit.mp3"), QStringLiteral("Caf\u00e9 \u00e0 minuit.mp3")},
        {"folders", QStringLiteral("../../etc/passwd.mp3"), QStringLiteral("_.._etc_passwd.mp3")},
        {"control characters", QStringLiteral("a\nb\x01.mp3"), QStringLiteral("ab.mp3")},
        {"a hidden name", QStringLiteral(".hidden.mp3"), QStringLiteral("hidden.mp3")},
    };
    QNetworkAccessManager network;
    for (const Case& c : cases) {
        QNetworkRequest request(QUrl(service->apiBase() + QStringLiteral("/device/events/demo-ipad/upload-asset")));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setRawHeader("Content-Type", "application/octet-stream");
        // The characters listed stay as they are; others outside the unreserved set are escaped.
        // "Party #1" goes out as "Party%20%231", and a line break as %0A, so it cannot break the
        // header.
        request.setRawHeader("X-File-Name", QUrl::toPercentEncoding(c.sent, "!$&'()*+,;=:@/?"));
        QNetworkReply* reply = network.post(request, padded("ID3\x04", 64));
        QCoro::waitFor(qCoro(reply).waitForFinished());
        // Deletion waits for the event loop, so the reply can still be read here. Read it before
        // the next call that waits.
        reply->deleteLater();
        ASSERT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200) << c.label;
        const QString address = QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("url")).toString();
        // Strict parsing refuses an address with wrong escapes, which the default mode would
        // quietly repair.
        const QUrl url(address, QUrl::StrictMode);
        ASSERT_TRUE(url.isValid()) << c.label << ": " << address.toStdString();
        // Split first and unescape afterwards, so that an escaped slash in a name would not be
        // taken for a folder.
        const QString encodedLast = url.path(QUrl::FullyEncoded).section(QLatin1Char('/'), -1);
        const QString last = QUrl::fromPercentEncoding(encodedLast.toUtf8());
        // For "ab.mp3" that is 33 + 6 = 39 characters. An accented letter counts as one, since the
        // name is already unescaped.
        ASSERT_EQ(last.size(), 33 + c.stored.size()) << c.label << ": " << last.toStdString();
        EXPECT_EQ(last.mid(32, 1), QStringLiteral("-")) << c.label;
        EXPECT_EQ(last.mid(33), c.stored) << c.label;
        EXPECT_EQ(service->send("GET", url.path(QUrl::FullyEncoded)).status, 200) << c.label;
    }
}
