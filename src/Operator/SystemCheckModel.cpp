/*
 * Works through an event's checklist: it asks the service whether printing is enabled, resolves
 * the items from top to bottom, then keeps re-checking the monitored ones until cancelled. The run
 * is a coroutine that can outlast both the model and the list it began with, so after its waits it
 * tests a weak pointer and the list generation before it touches members, and a shared
 * cancellation object tells it to stop. resolve() only works out a status; setStatus() stores it
 * and notifies the views. Setting an event replaces the list and leaves the new run to start().
 */
#include "SystemCheckModel.h"

#include "Booth/EDSDKCameraController.h"
#include "Core/AppPaths.h"
#include "Core/Json.h"
#include "Core/PathSegment.h"
#include "Core/ServiceOrigin.h"
#include "Core/TaskCancellation.h"
#include "Model/BoothEvent.h"
#include "Model/BoothMedia.h"
#include "Model/RemoteAiPrompt.h"
#include "Operator/ShellHost.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/EventOfflineCopy.h"
#include "Service/EventStore.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The event document as far as the check reads it: an "event" section needs
// its "aiPrompts" list to decode; "printingEnabled" is the flag.
struct SystemCheckEventSection {
    std::optional<bool> printingEnabled;
    static SystemCheckEventSection fromJson(const QJsonObject& object) {
        // The list itself is dropped; only whether it can be read matters here.
        const Json::Reader reader(object);
        (void)reader.list<RemoteAiPrompt>(QStringLiteral("aiPrompts"));
        return {reader.optBoolean(QStringLiteral("printingEnabled"))};
    }
};

struct SystemCheckEventProbe {
    // Empty when the answer has no "event" section, which fetchEventFlags() reports as an unknown
    // flag.
    std::optional<SystemCheckEventSection> event;
    static SystemCheckEventProbe fromJson(const QJsonObject& object) {
        return {Json::Reader(object).optRecord<SystemCheckEventSection>(QStringLiteral("event"))};
    }
};

}  // namespace

SystemCheckModel::SystemCheckModel(QObject* parent) : SystemCheckModel(Options(), parent) {}

