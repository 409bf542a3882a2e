/*
 * Checks how an event document from the service turns into the booth's own BoothEvent. mapped()
 * decodes the JSON into a RemoteEvent and passes it to BoothEvent::fromRemote(). The id and date
 * helpers are tested alone first, then the complete fixture field by field, and last the same
 * fixture with members removed or replaced, which shows what a missing or unusable value becomes.
 */
#include "Core/Json.h"
#include "Core/UuidText.h"
#include "Model/BoothEvent.h"
#include "Model/RemoteEvent.h"

#include "JsonEdit.h"
#include "TestEnvironment.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

namespace {

BoothEvent mapped(const QJsonObject& document) { return BoothEvent::fromRemote(RemoteEvent::fromJson(document)); }

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

}  // namespace

TEST(BoothEventFromRemote, StableID) {
    // The UUID is the first 16 bytes of the SHA-256 digest of the id, with no version or variant
    // bits put in: the digest of "abc" starts ba7816bf 8f01cfea 414140de 5dae2223. Changing any
    // step of this would give the same server event a different local id.
    EXPECT_EQ(uuidText(BoothEvent::stableID("abc")), "BA7816BF-8F01-CFEA-4141-40DE5DAE2223");
    EXPECT_EQ(BoothEvent::stableID("evt_1"), BoothEvent::stableID("evt_1"));
    EXPECT_NE(BoothEvent::stableID("evt_1"), BoothEvent::stableID("evt_2"));
    // The id's UTF-8 bytes, not another encoding of it.
    EXPECT_NE(BoothEvent::stableID(QStringLiteral("café")), BoothEvent::stableID(QStringLiteral("cafe")));
}

// A time needs an offset or Z; a bare date or a time without a zone gives no value and is not
// taken as local. With an offset the instant is converted: 19:30 at +02:00 equals 17:30 UTC.
TEST(BoothEventFromRemote, ParseISODate) {
    const struct {
        std::optional<QString> text;
        std::optional<QDateTime> date;
    } cases[] = {
        {"2026-06-13T17:30:00.250Z", utc(2026, 6, 13, 17, 30, 0, 250)},
        {"2026-06-13T17:30:00Z", utc(2026, 6, 13, 17, 30, 0)},
        {"2026-06-13T19:30:00+02:00", utc(2026, 6, 13, 17, 30, 0)},
        {"2026-06-13", std::nullopt},
        {"2026-06-13T17:30:00", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BoothEvent::parseISODate(c.text), c.date) << qPrintable(c.text.value_or("<none>"));
    }
}

