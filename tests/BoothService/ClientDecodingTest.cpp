// The app's own records decode every event answer the service gives, also
// after edits, so the stand-in never serves what the app would refuse.

#include "BoothServiceProcess.h"
#include "Model/RemoteEventsResponse.h"

#include <QJsonArray>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The edits come first, so the list and the single event answers are decoded with the changed
// documents among them.
TEST(BoothServiceClientDecoding, EventAnswersDecodeWithTheAppsRecords) {
    BoothServiceProcess service({.demo = true, .seedAfresh = true});
    ASSERT_TRUE(service.isRunning());
    const QString token = service.signInDemoDevice();

    // A cover removal and an ordinary edit must keep the documents decodable.
    ASSERT_EQ(service.send("PATCH", QStringLiteral("device/events/demo-dslr"), R"({"coverImageUrl":null})", token).status, 200);
    ASSERT_EQ(service.send("PATCH", QStringLiteral("device/events/demo-360"),
                           R"({"startTitle":"Spin!","countdownSeconds":4,"captureModes":["slowmo","photo"]})", token)
                  .status,
              200);

    const auto list = service.send("GET", QStringLiteral("device/events"), {}, token);
    ASSERT_EQ(list.status, 200);
    RemoteEventsResponse events;
    // The records throw on an answer they cannot read. FAIL ends the test here, because everything
    // after it needs the list.
    try {
        events = RemoteEventsResponse::fromJson(list.json());
    } catch (const std::exception& error) {
        FAIL() << "event list does not decode: " << error.what();
    }
    // A short or empty list would otherwise let the loop below pass with little or nothing
    // checked.
    ASSERT_EQ(events.events.size(), 11);

    for (const RemoteEvent& event : events.events) {
        const QString path = QStringLiteral("device/events/") + event.id;
        // A decoding error is noted with the event's id and the loop goes on, so one bad event
        // does not hide the next.
        try {
            const DeviceEventPollResponse full = DeviceEventPollResponse::fromJson(service.send("GET", path, {}, token).json());
            ASSERT_TRUE(full.event.has_value()) << event.id.toStdString();
            EXPECT_EQ(full.event->name, event.name);
            // Nothing has changed since the list was read, so a poll from the event's own
            // updatedAt must bring no event. The time is escaped because a sign such as "+" has
            // another meaning in a query.
            const QString since = QStringLiteral("?since=") + QString::fromUtf8(QUrl::toPercentEncoding(event.updatedAt));
            const DeviceEventPollResponse poll =
                DeviceEventPollResponse::fromJson(service.send("GET", path + since, {}, token).json());
            EXPECT_FALSE(poll.event.has_value()) << event.id.toStdString();
            // Compared as an optional, so an answer that leaves the flag out fails as well.
            EXPECT_EQ(poll.unchanged, std::optional<bool>(true));
        } catch (const std::exception& error) {
            ADD_FAILURE() << event.id.toStdString() << " does not decode: " << error.what();
        }
    }
    const auto spin = std::find_if(events.events.begin(), events.events.end(),
                                   [](const RemoteEvent& e) { return e.id == QStringLiteral("demo-360"); });
    // Checked before the iterator is used, as end() must not be dereferenced.
    ASSERT_NE(spin, events.events.end());
    EXPECT_EQ(spin->startTitle, QStringLiteral("Spin!"));
    EXPECT_EQ(spin->countdownSeconds, 4);
    const auto dslr = std::find_if(events.events.begin(), events.events.end(),
                                   [](const RemoteEvent& e) { return e.id == QStringLiteral("demo-dslr"); });
    ASSERT_NE(dslr, events.events.end());
    // The null sent in the PATCH comes back as no value at all, not as an empty address.
    EXPECT_FALSE(dslr->coverImageUrl.has_value());
}

}  // namespace
