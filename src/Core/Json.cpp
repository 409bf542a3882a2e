/*
 * Converts between JSON members and typed values, with DecodingError as the way Reader refuses bad
 * input. A Reader lookup goes through member(), then through required() or optional(), which
 * settle absence and kind; the typed getters add further checks such as range or date form. A
 * getter names just its own key, and the outer records and lists put their part in front through
 * within() as the exception passes up. Dates come as seconds from the 2001 epoch or as ISO text,
 * and both meet as milliseconds since 1970. Writer collects members in one object, and its setters
 * return the writer for chaining.
 */
#include "Json.h"

#include <QCborValue>
#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>
#include <limits>

// The base class is built first, so the message copies both texts before the members take them
// over by move.
DecodingError::DecodingError(QString keyPath, QString reason)
    : std::runtime_error(QStringLiteral("%1: %2").arg(keyPath, reason).toStdString()),
      m_keyPath(std::move(keyPath)),
      m_reason(std::move(reason)) {}

// Paths grow from the inside out: "id" within "templates[2]" gives "templates[2].id", and that
// within "event" gives "event.templates[2].id".
DecodingError DecodingError::within(const QString& outer) const {
    // parseObject() fails with an empty path, since it knows no key; the outer key then stands
    // alone, without a trailing dot.
    if (m_keyPath.isEmpty()) return DecodingError(outer, m_reason);
    // A path that starts with an index joins without a dot: "[2].id" within "templates" gives
    // "templates[2].id".
    const QString joined = m_keyPath.startsWith(QLatin1Char('['))
                               ? outer + m_keyPath
                               : outer + QLatin1Char('.') + m_keyPath;
    return DecodingError(joined, m_reason);
}

