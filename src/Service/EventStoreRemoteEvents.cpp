#include "EventStoreRemoteEvents.h"

#include "Core/Json.h"
#include "Model/RemoteEvent.h"
#include "Service/APIClient.h"

#include <QJsonDocument>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cstring>
#include <functional>
#include <variant>
#include <vector>

namespace {

// Below this many events the list is read on the calling thread.
constexpr qsizetype parallelFrom = 16;

// GET device/events read through decodeRemoteEventList.
struct RemoteEventList {
    QList<BoothEvent> events;

    static RemoteEventList fromBytes(const QByteArray& bytes) { return {decodeRemoteEventList(bytes)}; }
};

}  // namespace

namespace {

// A document that is not JSON on its own: the whole answer is read again.
struct Unparsed {};

using Slot = std::variant<std::monostate, BoothEvent, DecodingError, Unparsed>;

// Decodes `count` documents, slices of them on worker threads at once, each
// element taken through `elementAt` (on the slice's thread).
std::vector<Slot> decodeSlices(qsizetype count, const std::function<std::optional<QJsonValue>(qsizetype)>& elementAt) {
    std::vector<Slot> results(static_cast<size_t>(count));
    // The key path is only written out for a failure.
    const auto where = [](qsizetype i) { return QStringLiteral("events[%1]").arg(i); };
    const auto decodeRange = [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            const std::optional<QJsonValue> element = elementAt(i);
            if (!element) {
                results[size_t(i)] = Unparsed{};
                return;
            }
            if (!element->isObject()) {
                results[size_t(i)] = DecodingError(where(i), QStringLiteral("expected an object"));
                return;  // a later element cannot be the first failure
            }
            try {
                results[size_t(i)] = BoothEvent::fromRemote(RemoteEvent::fromJson(element->toObject()));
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

// The records, or the first failure in the answer's order (an empty slot
// follows a failure in its slice, seen first). No value when a document
// must be read again with the whole answer.
std::optional<QList<BoothEvent>> collect(std::vector<Slot>& results) {
    QList<BoothEvent> events;
    events.reserve(qsizetype(results.size()));
    for (Slot& result : results) {
        if (std::holds_alternative<Unparsed>(result)) return std::nullopt;
        if (const DecodingError* failure = std::get_if<DecodingError>(&result)) throw *failure;
        events.append(std::move(std::get<BoothEvent>(result)));
    }
    return events;
}

// Where the answer's top-level "events" list and each of its elements sit,
// for answers as the service writes them; no value for anything else (the
// whole answer is then parsed as one).
struct EventSpans {
    qsizetype open = 0;   // the list's '['
    qsizetype close = 0;  // its ']'
    std::vector<std::pair<qsizetype, qsizetype>> elements;  // [begin, end)
};

class Scanner {
public:
    explicit Scanner(const QByteArray& bytes) : m_data(bytes.constData()), m_size(bytes.size()) {}

    std::optional<EventSpans> eventSpans() {
        std::optional<EventSpans> found;
        skipSpace();
        if (!take('{')) return std::nullopt;
        skipSpace();
        if (take('}')) return std::nullopt;
        while (true) {
            skipSpace();
            const qsizetype keyStart = m_at;
            if (!skipString()) return std::nullopt;
            const bool isEvents = QByteArrayView(m_data + keyStart, m_at - keyStart) == "\"events\"";
            skipSpace();
            if (!take(':')) return std::nullopt;
            skipSpace();
            if (isEvents) {
                if (found) return std::nullopt;  // a second "events": the parser decides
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
        return found;
    }

private:
    std::optional<EventSpans> list() {
        EventSpans spans;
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
        spans.close = m_at - 1;
        return spans;
    }

    bool skipValue() {
        if (m_at >= m_size) return false;
        const char c = m_data[m_at];
        if (c == '"') return skipString();
        if (c == '{' || c == '[') {
            int depth = 0;
            while (m_at < m_size) {
                const char d = m_data[m_at];
                if (d == '"') {
                    if (!skipString()) return false;
                    continue;
                }
                ++m_at;
                if (d == '{' || d == '[') ++depth;
                else if ((d == '}' || d == ']') && --depth == 0) return true;
            }
            return false;
        }
        const qsizetype start = m_at;
        while (m_at < m_size && !std::strchr(",]} \t\r\n", m_data[m_at])) ++m_at;
        return m_at > start;
    }

    bool skipString() {
        if (!take('"')) return false;
        while (m_at < m_size) {
            const char c = m_data[m_at++];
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

QList<BoothEvent> decodeRemoteEventList(const QJsonObject& object) {
    const QJsonArray array = Json::Reader(object).jsonArray(QStringLiteral("events"));
    std::vector<Slot> results =
        decodeSlices(array.size(), [&array](qsizetype i) { return std::optional<QJsonValue>(array.at(i)); });
    return *collect(results);
}

QList<BoothEvent> decodeRemoteEventList(const QByteArray& bytes) {
    if (const std::optional<EventSpans> spans = Scanner(bytes).eventSpans()) {
        // The rest of the answer with an empty list, which must read as an
        // object whose "events" is a list.
        const QByteArray rest = bytes.left(spans->open + 1) + bytes.mid(spans->close);
        QJsonParseError error;
        const QJsonDocument outline = QJsonDocument::fromJson(rest, &error);
        if (error.error == QJsonParseError::NoError && outline.isObject() &&
            outline.object().value(QStringLiteral("events")).isArray()) {
            std::vector<Slot> results = decodeSlices(qsizetype(spans->elements.size()), [&](qsizetype i) {
                const auto [begin, end] = spans->elements[size_t(i)];
                // A list element that is no object or list is left to the
                // whole answer's parse.
                QJsonParseError pieceError;
                const QJsonDocument piece =
                    QJsonDocument::fromJson(QByteArray::fromRawData(bytes.constData() + begin, end - begin), &pieceError);
                if (pieceError.error != QJsonParseError::NoError || !piece.isObject()) return std::optional<QJsonValue>();
                return std::optional<QJsonValue>(piece.object());
            });
            if (std::optional<QList<BoothEvent>> events = collect(results)) return std::move(*events);
        }
    }
    return decodeRemoteEventList(Json::parseObject(bytes));
}

QCoro::Task<QList<BoothEvent>> fetchRemoteEvents(APIClient& client, QString token) {
    RemoteEventList answer = co_await client.request<RemoteEventList>(
        QStringLiteral("device/events"), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return std::move(answer.events);
}
