#pragma once

// Long lists of independent records read in slices on worker threads at
// once. The list's order is kept, and the outcome is the one a sequential
// read gives: the first failing element (lowest index) fails the whole list
// with its key path ("events[3].name"). From an answer's text, the list's
// elements are parsed in their slices too. `read` (an element's object to
// its record) runs on worker threads.

#include "Core/Json.h"
#include "Core/JsonListSpans.h"

#include <QJsonDocument>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <variant>
#include <vector>

namespace JsonSlicedList {

// Below this many elements the list is read on the calling thread.
inline constexpr qsizetype parallelFrom = 16;

namespace detail {

// An element that is not JSON on its own: the whole text is parsed again.
struct Unparsed {};

template <typename T>
using Slot = std::variant<std::monostate, T, DecodingError, Unparsed>;

// Reads `count` elements, each taken through `elementAt(i)` (no value: it
// cannot be taken apart). A slice stops at its first failure, since a later
// element cannot be the first.
template <typename T, typename ElementAt, typename Read>
std::vector<Slot<T>> decodeSlices(const QString& key, qsizetype count, const ElementAt& elementAt,
                                  const Read& read) {
    std::vector<Slot<T>> results(static_cast<size_t>(count));
    // The key path is only written out for a failure.
    const auto where = [&key](qsizetype i) { return QStringLiteral("%1[%2]").arg(key).arg(i); };
    const auto decodeRange = [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            const std::optional<QJsonValue> element = elementAt(i);
            if (!element) {
                results[size_t(i)] = Unparsed{};
                return;
            }
            if (!element->isObject()) {
                results[size_t(i)] = DecodingError(where(i), QStringLiteral("expected an object"));
                return;
            }
            try {
                results[size_t(i)] = read(element->toObject());
            } catch (const DecodingError& e) {
                results[size_t(i)] = e.within(where(i));
                return;
            }
        }
    };
    if (count < parallelFrom) {
        decodeRange(0, count);
    } else {
        const qsizetype sliceCount = std::clamp<qsizetype>(QThread::idealThreadCount(), 1, 8);
        const qsizetype sliceSize = (count + sliceCount - 1) / sliceCount;
        std::vector<qsizetype> starts(size_t((count + sliceSize - 1) / sliceSize));
        for (size_t s = 0; s < starts.size(); ++s) starts[s] = qsizetype(s) * sliceSize;
        QtConcurrent::blockingMap(starts, [&](qsizetype start) {
            decodeRange(start, std::min(count, start + sliceSize));
        });
    }
    return results;
}

}  // namespace detail

// The records of `array`, the list under `key`; throws the first failure.
template <typename T, typename Read>
QList<T> decode(const QString& key, const QJsonArray& array, const Read& read) {
    std::vector<detail::Slot<T>> results = detail::decodeSlices<T>(
        key, array.size(), [&array](qsizetype i) { return std::optional<QJsonValue>(array.at(i)); }, read);
    QList<T> records;
    records.reserve(qsizetype(results.size()));
    for (detail::Slot<T>& result : results) {
        if (const DecodingError* failure = std::get_if<DecodingError>(&result)) throw *failure;
        records.append(std::move(std::get<T>(result)));
    }
    return records;
}

// An object's text read with its list apart: the list's records, and the
// rest of the object with that list left empty.
template <typename T>
struct FromText {
    QList<T> records;
    QJsonObject outline;
};

// The list under `key` of an object's text, for texts as the service writes
// them whose every element reads. No value for anything else: a text the
// scanner does not take, one that is not JSON, or any element that fails;
// the caller then parses the whole text, so that every outcome, and every
// failure's text, is the whole parse's.
template <typename T, typename Read>
std::optional<FromText<T>> decodeText(const QByteArray& bytes, QLatin1StringView key, const Read& read) {
    const std::optional<JsonListSpans> spans = JsonListSpans::find(bytes, key);
    if (!spans) return std::nullopt;
    const QByteArray rest = bytes.left(spans->open + 1) + bytes.mid(spans->close);
    QJsonParseError error;
    const QJsonDocument outline = QJsonDocument::fromJson(rest, &error);
    if (error.error != QJsonParseError::NoError || !outline.isObject() || !outline.object().value(key).isArray())
        return std::nullopt;
    const QString keyText(key);
    std::vector<detail::Slot<T>> results = detail::decodeSlices<T>(
        keyText, qsizetype(spans->elements.size()),
        [&](qsizetype i) {
            const auto [begin, end] = spans->elements[size_t(i)];
            // A list element that is no object is left to the whole parse.
            QJsonParseError pieceError;
            const QJsonDocument piece = QJsonDocument::fromJson(
                QByteArray::fromRawData(bytes.constData() + begin, end - begin), &pieceError);
            if (pieceError.error != QJsonParseError::NoError || !piece.isObject())
                return std::optional<QJsonValue>();
            return std::optional<QJsonValue>(piece.object());
        },
        read);
    FromText<T> out;
    out.records.reserve(qsizetype(results.size()));
    for (detail::Slot<T>& result : results) {
        // A failure is named by the whole parse, which may fail earlier
        // (an element after it that is not JSON).
        if (!std::holds_alternative<T>(result)) return std::nullopt;
        out.records.append(std::move(std::get<T>(result)));
    }
    out.outline = outline.object();
    return out;
}

}  // namespace JsonSlicedList
