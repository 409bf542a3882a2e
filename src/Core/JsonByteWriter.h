#pragma once

// Compact JSON text written straight from values, without building a
// QJsonObject first: the bytes are those QJsonDocument::toJson(Compact)
// writes for the same values held in a QJsonObject or QJsonArray.
//
// - Members come out in the order they are given. Give an object's keys in
//   QJsonObject's order (QString's `<`, the order of UTF-16 units; a QMap
//   iterates in it) and each key once.
// - Texts: `"` and `\` escaped; U+0008, U+0009, U+000A, U+000C and U+000D as
//   \b \t \n \f \r; the other controls below U+0020 as \u00xx; a surrogate
//   without its partner as \uxxxx (lower-case hex); everything else, U+007F
//   and U+2028 included, as UTF-8.
// - Numbers as QJsonValue holds them: a whole number as its digits; a double
//   that is whole and within ±2^53 as a whole number (-0 as 0); any other
//   finite double in the shortest form that reads back the same
//   ("0.30000000000000004", "1e+21"); NaN and infinities as null.
// - set() leaves an absent optional out, as Json::Writer does.
//
// One writer per text; not shared between threads.

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <concepts>
#include <optional>

class QJsonArray;
class QJsonValue;

namespace Json {

class ByteWriter;

// A key escaped once, with its quotes and colon: for keys written many times.
class PreparedKey {
public:
    explicit PreparedKey(QStringView key);
    QByteArrayView bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A record that writes itself as one JSON object.
template <typename T>
concept WritesJsonBytes = requires(const T& record, ByteWriter& out) { record.writeJson(out); };

// A record that only has a QJsonObject form.
template <typename T>
concept HasJsonObject = !WritesJsonBytes<T> && requires(const T& record) {
    { record.toJson() } -> std::convertible_to<QJsonObject>;
};

class ByteWriter {
public:
    // `capacity`: the bytes to make room for at first (the text grows past it).
    explicit ByteWriter(qsizetype capacity = 256);

    ByteWriter& beginObject();
    ByteWriter& endObject();
    ByteWriter& beginArray();
    ByteWriter& endArray();
    ByteWriter& key(QStringView key);
    ByteWriter& key(const PreparedKey& key);

    ByteWriter& null();
    ByteWriter& value(bool flag);
    ByteWriter& value(int number) { return value(qint64(number)); }
    ByteWriter& value(qint64 number);
    ByteWriter& value(double number);
    ByteWriter& value(QStringView text);
    ByteWriter& value(const QString& text) { return value(QStringView(text)); }
    ByteWriter& value(const char*) = delete;  // would otherwise be taken as a bool
    ByteWriter& value(const QJsonValue& json);
    ByteWriter& value(const QJsonObject& object);
    ByteWriter& value(const QJsonArray& array);
    template <WritesJsonBytes T>
    ByteWriter& value(const T& record) {
        record.writeJson(*this);
        return *this;
    }
    template <HasJsonObject T>
    ByteWriter& value(const T& record) {
        return value(QJsonObject(record.toJson()));
    }
    template <typename T>
    ByteWriter& value(const QList<T>& list) {
        beginArray();
        for (const T& element : list) value(element);
        return endArray();
    }
    template <typename T>
    ByteWriter& value(const QMap<QString, T>& map) {
        beginObject();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            key(it.key());
            value(it.value());
        }
        return endObject();
    }

    // One member; `Key` is a text or a PreparedKey.
    template <typename Key, typename T>
    ByteWriter& set(const Key& name, const T& member) {
        key(name);
        return value(member);
    }
    template <typename Key, typename T>
    ByteWriter& set(const Key& name, const std::optional<T>& member) {
        if (member) set(name, *member);
        return *this;
    }

    // Bytes written so far.
    qsizetype size() const { return m_size; }
    // The text; the writer is empty afterwards.
    QByteArray take();

private:
    // Room for `count` more bytes at the end; returns where they go.
    char* room(qsizetype count);
    void put(char c) {
        *room(1) = c;
        ++m_size;
    }
    void putBytes(QByteArrayView bytes);
    // The comma before a value or key that follows another.
    void separate() {
        if (m_afterValue) put(',');
    }
    void text(QStringView text);
    void wholeNumber(qint64 number);
    // A double as it is stored (no conversion to a whole number).
    void storedDouble(double number);

    QByteArray m_bytes;
    char* m_data = nullptr;
    qsizetype m_size = 0;
    bool m_afterValue = false;
};

}  // namespace Json
