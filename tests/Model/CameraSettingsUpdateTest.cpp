// The camera body: what it takes from the event document (a "360" event's
// front camera becomes the back one, by exact texts), what it sends, its
// equality, and the DSLR option lists the camera tab offers.

#include "Model/CameraDSLROptions.h"
#include "Model/CameraSettingsUpdate.h"
#include "Model/CanonEOSValues.h"
#include "Model/RemoteEvent.h"

#include "Fixtures.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The fixture document with the camera members given.
RemoteEvent documentWith(const QJsonObject& changes) {
    // Starts from a full fixture event, so a test names just the members it cares about. Inserting
    // an existing key replaces its value, and a new key is added beside the rest.
    QJsonObject document = Fixtures::eventDocument();
    for (auto it = changes.begin(); it != changes.end(); ++it) document.insert(it.key(), it.value());
    return RemoteEvent::fromJson(document);
}

}  // namespace

// The substitution needs both texts to match exactly: "360" with "front" gives "back". A trailing
// space in the booth type, a capital in "Front" or a leading space in " front" leaves the facing
// as it was sent, as does another booth type.
TEST(CameraSettingsUpdate, OnlyAFrontCameraOfAThreeSixtyEventBecomesTheBackOne) {
    const struct {
        const char* boothType;
        const char* facing;
        const char* expected;
    } cases[] = {
        {"360", "front", "back"},
        {"360", "back", "back"},
        {"360", "ultraWide", "ultraWide"},
        {"iPad", "front", "front"},
        {"DSLR", "front", "front"},
        {"Mirror", "front", "front"},
        // Exact texts only.
        {"360 ", "front", "front"},
        {"360", "Front", "Front"},
        {"360", " front", " front"},
    };
    for (const auto& c : cases) {
        // Each row sets both members, so the outcome does not depend on what the fixture holds for
        // them.
        const RemoteEvent remote = documentWith({{"boothType", c.boothType}, {"cameraFacing", c.facing}});
        EXPECT_EQ(CameraSettingsUpdate::fromRemote(remote).cameraFacing, QString::fromLatin1(c.expected))
            << c.boothType << " / " << c.facing;
    }
}

// Sends one set of camera values through the document, RemoteEvent and the body, then back to
// JSON. Comparing with the very object that went in catches a dropped, renamed, altered or added
// key.
TEST(CameraSettingsUpdate, ADocumentsEighteenValuesComeBackUnchangedAndNothingElseIsRead) {
    // Odd values are deliberate: "1/8000" and "fluorescent" have no entry in the camera's tables,
    // and "Manual" beside "manual" shows that the letter case is not normalised.
    const QJsonObject camera{
        {"cameraFacing", "ultraWide"},        {"autostartEnabled", true},
        {"slowMoAutoStartSensitivity", 250},  {"aspectRatioPreset", "panorama-9-1"},
        {"mirroringEnabled", true},           {"autoExposureEnabled", false},
        {"exposureCompensation", 1e308},      {"autoWhiteBalanceEnabled", false},
        {"photoIsoMode", "Manual"},           {"photoIsoValue", "3"},
        {"photoShutterSpeed", "1/8000"},      {"photoAperture", "2.8"},
        {"photoWhiteBalance", "fluorescent"}, {"videoIsoMode", "manual"},
        {"videoIsoValue", "12800"},           {"videoShutterSpeed", "Bulb"},
        {"videoAperture", "22.0"},            {"videoWhiteBalance", "whiteFluorescent"},
    };
    // The booth type goes into a copy, so the expected object keeps exactly the body's keys and
    // the comparison also shows that boothType is not sent.
    QJsonObject changes = camera;
    changes.insert("boothType", "DSLR");
    const RemoteEvent remote = documentWith(changes);
    const CameraSettingsUpdate body = CameraSettingsUpdate::fromRemote(remote);
    EXPECT_EQ(body.toJson(), camera) << "values outside the tab's lists pass through unchanged";

    // screenOrientation is no member of the body.
    changes.insert("screenOrientation", "landscape");
    EXPECT_EQ(CameraSettingsUpdate::fromRemote(documentWith(changes)), body);

    // The extreme whole numbers survive the trip.
    changes.insert("slowMoAutoStartSensitivity", QJsonValue(qint64(9223372036854775807LL)));
    // Both inserts replace earlier values, 250 and 1e308, in the same set of changes.
    changes.insert("exposureCompensation", -5);
    const QJsonObject sent = CameraSettingsUpdate::fromRemote(documentWith(changes)).toJson();
    // Read with toInteger because a double has too few digits for this value: 9223372036854775807
    // would round up to 9223372036854775808.
    EXPECT_EQ(sent.value("slowMoAutoStartSensitivity").toInteger(), 9223372036854775807LL);
    EXPECT_EQ(sent.value("exposureCompensation").toDouble(), -5.0);
}

