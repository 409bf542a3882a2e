#pragma once

// The one place where JSON records are read and written.
//
// Reading is strict, the way the service's records expect:
// - a required key that is missing or null fails;
// - an optional key that is missing or null is absent, but present with the
//   wrong kind it fails;
// - integers are 64-bit and read exactly as written: 9223372036854775807
//   and -9223372036854775808 read as themselves, anything outside that range
//   fails (except that Qt's parser already turns the 1,024 integers just
//   below -2^63 into -2^63); a number written with a fraction or exponent counts when whole
//   and at most 2^53 (3.0 and 1e3, not 3.5 or 1e300), and "3" never does;
//   Booleans are only true/false;
//   nothing is converted from another JSON kind;
// - a failure inside a nested record or list fails the whole record, and the
//   error names the key path that failed ("event.templates[2].id").
// Writing leaves absent optionals out.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <type_traits>

class DecodingError : public std::runtime_error {
public:
    DecodingError(QString keyPath, QString reason);

    const QString& keyPath() const { return m_keyPath; }
    const QString& reason() const { return m_reason; }

    // The same failure seen one level further out: `outer` is the key or
    // index at which the failing value sat.
    DecodingError within(const QString& outer) const;

private:
    QString m_keyPath;
    QString m_reason;
};

namespace Json {

// Seconds between 1970-01-01 and 2001-01-01, the epoch of stored dates.
inline constexpr qint64 referenceDateOffsetSeconds = 978307200;

// RFC 3339 date-time with fractional seconds, then without; anything else
// (the date alone, no zone, a space separator) gives no date.
std::optional<QDateTime> parseIsoDate(const QString& text);
// The same reading, as milliseconds since 1970 in UTC.
std::optional<qint64> isoMilliseconds(QStringView text);
// "2024-05-01T12:00:00Z", or with milliseconds when asked.
QString isoString(const QDateTime& date, bool fractionalSeconds = false);

QDateTime dateFromReferenceSeconds(double seconds);
double referenceSecondsFromDate(const QDateTime& date);

// Parses a whole document; a parse error or a non-object top level fails.
QJsonObject parseObject(const QByteArray& bytes);
QByteArray compact(const QJsonObject& object);

class Reader;

template <typename T>
concept JsonRecord = requires(const QJsonObject& o) {
    { T::fromJson(o) } -> std::same_as<T>;
};

// Reads the members of one JSON object by key.
class Reader {
public:
    explicit Reader(const QJsonObject& object) : m_object(object) {}
    Reader(const Reader& other) : m_object(other.m_object) {}
    Reader& operator=(const Reader& other) {
        m_object = other.m_object;
        m_keys.clear();
        m_indexed = false;
        return *this;
    }

    const QJsonObject& object() const { return m_object; }
    bool has(const QString& key) const;   // present and not null

    QString string(const QString& key) const;
    std::optional<QString> optString(const QString& key) const;
    qint64 integer(const QString& key) const;
    std::optional<qint64> optInteger(const QString& key) const;
    int int32(const QString& key) const;
    std::optional<int> optInt32(const QString& key) const;
    double number(const QString& key) const;
    std::optional<double> optNumber(const QString& key) const;
    bool boolean(const QString& key) const;
    std::optional<bool> optBoolean(const QString& key) const;
    QStringList stringList(const QString& key) const;
    std::optional<QStringList> optStringList(const QString& key) const;
    QJsonObject jsonObject(const QString& key) const;
    std::optional<QJsonObject> optJsonObject(const QString& key) const;
    QJsonArray jsonArray(const QString& key) const;
    std::optional<QJsonArray> optJsonArray(const QString& key) const;

    // Stored-record dates: a number of seconds since 1 January 2001 UTC.
    QDateTime referenceDate(const QString& key) const;
    std::optional<QDateTime> optReferenceDate(const QString& key) const;
    // Service dates: an ISO 8601 text as parseIsoDate reads it.
    QDateTime isoDate(const QString& key) const;
    std::optional<QDateTime> optIsoDate(const QString& key) const;

    template <JsonRecord T>
    T record(const QString& key) const {
        return decodeNested<T>(key, jsonObject(key));
    }
    template <JsonRecord T>
    std::optional<T> optRecord(const QString& key) const {
        auto object = optJsonObject(key);
        if (!object) return std::nullopt;
        return decodeNested<T>(key, *object);
    }
    // A list fails whole when one element fails.
    template <JsonRecord T>
    QList<T> list(const QString& key) const {
        return decodeList<T>(key, jsonArray(key));
    }
    template <JsonRecord T>
    std::optional<QList<T>> optList(const QString& key) const {
        auto array = optJsonArray(key);
        if (!array) return std::nullopt;
        return decodeList<T>(key, *array);
    }
    // A JSON object whose every member is one record; one failing member
    // fails the whole map ("positions.gallery.y").
    template <JsonRecord T>
    QMap<QString, T> map(const QString& key) const {
        const QJsonObject object = jsonObject(key);
        QMap<QString, T> out;
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString where = key + QLatin1Char('.') + it.key();
            if (!it.value().isObject())
                throw DecodingError(where, QStringLiteral("expected an object"));
            try {
                out.insert(it.key(), T::fromJson(it.value().toObject()));
            } catch (const DecodingError& e) {
                throw e.within(where);
            }
        }
        return out;
    }
    // A list whose undecodable elements are skipped (a service vocabulary
    // that may grow): `decode` returns no value for an element to skip.
    template <typename T, typename Decode>
    QList<T> listSkipping(const QString& key, Decode decode) const {
        QList<T> out;
        const QJsonArray array = jsonArray(key);
        for (const QJsonValue& element : array) {
            if (std::optional<T> value = decode(element)) out.append(std::move(*value));
        }
        return out;
    }

