// Json::ByteWriter against Qt's own writer: every value is written both
// ways, through the byte writer and through QJsonObject / QJsonArray and
// QJsonDocument::toJson(Compact), and the bytes must be the same.

#include "Core/JsonByteWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

namespace {

// QJsonDocument takes only an object or an array at its top, so the tests wrap single values in
// one of these before comparing.
QByteArray qtCompact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }
QByteArray qtCompact(const QJsonArray& array) { return QJsonDocument(array).toJson(QJsonDocument::Compact); }

// Texts whose every unit Qt's writer treats in its own way: each ASCII
// control, the quote and backslash, DEL, the ends of the two- and three-byte
// UTF-8 ranges, line and paragraph separators, a surrogate pair, and
// surrogates out of place.
QList<QString> awkwardTexts() {
    // The first text is a null QString, which has to come out as an empty string and not as null.
    QList<QString> texts{QString(),
                         QStringLiteral("plain"),
                         QStringLiteral("Caf\u00e9 \"Gala\"\n\t\\ /"),
                         QStringLiteral("\u007f\u0080\u07ff\u0800\uffff\ufffe\u2028\u2029"),
                         QStringLiteral("\U0001F600 \U0010FFFF \U00010000"),
                         QStringLiteral("\u00fcber \u65e5\u672c"),
                         QString(QChar(0xD800)),
                         QString(QChar(0xDC00)),
                         QString(QChar(0xD83D)) + QChar(u'A'),
                         QString(QChar(0xDE00)) + QChar(0xD83D),
                         QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00),
                         QString(QChar(0xDBFF)) + QChar(0xDFFF) + QChar(0xDC00)};
    // Each of the 128 ASCII units stands alone in a text, U+0000 included: a QString built from a
    // QChar keeps it as a text of length one.
    for (char16_t unit = 0; unit < 0x80; ++unit) texts.append(QString(QChar(unit)));
    return texts;
}

// Random texts from units that favour the awkward ones.
QList<QString> randomTexts(int count) {
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(89);
    // Mostly the edges of ranges, where the number of bytes or the escaping changes: 0x7f is the
    // last one-byte unit, 0x80 and 0x7ff bound the two-byte ones, and 0xd800 to 0xdfff are the
    // surrogates.
    const char16_t picks[] = {0x00, 0x01, 0x08, 0x09, 0x0a, 0x0c, 0x0d, 0x1f, 0x20, u'"', u'\\', u'a', 0x7f,
                              0x80, 0x7ff, 0x800, 0xd7ff, 0xd800, 0xdbff, 0xdc00, 0xdfff, 0xe000, 0xfffd, 0xffff};
    QList<QString> texts;
    for (int i = 0; i < count; ++i) {
        QString text;
        // bounded leaves out its upper end, so lengths run from 0 to 11 and empty texts occur too.
        const int length = int(random.bounded(12));
        // About half of the units come from the picks and half from the full 16-bit range. Nothing
        // keeps surrogates paired, so both valid pairs and stray halves can come up.
        for (int j = 0; j < length; ++j)
            text.append(QChar(random.bounded(2) ? picks[random.bounded(int(std::size(picks)))]
                                                : char16_t(random.bounded(0x10000))));
        texts.append(text);
    }
    return texts;
}

QList<double> awkwardDoubles() {
    // Up to this size every whole number has its own double; above it the spacing is 2, which is
    // why the list uses limit + 2 and not limit + 1.
    const double limit = 9007199254740992.0;  // 2^53
    QList<double> numbers{0.0, -0.0, 1.0, -1.0, 0.5, 0.1, 0.1 + 0.2, 1.0 / 3.0, 1e21, 1e20, 1e-7, 1e-6, 123456.789,
                          -2.5e-300, 100.0, 1e15, 1e16, 1e17, limit, limit + 2, -limit, -limit - 2, limit - 1, 9.2233720368547758e18,
                          -9.2233720368547758e18, 1.8446744073709552e19, 1e300,
                          std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                          std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    QRandomGenerator random(53);
    for (int i = 0; i < 2000; ++i) {
        // Random bits reach the whole range of exponents, which random numbers drawn evenly from
        // an interval would hardly do. They can also form NaN, infinity or a denormal number.
        // memcpy is the defined way to read the bits as a double.
        const quint64 bits = random.generate64();
        double number;
        std::memcpy(&number, &bits, sizeof number);
        numbers.append(number);
        // generateDouble gives 0 up to but not including 1, so this spans -1e16 to 1e16. 2^53 is
        // about 9.007e15, so roughly a tenth of these numbers lie beyond it on one side or the
        // other.
        numbers.append(std::round(random.generateDouble() * 2e16 - 1e16));  // whole, both sides of 2^53
    }
    return numbers;
}

}  // namespace