TEST(CameraSettingsUpdate, TheDefaultBodySendsAllEighteenKeysAndEqualityIsFieldByField) {
    const QJsonObject json = CameraSettingsUpdate().toJson();
    EXPECT_EQ(json.size(), 18);
    // isDouble holds for whole JSON numbers too, so this shows the sensitivity is sent as a number
    // and not as text.
    EXPECT_TRUE(json.value("slowMoAutoStartSensitivity").isDouble());
    EXPECT_EQ(json.value("slowMoAutoStartSensitivity").toInteger(), 50);
    EXPECT_EQ(json.value("exposureCompensation").toDouble(), 0.0);
    for (const char* key : {"photoIsoMode", "videoIsoMode", "photoWhiteBalance", "videoWhiteBalance"})
        EXPECT_EQ(json.value(QLatin1String(key)).toString(), QStringLiteral("auto")) << key;
    // The fallback passed is true, so a missing or non-Boolean member would give true; a false
    // here must really have been written.
    EXPECT_EQ(json.value("autostartEnabled").toBool(true), false);

    CameraSettingsUpdate a;
    CameraSettingsUpdate b;
    a.exposureCompensation = 0.1;
    b.exposureCompensation = 0.2;
    // Both bodies start from the same defaults, so the one changed field alone makes them differ;
    // setting it equal again restores equality.
    EXPECT_NE(a, b);
    b.exposureCompensation = 0.1;
    EXPECT_EQ(a, b);
    // Numerically: −0 and 0 are the same compensation.
    a.exposureCompensation = -0.0;
    b.exposureCompensation = 0.0;
    EXPECT_EQ(a, b);
    // The compensations compare equal at this point, which leaves the aperture text as the only
    // difference.
    b.videoAperture = QStringLiteral("8");
    EXPECT_NE(a, b) << "texts compare as texts";
}

// Pins the lists' sizes, their first or last entries, and their agreement with the CanonEOSValues
// tables. A new entry therefore needs a code in the matching table and a new count here.
TEST(CameraDSLROptions, TheListsHoldTheirEntriesInOrderAndEachHasACameraCode) {
    EXPECT_EQ(CameraDSLROptions::iso().size(), 22);
    EXPECT_EQ(CameraDSLROptions::shutterSpeed().size(), 53);
    EXPECT_EQ(CameraDSLROptions::aperture().size(), 15);
    EXPECT_EQ(CameraDSLROptions::whiteBalance().size(), 6);
    EXPECT_EQ(CameraDSLROptions::iso().first(), QStringLiteral("100"));
    EXPECT_EQ(CameraDSLROptions::iso().last(), QStringLiteral("12800"));
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(CameraDSLROptions::shutterSpeed().mid(0, 2), (QStringList{"Bulb", "30"}));
    EXPECT_EQ(CameraDSLROptions::shutterSpeed().last(), QStringLiteral("1/4000"));
    EXPECT_EQ(CameraDSLROptions::aperture().mid(0, 2), (QStringList{"4.5", "5.0"}));
    // value(i) returns an empty pair when the index is out of range, so a list that is too short
    // fails the comparison instead of stopping the run.
    EXPECT_EQ(CameraDSLROptions::whiteBalance().value(0), std::pair(QStringLiteral("cloudy"), QStringLiteral("Cloudy")));
    EXPECT_EQ(CameraDSLROptions::whiteBalance().value(1), std::pair(QStringLiteral("auto"), QStringLiteral("Auto")));
    EXPECT_EQ(CameraDSLROptions::whiteBalance().value(5),
              std::pair(QStringLiteral("whiteFluorescent"), QStringLiteral("White Fluorescent Light")));
    // What the tab offers, the camera can be set to.
    for (const QString& text : CameraDSLROptions::iso()) EXPECT_TRUE(CanonEOSValues::iso().contains(text)) << text.toStdString();
    for (const QString& text : CameraDSLROptions::shutterSpeed())
        EXPECT_TRUE(CanonEOSValues::shutterSpeed().contains(text)) << text.toStdString();
    for (const QString& text : CameraDSLROptions::aperture())
        EXPECT_TRUE(CanonEOSValues::aperture().contains(text)) << text.toStdString();
    // Just the value half of each pair is looked up; the title is display text, and the table has
    // no entry for a title such as "Auto".
    for (const auto& [value, title] : CameraDSLROptions::whiteBalance())
        EXPECT_TRUE(CanonEOSValues::whiteBalance().contains(value)) << value.toStdString();
    // The body's defaults are entries of the lists.
    const CameraSettingsUpdate defaults;
    // A changed default for one of these photo settings must also be an entry of its list, or this
    // fails.
    EXPECT_TRUE(CameraDSLROptions::iso().contains(defaults.photoIsoValue));
    EXPECT_TRUE(CameraDSLROptions::shutterSpeed().contains(defaults.photoShutterSpeed));
    EXPECT_TRUE(CameraDSLROptions::aperture().contains(defaults.photoAperture));
}