TEST(BoothEventFromRemote, TheFullDocument) {
    const BoothEvent e = mapped(Fixtures::eventDocument());
    EXPECT_EQ(e.id, BoothEvent::stableID("evt_01HZX4Q7M2K9R3T8"));
    EXPECT_EQ(e.name, "Amelia & Eduardo's Wedding");
    EXPECT_EQ(e.startTitle, "Amelia & Eduardo");
    EXPECT_EQ(e.startSubtitle, "June 13, 2026 · Villa Serena");
    EXPECT_EQ(e.captureModes, (QSet<CaptureMode>{CaptureMode::photo, CaptureMode::gif, CaptureMode::boomerang,
                                                 CaptureMode::video, CaptureMode::aiCards}));
    EXPECT_FALSE(e.greenScreenEnabled);
    EXPECT_FALSE(e.virtualAttendantEnabled);  // the document's is true
    EXPECT_TRUE(e.surveyEnabled);
    EXPECT_FALSE(e.printAutomatically);
    EXPECT_EQ(e.printMethod, PrintMethod::airPrint);
    EXPECT_EQ(e.sharingOptions, (QSet<SharingOption>{SharingOption::email, SharingOption::sms, SharingOption::qrCode,
                                                     SharingOption::airDrop, SharingOption::print}));
    EXPECT_EQ(e.countdownSeconds, 3);
    EXPECT_EQ(e.photoLayout, PhotoLayoutID::single);
    EXPECT_EQ(e.videoLengthSeconds, 15);
    EXPECT_EQ(e.gifFrameCount, 4);
    EXPECT_EQ(e.backgroundStartColorHex, "#1F3A5F");
    EXPECT_EQ(e.backgroundEndColorHex, "#0B1A2E");
    EXPECT_EQ(e.primaryColorHex, "#C8A96A");
    EXPECT_EQ(e.titleColorHex, "#FFFFFF");
    EXPECT_EQ(e.titleFont, BrandFont::rounded);
    EXPECT_EQ(e.subtitleColorHex, "#E8DCC4");
    EXPECT_EQ(e.subtitleFont, BrandFont::rounded);
    EXPECT_TRUE(e.showGalleryButton);
    EXPECT_EQ(e.settingsPasscode, "2468");
    EXPECT_EQ(e.gallerySlug, "amelia-eduardo-2026");
    EXPECT_EQ(e.serverID, "evt_01HZX4Q7M2K9R3T8");
    // The update time and the window limits stay as the texts that were received, with or without
    // a fraction, while eventDate is parsed into an instant.
    EXPECT_EQ(e.serverUpdatedAt, "2026-06-10T09:41:27.512Z");
    EXPECT_EQ(e.eventDate, utc(2026, 6, 13, 17, 30, 0));
    EXPECT_EQ(e.boothType, "iPad");
    // An empty optional is not equal to false, so this demands a value that is present and false.
    EXPECT_EQ(e.needsBoothType, false);
    EXPECT_EQ(e.coverImageUrl, "https://media.vorquillane.example/events/evt_01HZX4Q7M2K9R3T8/cover.jpg");
    EXPECT_EQ(e.mediaCount, 412);
    EXPECT_EQ(e.notes, "Ceremony 5:30 pm in the orangery; booth moves to the terrace after dinner.");
    EXPECT_EQ(e.externalId, "INV-2026-0613");
    EXPECT_EQ(e.clientName, "Amelia Hart");
    EXPECT_EQ(e.assignedWindowAccessStartAt, "2026-06-13T15:00:00Z");
    EXPECT_EQ(e.assignedWindowAccessEndAt, "2026-06-14T02:00:00.000Z");
    EXPECT_EQ(e.supportPhone, "+1 555 0142");

    // The record is a stored one like any other.
    EXPECT_EQ(BoothEvent::fromJson(e.toJson()), e);
}

TEST(BoothEventFromRemote, ListsAndAbsentValues) {
    QJsonObject document = Fixtures::eventDocument();
    // "video" and "Photo" are not names the document uses for a mode, so they are dropped without
    // failing the event, and the second "photo" merges in the set. Two modes remain of five
    // entries.
    document["captureModes"] = QJsonArray{"photo", "video", "gif", "photo", "Photo"};
    document["sharingOptions"] = QJsonArray{};
    for (const char* key : {"assignedWindow", "needsBoothType", "eventDate", "gallerySlug", "supportPhone"})
        document.remove(QString::fromLatin1(key));
    BoothEvent e = mapped(document);
    EXPECT_EQ(e.captureModes, (QSet<CaptureMode>{CaptureMode::photo, CaptureMode::gif}));
    EXPECT_TRUE(e.sharingOptions.isEmpty());
    EXPECT_FALSE(e.assignedWindowAccessStartAt);
    EXPECT_FALSE(e.assignedWindowAccessEndAt);
    // Tests for an absent value, although an optional holding false would read much the same at a
    // glance.
    EXPECT_FALSE(e.needsBoothType);
    EXPECT_FALSE(e.eventDate);
    EXPECT_FALSE(e.gallerySlug);
    EXPECT_FALSE(e.supportPhone);

    // Text that is no date costs the event its date, not the whole mapping.
    EXPECT_FALSE(mapped(JsonEdit::set(Fixtures::eventDocument(), "eventDate", "tomorrow evening")).eventDate);
    EXPECT_EQ(mapped(JsonEdit::set(Fixtures::eventDocument(), "needsBoothType", true)).needsBoothType, true);
}