TEST(JsonByteWriter, TextsAsValuesAndKeysAreWhatQtWrites) {
    QList<QString> texts = awkwardTexts();
    texts.append(randomTexts(3000));
    for (const QString& text : texts) {
        // The same text serves as key and as value, so one comparison covers the escaping in both
        // places.
        const QByteArray expectedObject = qtCompact(QJsonObject{{text, text}});
        EXPECT_EQ(Json::ByteWriter().beginObject().key(text).value(text).endObject().take(), expectedObject)
            << qPrintable(QString::fromLatin1(text.toUtf8().toHex()));
        // A PreparedKey must give the same bytes as the plain key; only the way the key is handed
        // over differs.
        EXPECT_EQ(Json::ByteWriter().beginObject().key(Json::PreparedKey(text)).value(text).endObject().take(),
                  expectedObject);
        EXPECT_EQ(Json::ByteWriter().beginArray().value(text).endArray().take(), qtCompact(QJsonArray{text}));
    }
}

TEST(JsonByteWriter, NumbersAreWhatQtWritesForTheSameQJsonValue) {
    // NaN and the infinities have no form in JSON, and Qt writes null for them, so the byte writer
    // has to do so too.
    for (double number : awkwardDoubles())
        EXPECT_EQ(Json::ByteWriter().beginArray().value(number).endArray().take(), qtCompact(QJsonArray{QJsonValue(number)}))
            << number;
    // 9007199254740993 is 2^53 + 1, which a detour through double would change. The minimum has no
    // positive counterpart in qint64, so a writer that simply negates it would overflow; its
    // neighbour min + 1 can be negated.
    QList<qint64> integers{0, 1, -1, 9, 10, -10, 99, 100, 9007199254740993, std::numeric_limits<qint64>::max(),
                           std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min() + 1};
    QRandomGenerator random(7);
    // The shift by 0 to 63 bits keeps the sign and yields numbers of many lengths, from 19 digits
    // down to 0 or -1. Unshifted random values would nearly all be long.
    for (int i = 0; i < 1000; ++i) integers.append(qint64(random.generate64()) >> random.bounded(64));
    for (qint64 integer : integers)
        EXPECT_EQ(Json::ByteWriter().beginArray().value(integer).endArray().take(), qtCompact(QJsonArray{QJsonValue(integer)}))
            << integer;
    // An int and a bool must each reach the right overload: true has to come out as a word, not as
    // 1. The expected text is spelled out here instead of being taken from Qt.
    EXPECT_EQ(Json::ByteWriter().beginArray().value(-7).value(true).value(false).null().endArray().take(),
              QByteArray("[-7,true,false,null]"));
}

// Parsed documents hold what no QJsonValue constructor makes (a whole double,
// -0.0), and keys in the object's own order.
TEST(JsonByteWriter, ParsedDocumentsComeOutAsQtWritesThem) {
    // Among these, 18446744073709551616 is 2^64 and fits no qint64, so it is held as a double,
    // while the ends of the qint64 range must keep their exact digits. The keys of the fifth
    // document are out of order in the text, because the order in the parsed object is what
    // counts.
    const char* documents[] = {
        R"({})",
        R"({"a":[],"b":{},"c":[{},[],[[]]],"d":null})",
        R"({"whole":1.0,"minusZero":-0.0,"exponent":1e2,"small":1e-9,"huge":18446744073709551616})",
        R"({"max":9223372036854775807,"min":-9223372036854775808,"neg":-12,"t":true,"f":false})",
        R"({"z":1,"a":2,"Z":3,"\u00fc":4,"\ud83d\ude00":5,"\uff46":6,"":7,"aa":8,"a\u0000":9})",
        R"({"nested":{"list":[1,"two",{"three":[3.5,null]}],"text":"\u0001\u001f\"\\\/\b\f\n\r\t\u2028"}})",
        R"([1,"x",[true,{"k":"v"}],-0.0,2.50])",
    };
    for (const char* text : documents) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        // Stops the test at a document that does not parse, since the comparison below would then
        // say nothing about the writer.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << text;
        Json::ByteWriter out;
        if (document.isObject())
            out.value(document.object());
        else
            out.value(document.array());
        EXPECT_EQ(out.take(), document.toJson(QJsonDocument::Compact)) << text;
    }
}

