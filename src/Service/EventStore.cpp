// The store's state, its stored list and the local edits.

#include "EventStore.h"

#include "Core/DebugLog.h"
#include "Core/PathSegment.h"
#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace {

// Where earlier versions kept the station code, in the plain defaults file.
const QString legacyStationCodeKey = QStringLiteral("vorquillane.station.code");
const QString stationCodeItem = QStringLiteral("stationCode");
const QString setAsideKey = QStringLiteral("com.vorquillane.events.unreadable");

// The stored list, record by record: a record that no longer decodes is
// dropped (and logged) instead of taking every other record with it.
QList<BoothEvent> readStoredEvents(const QByteArray& data, const QString& key) {
    QList<BoothEvent> events;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        DebugLog::log(QStringLiteral("EventStore: the stored event list under %1 is unreadable (%2); starting "
                                     "with the sample event, a copy is kept under %3")
                          .arg(key, error.error != QJsonParseError::NoError ? error.errorString()
                                                                            : QStringLiteral("not a list"),
                               setAsideKey));
        UserDefaults::standard().setData(setAsideKey, data);
        return events;
    }
    const QJsonArray array = document.array();
    QJsonArray dropped;
    for (qsizetype i = 0; i < array.size(); ++i) {
        try {
            if (!array.at(i).isObject()) throw DecodingError(QString(), QStringLiteral("expected an object"));
            events.append(BoothEvent::fromJson(array.at(i).toObject()));
        } catch (const DecodingError& failure) {
            DebugLog::log(QStringLiteral("EventStore: stored event %1 skipped: %2 %3")
                              .arg(i)
                              .arg(failure.keyPath(), failure.reason()));
            dropped.append(array.at(i));
        }
    }
    if (!dropped.isEmpty())
        UserDefaults::standard().setData(setAsideKey, QJsonDocument(dropped).toJson(QJsonDocument::Compact));
    return events;
}

}  // namespace

EventStore::EventStore(QObject* parent) : EventStore(Options(), parent) {}

struct EventStore::StoredEncodings {
    struct Encoded {
        BoothEvent record;
        QByteArray json;
    };
    QHash<QUuid, Encoded> byID;
    // Whether each record of the list has its kept encoding: from a write
    // until the list is replaced.
    bool coverList = false;
};

EventStore::EventStore(Options options, QObject* parent)
    : QObject(parent),
      m_options(options),
      m_client(options.client ? options.client : &APIClient::shared()),
      m_storedEncodings(std::make_unique<StoredEncodings>()) {
    UserDefaults& defaults = UserDefaults::standard();
    QList<BoothEvent> stored;
    if (const std::optional<QByteArray> data = defaults.data(defaultsKey)) stored = readStoredEvents(*data, defaultsKey);
    if (stored.isEmpty()) stored.append(BoothEvent::make(QStringLiteral("My First Event")));
    m_events = stored;
    m_eventList->setEvents(m_events);
    m_selectedEventID = m_events.first().id;
    const QVariant synced = defaults.value(lastSyncedKey);
    if (synced.metaType().id() == QMetaType::QDateTime && synced.toDateTime().isValid())
        m_lastSyncedAt = synced.toDateTime();
}

EventStore::~EventStore() = default;

void EventStore::setEvents(const QList<BoothEvent>& value) {
    m_events = value;
    m_storedEncodings->coverList = false;
    m_eventList->setEvents(m_events);
    Q_EMIT eventsChanged();
}

QString EventStore::selectedEventIDText() const {
    return m_selectedEventID ? m_selectedEventID->toString(QUuid::WithoutBraces).toUpper() : QString();
}

std::optional<BoothEvent> EventStore::event(const QUuid& id) const {
    for (const BoothEvent& event : m_events) {
        if (event.id == id) return event;
    }
    return std::nullopt;
}

void EventStore::update(const BoothEvent& event) {
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        if (m_events.at(i).id != event.id) continue;
        // In place: the other records are not copied.
        m_events[i] = event;
        m_eventList->setEvents(m_events);
        Q_EMIT eventsChanged();
        persist(event.id);
        return;
    }
}

std::optional<BoothEvent> EventStore::selectedEvent() const {
    if (!m_selectedEventID) return std::nullopt;
    return event(*m_selectedEventID);
}

void EventStore::setSelectedEvent(const std::optional<BoothEvent>& event) {
    if (event) update(*event);
}

BoothEvent EventStore::addEvent(const QString& name) {
    const BoothEvent event = BoothEvent::make(name);
    QList<BoothEvent> events = m_events;
    events.append(event);
    setEvents(events);
    setSelectedEventID(event.id);
    persist();
    return event;
}