SystemCheckModel::SystemCheckModel(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {
    // The row model is built from the items, so they have to be filled first.
    m_items = SystemCheckItem::allPending(m_event.boothType);
    m_rows = new SystemCheckRowListModel(m_items, this);
}

SystemCheckModel::~SystemCheckModel() {
    // A run may still be suspended at this point. It holds its own share of the cancellation
    // object, so it can read the cancelled state after the model is gone.
    if (m_cancellation) m_cancellation->cancel();
}

void SystemCheckModel::setEvent(const Event& event) {
    // The old run is cancelled and the generation raised, so a result that arrives late fails the
    // run's check and never lands in a row of the new list. The items are swapped between
    // beginNewList() and endNewList(), and clearing the started flag lets start() run the checks
    // for the new event.
    stop();
    m_rows->beginNewList();
    ++m_listGeneration;
    m_event = event;
    m_items = SystemCheckItem::allPending(event.boothType);
    m_printingRequired.reset();
    m_started = false;
    m_rows->endNewList();
    Q_EMIT eventChanged();
    Q_EMIT startBlockedChanged();
}

void SystemCheckModel::setEvent(const BoothEvent& event) {
    setEvent(Event{event.name, event.boothType, event.serverID, event.settingsPasscode});
}

void SystemCheckModel::setApp(QObject* app) {
    m_app = app;
    openFromApp();
}

void SystemCheckModel::setEventId(const QString& id) {
    m_eventId = id;
    openFromApp();
}

void SystemCheckModel::openFromApp() {
    // ShellHost is not a QObject, so this is a cross-cast: it succeeds only when the object's
    // class also derives from ShellHost, and otherwise gives null.
    auto* host = m_app ? dynamic_cast<ShellHost*>(m_app.data()) : nullptr;
    // The app and the id may be set in either order. The first call ends here with just the
    // signal, and the second finds both and opens the event.
    if (!host || !host->eventStore() || m_eventId.isEmpty()) {
        Q_EMIT eventChanged();
        return;
    }
    const std::optional<BoothEvent> found = host->eventStore()->event(QUuid(m_eventId));
    if (found) setEvent(*found);
    else Q_EMIT eventChanged();
}

QString SystemCheckModel::subtitle() const {
    // Both values go into one arg() call, so an event name that contains "%2" is shown as it is
    // and not filled in.
    return tr("%1 \u00B7 %2").arg(m_event.name, m_event.boothType);
}

QString SystemCheckModel::startLabel() const {
    return m_event.boothType == QLatin1String("360") ? QStringLiteral("Start 360 Booth")
                                                     : QStringLiteral("Start Photo Booth");
}

APIClient& SystemCheckModel::client() const {
    // The result is a reference, so an injected client has to live as long as the requests made
    // through it.
    return m_options.probes.client ? *m_options.probes.client : APIClient::shared();
}

void SystemCheckModel::start() {
    // stop() leaves this flag set, so calling start() after it does nothing until setEvent() has
    // cleared the flag.
    if (m_started) return;
    m_started = true;
    runChecks();
}

void SystemCheckModel::stop() {
    // This only requests the end and does not wait for it: the run notices at its next check.
    if (m_cancellation) m_cancellation->cancel();
}

QCoro::Task<void> SystemCheckModel::runChecks() {
    QPointer<SystemCheckModel> self(this);
    if (m_cancellation) m_cancellation->cancel();
    // The run keeps its own copy because a later run puts a new object into the member; reading
    // the member instead would miss the cancellation meant for this run.
    const std::shared_ptr<TaskCancellation> cancellation = TaskCancellation::make();
    m_cancellation = cancellation;
    m_running = true;
    const SystemCheckTiming timing = m_options.timing;

    // A new list (setEvent) ends this run before it writes into that list.
    const quint64 list = m_listGeneration;
    // The lambda refers to the weak pointer in the coroutine's frame, so each call sees whether
    // the model still exists at that moment.
    const auto current = [&self, list] { return self && self->m_listGeneration == list; };

    const std::optional<bool> flag = co_await fetchEventFlags();
    if (!current() || cancellation->isCancelled()) co_return;
    // An empty value means the flag is unknown, which is passed on to the printer check as such
    // and not as false.
    m_printingRequired = flag;

    // First pass: every item, top to bottom, one at a time.
    const int count = int(m_items.size());
    for (int row = 0; row < count; ++row) {
        const SystemCheckStatus status = co_await self->resolve(self->m_items.at(row));
        if (!current()) co_return;
        // The result is held back for this gap, so rows change one after another even when a check
        // returns immediately.
        co_await cancellation->sleepFor(timing.firstPassGap);
        if (!current()) co_return;
        // A cancellation during the gap does not discard the result: it is written first, and then
        // the loop ends.
        self->setStatus(row, status);
        if (cancellation->isCancelled()) break;
    }

    // Monitoring: the items that can change while the operator waits.
    if (!cancellation->isCancelled()) co_await cancellation->sleepFor(timing.monitorInterval);
    // current() comes first because it also covers a model that has been destroyed; the body uses
    // the pointer without testing it again.
    while (current() && !cancellation->isCancelled()) {
        co_await self->monitoringPass(cancellation);
        if (!current() || cancellation->isCancelled()) break;
        co_await cancellation->sleepFor(timing.monitorInterval);
    }
    // The loop can also end because the model is gone, so the pointer is tested once more before
    // the members are used.
    if (!self) co_return;
    self->m_running = false;
    Q_EMIT self->finished();
}

// The cancellation object is taken by value so that the coroutine's frame shares ownership across
// its waits. A null one means the pass runs without cancellation checks.
QCoro::Task<void> SystemCheckModel::monitoringPass(std::shared_ptr<TaskCancellation> cancellation) {
    QPointer<SystemCheckModel> self(this);
    for (int row = 0; self && row < self->m_items.size(); ++row) {
        if (cancellation && cancellation->isCancelled()) co_return;
        const SystemCheckItem item = self->m_items.at(row);
        if (!SystemCheckItem::isMonitored(item.kind)) continue;
        // Taken anew for each item: an unchanged generation after the wait means the row number
        // still refers to the same item.
        const quint64 list = self->m_listGeneration;
        const SystemCheckStatus status = co_await self->resolve(item);
        if (!self || self->m_listGeneration != list) co_return;
        // The first pass writes every result, but here the status on show decides whether the new
        // one may replace it.
        if (self->m_items.at(row).status.isReplacedBy(status)) self->setStatus(row, status);
    }
}

// Gives an empty value whenever the flag cannot be learned: no service id, no device token, a
// failed request, no event section or no flag in it. A failed request therefore never ends the
// run.
QCoro::Task<std::optional<bool>> SystemCheckModel::fetchEventFlags() {
    if (!m_event.serverID) co_return std::nullopt;
    const std::optional<QString> token = m_options.probes.deviceToken
                                             ? m_options.probes.deviceToken()
                                             : KeychainStore::get(QString::fromLatin1(AuthService::tokenKey));
    if (!token) co_return std::nullopt;
    const QString path = QStringLiteral("device/events/") + PathSegment::encode(*m_event.serverID);
    APIClient& api = client();
    // The call's temporaries end with this statement, before any wait: a
    // co_await that throws must hold nothing but the task itself.
    QCoro::Task<SystemCheckEventProbe> pending =
        api.request<SystemCheckEventProbe>(path, QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    // Declared outside the try block so that the answer outlives it.
    std::optional<SystemCheckEventProbe> probe;
    try {
        probe = co_await std::move(pending);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    // From here on only the local answer is read, so nothing depends on the model having survived
    // the wait.
    if (!probe->event) co_return std::nullopt;
    co_return probe->event->printingEnabled;
}

// The item is taken by value because the caller's list may be replaced while the probe waits.
QCoro::Task<SystemCheckStatus> SystemCheckModel::resolve(SystemCheckItem item) {
    // Everything the probe needs is copied before its first wait: the model
    // may be gone when it resumes.
    const Probes probes = m_options.probes;
    // Injected probes work at two levels: those for the printer and the event assets replace the
    // whole check, while the others supply only the raw reading, which SystemCheckProbes still
    // judges.
    switch (item.kind) {
    case SystemCheckItem::Kind::printer: {
        if (probes.printer) co_return co_await probes.printer(m_printingRequired);
        co_return co_await SystemCheckProbes::printer(SystemCheckProbes::PrinterQueries::system(), m_printingRequired);
    }
    case SystemCheckItem::Kind::battery:
        co_return SystemCheckProbes::battery(probes.battery ? probes.battery() : PowerSource::internalBattery());
    case SystemCheckItem::Kind::eventPasscode:
        co_return SystemCheckProbes::eventPasscode(m_event.settingsPasscode);
    case SystemCheckItem::Kind::dslrCamera:
        co_return SystemCheckProbes::dslrCamera(probes.dslrCameraName
                                                    ? probes.dslrCameraName()
                                                    : EDSDKCameraController::shared().connectedCameraName());
    case SystemCheckItem::Kind::eventAssets: {
        if (probes.eventAssets) co_return co_await probes.eventAssets();
        // An event without a service id gets no token, and neither the injected source nor the
        // keychain is asked for one.
        const std::optional<QString> token =
            !m_event.serverID ? std::nullopt
            : probes.deviceToken ? probes.deviceToken()
                                 : KeychainStore::get(QString::fromLatin1(AuthService::tokenKey));
        co_return co_await EventOfflineCopy::prepare(m_event.serverID, token, {&client(), std::nullopt, nullptr});
    }
    case SystemCheckItem::Kind::internetConnection: {
        if (probes.connectionKind) co_return SystemCheckProbes::internet(co_await probes.connectionKind());
        co_return SystemCheckProbes::internet(
            co_await SystemCheckProbes::currentConnectionKind(serviceOrigin(), m_options.timing.internetTimeout));
    }
    case SystemCheckItem::Kind::storage: {
        // Summing a thousand waiting captures costs milliseconds of file-system
        // calls: they run on a worker so the screen's thread stays free.
        auto measure = [freeBytes = probes.freeStorageBytes, captureBytes = probes.localCaptureStorageBytes,
                        home = AppPaths::home(), pending = BoothMedia::pendingUploadsDirectory()] {
            const std::optional<qint64> free =
                freeBytes ? freeBytes() : SystemCheckProbes::freeStorageBytes(home);
            const qint64 captures =
                captureBytes ? captureBytes() : SystemCheckProbes::localCaptureStorageBytes(pending);
            return SystemCheckProbes::storage(free, captures);
        };
        QFuture<SystemCheckStatus> measured = QtConcurrent::run(QThreadPool::globalInstance(), std::move(measure));
        co_return co_await measured;
    }
    // These two kinds have no probe, so they hand back the status they came in with.
    case SystemCheckItem::Kind::guidedAccess:
    case SystemCheckItem::Kind::kioskLock:
        break;
    }
    co_return item.status;
}

void SystemCheckModel::setStatus(int row, const SystemCheckStatus& status) {
    if (row < 0 || row >= m_items.size()) return;
    // Read before the write, so that the signal goes out only when this row tips the overall
    // state. With two blocking rows, clearing the first emits nothing and clearing the second
    // emits it.
    const bool wasBlocked = startBlocked();
    m_items[row].status = status;
    m_rows->rowChanged(row);
    Q_EMIT itemChanged(row);
    if (startBlocked() != wasBlocked) Q_EMIT startBlockedChanged();
}
