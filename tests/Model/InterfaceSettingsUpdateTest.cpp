#include "Model/InterfaceSettingsUpdate.h"
#include "Model/RemoteEvent.h"

#include "Core/Json.h"
#include "JsonEdit.h"
#include "TestEnvironment.h"
#include "Fixtures.h"

#include <QFile>
#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

RemoteEvent decode(const QJsonObject& document) { return RemoteEvent::fromJson(document); }

const QStringList optionalTexts{
    "startScreenImageUrl", "eventAutoStartBackgroundUrl", "attractScreenId", "vaStartScreenUrl",
    "standbyScreenMessage", "standbyScreenMediaUrl", "eventDate", "disclaimerBody",
    "virtualStartButtonImageUrl", "virtualHeaderLogoUrl", "virtualFullScreenUrl"};

}  // namespace

TEST(InterfaceSettingsUpdate, DefaultBody) {
    const QJsonObject body = InterfaceSettingsUpdate().toJson();
    EXPECT_EQ(body.size(), 52);
    for (const QString& key : optionalTexts) EXPECT_FALSE(body.contains(key)) << qPrintable(key);
    EXPECT_EQ(body.value("startTitle"), "");
    EXPECT_EQ(body.value("startSubtitle"), "");
    EXPECT_EQ(body.value("settingsPasscode"), "");
    EXPECT_EQ(body.value("startScreenBackgroundMode"), "color");
    EXPECT_EQ(body.value("attractScreenDelaySeconds"), 30);
    EXPECT_EQ(body.value("virtualHeroSubtitleColorHex"), "#D9D9D9");
    EXPECT_EQ(body.value("startScreenButtonPositions"), QJsonObject());
    EXPECT_EQ(body.value("vaProcessingClips"), QJsonArray());
}

// Built from the full document, the body sends the document's own members
// unchanged under the same keys, and the attract screen by its id.
TEST(InterfaceSettingsUpdate, FromTheDocument) {
    const QJsonObject document = Fixtures::eventDocument();
    const QJsonObject body = InterfaceSettingsUpdate(decode(document)).toJson();
    EXPECT_EQ(body.size(), 63);
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (it.key() == "attractScreenId") continue;
        EXPECT_EQ(it.value(), document.value(it.key())) << qPrintable(it.key());
    }
    EXPECT_EQ(body.value("attractScreenId"), "as_golden_hour");
}

TEST(InterfaceSettingsUpdate, FallbacksForAbsentDocumentValues) {
    QJsonObject document = JsonEdit::remove(Fixtures::eventDocument(), "attractScreen");
    for (const char* key : {"virtualHeroTitleSize", "virtualHeroFontFamily", "virtualFullScreenEnabled",
                            "virtualHeroBackgroundHex", "virtualHeroTitleColorHex",
                            "virtualHeroSubtitleColorHex", "virtualHeroSubtitleFontFamily", "disclaimerBody"})
        document[QString::fromLatin1(key)] = QJsonValue::Null;
    const QJsonObject body = InterfaceSettingsUpdate(decode(document)).toJson();
    EXPECT_FALSE(body.contains("attractScreenId"));
    EXPECT_FALSE(body.contains("disclaimerBody"));
    EXPECT_EQ(body.value("virtualHeroTitleSize"), 0);
    EXPECT_EQ(body.value("virtualHeroFontFamily"), "default");
    EXPECT_EQ(body.value("virtualHeroSubtitleFontFamily"), "default");
    EXPECT_EQ(body.value("virtualFullScreenEnabled"), false);
    EXPECT_EQ(body.value("virtualHeroBackgroundHex"), "#000000");
    EXPECT_EQ(body.value("virtualHeroTitleColorHex"), "#FFFFFF");
    EXPECT_EQ(body.value("virtualHeroSubtitleColorHex"), "#D9D9D9");

    // A present value, even an empty one, is taken as it is.
    const auto emptyHero = InterfaceSettingsUpdate(decode(JsonEdit::set(Fixtures::eventDocument(), "virtualHeroBackgroundHex", "")));
    EXPECT_EQ(emptyHero.virtualHeroBackgroundHex, "");
}

