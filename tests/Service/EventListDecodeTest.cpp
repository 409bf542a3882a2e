// The account's event list read in slices on worker threads: the same
// records, in the same order, and the same first failure as one read
// document by document.

#include "Fixtures.h"
#include "JsonEdit.h"
#include "Model/RemoteEventsResponse.h"
#include "Service/EventStoreRemoteEvents.h"

#include <gtest/gtest.h>

namespace {

QJsonArray documents(int count) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        QJsonObject event = Fixtures::eventDocument();
        event.insert(QStringLiteral("id"), QStringLiteral("evt_%1").arg(i));
        event.insert(QStringLiteral("name"), QStringLiteral("Event %1").arg(i));
        list.append(event);
    }
    return list;
}

std::optional<QString> failurePath(const QJsonObject& answer) {
    try {
        decodeRemoteEventList(answer);
    } catch (const DecodingError& e) {
        return e.keyPath();
    }
    return std::nullopt;
}

TEST(EventListDecode, ALongListReadsAsTheSequentialReadInTheAnswersOrder) {
    for (int count : {0, 3, 15, 16, 17, 203}) {
        const QJsonObject answer{{"events", documents(count)}};
        QList<BoothEvent> expected;
        for (const RemoteEvent& remote : RemoteEventsResponse::fromJson(answer).events)
            expected.append(BoothEvent::fromRemote(remote));
        EXPECT_EQ(decodeRemoteEventList(answer), expected) << count << " events";
    }
}

TEST(EventListDecode, TheFirstFailingDocumentNamesTheFailure) {
    const QJsonArray list = documents(120);
    const auto broken = [&list](std::initializer_list<int> at) {
        QJsonArray copy = list;
        for (int i : at) copy.replace(i, JsonEdit::remove(copy.at(i).toObject(), "boothType"));
        return QJsonObject{{"events", copy}};
    };
    EXPECT_EQ(failurePath(broken({117})), "events[117].boothType");
    EXPECT_EQ(failurePath(broken({118, 40, 7})), "events[7].boothType") << "the lowest index, whichever slice ends first";
    EXPECT_EQ(failurePath(broken({41, 40})), "events[40].boothType") << "two in one slice";

    QJsonArray notAnObject = list;
    notAnObject.replace(63, 5);
    notAnObject.replace(90, JsonEdit::remove(list.at(90).toObject(), "boothType"));
    EXPECT_EQ(failurePath(QJsonObject{{"events", notAnObject}}), "events[63]");
    EXPECT_EQ(failurePath(QJsonObject{}), "events");
}

}  // namespace
