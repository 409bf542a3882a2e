#include "EventsListModel.h"

#include "Core/UserDefaults.h"
#include "Core/UuidText.h"
#include "Operator/EventCardListModel.h"
#include "Service/EventStore.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

EventsListModel::EventsListModel(QObject* parent)
    : QObject(parent),
      m_upcoming(new EventCardListModel(this)),
      m_past(new EventCardListModel(this)),
      m_compactHome(UserDefaults::standard().boolean(QStringLiteral("compactHome"))) {}

EventsListModel::~EventsListModel() = default;

EventStore* EventsListModel::store() const { return m_store; }

void EventsListModel::setStore(EventStore* store) {
    if (m_store == store) return;
    if (m_store) disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) {
        connect(m_store, &EventStore::eventsChanged, this, &EventsListModel::storeEventsChanged);
        connect(m_store, &EventStore::syncErrorChanged, this, &EventsListModel::syncErrorTextChanged);
        if (!m_initialEvent.isEmpty() && !m_openEvent) m_openEvent = eventById(m_initialEvent);
    }
    emit storeChanged();
    emit syncErrorTextChanged();
    storeEventsChanged();
}

void EventsListModel::setSearchQuery(const QString& query) {
    if (m_searchQuery == query) return;
    m_searchQuery = query;
    emit searchQueryChanged();
    recompute();
}

void EventsListModel::setInitialEvent(const QString& id) {
    if (m_initialEvent == id) return;
    m_initialEvent = id;
    emit initialEventChanged();
    // Taken only when the list is first made: before it has a store.
    if (!m_store) return;
    if (!m_openEvent && !id.isEmpty()) {
        m_openEvent = eventById(id);
        storeEventsChanged();
    }
}

void EventsListModel::setShowCreate(bool show) {
    if (m_showCreate == show) return;
    m_showCreate = show;
    emit showCreateChanged();
}

// --- classing and order --------------------------------------------------------

QList<qint64> EventsListModel::keyDates(const QList<BoothEvent>& events) {
    QList<qint64> keys;
    keys.reserve(events.size());
    for (const BoothEvent& event : events)
        keys.append(event.eventDate && event.eventDate->isValid() ? event.eventDate->toMSecsSinceEpoch()
                                                                  : std::numeric_limits<qint64>::max());
    return keys;
}

qint64 EventsListModel::startOfToday() { return QDate::currentDate().startOfDay().toMSecsSinceEpoch(); }

QString EventsListModel::searchNeedle(const QString& searchQuery) { return searchQuery.trimmed().toLower(); }

EventsListModel::Sections EventsListModel::sections(const QList<BoothEvent>& events, const QList<qint64>& keys,
                                                    qint64 boundary, const QString& searchQuery) {
    const QString needle = searchNeedle(searchQuery);
    Sections out;
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (!needle.isEmpty() && !events.at(i).name.toLower().contains(needle)) continue;
        (keys.at(i) >= boundary ? out.upcoming : out.past).append(i);
    }
    std::stable_sort(out.upcoming.begin(), out.upcoming.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys.at(a) < keys.at(b); });
    std::stable_sort(out.past.begin(), out.past.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys.at(a) > keys.at(b); });
    return out;
}

void EventsListModel::storeEventsChanged() {
    m_keys = m_store ? keyDates(m_store->events()) : QList<qint64>();
    recompute();
    // The opened page follows the store's copy of its event.
    const OpenPage page = openPage();
    if (page != m_openPage) {
        m_openPage = page;
        emit openEventChanged();
    }
}

void EventsListModel::recompute() {
    const QList<BoothEvent> events = m_store ? m_store->events() : QList<BoothEvent>();
    if (m_keys.size() != events.size()) m_keys = keyDates(events);
    const Sections split = sections(events, m_keys, startOfToday(), m_searchQuery);
    QList<BoothEvent> upcoming, past;
    upcoming.reserve(split.upcoming.size());
    past.reserve(split.past.size());
    for (qsizetype i : split.upcoming) upcoming.append(events.at(i));
    for (qsizetype i : split.past) past.append(events.at(i));
    m_upcomingEvents = std::move(upcoming);
    m_pastEvents = std::move(past);
    m_upcoming->setEvents(m_upcomingEvents);
    m_past->setEvents(m_pastEvents);
    emit listsChanged();
}

QString EventsListModel::emptyText() const {
    if (!m_upcomingEvents.isEmpty() || !m_pastEvents.isEmpty()) return {};
    if (!m_searchQuery.isEmpty()) return QStringLiteral("No events match \"%1\".").arg(m_searchQuery);
    return QStringLiteral("No events yet. Tap + to create one.");
}

