// Sync with the service's event list, the auto-sync timer and onboarding.

#include "EventStore.h"

#include "Core/DebugLog.h"
#include "Core/UserDefaults.h"
#include "Core/UuidText.h"
#include "Service/EventStoreRemoteEvents.h"
#include "Service/OfflineCache.h"
#include "Service/OfflineOutbox.h"

#include <QCoro/QCoroSignal>
#include <QTimer>

void EventStore::startAutoSync() {
    if (autoSyncTimer) return;
    autoSyncTimer = new QTimer(this);
    autoSyncTimer->setInterval(m_options.autoSyncInterval);
    connect(autoSyncTimer, &QTimer::timeout, this, [this] {
        // A tick while a sync is still waiting for its answer adds nothing:
        // that sync's answer is as fresh as a second one would be.
        if (m_syncInFlight) return;
        syncFromServer();
    });
    autoSyncTimer->start();
}

void EventStore::refresh() { syncFromServer(); }

QCoro::Task<void> EventStore::syncFromServer() { co_await syncWith(std::nullopt); }

QCoro::Task<void> EventStore::syncAfterCall(QString token) { co_await syncWith(std::move(token)); }

QCoro::Task<void> EventStore::syncWith(std::optional<QString> token) {
    QPointer<EventStore> self(this);
    // One sync at a time: a later sync waits for the running one and then
    // asks again, so an older answer never replaces a newer list. A token
    // handed over may have been dropped meanwhile: it is read again then.
    while (self && self->m_syncInFlight) {
        token.reset();
        co_await qCoro(self.data(), &EventStore::syncEnded);
    }
    if (!self) co_return;
    m_syncInFlight = true;
    try {
        co_await runSync(std::move(token));
    } catch (...) {
    }
    if (!self) co_return;
    m_syncInFlight = false;
    Q_EMIT syncEnded();
}

QCoro::Task<void> EventStore::runSync(std::optional<QString> given) {
    QPointer<EventStore> self(this);
    const std::optional<QString> token = given ? std::move(given) : currentToken();
    if (!token) co_return;

    co_await OfflineOutbox::flush();
    if (!self) co_return;

    setIsSyncing(true);
    setSyncError(std::nullopt);
    const QDateTime started = QDateTime::currentDateTimeUtc();
    try {
        const QList<BoothEvent> events = co_await fetchRemoteEvents(*m_client, *token);
        if (!self) co_return;
        // An answer served from the saved copy is not a fresh sync.
        const std::optional<QDateTime> saved = OfflineCache::servedFromSavedCopy();
        const bool fresh = !saved || *saved < started;

        setEvents(events);
        const bool selectionListed = m_selectedEventID && std::any_of(events.cbegin(), events.cend(),
            [this](const BoothEvent& event) { return event.id == *m_selectedEventID; });
        if (!selectionListed) {
            if (events.isEmpty()) setSelectedEventID(std::nullopt);
            else setSelectedEventID(events.first().id);
        }
        std::optional<BoothEvent> assigned;
        for (const BoothEvent& event : events) {
            if (event.assignedWindowAccessStartAt) {
                assigned = event;
                break;
            }
        }
        setCurrentAssignedEvent(assigned);
        detectPendingOnboarding(events);
        if (fresh) {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            setLastSyncedAt(now);
            UserDefaults::standard().setValue(lastSyncedKey, now);
        }
        persist();
        setIsSyncing(false);
    } catch (const APIError& error) {
        if (!self) co_return;
        if (error.kind() == APIError::Kind::unauthorized) {
            Q_EMIT signedOutByService();
        } else if (!error.isCancellation()) {
            setSyncError(error.errorDescription());
            DebugLog::log(QStringLiteral("syncFromServer: FAILED — ") + QString::fromUtf8(error.what()));
        }
        setIsSyncing(false);
    }
}

QString EventStore::assignmentKey(const BoothEvent& event) {
    const QString owner = event.serverID ? *event.serverID : uuidText(event.id);
    return owner + QLatin1Char('|') + event.assignedWindowAccessStartAt.value_or(QString());
}

void EventStore::detectPendingOnboarding(const QList<BoothEvent>& events) {
    const std::optional<QString> stored = UserDefaults::standard().string(lastOnboardedAssignmentKeyDefaultsKey);
    for (const BoothEvent& event : events) {
        if (!event.assignedWindowAccessStartAt) continue;
        if (stored && *stored == assignmentKey(event)) return;
        setPendingOnboardingEvent(event);
        return;
    }
}

void EventStore::markOnboarded(const BoothEvent& event) {
    if (event.assignedWindowAccessStartAt)
        UserDefaults::standard().setValue(lastOnboardedAssignmentKeyDefaultsKey, assignmentKey(event));
    setPendingOnboardingEvent(std::nullopt);
}