void EventStore::deleteEvent(const BoothEvent& event) {
    QList<BoothEvent> events = m_events;
    events.removeIf([&event](const BoothEvent& stored) { return stored.id == event.id; });
    setEvents(events);
    if (m_selectedEventID == event.id) {
        if (events.isEmpty()) setSelectedEventID(std::nullopt);
        else setSelectedEventID(events.first().id);
    }
    persist();
}

void EventStore::rename(const BoothEvent& event, const QString& name) {
    std::optional<BoothEvent> stored = this->event(event.id);
    if (!stored) return;
    stored->name = name;
    update(*stored);
}

void EventStore::persist(const std::optional<QUuid>& editedInPlace) {
    // The compact array is its records' compact encodings between commas, so
    // a record that has not changed since the last write is not encoded again.
    // After a write, a record edited in place is the only one that can differ
    // from its kept encoding; otherwise every record is compared with it.
    StoredEncodings& stored = *m_storedEncodings;
    QHash<QUuid, StoredEncodings::Encoded>& known = stored.byID;
    const bool othersKept = editedInPlace && stored.coverList;
    QList<QByteArray> parts;
    parts.reserve(m_events.size());
    qsizetype size = 2 + std::max<qsizetype>(0, m_events.size() - 1);
    for (const BoothEvent& event : std::as_const(m_events)) {
        auto at = known.find(event.id);
        const bool mayDiffer = !othersKept || event.id == *editedInPlace;
        if (at == known.end() || (mayDiffer && !(at->record == event)))
            at = known.insert(event.id, {event, QJsonDocument(event.toJson()).toJson(QJsonDocument::Compact)});
        parts.append(at->json);
        size += at->json.size();
    }
    // Made at its final size: growing it record by record copied it over
    // and over.
    QByteArray data;
    data.reserve(size);
    data.append('[');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) data.append(',');
        data.append(parts.at(i));
    }
    data.append(']');
    // Records that left the list leave the cache.
    if (known.size() > m_events.size()) {
        QSet<QUuid> listed;
        for (const BoothEvent& event : std::as_const(m_events)) listed.insert(event.id);
        known.removeIf([&listed](const auto& entry) { return !listed.contains(entry.key()); });
    }
    stored.coverList = true;
    UserDefaults::standard().setData(defaultsKey, data);
}

void EventStore::setCoverImageUrl(const QString& serverID, const std::optional<QString>& url) {
    for (const BoothEvent& stored : m_events) {
        if (stored.serverID != serverID) continue;
        BoothEvent changed = stored;
        changed.coverImageUrl = url;
        update(changed);
        return;
    }
}

std::optional<QString> EventStore::currentToken() { return KeychainStore::get(QStringLiteral("deviceToken")); }

namespace {

// Moves a code left in the defaults file into the keychain. A code given as a
// command-line argument is not taken (a secret on a command line is visible
// to every local user) and shadows the file's value, so nothing moves then.
void moveLegacyStationCode() {
    UserDefaults& defaults = UserDefaults::standard();
    if (defaults.argumentValue(legacyStationCodeKey)) return;
    const std::optional<QString> legacy = defaults.string(legacyStationCodeKey);
    if (!legacy) return;
    if (!legacy->isEmpty() && !KeychainStore::set(*legacy, stationCodeItem)) {
        static bool told = false;
        if (!told) {
            told = true;
            DebugLog::log(QStringLiteral("EventStore: the keychain cannot take the stored station code; it stays "
                                         "in the user defaults, unused, until it can"));
        }
        return;
    }
    defaults.remove(legacyStationCodeKey);
    defaults.sync();
    DebugLog::log(QStringLiteral("EventStore: moved the station code from the user defaults to the keychain"));
}

}  // namespace

std::optional<QString> EventStore::stationCode() {
    moveLegacyStationCode();
    std::optional<QString> code = KeychainStore::get(stationCodeItem);
    if (code && code->isEmpty()) return std::nullopt;
    return code;
}

bool EventStore::setStationCode(const QString& code) { return KeychainStore::set(code, stationCodeItem); }

void EventStore::clearStationCode() { KeychainStore::remove(stationCodeItem); }

QString EventStore::requireToken() const {
    const std::optional<QString> token = currentToken();
    if (!token) throw APIError::unauthorized();
    return *token;
}

QCoro::Task<QString> EventStore::requireTokenLater() {
    const KeychainStore::ReadResult read = co_await KeychainStore::readLater(QStringLiteral("deviceToken"), tokenReadLimit);
    if (!read.value) throw APIError::unauthorized();
    co_return *read.value;
}

QString EventStore::eventPath(const QString& serverID, const QString& suffix) {
    return QStringLiteral("device/events/") + PathSegment::encode(serverID) + suffix;
}