    [[noreturn]] void fail(const QString& key, const QString& reason) const;

private:
    // The member under `key` (undefined when there is none).
    QJsonValue member(const QString& key) const;
    QJsonValue required(const QString& key, QJsonValue::Type kind, const char* kindName) const;
    std::optional<QJsonValue> optional(const QString& key, QJsonValue::Type kind,
                                       const char* kindName) const;

    template <JsonRecord T>
    static T decodeNested(const QString& key, const QJsonObject& object) {
        try {
            return T::fromJson(object);
        } catch (const DecodingError& e) {
            throw e.within(key);
        }
    }
    template <JsonRecord T>
    static QList<T> decodeList(const QString& key, const QJsonArray& array) {
        QList<T> out;
        out.reserve(array.size());
        // The key path is only written out for a failure.
        const auto where = [&key](qsizetype i) { return QStringLiteral("%1[%2]").arg(key).arg(i); };
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QJsonValue element = array.at(i);
            if (!element.isObject()) throw DecodingError(where(i), QStringLiteral("expected an object"));
            try {
                out.append(T::fromJson(element.toObject()));
            } catch (const DecodingError& e) {
                throw e.within(where(i));
            }
        }
        return out;
    }

    QJsonObject m_object;
    // A record reads many keys of a small object, most of them absent: the
    // object's keys are taken once, on the first lookup, and each lookup is
    // then a scan of those (sizes first) instead of a search comparing the
    // parser's UTF-8 keys with UTF-16 text. Large objects are searched.
    mutable QStringList m_keys;
    mutable bool m_indexed = false;
};

// Element readers for a single JSON value (list elements, raw values).
std::optional<qint64> exactInteger(const QJsonValue& value);

// Writes members, leaving absent optionals out.
class Writer {
public:
    Writer() = default;
    explicit Writer(QJsonObject start) : m_object(std::move(start)) {}

    Writer& set(const QString& key, const QJsonValue& value);
    Writer& set(const QString& key, const QString& value) { return set(key, QJsonValue(value)); }
    Writer& set(const QString& key, const char* value) { return set(key, QJsonValue(QString::fromUtf8(value))); }
    Writer& set(const QString& key, bool value) { return set(key, QJsonValue(value)); }
    Writer& set(const QString& key, int value) { return set(key, QJsonValue(value)); }
    Writer& set(const QString& key, qint64 value) { return set(key, QJsonValue(value)); }
    Writer& set(const QString& key, double value) { return set(key, QJsonValue(value)); }
    Writer& set(const QString& key, const QStringList& value);
    Writer& set(const QString& key, const QJsonObject& value) { return set(key, QJsonValue(value)); }
    Writer& set(const QString& key, const QJsonArray& value) { return set(key, QJsonValue(value)); }

    template <typename T>
    Writer& set(const QString& key, const std::optional<T>& value) {
        if (value) set(key, *value);
        return *this;
    }
    template <typename T>
        requires requires(const T& t) { { t.toJson() } -> std::same_as<QJsonObject>; }
    Writer& set(const QString& key, const T& value) {
        return set(key, value.toJson());
    }
    template <typename T>
        requires requires(const T& t) { { t.toJson() } -> std::same_as<QJsonObject>; }
    Writer& set(const QString& key, const QMap<QString, T>& values) {
        QJsonObject object;
        for (auto it = values.begin(); it != values.end(); ++it) object.insert(it.key(), it.value().toJson());
        return set(key, object);
    }
    template <typename T>
        requires requires(const T& t) { { t.toJson() } -> std::same_as<QJsonObject>; }
    Writer& set(const QString& key, const QList<T>& values) {
        QJsonArray array;
        for (const T& value : values) array.append(value.toJson());
        return set(key, array);
    }

    Writer& setReferenceDate(const QString& key, const QDateTime& date);
    Writer& setReferenceDate(const QString& key, const std::optional<QDateTime>& date);
    Writer& setIsoDate(const QString& key, const QDateTime& date);
    Writer& setIsoDate(const QString& key, const std::optional<QDateTime>& date);

    QJsonObject object() const { return m_object; }

private:
    QJsonObject m_object;
};

}  // namespace Json
