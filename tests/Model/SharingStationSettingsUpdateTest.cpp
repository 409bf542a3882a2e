// The sharing-station body: what it takes from the event document (only a
// missing field falls back), its wire form (optionals only when present,
// never null), its strict decoding and its equality.

#include "Model/RemoteEvent.h"
#include "Model/SharingStationSettingsUpdate.h"

#include "Fixtures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QStringList stationKeys = {
    "sharingStationEnabled",       "sharingStationName",       "sharingStationLogoUrl",
    "sharingStationBackgroundUrl", "sharingStationCaptureMode", "sharingStationHeaderMode",
    "sharingStationLogoSize",      "sharingStationNameSize",    "sharingStationNameFont",
    "sharingStationNameColor",     "sharingStationDimPercent",  "sharingStationMediaTypes"};

// The fixture document without any optional station member (the switch
// is a required one), then `changes`.
RemoteEvent stationDocumentWith(const QJsonObject& changes) {
    QJsonObject document = Fixtures::eventDocument();
    for (const QString& key : stationKeys)
        if (key != QLatin1String("sharingStationEnabled")) document.remove(key);
    document.insert("sharingStationEnabled", false);
    for (auto it = changes.begin(); it != changes.end(); ++it) document.insert(it.key(), it.value());
    return RemoteEvent::fromJson(document);
}

QJsonObject defaultStationJson() {
    return {{"sharingStationEnabled", false},        {"sharingStationCaptureMode", "all"},
            {"sharingStationHeaderMode", "both"},    {"sharingStationLogoSize", 70},
            {"sharingStationNameSize", 30},          {"sharingStationNameFont", "default"},
            {"sharingStationNameColor", "#FFFFFF"},  {"sharingStationDimPercent", 60},
            {"sharingStationMediaTypes", "photo,gif,boomerang,video"}};
}

}  // namespace

TEST(SharingStationSettingsUpdate, EncodesTheNineAlwaysAndTheOptionalTextsOnlyWhenPresent) {
    EXPECT_EQ(SharingStationSettingsUpdate().toJson(), defaultStationJson());

    SharingStationSettingsUpdate b;
    b.sharingStationName = QStringLiteral("Kiosk");
    b.sharingStationLogoUrl = QStringLiteral("https://cdn.example/logo.png");
    b.sharingStationBackgroundUrl = QString();   // empty is present
    QJsonObject expected = defaultStationJson();
    expected.insert("sharingStationName", "Kiosk");
    expected.insert("sharingStationLogoUrl", "https://cdn.example/logo.png");
    expected.insert("sharingStationBackgroundUrl", "");
    EXPECT_EQ(b.toJson(), expected);
    EXPECT_EQ(b.toJson().size(), 12);

    b.sharingStationLogoUrl.reset();
    expected.remove("sharingStationLogoUrl");
    EXPECT_EQ(b.toJson(), expected);
    for (const QJsonValue& value : b.toJson()) EXPECT_FALSE(value.isNull());
}

