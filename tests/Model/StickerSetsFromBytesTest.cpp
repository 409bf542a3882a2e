// The account's sticker sets read from the answer's text, the sets parsed and
// read in slices on worker threads: every outcome, records or failure, is
// the one the whole parse and a sequential read give.

#include "Core/Json.h"
#include "Core/JsonSlicedList.h"
#include "Model/StickerSet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QJsonObject stickerSet(int s) {
    QJsonArray stickers;
    for (int i = 0; i < 3; ++i)
        stickers.append(QJsonObject{{"id", QStringLiteral("stk_%1_%2").arg(s).arg(i)},
                                    {"url", QStringLiteral("https://cdn.test/%1/%2.png").arg(s).arg(i)}});
    return QJsonObject{{"id", QStringLiteral("set_%1").arg(s)},
                       {"name", QStringLiteral("Caf\u00e9 \"%1\" \U0001F389").arg(s)},
                       {"stickers", stickers},
                       {"isLibrary", s % 4 == 0}};
}

QJsonArray stickerSets(int count) {
    QJsonArray sets;
    for (int s = 0; s < count; ++s) sets.append(stickerSet(s));
    return sets;
}

QByteArray answer(const QJsonArray& sets) {
    return QJsonDocument(QJsonObject{{"stickerSets", sets}}).toJson(QJsonDocument::Compact);
}

// Every field of the sets as text, or the failure.
template <typename Decode>
QString outcome(Decode decode) {
    try {
        QJsonArray sets;
        for (const StickerSet& set : decode().stickerSets) {
            QJsonArray stickers;
            for (const Sticker& sticker : set.stickers) stickers.append(sticker.toJson());
            sets.append(QJsonObject{{"id", set.id}, {"name", set.name}, {"stickers", stickers},
                                    {"isLibrary", set.isLibrary}});
        }
        return QString::fromUtf8(QJsonDocument(sets).toJson(QJsonDocument::Compact));
    } catch (const DecodingError& e) {
        return QStringLiteral("failure: ") + QString::fromUtf8(e.what());
    }
}

QString fromBytes(const QByteArray& bytes) {
    return outcome([&] { return StickerSetsEnvelope::fromBytes(bytes); });
}

QString wholeParse(const QByteArray& bytes) {
    return outcome([&] { return StickerSetsEnvelope::fromJson(Json::parseObject(bytes)); });
}

TEST(StickerSetsFromBytes, EveryLengthAndEveryFailureReadsAsTheWholeParse) {
    const int slice = int(JsonSlicedList::parallelFrom);
    for (int count : {0, 1, slice - 1, slice, slice + 1, 300}) {
        const QByteArray text = answer(stickerSets(count));
        ASSERT_FALSE(wholeParse(text).startsWith("failure")) << count;
        EXPECT_EQ(fromBytes(text), wholeParse(text)) << count << " sets";
    }
    EXPECT_EQ(StickerSetsEnvelope::fromBytes(answer(stickerSets(300))).stickerSets.at(299).id, "set_299");

    QJsonArray failing = stickerSets(120);
    for (int s : {7, 40, 118}) {
        QJsonObject set = failing.at(s).toObject();
        set.remove("name");
        failing.replace(s, set);
    }
    QJsonObject badSticker = failing.at(3).toObject();
    badSticker.insert("stickers", QJsonArray{QJsonObject{{"id", 5}}});   // an unreadable list leaves the set empty
    failing.replace(3, badSticker);
    const QByteArray cases[] = {
        answer(failing),
        answer(QJsonArray{stickerSets(20).at(0), 5}),
        answer(stickerSets(20)) + "x",
        answer(stickerSets(20)).replace("\"name\":\"Caf", "\"name\" \"Caf"),
        QByteArray("{\"stickerSets\":{}}"),
        QByteArray("{}"),
        QByteArray(),
    };
    EXPECT_EQ(fromBytes(cases[0]), "failure: stickerSets[7].name: required key is missing");
    for (const QByteArray& text : cases) EXPECT_EQ(fromBytes(text), wholeParse(text)) << text.left(80).constData();
}

}  // namespace
