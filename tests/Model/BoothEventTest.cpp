/*
 * Covers the stored form of BoothEvent: the values of a new record, the JSON round trip, the
 * decoding rules, equality and hashing, and the support phone shown on the day. fullRecord()
 * supplies a record with its optional fields set, and most tests change one member of its JSON or
 * one field of a copy and look at the effect. requiredKeys and optionalKeys split the stored
 * members into two groups for the tests to loop over. The passcode test writes to the shared
 * UserDefaults and clears its key again, because BoothEvent::make() reads it.
 */
#include "Core/Json.h"
#include "Core/UserDefaults.h"
#include "Model/BoothEvent.h"

#include <QJsonArray>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// A record with every optional field set and no field at its new-event value.
BoothEvent fullRecord() {
    BoothEvent e;
    e.id = QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    e.name = QStringLiteral("Gala");
    e.startTitle = QStringLiteral("Welcome");
    e.startSubtitle = QStringLiteral("Tap anywhere");
    e.captureModes = {CaptureMode::photo, CaptureMode::video, CaptureMode::slowMo360};
    e.greenScreenEnabled = true;
    e.virtualAttendantEnabled = true;
    e.surveyEnabled = true;
    e.printAutomatically = true;
    e.sharingOptions = {SharingOption::print, SharingOption::qrCode};
    e.countdownSeconds = 5;
    e.photoLayout = PhotoLayoutID::strip2x6;
    e.videoLengthSeconds = 12;
    e.gifFrameCount = 6;
    e.backgroundStartColorHex = QStringLiteral("#111111");
    e.backgroundEndColorHex = QStringLiteral("#222222");
    e.primaryColorHex = QStringLiteral("#333333");
    e.titleColorHex = QStringLiteral("#444444");
    e.titleFont = BrandFont::serif;
    e.subtitleColorHex = QStringLiteral("#555555");
    e.subtitleFont = BrandFont::monospaced;
    e.showGalleryButton = false;
    e.settingsPasscode = QStringLiteral("2468");
    e.gallerySlug = QStringLiteral("gala-2026");
    e.serverID = QStringLiteral("evt_1");
    e.serverUpdatedAt = QStringLiteral("2026-05-01T10:00:00.123Z");
    // The quarter second is exact in binary, so the fraction survives as a double and the round
    // trip can be checked to the millisecond.
    e.eventDate = QDateTime(QDate(2026, 5, 1), QTime(18, 30, 15, 250), Qt::UTC);
    e.boothType = QStringLiteral("360");
    e.needsBoothType = false;
    e.coverImageUrl = QStringLiteral("https://example.com/cover.jpg");
    e.mediaCount = 42;
    e.notes = QStringLiteral("Back entrance");
    e.externalId = QStringLiteral("ext-9");
    e.clientName = QStringLiteral("Acme");
    e.assignedWindowAccessStartAt = QStringLiteral("2026-05-01T16:00:00Z");
    e.assignedWindowAccessEndAt = QStringLiteral("2026-05-01T23:00:00Z");
    e.supportPhone = QStringLiteral("+1 555 0100");
    return e;
}

// Members whose absence or null makes fromJson() throw. Together with optionalKeys this must name
// the members toJson() writes for a full record, 26 and 12, or the size check in the round trip
// fails.
const QStringList requiredKeys{
    "id", "name", "startTitle", "startSubtitle", "captureModes", "greenScreenEnabled",
    "virtualAttendantEnabled", "surveyEnabled", "printAutomatically", "printMethod",
    "sharingOptions", "countdownSeconds", "photoLayout", "videoLengthSeconds", "gifFrameCount",
    "backgroundStartColorHex", "backgroundEndColorHex", "primaryColorHex", "titleColorHex",
    "titleFont", "subtitleColorHex", "subtitleFont", "showGalleryButton", "settingsPasscode",
    "boothType", "mediaCount"};
