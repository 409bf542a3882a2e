/*
 * Checks the Json helpers in both directions: typed reading with Reader, building with Writer, and
 * the conversions for exact integers, ISO dates and reference dates. Inner and Outer are small
 * records that decode through Reader, and failurePath runs such a decode to show which key path an
 * error carries. Inputs are mostly written as JSON text, so Qt's parser decides how a number is
 * held before Reader sees it.
 */
#include "Core/Json.h"
#include "Fixtures.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <limits>

namespace {

struct Inner {
    QString id;
    std::optional<int> count;
    // Members in a braced list are evaluated from left to right, so id is read before count, and
    // an error in id is the one reported when both are wrong.
    static Inner fromJson(const QJsonObject& o) {
        Json::Reader r(o);
        return {r.string(QStringLiteral("id")), r.optInt32(QStringLiteral("count"))};
    }
    // count goes in as an optional; when it is empty, set leaves the key out instead of writing
    // null.
    QJsonObject toJson() const {
        return Json::Writer().set(QStringLiteral("id"), id).set(QStringLiteral("count"), count).object();
    }
};

// Holds Inner both in a list and as an optional record, the two kinds of nesting that add a step
// to the key path: "items[0]" and "extra".
struct Outer {
    QList<Inner> items;
    std::optional<Inner> extra;
    static Outer fromJson(const QJsonObject& o) {
        Json::Reader r(o);
        return {r.list<Inner>(QStringLiteral("items")), r.optRecord<Inner>(QStringLiteral("extra"))};
    }
};

// Returns the key path of the decoding error, or "<decoded>" when nothing is thrown, so that a
// success can be compared as text as well. Other exceptions pass through.
QString failurePath(const QJsonObject& o) {
    try {
        Outer::fromJson(o);
    } catch (const DecodingError& e) {
        return e.keyPath();
    }
    return QStringLiteral("<decoded>");
}

}  // namespace

TEST(Json, IntegersAcceptWholeNumbersOnly) {
    // 3.0 counts as whole in spite of its point. 1e300 is whole too but does not fit the range, so
    // it fails along with the fraction, the text and the boolean.
    const auto r = Json::Reader(Fixtures::parseJson(R"({"a":3,"b":3.0,"c":3.5,"d":"3","e":true,"f":1e300})"));
    EXPECT_EQ(r.integer(QStringLiteral("a")), 3);
    EXPECT_EQ(r.integer(QStringLiteral("b")), 3);
    for (const char* key : {"c", "d", "e", "f"})
        EXPECT_THROW(r.integer(QString::fromLatin1(key)), DecodingError) << key;
}