QString EventsListModel::syncErrorText() const {
    if (!m_store || !m_store->syncError()) return {};
    return QStringLiteral("Couldn't load your events: ") + *m_store->syncError();
}

// --- layout rules --------------------------------------------------------------

int EventsListModel::columnCount(double width) {
    if (!(width > 0)) return 1;
    return std::max(1, int(std::floor((width + gridSpacing) / (columnMinimum + gridSpacing))));
}

double EventsListModel::columnWidth(double width) {
    const int count = columnCount(width);
    const double shared = (std::max(0.0, width) - gridSpacing * (count - 1)) / count;
    return std::clamp(shared, std::min(columnMinimum, std::max(0.0, width)), columnMaximum);
}

QString EventsListModel::dateText(const QDateTime& date) {
    if (!date.isValid()) return {};
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date.toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
}

// --- the opened event ----------------------------------------------------------

std::optional<BoothEvent> EventsListModel::eventById(const QString& eventId) const {
    const QUuid id = QUuid::fromString(eventId);
    if (id.isNull() || !m_store) return std::nullopt;
    return m_store->event(id);
}

std::optional<BoothEvent> EventsListModel::openEvent() const {
    if (!m_openEvent) return std::nullopt;
    if (m_store)
        if (std::optional<BoothEvent> current = m_store->event(m_openEvent->id)) return current;
    return m_openEvent;
}

QString EventsListModel::openEventId() const { return m_openEvent ? uuidText(m_openEvent->id) : QString(); }

QString EventsListModel::openEventName() const {
    const std::optional<BoothEvent> event = openEvent();
    return event ? event->name : QString();
}

EventsListModel::OpenPage EventsListModel::openPage() const {
    const std::optional<BoothEvent> event = openEvent();
    if (!event) return OpenPage::none;
    return event->needsBoothType.value_or(false) ? OpenPage::chooseBoothType : OpenPage::dashboard;
}

QString EventsListModel::openPageName() const {
    switch (openPage()) {
        case OpenPage::none: return {};
        case OpenPage::dashboard: return QStringLiteral("dashboard");
        case OpenPage::chooseBoothType: return QStringLiteral("chooseBoothType");
    }
    return {};
}

void EventsListModel::open(const QString& eventId) {
    const std::optional<BoothEvent> event = eventById(eventId);
    if (!event) return;
    m_openEvent = event;
    m_openPage = openPage();
    emit openEventChanged();
}

void EventsListModel::openDashboard(const QString& eventId, bool start) {
    m_startOnOpen = start && eventById(eventId).has_value();
    open(eventId);
}

bool EventsListModel::takeStartOnOpen() { return std::exchange(m_startOnOpen, false); }

void EventsListModel::closeEvent() {
    if (!m_openEvent) return;
    m_openEvent.reset();
    m_openPage = OpenPage::none;
    emit openEventChanged();
}

// --- actions ---------------------------------------------------------------------

QCoro::Task<void> EventsListModel::duplicateAndSync(BoothEvent event) {
    QPointer<EventStore> store = m_store;
    if (!store || !event.serverID) co_return;
    try {
        co_await store->duplicateRemoteEvent(*event.serverID);
    } catch (...) {
        // Dropped: the sync below shows the service's state.
    }
    if (store) co_await store->syncFromServer();
}

QCoro::Task<void> EventsListModel::deleteAndSync(BoothEvent event) {
    QPointer<EventStore> store = m_store;
    if (!store || !event.serverID) co_return;
    try {
        co_await store->deleteRemoteEvent(*event.serverID);
    } catch (...) {
        // Dropped: the sync below shows the service's state.
    }
    if (store) co_await store->syncFromServer();
}

void EventsListModel::duplicate(const QString& eventId) {
    if (const std::optional<BoothEvent> event = eventById(eventId)) duplicateAndSync(*event);
}

void EventsListModel::deleteEvent(const QString& eventId) {
    if (const std::optional<BoothEvent> event = eventById(eventId)) deleteAndSync(*event);
}

QCoro::Task<void> EventsListModel::refreshAndWait() {
    QPointer<EventsListModel> self(this);
    QPointer<EventStore> store = m_store;
    if (!store) co_return;
    if (++m_refreshing == 1) emit isRefreshingChanged();
    co_await store->syncFromServer();
    if (!self) co_return;
    if (--m_refreshing == 0) emit isRefreshingChanged();
}

void EventsListModel::refresh() { refreshAndWait(); }

void EventsListModel::editInfo(const QString& eventId) {
    if (m_editInfoEventId == eventId) return;
    m_editInfoEventId = eventId;
    emit editInfoEventIdChanged();
}