// Members that toJson() leaves out when they have no value, and that read the same whether missing
// or null.
const QStringList optionalKeys{
    "gallerySlug", "serverID", "serverUpdatedAt", "eventDate", "needsBoothType",
    "coverImageUrl", "notes", "externalId", "clientName", "assignedWindowAccessStartAt",
    "assignedWindowAccessEndAt", "supportPhone"};

}  // namespace

TEST(BoothEvent, NewRecordHoldsTheNewEventValues) {
    const BoothEvent e = BoothEvent::make(QStringLiteral("My First Event"));
    EXPECT_FALSE(e.id.isNull());
    EXPECT_NE(e.id, BoothEvent::make(QString()).id);
    EXPECT_EQ(e.name, QStringLiteral("My First Event"));
    const QJsonObject json = e.toJson();
    const QJsonObject expected{
        {"name", "My First Event"}, {"startTitle", "Your Title Here"},
        {"startSubtitle", "Your Subtitle Here"}, {"captureModes", QJsonArray{"photo"}},
        {"greenScreenEnabled", false}, {"virtualAttendantEnabled", false},
        {"surveyEnabled", false}, {"printAutomatically", false}, {"printMethod", "airPrint"},
        {"sharingOptions", QJsonArray{"email", "sms", "qrCode", "airDrop"}},
        {"countdownSeconds", 3}, {"photoLayout", "single"}, {"videoLengthSeconds", 8},
        {"gifFrameCount", 4}, {"backgroundStartColorHex", "#238BFC"},
        {"backgroundEndColorHex", "#000000"}, {"primaryColorHex", "#238BFC"},
        {"titleColorHex", "#FFFFFF"}, {"titleFont", "rounded"}, {"subtitleColorHex", "#FFFFFF"},
        {"subtitleFont", "rounded"}, {"showGalleryButton", true}, {"settingsPasscode", "9157"},
        {"boothType", "iPad"}, {"mediaCount", 0}};
    // The id is new on each call, so it is taken out before the objects are compared whole. That
    // comparison also fails on a surplus member, which shows that unset optional fields are not
    // written.
    QJsonObject withoutId = json;
    withoutId.remove("id");
    EXPECT_EQ(withoutId, expected);
    // QUuid writes lower case by itself; the stored form is upper case.
    EXPECT_EQ(json.value("id").toString(), json.value("id").toString().toUpper());
}

TEST(BoothEvent, DefaultPasscodeIsASetting) {
    // make() looks the setting up at the time of the call, so the change and the removal both take
    // effect at once. A key left behind would break the test that expects the built-in 9157.
    UserDefaults::standard().setValue(QStringLiteral("defaultSettingsPasscode"), QStringLiteral("4321"));
    EXPECT_EQ(BoothEvent::make(QStringLiteral("x")).settingsPasscode, QStringLiteral("4321"));
    UserDefaults::standard().remove(QStringLiteral("defaultSettingsPasscode"));
    EXPECT_EQ(BoothEvent::make(QStringLiteral("x")).settingsPasscode, QStringLiteral("9157"));
}

TEST(BoothEvent, RoundTripKeepsEveryField) {
    const BoothEvent full = fullRecord();
    // Through text, as the event store keeps it.
    const QByteArray bytes = Json::compact(QJsonObject{{"list", BoothEvent::listToJson({full})}});
    const QList<BoothEvent> back =
        BoothEvent::listFromJson(Json::parseObject(bytes).value("list").toArray());
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.first(), full);
    // Equal records must hash alike, or a QSet or QHash could hold the same event twice.
    EXPECT_EQ(qHash(back.first()), qHash(full));
    EXPECT_EQ(back.first().eventDate->toMSecsSinceEpoch(), full.eventDate->toMSecsSinceEpoch());

    const QJsonObject json = full.toJson();
    EXPECT_EQ(json.size(), requiredKeys.size() + optionalKeys.size());
    EXPECT_EQ(json.value("needsBoothType"), QJsonValue(false));
    // The stored date is seconds since 2001-01-01 UTC, which is Unix time 978307200. Here
    // 1777660215 - 978307200 + 0.25 gives 799353015.25.
    EXPECT_DOUBLE_EQ(json.value("eventDate").toDouble(),
                     double(full.eventDate->toSecsSinceEpoch() - 978307200) + 0.25);

    const BoothEvent bare = BoothEvent::make(QStringLiteral("bare"));
    const QJsonObject bareJson = bare.toJson();
    for (const QString& key : optionalKeys) EXPECT_FALSE(bareJson.contains(key)) << key.toStdString();
    EXPECT_EQ(BoothEvent::fromJson(bareJson), bare);
}