// Maps nest in their key order, which is QJsonObject's; an absent optional
// is left out with its comma; lists of records and of texts.
TEST(JsonByteWriter, MembersMapsAndListsAreWhatTheObjectGives) {
    struct Point {
        qint64 x = 0;
        std::optional<QString> label;
        // The writer puts out members in the order of the calls, so label must come before x to
        // match the sorted keys of QJsonObject. Without a label, x becomes the first member and
        // must get no comma before it.
        void writeJson(Json::ByteWriter& out) const {
            out.beginObject().set(QStringLiteral("label"), label).set(QStringLiteral("x"), x).endObject();
        }
        // The order of insertion does not matter here, as QJsonObject sorts its keys itself.
        QJsonObject toJson() const {
            QJsonObject object{{QStringLiteral("x"), x}};
            if (label) object.insert(QStringLiteral("label"), *label);
            return object;
        }
    };
    QMap<QString, Point> points;
    QJsonObject expectedPoints;
    // Deliberately unsorted. U+1F600 is stored as the surrogates D83D DE00, so by UTF-16 units it
    // sorts before U+FF46 although its code point is higher; sorting by code point or by UTF-8
    // bytes would swap the two.
    const QList<QString> keys{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("Z"), QStringLiteral("\u00fc"),
                              QStringLiteral("\U0001F600"), QStringLiteral("\uff46"), QString(), QStringLiteral("aa"),
                              QString(QChar(0xD800))};
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Odd positions get a label and even ones none, so both forms of Point occur among the
        // map's values.
        const Point point{i, i % 2 ? std::optional<QString>(keys[i]) : std::nullopt};
        points.insert(keys[i], point);
        expectedPoints.insert(keys[i], point.toJson());
    }
    const QList<QString> texts{QStringLiteral("b"), QString(), QStringLiteral("\n")};
    const std::optional<qint64> none;

    Json::ByteWriter out;
    // The present keys are listed in sorted order because nothing sorts them later. Absent members
    // stand at the start, between others and at the end, the three places where a stray comma
    // could show up.
    out.beginObject()
        .set(QStringLiteral("absentFirst"), none)
        .set(QStringLiteral("list"), QList<Point>{Point{1, std::nullopt}, Point{2, QStringLiteral("two")}})
        .set(QStringLiteral("middleAbsent"), none)
        .set(QStringLiteral("points"), points)
        .set(QStringLiteral("texts"), texts)
        .set(QStringLiteral("zLast"), std::optional<bool>(false))
        .set(QStringLiteral("zzAbsent"), none)
        .endObject();
    const QJsonObject expected{
        {QStringLiteral("list"), QJsonArray{Point{1, std::nullopt}.toJson(), Point{2, QStringLiteral("two")}.toJson()}},
        {QStringLiteral("points"), expectedPoints},
        {QStringLiteral("texts"), QJsonArray::fromStringList(texts)},
        {QStringLiteral("zLast"), false}};
    EXPECT_EQ(out.take(), qtCompact(expected));
    EXPECT_EQ(Json::ByteWriter().beginObject().set(QStringLiteral("only"), none).endObject().take(), QByteArray("{}"));
}

// A writer grows past its first room, and is empty after take().
TEST(JsonByteWriter, LongTextsGrowTheWriter) {
    // U+0001 is escaped to six bytes and U+00E9 takes two, so one text comes to 30000 + 10000 + 2
    // quotes = 40002 bytes. Three of them with two commas and two brackets make 120010, far beyond
    // the 16 the writer starts with.
    const QString longText = QString(5000, QChar(0x01)) + QString(5000, QChar(0x00e9));
    Json::ByteWriter out(16);
    out.beginArray();
    QJsonArray expected;
    for (int i = 0; i < 3; ++i) {
        out.value(longText);
        expected.append(longText);
    }
    out.endArray();
    EXPECT_EQ(out.size(), qtCompact(expected).size());
    EXPECT_EQ(out.take(), qtCompact(expected));
    EXPECT_EQ(out.size(), 0);
    // The same writer is used again after take(), so no comma or open array may be left over from
    // the first document.
    EXPECT_EQ(out.beginObject().endObject().take(), QByteArray("{}"));
}