TEST(InterfaceSettingsUpdate, EqualitySeesEveryEdit) {
    const InterfaceSettingsUpdate original(decode(Fixtures::eventDocument()));
    InterfaceSettingsUpdate changed = original;
    EXPECT_EQ(changed, original);

    changed.vaBeforeCountdownClips[0].audioUrl = "https://media.vorquillane.example/va/other.m4a";
    EXPECT_NE(changed, original);

    changed = original;
    std::swap(changed.vaBeforeCountdownClips[0], changed.vaBeforeCountdownClips[1]);
    EXPECT_NE(changed, original);

    // Maps are sets of pairs: the order entries were made in plays no part.
    changed = original;
    changed.startScreenButtonPositions.clear();
    const QList<QString> keys = original.startScreenButtonPositions.keys();
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        changed.startScreenButtonPositions.insert(*it, original.startScreenButtonPositions.value(*it));
    EXPECT_EQ(changed, original);

    changed.disclaimerBody.reset();
    EXPECT_NE(changed, original);
    EXPECT_FALSE(changed.toJson().contains("disclaimerBody"));
}

// A cleared optional text goes as null while it stays absent; a value set
// again goes as the value; a body built from the document clears nothing.
TEST(InterfaceSettingsUpdate, ClearedKeysGoAsNullOnlyWhileAbsent) {
    InterfaceSettingsUpdate body;
    body.standbyScreenMediaUrl = QStringLiteral("https://media.test/a.mp4");
    body.standbyScreenMediaUrl.reset();
    body.clearedKeys = {QStringLiteral("standbyScreenMediaUrl"), QStringLiteral("startScreenImageUrl")};
    body.startScreenImageUrl = QStringLiteral("https://media.test/b.png");
    const QJsonObject json = body.toJson();
    EXPECT_EQ(json.value("standbyScreenMediaUrl"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(json.value("startScreenImageUrl"), "https://media.test/b.png");
    EXPECT_EQ(json.size(), 54);
    EXPECT_FALSE(body == InterfaceSettingsUpdate()) << "a clearing is an edit";
    EXPECT_TRUE(InterfaceSettingsUpdate(decode(Fixtures::eventDocument())).clearedKeys.isEmpty());
}

// The bytes sent for a table of bodies stay what they were when the body's
// members were written in field order: interfaceBodies.jsonl holds one
// compact body a line, in the order of the table below. The text a save
// sends (toJsonBytes) and Qt's text of toJson() both give them.
TEST(InterfaceSettingsUpdate, CompactBytesAreStable) {
    std::vector<InterfaceSettingsUpdate> bodies;
    bodies.emplace_back();
    const InterfaceSettingsUpdate full(decode(Fixtures::eventDocument()));
    bodies.push_back(full);
    InterfaceSettingsUpdate cleared = full;
    cleared.standbyScreenMediaUrl.reset();
    cleared.attractScreenId.reset();
    cleared.clearedKeys = {QStringLiteral("standbyScreenMediaUrl"), QStringLiteral("attractScreenId"),
                           QStringLiteral("startTitle")};
    bodies.push_back(cleared);
    InterfaceSettingsUpdate awkward = full;
    awkward.startTitle = QStringLiteral("Caf\u00e9 \"Gala\"\n\t\\ \U0001F600 ") + QChar(0xD800) + QChar(0x01);
    awkward.startScreenButtonPositions.insert(QStringLiteral("photo"), RemoteButtonPosition{.x = 0.1 + 0.2, .y = 1e21});
    awkward.startScreenButtonIconScale = std::numeric_limits<qint64>::max();
    awkward.idleTimeoutSeconds = -7;
    awkward.vaProcessingClips.append(RemoteVaClip{.id = QStringLiteral("\u00fcber"), .videoUrl = std::nullopt,
                                                  .audioUrl = QStringLiteral("")});
    bodies.push_back(awkward);

    QFile file(QStringLiteral(VQ_SOURCE_DIR "/tests/fixtures/interfaceBodies.jsonl"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> expected = file.readAll().split('\n');
    ASSERT_GE(expected.size(), qsizetype(bodies.size()));
    for (size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(QJsonDocument(bodies[i].toJson()).toJson(QJsonDocument::Compact), expected[qsizetype(i)])
            << "body " << i;
        EXPECT_EQ(bodies[i].toJsonBytes(), expected[qsizetype(i)]) << "body " << i;
    }
}

// The text a save sends is Qt's text of toJson() for bodies the pinned ones
// do not reach: cleared keys before, between and after the table's keys and
// outside it, cleared keys that hold a value again, map keys in every order
// Qt sorts (non-ASCII, emoji, empty), positions that are not finite, and
// empty lists and maps.
TEST(InterfaceSettingsUpdate, TheSentTextIsQtsTextOfTheObject) {
    const InterfaceSettingsUpdate full(decode(Fixtures::eventDocument()));
    std::vector<InterfaceSettingsUpdate> bodies;

    InterfaceSettingsUpdate cleared = full;
    cleared.startScreenImageUrl.reset();
    cleared.virtualFullScreenUrl.reset();
    cleared.clearedKeys = {QStringLiteral("aaa"), QStringLiteral("startScreenImageUrl"), QStringLiteral("startScreenImageUrlZ"),
                           QStringLiteral("startTitle"), QStringLiteral("virtualFullScreenUrl"), QStringLiteral("zzz"),
                           QStringLiteral(""), QStringLiteral("\u00e9t\u00e9"), QStringLiteral("attractScreenId")};
    bodies.push_back(cleared);

    InterfaceSettingsUpdate everyOptionalCleared;
    for (const QString& key : optionalTexts) everyOptionalCleared.clearedKeys.insert(key);
    bodies.push_back(everyOptionalCleared);

    InterfaceSettingsUpdate keys = full;
    for (const QString& key : {QStringLiteral("z"), QStringLiteral("Z"), QStringLiteral("\u00fc"), QStringLiteral("\U0001F600"),
                               QStringLiteral("\uff46"), QString(), QStringLiteral("a b"), QStringLiteral("\\"), QStringLiteral("\"")}) {
        keys.captureButtonCustomizations.insert(key, RemoteCaptureButtonCustomization{.label = key, .imageUrl = std::nullopt});
        keys.startScreenButtonPositions.insert(key, RemoteButtonPosition{.x = 0.25, .y = -0.0});
    }
    keys.startScreenButtonPositions.insert(QStringLiteral("nan"), RemoteButtonPosition{.x = std::nan(""), .y = 0.5});
    keys.startScreenButtonPositions.insert(QStringLiteral("inf"),
                                           RemoteButtonPosition{.x = 0.5, .y = std::numeric_limits<double>::infinity()});
    keys.startScreenButtonPositions.insert(QStringLiteral("whole"), RemoteButtonPosition{.x = 1.0, .y = 9007199254740994.0});
    bodies.push_back(keys);

    InterfaceSettingsUpdate empty = full;
    empty.captureButtonCustomizations.clear();
    empty.startScreenButtonPositions.clear();
    empty.vaAfterCaptureClips.clear();
    empty.vaBeforeCountdownClips = {RemoteVaClip{.id = QString(), .videoUrl = std::nullopt, .audioUrl = std::nullopt}};
    empty.idleTimeoutSeconds = std::numeric_limits<qint64>::min();
    empty.settingsPasscode = QString(QChar(0xDC00)) + QChar(0xD800) + QChar(0x1f) + QChar(0x7f);
    bodies.push_back(empty);

    for (size_t i = 0; i < bodies.size(); ++i) {
        const QByteArray qtText = QJsonDocument(bodies[i].toJson()).toJson(QJsonDocument::Compact);
        EXPECT_EQ(bodies[i].toJsonBytes(), qtText) << "body " << i;
    }
    const QJsonObject clearedJson = cleared.toJson();
    for (const QString& key : cleared.clearedKeys)
        EXPECT_EQ(clearedJson.value(key).isNull(), key != QStringLiteral("startTitle") && key != QStringLiteral("attractScreenId"))
            << qPrintable(key);
    EXPECT_FALSE(keys.toJson().value("startScreenButtonPositions").toObject().contains("nan"));
}
