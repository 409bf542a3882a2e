// The event's length in hours, read leniently from the service's document
// and kept with the stored record.

#include "Core/Json.h"
#include "Model/BoothEvent.h"
#include "Model/EventStoreRecords.h"
#include "Model/RemoteEvent.h"

#include "Fixtures.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// The document with "durationHours" written as `json` ("" leaves it out).
QJsonObject documentWithDuration(const QByteArray& json) {
    QJsonObject document = Fixtures::eventDocument();
    document.remove(QStringLiteral("durationHours"));
    if (!json.isEmpty())
        document.insert(QStringLiteral("durationHours"),
                        QJsonDocument::fromJson("{\"v\":" + json + "}").object().value(QStringLiteral("v")));
    return document;
}

}  // namespace

TEST(EventDuration, AWholeNumberIsKeptAndAnythingElseIsNoneWithoutSpoilingTheDocument) {
    const struct {
        QByteArray json;
        std::optional<qint64> hours;
    } cases[] = {
        {"8", 8}, {"8.0", 8}, {"12", 12}, {"0", 0},
        {"", std::nullopt}, {"null", std::nullopt}, {"8.5", std::nullopt}, {"\"8\"", std::nullopt},
        {"true", std::nullopt}, {"[8]", std::nullopt}, {"{\"h\":8}", std::nullopt}, {"1e300", std::nullopt},
    };
    for (const auto& c : cases) {
        RemoteEvent remote;
        ASSERT_NO_THROW(remote = RemoteEvent::fromJson(documentWithDuration(c.json))) << c.json.constData();
        EXPECT_EQ(remote.durationHours, c.hours) << c.json.constData();
        const BoothEvent stored = BoothEvent::fromRemote(remote);
        EXPECT_EQ(stored.durationHours, c.hours) << c.json.constData();

        // The stored record writes it back and reads it again.
        const BoothEvent reread = BoothEvent::fromJson(stored.toJson());
        EXPECT_EQ(reread.durationHours, c.hours) << c.json.constData();
        EXPECT_EQ(reread, stored) << c.json.constData();
    }
}

TEST(EventDuration, TakesPartInEqualityAndTheHash) {
    BoothEvent a = BoothEvent::make(QStringLiteral("Gala"));
    BoothEvent b = a;
    b.durationHours = 6;
    EXPECT_NE(a, b);
    a.durationHours = 6;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));

    // A stored record with an unreadable duration is still read.
    QJsonObject stored = b.toJson();
    stored.insert(QStringLiteral("durationHours"), QStringLiteral("six"));
    EXPECT_EQ(BoothEvent::fromJson(stored).durationHours, std::nullopt);
}

TEST(EventDuration, ClearingTheDateSendsNullAndLeavesNotesAndExternalIdOut) {
    EventStoreEditEventInfoRequest body;
    body.name = QStringLiteral("Gala");
    body.durationHours = 8;
    body.boothType = QStringLiteral("DSLR");
    body.clearEventDate = true;
    QJsonObject json = body.toJson();
    EXPECT_TRUE(json.contains(QStringLiteral("eventDate")));
    EXPECT_TRUE(json.value(QStringLiteral("eventDate")).isNull());
    EXPECT_FALSE(json.contains(QStringLiteral("notes")));
    EXPECT_FALSE(json.contains(QStringLiteral("externalId")));
    EXPECT_EQ(json.value(QStringLiteral("durationHours")).toInteger(), 8);

    // With a date the flag changes nothing.
    body.eventDate = QStringLiteral("2025-06-14T16:30:00Z");
    json = body.toJson();
    EXPECT_EQ(json.value(QStringLiteral("eventDate")).toString(), QStringLiteral("2025-06-14T16:30:00Z"));
}
