/*
 * Builds JSON text directly as UTF-8 in one growing buffer, without a QJsonDocument in between.
 * Output goes through room(), which makes space, and m_size counts the bytes in use, while the
 * buffer itself may be larger. m_afterValue records whether a value has just ended: values and
 * closing brackets set it, keys and opening brackets clear it. The caller pairs begin and end
 * calls and puts a key before each member's value; take() then hands over the text and empties the
 * writer.
 */
#include "JsonByteWriter.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>

#include <cmath>
#include <cstring>

namespace Json {

namespace {

// Expects 0 to 15; escapedUnit() masks each nibble to that range.
char lowerHexDigit(unsigned nibble) { return char(nibble < 10 ? '0' + nibble : 'a' + nibble - 10); }

char* escapedUnit(char* out, char16_t unit) {
    *out++ = '\\';
    *out++ = 'u';
    *out++ = lowerHexDigit((unit >> 12) & 0xf);
    *out++ = lowerHexDigit((unit >> 8) & 0xf);
    *out++ = lowerHexDigit((unit >> 4) & 0xf);
    *out++ = lowerHexDigit(unit & 0xf);
    return out;
}

// Writes `text` escaped, without its quotes, at `out`, which has room for
// six bytes a UTF-16 unit; returns the end.
char* escapedText(char* out, QStringView text) {
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    while (unit != end) {
        const char16_t u = *unit++;
        if (u < 0x80) {
            // Plain ASCII leaves the loop body early; what falls through needs an escape. 0x7f
            // counts as plain, as JSON asks for escapes just below 0x20.
            if (u >= 0x20 && u != u'"' && u != u'\\') {
                *out++ = char(u);
                continue;
            }
            switch (u) {
            case u'"': *out++ = '\\'; *out++ = '"'; break;
            case u'\\': *out++ = '\\'; *out++ = '\\'; break;
            case 0x08: *out++ = '\\'; *out++ = 'b'; break;
            case 0x0c: *out++ = '\\'; *out++ = 'f'; break;
            case 0x0a: *out++ = '\\'; *out++ = 'n'; break;
            case 0x0d: *out++ = '\\'; *out++ = 'r'; break;
            case 0x09: *out++ = '\\'; *out++ = 't'; break;
            default: out = escapedUnit(out, u);
            }
        } else if (u < 0x800) {
            *out++ = char(0xc0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            *out++ = char(0xe0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && unit != end && QChar::isLowSurrogate(*unit)) {
            // The pair is consumed together and becomes one four-byte sequence: D83D DE00 is
            // U+1F600 and is written as f0 9f 98 80.
            const char32_t c = QChar::surrogateToUcs4(u, *unit++);
            *out++ = char(0xf0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3f));
            *out++ = char(0x80 | ((c >> 6) & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        } else {
            // Not valid UTF-16: the unit goes as an escape, and the one
            // after it is read on its own.
            out = escapedUnit(out, u);
        }
    }
    return out;
}

}  // namespace

PreparedKey::PreparedKey(QStringView key) {
    // Room for the worst case of six bytes a unit, plus two quotes and the colon. The escaping is
    // done once here, so writing the key later is a plain copy.
    m_bytes.resize(key.size() * 6 + 3);
    char* out = m_bytes.data();
    *out++ = '"';
    out = escapedText(out, key);
    *out++ = '"';
    *out++ = ':';
    // Cuts the unused reserve: "name" reserves 27 bytes and keeps 7.
    m_bytes.resize(out - m_bytes.constData());
}

ByteWriter::ByteWriter(qsizetype capacity) : m_bytes(qMax<qsizetype>(capacity, 16), Qt::Uninitialized) {
    m_data = m_bytes.data();
}

// Makes space for `count` bytes and returns where they go, without counting them: the caller
// advances m_size by what it wrote. A later call may move the buffer, so the pointer must not be
// kept across one.
char* ByteWriter::room(qsizetype count) {
    if (m_size + count > m_bytes.size()) {
        // At least doubling keeps repeated small writes from copying the buffer each time. With 16
        // bytes, 10 in use and 20 wanted, it grows to max(32, 30) = 32.
        m_bytes.resize(qMax(m_bytes.size() * 2, m_size + count));
        // Resizing can move the storage, so the cached pointer is fetched again.
        m_data = m_bytes.data();
    }
    return m_data + m_size;
}

void ByteWriter::putBytes(QByteArrayView bytes) {
    // `bytes` must not point into this writer's own buffer, which room() may move before the copy.
    std::memcpy(room(bytes.size()), bytes.data(), size_t(bytes.size()));
    m_size += bytes.size();
}

QByteArray ByteWriter::take() {
    // Drops the spare space, whose content was never written.
    m_bytes.resize(m_size);
    QByteArray text = std::move(m_bytes);
    m_bytes = QByteArray();
    m_data = nullptr;
    m_size = 0;
    m_afterValue = false;
    return text;
}

ByteWriter& ByteWriter::beginObject() {
    separate();
    put('{');
    m_afterValue = false;
    return *this;
}

ByteWriter& ByteWriter::endObject() {
    // No separate() before a closing bracket: nothing may stand between the last member and the
    // end.
    put('}');
    m_afterValue = true;
    return *this;
}

ByteWriter& ByteWriter::beginArray() {
    separate();
    put('[');
    m_afterValue = false;
    return *this;
}

ByteWriter& ByteWriter::endArray() {
    put(']');
    m_afterValue = true;
    return *this;
}

ByteWriter& ByteWriter::key(QStringView key) {
    separate();
    text(key);
    put(':');
    // Cleared so that the value after the colon is not taken for a second one in a row.
    m_afterValue = false;
    return *this;
}

ByteWriter& ByteWriter::key(const PreparedKey& key) {
    separate();
    putBytes(key.bytes());
    m_afterValue = false;
    return *this;
}

void ByteWriter::text(QStringView text) {
    // Reserves the worst case up front, so escapedText() can write without checking for space;
    // just the bytes really written are counted at the end.
    char* out = room(text.size() * 6 + 2);
    *out++ = '"';
    out = escapedText(out, text);
    *out++ = '"';
    m_size = out - m_data;
}

void ByteWriter::wholeNumber(qint64 number) {
    char digits[20];
    int count = 0;
    // Negated as unsigned, because the lowest qint64 has no positive counterpart:
    // -9223372036854775808 gives the magnitude 9223372036854775808, whose 19 digits fit the array.
    quint64 magnitude = number < 0 ? 0 - quint64(number) : quint64(number);
    // Runs at least once, so 0 is written as one digit. Digits come out lowest first, -120 as 0,
    // 2, 1, and are copied back in reverse after the sign.
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    char* out = room(count + 1);
    if (number < 0) *out++ = '-';
    while (count) *out++ = digits[--count];
    m_size = out - m_data;
}

void ByteWriter::storedDouble(double number) {
    // JSON has no infinity or NaN, so these become null.
    if (!std::isfinite(number)) {
        putBytes("null");
        return;
    }
    // The shortest form that reads back as the same double, so 0.1 stays 0.1.
    putBytes(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
}

ByteWriter& ByteWriter::null() {
    separate();
    putBytes("null");
    m_afterValue = true;
    return *this;
}

ByteWriter& ByteWriter::value(bool flag) {
    separate();
    putBytes(flag ? QByteArrayView("true") : QByteArrayView("false"));
    m_afterValue = true;
    return *this;
}

ByteWriter& ByteWriter::value(qint64 number) {
    separate();
    wholeNumber(number);
    m_afterValue = true;
    return *this;
}

ByteWriter& ByteWriter::value(double number) {
    // QJsonValue keeps a whole double within ±2^53 as a whole number.
    constexpr double wholeLimit = 9007199254740992.0;
    // 3.0 is written as 3, while NaN and the infinities fail the comparisons and end as null. This
    // returns before separate(), since the qint64 overload calls it itself.
    if (number >= -wholeLimit && number <= wholeLimit && std::trunc(number) == number) return value(qint64(number));
    separate();
    storedDouble(number);
    m_afterValue = true;
    return *this;
}

ByteWriter& ByteWriter::value(QStringView text) {
    separate();
    // The parameter hides the method of the same name, hence `this->`.
    this->text(text);
    m_afterValue = true;
    return *this;
}

ByteWriter& ByteWriter::value(const QJsonValue& json) {
    switch (json.type()) {
    case QJsonValue::Bool: return value(json.toBool());
    case QJsonValue::Double: {
        // A parsed document can hold a whole double (1.0, -0.0): it is
        // written as the double it is.
        const QCborValue stored = QCborValue::fromJsonValue(json);
        // Integers are taken at full 64-bit precision. Other numbers skip value(double), which
        // would turn -0.0 into the integer 0.
        if (stored.isInteger()) return value(stored.toInteger());
        separate();
        storedDouble(stored.toDouble());
        m_afterValue = true;
        return *this;
    }
    case QJsonValue::String: return value(json.toString());
    case QJsonValue::Array: return value(json.toArray());
    case QJsonValue::Object: return value(json.toObject());
    case QJsonValue::Null:
    // Undefined has no JSON form of its own and is written as null too.
    case QJsonValue::Undefined: break;
    }
    return null();
}

ByteWriter& ByteWriter::value(const QJsonObject& object) {
    beginObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        key(it.key());
        // Goes back through the QJsonValue overload, so nested objects and lists recurse, one
        // level of calls for each level of nesting.
        value(QJsonValue(it.value()));
    }
    return endObject();
}

ByteWriter& ByteWriter::value(const QJsonArray& array) {
    beginArray();
    // An empty array runs no step here and gives just the two brackets.
    for (const QJsonValue& element : array) value(element);
    return endArray();
}

}  // namespace Json