TEST(BoothEvent, RequiredKeysMissingOrNullFailOptionalOnesGiveNoValue) {
    const QJsonObject full = fullRecord().toJson();
    // Null is no better than missing for these keys. Both copies start from the valid record, so
    // the one change is what makes fromJson() throw.
    for (const QString& key : requiredKeys) {
        QJsonObject missing = full;
        missing.remove(key);
        EXPECT_THROW(BoothEvent::fromJson(missing), DecodingError) << key.toStdString();
        QJsonObject null = full;
        null.insert(key, QJsonValue::Null);
        EXPECT_THROW(BoothEvent::fromJson(null), DecodingError) << key.toStdString();
    }
    for (const QString& key : optionalKeys) {
        QJsonObject missing = full;
        missing.remove(key);
        QJsonObject null = full;
        null.insert(key, QJsonValue::Null);
        const BoothEvent a = BoothEvent::fromJson(missing);
        EXPECT_EQ(a, BoothEvent::fromJson(null)) << key.toStdString();
        // An absent value is written by leaving the key out, not as null.
        EXPECT_FALSE(a.toJson().contains(key)) << key.toStdString();
    }
    QJsonObject noNeed = full;
    noNeed.remove("needsBoothType");
    EXPECT_FALSE(BoothEvent::fromJson(noNeed).needsBoothType.has_value());
}

TEST(BoothEvent, ValuesOfTheWrongKindOrOutsideTheVocabularyFail) {
    const QJsonObject full = fullRecord().toJson();
    // One bad value at a time goes into a valid record. Names are matched by exact spelling and
    // case, and kinds are not converted: "3" is no number, 1 no boolean, 3.5 no integer. "video"
    // fails because that mode is stored as "testimonial", and an ISO text fails because eventDate
    // is a number of seconds. Unlike in the mapping from a server event, an unknown name is an
    // error here and not skipped.
    const std::pair<const char*, QJsonValue> bad[] = {
        {"captureModes", QJsonArray{"photo", "video"}},
        {"captureModes", "photo"},
        {"sharingOptions", QJsonArray{"qrcode"}},
        {"printMethod", "AirPrint"},
        {"photoLayout", "Single"},
        {"titleFont", "Rounded"},
        {"countdownSeconds", "3"},
        {"countdownSeconds", 3.5},
        {"mediaCount", true},
        {"showGalleryButton", 1},
        {"id", "not-a-uuid"},
        {"eventDate", "2026-05-01T10:00:00Z"},
        {"needsBoothType", "false"},
        {"notes", 7},
    };
    for (const auto& [key, value] : bad) {
        QJsonObject json = full;
        json.insert(QString::fromUtf8(key), value);
        EXPECT_THROW(BoothEvent::fromJson(json), DecodingError) << key;
    }
    // A list fails with its first bad record.
    const QJsonArray list{full, QJsonObject{{"id", "x"}}};
    // The first record is valid, so the throw shows that no partial list comes back.
    EXPECT_THROW(BoothEvent::listFromJson(list), DecodingError);
}