TEST(Json, IntegersAreExactOverTheWhole64BitRange) {
    // Numbers above 2^53 that a double cannot hold exactly, and the first
    // ones past each end of the range. (Qt's parser itself reads the 1,024
    // integers just below -2^63 as -2^63, so "under" is the first it keeps
    // apart.)
    const auto r = Json::Reader(Fixtures::parseJson(
        R"({"max":9223372036854775807,"min":-9223372036854775808,"odd":9007199254740993,)"
        R"("over":9223372036854775808,"under":-9223372036854776833,"exp":1e3,"point":1000.0,"text":"1000",)"
        R"("big":9.3e18,"half":1000.5})"));
    EXPECT_EQ(r.integer(QStringLiteral("max")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(r.integer(QStringLiteral("min")), std::numeric_limits<qint64>::min());
    // This is 2^53 + 1; reading it through a double would give 9007199254740992.
    EXPECT_EQ(r.integer(QStringLiteral("odd")), Q_INT64_C(9007199254740993));
    EXPECT_EQ(r.optInteger(QStringLiteral("odd")), Q_INT64_C(9007199254740993));
    EXPECT_EQ(r.integer(QStringLiteral("exp")), 1000);
    EXPECT_EQ(r.integer(QStringLiteral("point")), 1000);
    // "over" is 2^63, one past the maximum. Doubles just below -2^63 lie 2048 apart, so "under",
    // 1025 below it, rounds away from -2^63 while anything up to 1024 below rounds back to it. An
    // optional read throws here as well: a value that is present but does not fit is not the same
    // as an absent one.
    for (const char* key : {"over", "under", "text", "big", "half"}) {
        EXPECT_THROW(r.integer(QString::fromLatin1(key)), DecodingError) << key;
        EXPECT_THROW(r.optInteger(QString::fromLatin1(key)), DecodingError) << key;
    }
    // List elements and nested records read the same way, and a failure
    // names its key path.
    EXPECT_EQ(Json::exactInteger(Fixtures::parseJson(R"({"v":9223372036854775807})").value(QStringLiteral("v"))),
              std::numeric_limits<qint64>::max());
    // exactInteger has no key to report, so it answers with an empty optional where Reader throws.
    EXPECT_EQ(Json::exactInteger(Fixtures::parseJson(R"({"v":9223372036854775808})").value(QStringLiteral("v"))),
              std::nullopt);
    EXPECT_EQ(failurePath(Fixtures::parseJson(R"({"items":[{"id":"a","count":9223372036854775808}]})")),
              QStringLiteral("items[0].count"));
}

TEST(Json, IntegersSurviveAWriteAndAReadBack) {
    const qint64 value = Q_INT64_C(9007199254740993);
    const QJsonObject written = Json::Writer().set(QStringLiteral("n"), value).object();
    const QJsonObject read = Fixtures::parseJson(Json::compact(written));
    EXPECT_EQ(Json::Reader(read).integer(QStringLiteral("n")), value);
    // Checks the bytes as well as the value read back, so that a last digit lost in writing would
    // show: through a double it would end in 2.
    EXPECT_EQ(Json::compact(written), QByteArray(R"({"n":9007199254740993})"));
}

TEST(Json, KindsAreNeverConverted) {
    const auto r = Json::Reader(Fixtures::parseJson(R"({"t":"true","one":1,"b":true,"n":2,"s":"x"})"));
    EXPECT_THROW(r.boolean(QStringLiteral("t")), DecodingError);
    EXPECT_THROW(r.boolean(QStringLiteral("one")), DecodingError);
    EXPECT_TRUE(r.boolean(QStringLiteral("b")));
    EXPECT_THROW(r.string(QStringLiteral("n")), DecodingError);
    EXPECT_THROW(r.number(QStringLiteral("s")), DecodingError);
    // A whole number may be read as a double; that is not a change of kind, as JSON has only one
    // kind of number.
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("n")), 2.0);
}