namespace Json {

namespace {

// Largest double below which every integer is exact.
constexpr double maxExactInteger = 9007199254740992.0;

QString kindName(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a Boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a text");
    case QJsonValue::Array: return QStringLiteral("a list");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

}  // namespace

namespace {

// The value of `count` ASCII digits at `at`, or -1.
int asciiNumber(QStringView text, qsizetype at, int count) {
    // The caller makes sure that `at + count` lies within the text. No sign is read, so -1 cannot
    // be mistaken for a value.
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        // Compared by code unit, so digits of other scripts are refused, which QChar::isDigit()
        // would accept.
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

}  // namespace

std::optional<qint64> isoMilliseconds(QStringView text) {
    // Internet date-time: full date, "T", time, optional fraction, zone; read
    // by hand, since lists of thousands of captures are sorted by it.
    constexpr qsizetype timeEnd = 19;
    // Nineteen characters reach the end of the seconds and at least one more must follow for the
    // zone. This check also covers the fixed indexes below, up to text[19].
    if (text.size() < timeEnd + 1) return std::nullopt;
    if (text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    const int year = asciiNumber(text, 0, 4), month = asciiNumber(text, 5, 2), day = asciiNumber(text, 8, 2);
    const int hour = asciiNumber(text, 11, 2), minute = asciiNumber(text, 14, 2), second = asciiNumber(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // QDate knows the month lengths and leap years, so 2023-02-29 is refused here.
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;

    qsizetype at = timeEnd;
    int millis = 0;
    if (text[at] == u'.') {
        const qsizetype first = ++at;
        while (at < text.size() && asciiNumber(text, at, 1) >= 0) {
            // Digits past the third are read over but dropped, so a fraction is cut, not rounded:
            // ".1239" gives 123.
            if (at - first < 3) millis = millis * 10 + asciiNumber(text, at, 1);
            ++at;
        }
        if (at == first) return std::nullopt;
        // Shorter fractions are scaled up to milliseconds: ".5" is held as 5, then becomes 50 and
        // 500.
        for (qsizetype n = at - first; n < 3; ++n) millis *= 10;
    }
    int offsetSeconds = 0;
    // Empty when the fraction runs to the end of the text; that matches neither zone form and is
    // refused.
    const QStringView zone = text.sliced(at);
    if (zone.size() == 6 && (zone[0] == u'+' || zone[0] == u'-') && zone[3] == u':') {
        const int zoneHours = asciiNumber(zone, 1, 2), zoneMinutes = asciiNumber(zone, 4, 2);
        if (zoneHours < 0 || zoneMinutes < 0 || zoneHours > 23 || zoneMinutes > 59) return std::nullopt;
        // The offset is local time minus UTC, so it is subtracted below: 12:00:00+02:00 has the
        // offset 7200 and gives 10:00:00 UTC.
        offsetSeconds = (zoneHours * 3600 + zoneMinutes * 60) * (zone[0] == u'-' ? -1 : 1);
    } else if (zone != u"Z") {
        return std::nullopt;
    }
    constexpr qint64 epochDay = 2440588;  // 1970-01-01
    constexpr qint64 dayMilliseconds = 86'400'000;
    // An offset may push the seconds below zero or past a day; the sum carries that into the
    // neighbouring date. 1970-01-02T00:00:01Z gives 86,400,000 + 1,000 = 86,401,000.
    return (date.toJulianDay() - epochDay) * dayMilliseconds +
           ((hour * 60 + minute) * 60 + second - offsetSeconds) * qint64(1000) + millis;
}

std::optional<QDateTime> parseIsoDate(const QString& text) {
    const std::optional<qint64> milliseconds = isoMilliseconds(text);
    if (!milliseconds) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*milliseconds, Qt::UTC);
}

QString isoString(const QDateTime& date, bool fractionalSeconds) {
    // The "Z" in the formats is plain text, not a zone looked up from the date, so the date has to
    // be in UTC before it is formatted.
    const QDateTime utc = date.toUTC();
    return utc.toString(fractionalSeconds ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")
                                          : QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

QDateTime dateFromReferenceSeconds(double seconds) {
    // Zero seconds becomes 978,307,200,000 ms, the start of 2001. Rounding to the nearest
    // millisecond, rather than cutting, absorbs the small binary error that a fraction such as 0.1
    // brings along.
    const double millis = (seconds + double(referenceDateOffsetSeconds)) * 1000.0;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(millis)), Qt::UTC);
}

double referenceSecondsFromDate(const QDateTime& date) {
    return double(date.toMSecsSinceEpoch()) / 1000.0 - double(referenceDateOffsetSeconds);
}

QJsonObject parseObject(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Both failures carry an empty key path, as there is no key at the top level. Empty input ends
    // here too, as a parse error.
    if (error.error != QJsonParseError::NoError)
        throw DecodingError(QString(), QStringLiteral("not JSON: %1").arg(error.errorString()));
    if (!document.isObject()) throw DecodingError(QString(), QStringLiteral("expected an object"));
    return document.object();
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<qint64> exactInteger(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    // The parser keeps a number written without fraction or exponent as a
    // 64-bit integer when it fits: read exactly, over the whole range.
    const QCborValue held = QCborValue::fromJsonValue(value);
    if (held.isInteger()) return held.toInteger();
    // Any other number is a double: whole ones count up to 2^53, where every
    // integer is exact. Beyond that a double may be an integer rounded on
    // the way in (9223372036854775809 reads as 2^63, one below -2^63 as
    // -2^63), so it is refused rather than misread.
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
    // 2^53 itself still passes. The bound also keeps the cast below defined, since a value such as
    // 1e300 does not fit qint64.
    if (std::fabs(number) > maxExactInteger) return std::nullopt;
    return qint64(number);
}

QJsonValue Reader::member(const QString& key) const {
    // Past this many members a scan costs more than the search.
    constexpr qsizetype scannedMembers = 32;
    // The first lookup fills the mutable key list although the method is const, so two threads
    // must not share a Reader for it.
    if (!m_indexed) {
        m_indexed = true;
        if (m_object.size() <= scannedMembers) m_keys = m_object.keys();
    }
    // The list is empty for an object without members and for one with more than 32; both go to
    // Qt's own search, which also gives undefined for a missing key.
    if (m_keys.isEmpty()) return m_object.value(key);
    const qsizetype size = key.size();
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        const QString& candidate = m_keys.at(i);
        // keys() lists the members in iteration order, so position i in the list is position i in
        // the object. This holds because the object is not changed while the list is kept.
        if (candidate.size() == size && candidate == key) return (m_object.constBegin() + i).value();
    }
    return QJsonValue(QJsonValue::Undefined);
}

bool Reader::has(const QString& key) const {
    // The kind is not looked at: a member of the wrong kind counts as present and fails later in
    // its getter.
    const QJsonValue value = member(key);
    return !value.isUndefined() && !value.isNull();
}

void Reader::fail(const QString& key, const QString& reason) const {
    // Never returns, which lets the getters dereference an optional right after a failed check has
    // called this.
    throw DecodingError(key, reason);
}

QJsonValue Reader::required(const QString& key, QJsonValue::Type kind, const char* wanted) const {
    QJsonValue value = member(key);
    // Missing and null are told apart before the kind is compared, so each gets its own message
    // instead of "expected a text, found null".
    if (value.isUndefined()) fail(key, QStringLiteral("required key is missing"));
    if (value.isNull()) fail(key, QStringLiteral("required key is null"));
    if (value.type() != kind)
        fail(key, QStringLiteral("expected %1, found %2").arg(QLatin1String(wanted), kindName(value)));
    return value;
}

std::optional<QJsonValue> Reader::optional(const QString& key, QJsonValue::Type kind,
                                           const char* wanted) const {
    QJsonValue value = member(key);
    const QJsonValue::Type type = value.type();
    // Absence ends here, before the kind check, so a null is never reported as a wrong kind.
    if (type == QJsonValue::Undefined || type == QJsonValue::Null) return std::nullopt;
    if (type != kind)
        fail(key, QStringLiteral("expected %1, found %2").arg(QLatin1String(wanted), kindName(value)));
    return std::optional<QJsonValue>(std::move(value));
}

QString Reader::string(const QString& key) const {
    // Just the kind is checked, so an empty text passes as a value.
    return required(key, QJsonValue::String, "a text").toString();
}

std::optional<QString> Reader::optString(const QString& key) const {
    auto value = optional(key, QJsonValue::String, "a text");
    if (!value) return std::nullopt;
    return value->toString();
}

qint64 Reader::integer(const QString& key) const {
    const QJsonValue value = required(key, QJsonValue::Double, "an integer");
    auto exact = exactInteger(value);
    // The kind was right but the value was not a whole number in reach: 3.5 fails with "expected
    // an integer, found 3.5".
    if (!exact) fail(key, QStringLiteral("expected an integer, found %1").arg(value.toDouble()));
    return *exact;
}

std::optional<qint64> Reader::optInteger(const QString& key) const {
    auto value = optional(key, QJsonValue::Double, "an integer");
    // No value means absent or null; a number that is present but not an exact integer throws
    // instead.
    if (!value) return std::nullopt;
    auto exact = exactInteger(*value);
    if (!exact) fail(key, QStringLiteral("expected an integer, found %1").arg(value->toDouble()));
    return exact;
}

int Reader::int32(const QString& key) const {
    const qint64 value = integer(key);
    // Checked on the 64-bit value before narrowing: 2147483648 fails here rather than wrapping to
    // a negative int.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        fail(key, QStringLiteral("integer out of range"));
    return int(value);
}

std::optional<int> Reader::optInt32(const QString& key) const {
    auto value = optInteger(key);
    if (!value) return std::nullopt;
    if (*value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        fail(key, QStringLiteral("integer out of range"));
    return int(*value);
}

double Reader::number(const QString& key) const {
    // Takes integers as well, since JSON has one number kind. Beyond 2^53 they are rounded:
    // 9007199254740993 reads as 9007199254740992, so exact values belong in integer().
    return required(key, QJsonValue::Double, "a number").toDouble();
}

std::optional<double> Reader::optNumber(const QString& key) const {
    auto value = optional(key, QJsonValue::Double, "a number");
    if (!value) return std::nullopt;
    return value->toDouble();
}

bool Reader::boolean(const QString& key) const {
    return required(key, QJsonValue::Bool, "a Boolean").toBool();
}

std::optional<bool> Reader::optBoolean(const QString& key) const {
    auto value = optional(key, QJsonValue::Bool, "a Boolean");
    if (!value) return std::nullopt;
    return value->toBool();
}

static QStringList stringsOf(const Reader& reader, const QString& key, const QJsonArray& array) {
    QStringList out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        // A null element fails like one of another kind. The index goes into the path, so a number
        // in second place under "tags" is reported at "tags[1]".
        if (!array.at(i).isString())
            reader.fail(QStringLiteral("%1[%2]").arg(key).arg(i),
                        QStringLiteral("expected a text, found %1").arg(kindName(array.at(i))));
        out.append(array.at(i).toString());
    }
    return out;
}

QStringList Reader::stringList(const QString& key) const {
    return stringsOf(*this, key, jsonArray(key));
}

std::optional<QStringList> Reader::optStringList(const QString& key) const {
    auto array = optJsonArray(key);
    // An absent list and an empty one stay distinct: no value here, an empty QStringList below.
    if (!array) return std::nullopt;
    return stringsOf(*this, key, *array);
}

QJsonObject Reader::jsonObject(const QString& key) const {
    return required(key, QJsonValue::Object, "an object").toObject();
}

std::optional<QJsonObject> Reader::optJsonObject(const QString& key) const {
    auto value = optional(key, QJsonValue::Object, "an object");
    if (!value) return std::nullopt;
    return value->toObject();
}

QJsonArray Reader::jsonArray(const QString& key) const {
    // The elements are not checked here; that is left to whoever walks the list, such as
    // stringsOf() or decodeList().
    return required(key, QJsonValue::Array, "a list").toArray();
}

std::optional<QJsonArray> Reader::optJsonArray(const QString& key) const {
    auto value = optional(key, QJsonValue::Array, "a list");
    if (!value) return std::nullopt;
    return value->toArray();
}

QDateTime Reader::referenceDate(const QString& key) const {
    // The fallible part is number(); the conversion itself reports no errors.
    return dateFromReferenceSeconds(number(key));
}

std::optional<QDateTime> Reader::optReferenceDate(const QString& key) const {
    auto seconds = optNumber(key);
    if (!seconds) return std::nullopt;
    return dateFromReferenceSeconds(*seconds);
}

QDateTime Reader::isoDate(const QString& key) const {
    const QString text = string(key);
    auto date = parseIsoDate(text);
    // Text of the right kind but the wrong form fails under the same key, with the text quoted in
    // the reason.
    if (!date) fail(key, QStringLiteral("not an ISO 8601 date: %1").arg(text));
    return *date;
}

std::optional<QDateTime> Reader::optIsoDate(const QString& key) const {
    auto text = optString(key);
    // Absence gives no date, but a present text that cannot be read as a date throws.
    if (!text) return std::nullopt;
    auto date = parseIsoDate(*text);
    if (!date) fail(key, QStringLiteral("not an ISO 8601 date: %1").arg(*text));
    return date;
}

Writer& Writer::set(const QString& key, const QJsonValue& value) {
    // A second call with the same key replaces the first value. An undefined value makes
    // QJsonObject remove the key.
    m_object.insert(key, value);
    return *this;
}

Writer& Writer::set(const QString& key, const QStringList& value) {
    return set(key, QJsonArray::fromStringList(value));
}

Writer& Writer::setReferenceDate(const QString& key, const QDateTime& date) {
    return set(key, referenceSecondsFromDate(date));
}

Writer& Writer::setReferenceDate(const QString& key, const std::optional<QDateTime>& date) {
    // Without a date the object is left alone, so a member already under the key, perhaps from the
    // starting object, stays.
    if (date) setReferenceDate(key, *date);
    return *this;
}

Writer& Writer::setIsoDate(const QString& key, const QDateTime& date) {
    // Whole seconds only: isoString() is called without its fraction, so 12:00:00.750 is written
    // as 12:00:00.
    return set(key, isoString(date));
}

Writer& Writer::setIsoDate(const QString& key, const std::optional<QDateTime>& date) {
    if (date) setIsoDate(key, *date);
    return *this;
}

}  // namespace Json
