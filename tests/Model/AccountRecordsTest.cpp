// The account records: what decodes, the thirteen-key edit body, and the
// device row's online state and last-activity text.

#include "Core/Json.h"
#include "LocalZone.h"
#include "Model/AccountProfile.h"
#include "Model/AccountProfileUpdate.h"
#include "Model/AvatarUploadResponse.h"
#include "Model/DeviceRow.h"
#include "Model/ContentStoreResponses.h"

#include <QJsonDocument>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Malformed text gives a null document and so an empty object, which means a typo in a test
// literal shows up as a missing required key and not as a parse error.
QJsonObject object(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

}  // namespace

// A null firstName counts as absent and an unknown key is ignored, but a present optional of
// another kind fails just as a missing required text does. Numbers are not turned into texts: an
// id of 7 is refused.
TEST(AccountProfile, DecodesOnlyWithItsRequiredTextsAndOptionalsOfTheRightKind) {
    const struct {
        const char* json;
        bool decodes;
        const char* failingKey;
    } cases[] = {
        {R"({"id":"a","email":"e@x.io","displayName":"Ann"})", true, ""},
        {R"({"id":"a","email":"e@x.io","displayName":"Ann","firstName":null,"extra":5})", true, ""},
        {R"({"id":"a","email":"e@x.io"})", false, "displayName"},
        {R"({"id":"a","displayName":"Ann"})", false, "email"},
        {R"({"email":"e@x.io","displayName":"Ann"})", false, "id"},
        {R"({"id":"a","email":"e@x.io","displayName":null})", false, "displayName"},
        {R"({"id":7,"email":"e@x.io","displayName":"Ann"})", false, "id"},
        {R"({"id":"a","email":"e@x.io","displayName":"Ann","firstName":5})", false, "firstName"},
        {R"({"id":"a","email":"e@x.io","displayName":"Ann","avatarUrl":true})", false, "avatarUrl"},
    };
    for (const auto& c : cases) {
        // Both outcomes meet in one loop: a return is right only for rows that decode, and a throw
        // only for the others, where the key path must name the member at fault.
        try {
            const AccountProfile profile = AccountProfile::fromJson(object(c.json));
            EXPECT_TRUE(c.decodes) << c.json;
            EXPECT_FALSE(profile.firstName.has_value()) << c.json;
        } catch (const DecodingError& error) {
            EXPECT_FALSE(c.decodes) << c.json;
            EXPECT_EQ(error.keyPath(), QString::fromLatin1(c.failingKey)) << c.json;
        }
    }
    // The envelope names the nested key.
    try {
        AccountProfileEnvelope::fromJson(object(R"({"account":{"id":"a","email":"e"}})"));
        ADD_FAILURE() << "decoded without displayName";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.keyPath(), QStringLiteral("account.displayName"));
    }
}

TEST(AccountProfileUpdate, CarriesAllThirteenKeysAsTextsCopiedFromTheProfile) {
    AccountProfile profile = AccountProfile::fromJson(object(
        R"({"id":"a","email":"ann@x.io","displayName":"Ann","firstName":"Ann","companyEmail":"","twitterUrl":"t"})"));
    const QJsonObject body = AccountProfileUpdate::from(profile).toJson();
    ASSERT_EQ(body.size(), 13);
    // QJsonObject::keys() comes back sorted, so the declared key list is sorted as well before the
    // two are compared.
    EXPECT_EQ(body.keys(), [] {
        QStringList keys = AccountProfileUpdate::keys();
        keys.sort();
        return keys;
    }());
    // toString() gives an empty text for a missing or null member too, so this check of the kind
    // is what makes the empty companyName below mean a text that was really written.
    for (const QString& key : body.keys()) EXPECT_TRUE(body.value(key).isString()) << key.toStdString();
    EXPECT_EQ(body.value("firstName").toString(), "Ann");
    EXPECT_EQ(body.value("email").toString(), "ann@x.io");
    EXPECT_EQ(body.value("companyName").toString(), "") << "an absent field is sent as an empty text";
    EXPECT_EQ(body.value("twitterUrl").toString(), "t") << "fields the form does not show go back as loaded";

    const QJsonObject blank = AccountProfileUpdate().toJson();
    ASSERT_EQ(blank.size(), 13);
    // A QJsonValue made from a null QString is an empty string and not JSON null, so a blank
    // update still sends texts.
    for (const QString& key : blank.keys()) EXPECT_EQ(blank.value(key), QJsonValue(QString())) << key.toStdString();

    AccountProfileUpdate edit;
    // field() returns a pointer into the update itself: the write through it must appear in
    // edit.companyName. The assertion ends the test before a null pointer could be dereferenced.
    ASSERT_NE(edit.field("companyName"), nullptr);
    *edit.field("companyName") = "Booths Ltd";
    EXPECT_EQ(edit.companyName, "Booths Ltd");
    EXPECT_EQ(edit.field("displayName"), nullptr);
}