TEST(SharingStationSettingsUpdate, DecodingIsStrictForTheNineAndLenientForTheOptionalTexts) {
    const QJsonObject whole = defaultStationJson();
    const struct {
        const char* name;
        std::function<void(QJsonObject&)> change;
        bool decodes;
        std::optional<QString> name_;
    } cases[] = {
        {"the nine alone", [](QJsonObject&) {}, true, std::nullopt},
        {"name null", [](QJsonObject& o) { o.insert("sharingStationName", QJsonValue::Null); }, true, std::nullopt},
        {"name empty", [](QJsonObject& o) { o.insert("sharingStationName", ""); }, true, QString()},
        {"unknown keys ignored", [](QJsonObject& o) { o.insert("somethingElse", 5); }, true, std::nullopt},
        {"no media types", [](QJsonObject& o) { o.remove("sharingStationMediaTypes"); }, false, std::nullopt},
        {"media types null", [](QJsonObject& o) { o.insert("sharingStationMediaTypes", QJsonValue::Null); }, false,
         std::nullopt},
        {"no enabled flag", [](QJsonObject& o) { o.remove("sharingStationEnabled"); }, false, std::nullopt},
        {"enabled as text", [](QJsonObject& o) { o.insert("sharingStationEnabled", "true"); }, false, std::nullopt},
        {"logo size as text", [](QJsonObject& o) { o.insert("sharingStationLogoSize", "70"); }, false, std::nullopt},
        {"dim percent fractional", [](QJsonObject& o) { o.insert("sharingStationDimPercent", 60.5); }, false,
         std::nullopt},
        {"name as number", [](QJsonObject& o) { o.insert("sharingStationName", 5); }, false, std::nullopt},
        {"logo as array", [](QJsonObject& o) { o.insert("sharingStationLogoUrl", QJsonArray{"x"}); }, false,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject object = whole;
        c.change(object);
        if (!c.decodes) {
            EXPECT_THROW(SharingStationSettingsUpdate::fromJson(object), DecodingError);
            continue;
        }
        const SharingStationSettingsUpdate b = SharingStationSettingsUpdate::fromJson(object);
        EXPECT_EQ(b.sharingStationName, c.name_);
        EXPECT_EQ(b.sharingStationMediaTypes, "photo,gif,boomerang,video");
    }
}

TEST(SharingStationSettingsUpdate, EncodingThenDecodingGivesAnEqualRecord) {
    SharingStationSettingsUpdate b{true,     QStringLiteral("Booth <b>One</b>"), QString(), QStringLiteral("https://x/bg.jpg"),
                                   "",       "weird",                           250,       16,
                                   "gf-inter", "red",                            0,         ",,photo, gif"};
    EXPECT_EQ(SharingStationSettingsUpdate::fromJson(b.toJson()), b);
    SharingStationSettingsUpdate other = b;
    other.sharingStationLogoUrl.reset();   // absent differs from ""
    EXPECT_FALSE(other == b);
    EXPECT_EQ(SharingStationSettingsUpdate::fromJson(other.toJson()), other);
}

TEST(SharingStationSettingsUpdate, FromTheDocumentOnlyAMissingFieldFallsBack) {
    // Nothing of the station: the defaults, with the document's own switch.
    SharingStationSettingsUpdate expected;
    expected.sharingStationEnabled = true;
    EXPECT_EQ(SharingStationSettingsUpdate::fromRemote(stationDocumentWith({{"sharingStationEnabled", true}})), expected);

    // Empty and unknown values pass unchanged; the optional texts as they are.
    const QJsonObject given{{"sharingStationName", ""},
                            {"sharingStationLogoUrl", "file:///etc/passwd"},
                            {"sharingStationCaptureMode", "everything"},
                            {"sharingStationHeaderMode", ""},
                            {"sharingStationLogoSize", 999},
                            {"sharingStationNameSize", 0},
                            {"sharingStationNameFont", "custom-../../x"},
                            {"sharingStationNameColor", "red"},
                            {"sharingStationDimPercent", -5},
                            {"sharingStationMediaTypes", ""}};
    const SharingStationSettingsUpdate b = SharingStationSettingsUpdate::fromRemote(stationDocumentWith(given));
    EXPECT_FALSE(b.sharingStationEnabled);
    EXPECT_EQ(b.sharingStationName, QString());
    EXPECT_EQ(b.sharingStationLogoUrl, QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(b.sharingStationBackgroundUrl, std::nullopt);
    EXPECT_EQ(b.sharingStationCaptureMode, "everything");
    EXPECT_EQ(b.sharingStationHeaderMode, "");
    EXPECT_EQ(b.sharingStationLogoSize, 999);
    EXPECT_EQ(b.sharingStationNameSize, 0);
    EXPECT_EQ(b.sharingStationNameFont, "custom-../../x");
    EXPECT_EQ(b.sharingStationNameColor, "red");
    EXPECT_EQ(b.sharingStationDimPercent, -5);
    EXPECT_EQ(b.sharingStationMediaTypes, "");
}
