/*
 * Checks the JSON form of a BoothMedia record, its tolerance for records without the flags, and
 * the values derived from it. sample() builds a record with some optional texts left empty; the
 * tests write it, alter its JSON or copy it, and compare. Unknown names and values of the wrong
 * kind must end in a DecodingError.
 */
#include "Core/Json.h"
#include "Core/UuidText.h"
#include "Model/BoothMedia.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

BoothMedia sample() {
    BoothMedia media;
    media.id = QUuid::fromString(QStringLiteral("8D8AC610-566D-4EF0-9C22-186B2A5ED793"));
    media.eventServerID = "evt";
    media.mediaType = "video";
    media.fileExtension = "mov";
    // Quarters and halves are exact in binary, so the date comes back as the same double and can
    // be compared without a tolerance.
    media.createdAt = Json::dateFromReferenceSeconds(700000000.25);
    media.sessionID = "s1";
    media.capturedAt = Json::dateFromReferenceSeconds(700000000.5);
    return media;
}

}  // namespace

TEST(BoothMedia, WritesEveryFlagAndLeavesAbsentTextsOut) {
    const QJsonObject json = sample().toJson();
    EXPECT_EQ(json.value("id"), "8D8AC610-566D-4EF0-9C22-186B2A5ED793");
    EXPECT_EQ(json.value("status"), "pending");
    EXPECT_EQ(json.value("createdAt").toDouble(), 700000000.25);
    // Tested for kind and not for truth, since a false flag has to be written too.
    for (const char* flag : {"isOriginal", "keepLocalCopy", "isBoomerang"}) EXPECT_TRUE(json.value(flag).isBool()) << flag;
    for (const char* absent : {"templateID", "serverMediaID", "serverMediaURL", "shareURL"})
        EXPECT_FALSE(json.contains(absent)) << absent;
    EXPECT_EQ(BoothMedia::fromJson(json), sample());
}

TEST(BoothMedia, ReadingRules) {
    QJsonObject old = sample().toJson();
    old.remove("keepLocalCopy");
    old.remove("isOriginal");
    old.remove("isBoomerang");
    old.insert("shareURL", QJsonValue::Null);
    const BoothMedia read = BoothMedia::fromJson(old);
    // The flags have different fallbacks: a missing keepLocalCopy reads as true, the other two as
    // false.
    EXPECT_TRUE(read.keepLocalCopy);
    EXPECT_FALSE(read.isOriginal);
    EXPECT_FALSE(read.isBoomerang);
    EXPECT_FALSE(read.shareURL);

    const struct {
        const char* key;
        QJsonValue value;
    } broken[] = {{"status", "sending"}, {"status", QJsonValue::Null}, {"createdAt", "yesterday"},
                  {"id", "not-a-uuid"}, {"sessionID", 3}};
    for (const auto& b : broken) {
        QJsonObject json = sample().toJson();
        json.insert(b.key, b.value);
        EXPECT_THROW(BoothMedia::fromJson(json), DecodingError) << b.key;
    }
}

TEST(BoothMedia, LocalFileAndKind) {
    const BoothMedia media = sample();
    // The name is the upper-case id plus the extension. Only the end is compared, as the folders
    // above depend on the environment.
    EXPECT_TRUE(media.localFileURL().endsWith("/PendingUploads/8D8AC610-566D-4EF0-9C22-186B2A5ED793.mov"));
    EXPECT_TRUE(QDir(BoothMedia::pendingUploadsDirectory()).exists());
    BoothMedia other = media;
    other.shareURL = "https://x";
    EXPECT_NE(other, media);
    for (const auto& [type, gif] : {std::pair{"gif", true}, {"GIF", false}, {"gifs", false}, {"photo", false}}) {
        other.mediaType = type;
        EXPECT_EQ(other.isGif(), gif) << type;
    }
}
