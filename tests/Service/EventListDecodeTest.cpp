// The account's event list read in slices on worker threads: the same
// records, in the same order, and the same first failure as one read
// document by document.

#include "Fixtures.h"
#include "JsonEdit.h"
#include "Core/Json.h"
#include "Model/RemoteEventsResponse.h"
#include "Service/EventStoreRemoteEvents.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// The records are copies of one fixture that differ only in id and name, both built from the
// index. A lost, doubled or swapped record therefore shows in a comparison of lists, and a single
// record can be found in the text by its name.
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

// Gives the key path of the decoding failure, or nothing when the list decodes. Only DecodingError
// is caught, so another exception still fails the test.
std::optional<QString> failurePath(const QJsonObject& answer) {
    try {
        decodeRemoteEventList(answer);
    } catch (const DecodingError& e) {
        return e.keyPath();
    }
    return std::nullopt;
}

TEST(EventListDecode, ALongListReadsAsTheSequentialReadInTheAnswersOrder) {
    // Covers an empty list, a very short one, the counts on both sides of 16, and 203, which
    // leaves an uneven remainder for most slice sizes.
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
    // Works on a copy, so `list` stays whole for the next case. The order of the indices given
    // here does not matter, because the answer must name the lowest one.
    const auto broken = [&list](std::initializer_list<int> at) {
        QJsonArray copy = list;
        for (int i : at) copy.replace(i, JsonEdit::remove(copy.at(i).toObject(), "boothType"));
        return QJsonObject{{"events", copy}};
    };
    EXPECT_EQ(failurePath(broken({117})), "events[117].boothType");
    EXPECT_EQ(failurePath(broken({118, 40, 7})), "events[7].boothType") << "the lowest index, whichever slice ends first";
    EXPECT_EQ(failurePath(broken({41, 40})), "events[40].boothType") << "two in one slice";

    QJsonArray notAnObject = list;
    // A number in place of a document fails at the element itself, so the path stops at the index
    // with no field after it. Document 90 is broken too and must not win over 63.
    notAnObject.replace(63, 5);
    notAnObject.replace(90, JsonEdit::remove(list.at(90).toObject(), "boothType"));
    EXPECT_EQ(failurePath(QJsonObject{{"events", notAnObject}}), "events[63]");
    EXPECT_EQ(failurePath(QJsonObject{}), "events");
}

}  // namespace

namespace {

// From the answer's text: the list is parsed in slices too, and any text
// the slices cannot take is read whole, failing as the whole read fails.
TEST(EventListDecode, TheAnswersTextReadsAsItsParse) {
    // QJsonObject writes its keys sorted, so "next" and "z" follow the list in the text. The "]"
    // inside a string and the nested array check that the end of the list is not mistaken.
    const QJsonObject answer{{"events", documents(40)}, {"next", QJsonValue::Null}, {"z", QJsonArray{1, "]"}}};
    const QList<BoothEvent> expected = decodeRemoteEventList(answer);
    const QByteArray compact = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    EXPECT_EQ(decodeRemoteEventList(compact), expected);
    EXPECT_EQ(decodeRemoteEventList(QJsonDocument(answer).toJson(QJsonDocument::Indented)), expected);
    EXPECT_TRUE(decodeRemoteEventList(QByteArray("{\"events\":[]}")).isEmpty());

    // Compares the full message rather than the path alone, with "<decoded>" standing for success,
    // so a text that decodes one way and fails the other is caught as well.
    const auto failure = [](const QByteArray& text) {
        try {
            decodeRemoteEventList(text);
        } catch (const DecodingError& e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("<decoded>");
    };
    const auto wholeFailure = [](const QByteArray& text) {
        try {
            decodeRemoteEventList(Json::parseObject(text));
        } catch (const DecodingError& e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("<decoded>");
    };
    QByteArray brokenPiece = compact;
    // The added brace closes document 17 early, leaving the braces of the text unbalanced.
    brokenPiece.replace(brokenPiece.indexOf("\"Event 17\""), 10, "\"Event 17\"}");
    QByteArray notAnObject = compact;
    // The first "[{" opens the event list, so the 3 becomes element 0 and each document moves up
    // by one.
    notAnObject.replace(notAnObject.indexOf("[{") + 1, 0, "3,");
    QByteArray twoLists = compact;
    twoLists.replace(0, 1, "{\"events\":[],");
    // A document that fails, then one that is not JSON: the parse names it.
    QJsonArray failingFirst = documents(40);
    failingFirst.replace(3, JsonEdit::remove(failingFirst.at(3).toObject(), "boothType"));
    QByteArray failureThenBroken = QJsonDocument(QJsonObject{{"events", failingFirst}}).toJson(QJsonDocument::Compact);
    const QByteArray thirtieth = "\"name\":\"Event 30\"";
    // Document 3 parses but lacks a field, while document 30 has lost a colon. The whole read
    // parses before it decodes, so the syntax error must win although it comes later.
    failureThenBroken.replace(failureThenBroken.indexOf(thirtieth), thirtieth.size(), "\"name\" \"Event 30\"");
    EXPECT_TRUE(wholeFailure(failureThenBroken).contains("not JSON")) << wholeFailure(failureThenBroken).toStdString();
    for (const QByteArray& text : {brokenPiece, notAnObject, twoLists, failureThenBroken, compact + "x", compact.left(compact.size() - 2),
                                   QByteArray("[]"), QByteArray("{\"events\":{}}"), QByteArray()}) {
        EXPECT_EQ(failure(text), wholeFailure(text)) << text.left(60).constData();
    }
    EXPECT_EQ(decodeRemoteEventList(twoLists), expected) << "the parser's choice between two lists stands";
}

}  // namespace