TEST(Json, RequiredAndOptionalKeys) {
    // An explicit null is treated like a missing key: the required read throws and the optional
    // one gives nothing. A value of the wrong kind throws in both.
    const auto r = Json::Reader(Fixtures::parseJson(R"({"nul":null,"s":"x","wrong":5})"));
    EXPECT_THROW(r.string(QStringLiteral("missing")), DecodingError);
    EXPECT_THROW(r.string(QStringLiteral("nul")), DecodingError);
    EXPECT_EQ(r.optString(QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(r.optString(QStringLiteral("nul")), std::nullopt);
    EXPECT_EQ(r.optString(QStringLiteral("s")), QStringLiteral("x"));
    EXPECT_THROW(r.optString(QStringLiteral("wrong")), DecodingError);
}

TEST(Json, EveryKeyReadsItsOwnValueWhateverTheObjectsSize) {
    // Look-alike keys (same length, prefixes, case), keys beyond Latin-1 and
    // beyond the BMP, parsed and built objects, and one large enough to be
    // searched rather than scanned.
    QJsonObject built;
    built.insert(QStringLiteral("b\u00e9"), 2);
    built.insert(QStringLiteral("\U0001F600"), 3);
    built.insert(QStringLiteral("bee"), 4);
    QJsonObject large;
    // Forty keys, whose sorted order differs from the order of insertion: key10 comes before key2.
    for (int i = 0; i < 40; ++i) large.insert(QStringLiteral("key%1").arg(i), i);
    const struct {
        const char* name;
        QJsonObject object;
        // Near misses of the keys present: other case, a shorter or longer form, swapped letters,
        // a neighbouring code point. A lookup that compares only length or a prefix would find
        // them.
        QStringList absent;
    } cases[] = {
        {"parsed", Fixtures::parseJson(R"({"w":1,"h":2,"wh":3,"x":4,"kind":5,"Kind":6,"kinds":7,"text":8})"),
         {QStringLiteral("y"), QStringLiteral("hw"), QStringLiteral("kine"), QStringLiteral("KIND"),
          QStringLiteral("tex"), QString()}},
        {"beyond ASCII", Fixtures::parseJson("{\"b\u00e9\":1,\"be\":2,\"\xf0\x9f\x98\x80\":3,\"\xef\xbd\x86\":4}"),
         {QStringLiteral("b\u00e8"), QStringLiteral("\U0001F601"), QStringLiteral("f")}},
        {"built", built, {QStringLiteral("be"), QStringLiteral("bef")}},
        {"large", large, {QStringLiteral("key40"), QStringLiteral("key"), QStringLiteral("Key1")}},
        {"empty", QJsonObject(), {QStringLiteral("x")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json::Reader reader(c.object);
        // The copy is read next to the original, so whatever a Reader keeps for its lookups must
        // still work after copying.
        const Json::Reader copy = reader;
        for (auto it = c.object.begin(); it != c.object.end(); ++it) {
            EXPECT_EQ(reader.integer(it.key()), it.value().toInteger()) << it.key().toStdString();
            EXPECT_EQ(copy.optInteger(it.key()), it.value().toInteger()) << it.key().toStdString();
            EXPECT_TRUE(reader.has(it.key()));
        }
        for (const QString& key : c.absent) {
            EXPECT_FALSE(reader.has(key)) << key.toStdString();
            EXPECT_EQ(reader.optInteger(key), std::nullopt) << key.toStdString();
            EXPECT_THROW(reader.integer(key), DecodingError) << key.toStdString();
        }
    }
}

TEST(Json, NestedFailuresNameTheKeyPath) {
    // Indexes count from 0, so the second item is items[1]. The key path is put together from the
    // list's key, the index and the key inside the record.
    EXPECT_EQ(failurePath(Fixtures::parseJson(R"({"items":[{"id":"a"},{"id":"b","count":1.5}]})")),
              QStringLiteral("items[1].count"));
    EXPECT_EQ(failurePath(Fixtures::parseJson(R"({"items":[{"id":"a"},{}]})")), QStringLiteral("items[1].id"));
    EXPECT_EQ(failurePath(Fixtures::parseJson(R"({"items":[],"extra":{"id":7}})")), QStringLiteral("extra.id"));
    // The element is not an object, so the path ends at the element itself.
    EXPECT_EQ(failurePath(Fixtures::parseJson(R"({"items":[3]})")), QStringLiteral("items[0]"));
    // Unknown keys are ignored, and the missing "extra" is no error because that record is
    // optional.
    EXPECT_EQ(failurePath(Fixtures::parseJson(R"({"items":[{"id":"a"}],"unknown":1})")), QStringLiteral("<decoded>"));
}

TEST(Json, StringListFailsWhole) {
    const auto r = Json::Reader(Fixtures::parseJson(R"({"l":["a",2],"ok":["a","b"]})"));
    // One wrong element fails the whole list; it is neither skipped nor turned into text.
    EXPECT_THROW(r.stringList(QStringLiteral("l")), DecodingError);
    EXPECT_EQ(r.stringList(QStringLiteral("ok")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(Json, WriterLeavesAbsentOptionalsOut) {
    const QJsonObject written = Inner{QStringLiteral("x"), std::nullopt}.toJson();
    // Comparing the list of keys shows that count is missing altogether, which a look at its value
    // could not tell from null.
    EXPECT_EQ(written.keys(), QStringList{QStringLiteral("id")});
    const Inner withCount{QStringLiteral("x"), 4};
    EXPECT_EQ(withCount.toJson().value(QStringLiteral("count")).toInt(), 4);
}

TEST(Json, IsoDatesAreStrict) {
    struct Case {
        const char* text;
        // An empty optional means that the text must be refused; otherwise this is the exact
        // instant in UTC. For example, 12:00:00.07-05:30 is 17:30:00.070 UTC: the offset is
        // subtracted, and ".07" means 70 milliseconds, not 7.
        std::optional<qint64> msecsSinceEpoch;
    } cases[] = {
        {"2024-05-01T12:00:00Z", 1714564800000},
        {"2024-05-01T12:00:00.250Z", 1714564800250},
        {"2024-05-01T12:00:00.5Z", 1714564800500},
        {"2024-05-01T14:00:00+02:00", 1714564800000},
        {"2024-05-01T07:30:00-04:30", 1714564800000},
        {"2024-05-01", std::nullopt},
        {"2024-05-01T12:00:00", std::nullopt},
        {"2024-05-01 12:00:00Z", std::nullopt},
        {"2024-13-01T12:00:00Z", std::nullopt},
        {"2024-02-30T12:00:00Z", std::nullopt},
        {"2024-05-01T12:00:00.Z", std::nullopt},
        {"", std::nullopt},
        // Fractions beyond milliseconds are cut, not rounded.
        {"2026-06-13T12:00:00.123999Z", 1781352000123},
        {"2026-06-13T12:00:00.07-05:30", 1781371800070},
        {"1969-12-31T23:59:59Z", -1000},
        {"0001-01-01T00:00:00Z", -62135596800000},
        {"9999-12-31T23:59:59.999-23:59", 253402387139999},
        {"2024-02-29T00:00:00Z", 1709164800000},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"0000-01-01T00:00:00Z", std::nullopt},
        {"2026-06-13T24:00:00Z", std::nullopt},
        {"2026-06-13T12:60:00Z", std::nullopt},
        {"2026-06-13T12:00:60Z", std::nullopt},
        {"2026-06-13T12:00:00+24:00", std::nullopt},
        {"2026-06-13T12:00:00+02:60", std::nullopt},
        {"2026-06-13T12:00:00+0200", std::nullopt},
        {"2026-06-13t12:00:00Z", std::nullopt},
        {"2026-06-13T12:00:00Zx", std::nullopt},
        {"2026-06-13T12:00:00Z\n", std::nullopt},
        {"+2026-06-13T12:00:00Z", std::nullopt},
        {"\u0662\u0660\u0662\u0666-06-13T12:00:00Z", std::nullopt},   // digits, but not ASCII ones
        {"2026-06-13T12:00:00.\u0665Z", std::nullopt},
        {"yesterday", std::nullopt},
    };
    // Both functions run on every text, so they have to agree on what is accepted and on the
    // instant.
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto date = Json::parseIsoDate(text);
        EXPECT_EQ(Json::isoMilliseconds(text), c.msecsSinceEpoch) << c.text;
        if (c.msecsSinceEpoch) {
            // Ends the test before date is dereferenced below when it is empty.
            ASSERT_TRUE(date.has_value()) << c.text;
            EXPECT_EQ(date->toMSecsSinceEpoch(), *c.msecsSinceEpoch) << c.text;
            EXPECT_EQ(date->timeSpec(), Qt::UTC) << c.text;
        } else {
            EXPECT_FALSE(date.has_value()) << c.text;
        }
    }
    // The offset is not kept: 14:00 at +02:00 is written back as 12:00 with Z, and whole seconds
    // get no fraction.
    EXPECT_EQ(Json::isoString(*Json::parseIsoDate(QStringLiteral("2024-05-01T14:00:00+02:00"))),
              QStringLiteral("2024-05-01T12:00:00Z"));
}

TEST(Json, ReferenceDatesCountFrom2001) {
    const auto r = Json::Reader(Fixtures::parseJson(R"({"zero":0,"day":86400.5})"));
    // 978307200 is 2001-01-01T00:00:00Z in Unix seconds, the zero point of these dates.
    EXPECT_EQ(r.referenceDate(QStringLiteral("zero")).toSecsSinceEpoch(), 978307200);
    // One day and half a second later: (978307200 + 86400) * 1000 + 500 = 978393600500
    // milliseconds, so the fraction must survive the reading.
    EXPECT_EQ(r.referenceDate(QStringLiteral("day")).toMSecsSinceEpoch(), ((978307200LL + 86400) * 1000 + 500));
    const QJsonObject written =
        Json::Writer().setReferenceDate(QStringLiteral("d"), r.referenceDate(QStringLiteral("day"))).object();
    EXPECT_DOUBLE_EQ(written.value(QStringLiteral("d")).toDouble(), 86400.5);
}

TEST(Json, ParseObjectRejectsNonObjects) {
    // Valid JSON, but an array at the top; the next text breaks off after the colon. Both give the
    // same kind of error, while an empty object is accepted.
    EXPECT_THROW(Json::parseObject("[1]"), DecodingError);
    EXPECT_THROW(Json::parseObject("{\"a\":"), DecodingError);
    EXPECT_NO_THROW(Json::parseObject("{}"));
}
