/*
 * Turns a Range header into a span of bytes and formats the matching Content-Range value. read
 * starts from wholeFile and returns early on text it cannot use; contentRange must then be given
 * the same size.
 */
#include "ByteRange.h"

#include <optional>

namespace {

// A run of decimal digits, or none (empty, other characters, too long).
std::optional<qint64> rangeNumber(const QByteArray& text) {
    // Eighteen digits always fit a qint64, so the conversion cannot overflow.
    if (text.isEmpty() || text.size() > 18) return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    return text.toLongLong();
}

}  // namespace

ByteRange ByteRange::read(const QByteArray& header, qint64 size) {
    ByteRange range;
    const QByteArray text = header.trimmed();
    const qsizetype equals = text.indexOf('=');
    if (equals < 0 || text.left(equals).trimmed().toLower() != "bytes") return range;
    const QByteArray spec = text.mid(equals + 1).trimmed();
    if (spec.contains(',')) return range;  // several ranges: the whole file instead
    const qsizetype dash = spec.indexOf('-');
    if (dash < 0) return range;
    const QByteArray from = spec.left(dash).trimmed();
    const QByteArray to = spec.mid(dash + 1).trimmed();

    if (from.isEmpty()) {
        // "-N": the last N bytes.
        const std::optional<qint64> suffix = rangeNumber(to);
        if (!suffix) return range;
        if (*suffix == 0 || size == 0) {
            range.answer = Answer::unsatisfiable;
            return range;
        }
        range.answer = Answer::part;
        // With 1000 bytes "-500" gives 500 to 999; with 300 bytes the start is held at 0, giving 0
        // to 299.
        range.first = qMax<qint64>(0, size - *suffix);
        range.last = size - 1;
        return range;
    }
    const std::optional<qint64> first = rangeNumber(from);
    if (!first) return range;
    std::optional<qint64> last;
    if (!to.isEmpty()) {
        last = rangeNumber(to);
        // A reversed range such as "9-5" counts as no range and gives the whole file.
        if (!last || *last < *first) return range;
    }
    // Also catches an empty file, so size - 1 below is never negative.
    if (*first >= size) {
        range.answer = Answer::unsatisfiable;
        return range;
    }
    range.answer = Answer::part;
    range.first = *first;
    // With 1000 bytes, both "900-" and "900-5000" give 900 to 999.
    range.last = last ? qMin(*last, size - 1) : size - 1;
    return range;
}

QByteArray ByteRange::contentRange(qint64 size) const {
    if (answer == Answer::part)
        return "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' + QByteArray::number(size);
    return "bytes */" + QByteArray::number(size);
}