TEST(BoothEvent, ReadsWhatOtherWritersMayWrite) {
    // Reading is more tolerant than writing: a lower-case id, a whole number for the date, a
    // repeated mode and an unknown key are accepted. 800000000 + 978307200 is Unix time
    // 1778307200, or 2026-05-09 06:13:20 UTC.
    QJsonObject json = fullRecord().toJson();
    json.insert("id", "6f9619ff-8b86-d011-b42d-00c04fc964ff");
    json.insert("eventDate", 800000000);
    json.insert("captureModes", QJsonArray{"testimonial", "photo", "testimonial"});
    json.insert("somethingNew", "ignored");
    const BoothEvent e = BoothEvent::fromJson(json);
    EXPECT_EQ(e.id, fullRecord().id);
    EXPECT_EQ(e.eventDate->toSecsSinceEpoch(), 800000000 + 978307200);
    EXPECT_EQ(e.captureModes, (QSet<CaptureMode>{CaptureMode::photo, CaptureMode::video}));
    QStringList written;
    for (const QJsonValue& v : e.toJson().value("captureModes").toArray()) written.append(v.toString());
    // A QSet has no fixed order, so the written names are sorted first.
    written.sort();
    EXPECT_EQ(written, (QStringList{"photo", "testimonial"}));
}

TEST(BoothEvent, EqualityCoversEveryField) {
    const BoothEvent base = fullRecord();
    std::vector<std::function<void(BoothEvent&)>> changes = {
        [](BoothEvent& e) { e.mediaCount += 1; },
        [](BoothEvent& e) { e.serverUpdatedAt = QStringLiteral("2026-05-02T00:00:00Z"); },
        [](BoothEvent& e) { e.serverUpdatedAt.reset(); },
        [](BoothEvent& e) { e.needsBoothType = true; },
        [](BoothEvent& e) { e.needsBoothType.reset(); },
        [](BoothEvent& e) { e.captureModes.remove(CaptureMode::video); },
        [](BoothEvent& e) { e.eventDate = e.eventDate->addMSecs(1); },
        [](BoothEvent& e) { e.supportPhone.reset(); },
        [](BoothEvent& e) { e.subtitleFont = BrandFont::rounded; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // A fresh copy for each change keeps one difference from hiding another.
        BoothEvent changed = base;
        changes[i](changed);
        EXPECT_NE(changed, base) << "change " << i;
    }
    // The same instant in another zone is the same date.
    BoothEvent shifted = base;
    // 18:30:15.250 UTC becomes 23:30:15.250 at +05:00. Equality and hash both have to go by the
    // instant and not by the clock time or the zone.
    shifted.eventDate = base.eventDate->toTimeZone(QTimeZone(3600 * 5));
    EXPECT_EQ(shifted, base);
    EXPECT_EQ(qHash(shifted), qHash(base));
}

// The phone is given on the local calendar day of the event, whatever the hour: midnight of that
// day counts, a day either way does not. The text is trimmed, and blank text, no phone or no date
// gives no value.
TEST(BoothEvent, SupportPhoneToday) {
    // The test passes its own now, fixed at 15:00, so that an hour earlier is still the same day.
    const QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(15, 0));  // local time
    struct Case {
        std::optional<QString> phone;
        std::optional<QDateTime> date;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("  +1 555 0100 \n"), now.addSecs(-3600), QStringLiteral("+1 555 0100")},
        {QStringLiteral("+1 555 0100"), QDateTime(now.date(), QTime(0, 0)), QStringLiteral("+1 555 0100")},
        {QStringLiteral("+1 555 0100"), now.addDays(-1), std::nullopt},
        {QStringLiteral("+1 555 0100"), now.addDays(1), std::nullopt},
        {QStringLiteral("   "), now, std::nullopt},
        {std::nullopt, now, std::nullopt},
        {QStringLiteral("+1 555 0100"), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        BoothEvent e = fullRecord();
        e.supportPhone = c.phone;
        e.eventDate = c.date;
        EXPECT_EQ(e.supportPhoneToday(now), c.expected) << c.phone.value_or("none").toStdString();
    }
}
