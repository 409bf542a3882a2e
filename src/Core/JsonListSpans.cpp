/*
 * Walks an object's text once from left to right, noting byte offsets instead of building values.
 * find() runs one Scanner whose methods share the cursor m_at: listSpans() goes through the
 * top-level members, list() records the elements of the wanted one and skipValue() steps over the
 * others. Wherever the walk cannot go on it gives no value, so a caller gets a complete set of
 * spans or none.
 */
#include "JsonListSpans.h"

#include <QByteArrayView>

#include <cstring>

namespace {

// Deepest nesting of one element taken apart. The parser refuses a text
// nested past 1,024 levels, and an element parsed on its own sits two levels
// higher than in its answer; elements this deep are left to the whole parse.
constexpr int deepestElement = 512;

// Holds a bare pointer into the byte array, which must outlive the scanner and stay unchanged.
class Scanner {
public:
    explicit Scanner(const QByteArray& bytes) : m_data(bytes.constData()), m_size(bytes.size()) {}

    std::optional<JsonListSpans> listSpans(QLatin1StringView key) {
        std::optional<JsonListSpans> found;
        skipSpace();
        if (!take('{')) return std::nullopt;
        skipSpace();
        if (take('}')) return std::nullopt;
        while (true) {
            skipSpace();
            const qsizetype keyStart = m_at;
            if (!skipString()) return std::nullopt;
            // m_at is past the closing quote here, so taking 2 off drops both quotes: for "ab"
            // starting at 0, m_at is 4 and the key is the 2 bytes from 1.
            const QByteArrayView written(m_data + keyStart + 1, m_at - keyStart - 2);
            // An escaped key may name the list too: the parser decides.
            if (written.contains('\\')) return std::nullopt;
            const bool isList = written == QByteArrayView(key.data(), key.size());
            skipSpace();
            if (!take(':')) return std::nullopt;
            skipSpace();
            if (isList) {
                if (found) return std::nullopt;  // a second list: the parser decides
                found = list();
                if (!found) return std::nullopt;
            } else if (!skipValue()) {
                return std::nullopt;
            }
            skipSpace();
            if (take(',')) continue;
            if (take('}')) break;
            return std::nullopt;
        }
        // Still empty when no key matched. Bytes after the object's '}' are not looked at;
        // decodeText() keeps them in the outline it parses.
        return found;
    }

private:
    std::optional<JsonListSpans> list() {
        JsonListSpans spans;
        spans.open = m_at;
        if (!take('[')) return std::nullopt;
        skipSpace();
        if (!take(']')) {
            while (true) {
                skipSpace();
                const qsizetype begin = m_at;
                if (!skipValue()) return std::nullopt;
                spans.elements.emplace_back(begin, m_at);
                skipSpace();
                if (take(',')) continue;
                if (take(']')) break;
                return std::nullopt;
            }
        }
        // take() has stepped past the ']'. In {"a":[1,2]} open is 5, the elements are [6, 7) and
        // [8, 9), and close is 9.
        spans.close = m_at - 1;
        return spans;
    }

    bool skipValue() {
        if (m_at >= m_size) return false;
        const char c = m_data[m_at];
        if (c == '"') return skipString();
        if (c == '{' || c == '[') {
            // Both kinds of bracket share one count, as only the end of the value is wanted;
            // judging the text is the parser's work.
            int depth = 0;
            while (m_at < m_size) {
                const char d = m_data[m_at];
                if (d == '"') {
                    // Texts are skipped whole, so brackets inside them do not count.
                    if (!skipString()) return false;
                    continue;
                }
                ++m_at;
                if (d == '{' || d == '[') {
                    if (++depth > deepestElement) return false;
                } else if ((d == '}' || d == ']') && --depth == 0) {
                    return true;
                }
            }
            return false;
        }
        const qsizetype start = m_at;
        while (m_at < m_size && !std::strchr(",]} \t\r\n", m_data[m_at])) ++m_at;
        // An empty run, as after the comma in [1,], is no value.
        return m_at > start;
    }

    bool skipString() {
        if (!take('"')) return false;
        while (m_at < m_size) {
            const char c = m_data[m_at++];
            // The escaped character is passed over, so \" does not end the text. A backslash as
            // the last byte leaves m_at one past m_size, which the range checks treat as the end.
            if (c == '\\') ++m_at;
            else if (c == '"') return true;
        }
        return false;
    }

    void skipSpace() {
        while (m_at < m_size && (m_data[m_at] == ' ' || m_data[m_at] == '\t' || m_data[m_at] == '\r' || m_data[m_at] == '\n'))
            ++m_at;
    }

    bool take(char c) {
        if (m_at >= m_size || m_data[m_at] != c) return false;
        ++m_at;
        return true;
    }

    const char* m_data;
    qsizetype m_size;
    qsizetype m_at = 0;
};

}  // namespace

std::optional<JsonListSpans> JsonListSpans::find(const QByteArray& bytes, QLatin1StringView key) {
    return Scanner(bytes).listSpans(key);
}