// Neither reply has a fallback: ok must be a real boolean, and an avatar reply fails when either
// ok or avatarUrl is missing.
TEST(AccountAcknowledgements, DecodeTheirRequiredMembers) {
    EXPECT_FALSE(OKFlag::fromJson(object(R"({"ok":false})")).ok);
    EXPECT_THROW(OKFlag::fromJson(object(R"({"ok":"yes"})")), DecodingError);
    EXPECT_EQ(AvatarUploadResponse::fromJson(object(R"({"ok":true,"avatarUrl":"https://h/media/a.png"})")).avatarUrl,
              "https://h/media/a.png");
    EXPECT_THROW(AvatarUploadResponse::fromJson(object(R"({"ok":true})")), DecodingError);
    EXPECT_THROW(AvatarUploadResponse::fromJson(object(R"({"avatarUrl":"u"})")), DecodingError);
}

// The limit is strict: 59.5 seconds is online and 60 is not. A time ahead of now also counts as
// online, and a text that cannot be read is treated like an absent one.
TEST(DeviceRow, IsOnlineUnderSixtySecondsAfterAReadableLastSeenTime) {
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);
    const struct {
        std::optional<QString> lastSeenAt;
        bool online;
        const char* activity;  // in English, UTC
    } cases[] = {
        {QStringLiteral("2026-03-10T11:59:01Z"), true, "March 10, 2026"},        // 59 s
        {QStringLiteral("2026-03-10T11:59:00Z"), false, "March 10, 2026"},       // 60 s
        {QStringLiteral("2026-03-10T11:59:00.500Z"), true, "March 10, 2026"},    // 59.5 s, with a fraction
        {QStringLiteral("2026-03-10T12:10:00Z"), true, "March 10, 2026"},        // in the future
        {QStringLiteral("2026-03-10T13:59:30+02:00"), true, "March 10, 2026"},   // 30 s, another offset
        {QStringLiteral("2026-01-02T08:00:00Z"), false, "January 2, 2026"},
        {QStringLiteral("garbage"), false, "Never connected"},
        {QStringLiteral("2026-13-01T12:00:00Z"), false, "Never connected"},
        {QStringLiteral(""), false, "Never connected"},
        {std::nullopt, false, "Never connected"},
    };
    // The day is written in local time, so the zone has to be fixed: at UTC-10, 08:00Z on January
    // 2 would still read January 1.
    const LocalZone utc("UTC");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const auto& c : cases) {
        DeviceRow row{"d", "Booth", c.lastSeenAt, "2026-01-01T00:00:00Z", false};
        EXPECT_EQ(row.isOnline(now), c.online) << c.lastSeenAt.value_or("none").toStdString();
        EXPECT_EQ(row.lastActivityText(), QString::fromLatin1(c.activity)) << c.lastSeenAt.value_or("none").toStdString();
    }
}

TEST(DeviceRow, WritesTheLastSeenDayInTheCurrentZoneAndLocale) {
    const DeviceRow row{"d", "Booth", QStringLiteral("2026-06-30T23:30:00Z"), "2026-01-01T00:00:00Z", true};
    {
        const LocalZone zone("Europe/Berlin");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Berlin is at UTC+2 in June, which makes 23:30Z on June 30 01:30 on July 1.
        EXPECT_EQ(row.lastActivityText(), "July 1, 2026");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Only the month name follows the locale; the order month, day, year stays as it is in
        // English.
        EXPECT_EQ(row.lastActivityText(), "Juli 1, 2026");
    }
    // The default locale belongs to the process, so later tests would otherwise inherit German.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(DevicesEnvelope, FailsWholeWhenOneRowLacksARequiredMember) {
    EXPECT_EQ(DevicesEnvelope::fromJson(object(
                  R"({"devices":[{"id":"a","name":"A","createdAt":"c","isThisDevice":true,"lastSeenAt":null}]})"))
                  .devices.size(),
              1);
    // The first row is complete and the second lacks isThisDevice: the whole list fails, and the
    // path counts rows from 0, giving devices[1].
    try {
        DevicesEnvelope::fromJson(object(R"({"devices":[{"id":"a","name":"A","createdAt":"c","isThisDevice":true},)"
                                         R"({"id":"b","name":"B","createdAt":"c"}]})"));
        ADD_FAILURE() << "decoded without isThisDevice";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.keyPath(), QStringLiteral("devices[1].isThisDevice"));
    }
}
