/*
 * Drives the page for a single event: opening it, starting a live session, sharing its links,
 * duplicating or deleting it, and lending it a settings model. The QML setters and
 * componentComplete lead to openFromApp, which opens the page once its inputs are in place.
 * Network work runs in coroutines that hold a QPointer to the page and test it after a wait,
 * because the page can be gone by then. Outcomes reach the user through a single toast text, a
 * dismiss request or an opened link.
 */
#include "EventDashboardViewModel.h"

#include "Core/WebURL.h"
#include "Model/EventDeviceSupport.h"
#include "Operator/ShellHost.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"
#include "Settings/EventSettingsViewModel.h"
#include "UI/DeviceIdiom.h"
#include "UI/EventUI.h"
#include "UI/Vorquil.h"

#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QUuid>

#include <algorithm>

namespace {

const QString dashboardVirtualType = QStringLiteral("Virtual");

// Longer texts are no address the service would hand out.
constexpr qsizetype dashboardLinkLimit = 8192;

QString dashboardFailureText(const std::exception& error) {
    if (const auto* api = dynamic_cast<const APIError*>(&error)) return api->errorDescription();
    return QString::fromLocal8Bit(error.what());
}

}  // namespace

EventDashboardViewModel::EventDashboardViewModel(QObject* parent)
    : EventDashboardViewModel(EventDashboardTiming{}, parent) {}

EventDashboardViewModel::EventDashboardViewModel(EventDashboardTiming timing, QObject* parent)
    : QObject(parent), m_timing(std::move(timing)) {
    connect(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged, this,
            &EventDashboardViewModel::paletteChanged);
    m_midnight.setSingleShot(true);
    connect(&m_midnight, &QTimer::timeout, this, [this] {
        Q_EMIT layoutChanged();
        // Re-arms on each firing, since a single-shot timer would otherwise cover only the first
        // midnight.
        scheduleMidnight();
    });
    scheduleMidnight();
}

EventDashboardViewModel::~EventDashboardViewModel() = default;

void EventDashboardViewModel::componentComplete() {
    m_completed = true;
    openFromApp();
}

void EventDashboardViewModel::setApp(QObject* app) {
    m_app = app;
    Q_EMIT appChanged();
    openFromApp();
}

void EventDashboardViewModel::setShellModel(AppShellModel* model) {
    m_shellModel = model;
    Q_EMIT appChanged();
    openFromApp();
}

void EventDashboardViewModel::setEventId(const QString& id) {
    m_eventId = id;
    Q_EMIT appChanged();
    openFromApp();
}

void EventDashboardViewModel::openFromApp() {
    // A failed condition returns without setting m_opened, so a later setter call tries again.
    // Once open, further property changes no longer switch the event.
    if (!m_completed || m_opened || !m_app || m_eventId.isEmpty()) return;
    auto* host = dynamic_cast<ShellHost*>(m_app.data());
    if (!host || !host->eventStore()) return;
    const std::optional<BoothEvent> event = host->eventStore()->event(QUuid::fromString(m_eventId));
    if (!event) return;
    // The shell given at the time of the start hands the event on.
    QPointer<EventDashboardViewModel> self(this);
    // The shell model isn't needed to open: it is read from the page at start time, so it may be
    // set later. If it is still missing then, the start ends quietly.
    open(host->eventStore(), *event, [self](BoothEvent launched) -> QCoro::Task<void> {
        if (!self || !self->m_shellModel) co_return;
        co_await self->m_shellModel->startLiveSessionThenLaunch(launched);
    });
}

void EventDashboardViewModel::open(EventStore* store, const BoothEvent& event, StartThenLaunch start) {
    // Set before the signals go out, so a handler that asks for settingsModel() already gets one.
    m_opened = true;
    m_store = store;
    m_event = event;
    m_start = std::move(start);
    Q_EMIT eventChanged();
    Q_EMIT layoutChanged();
}

QDateTime EventDashboardViewModel::now() const {
    return m_timing.now ? m_timing.now() : QDateTime::currentDateTime();
}

void EventDashboardViewModel::scheduleMidnight() {
    // The past rule is read again when the local day changes.
    const QDateTime current = now().toLocalTime();
    const QDateTime next = current.date().addDays(1).startOfDay();
    const qint64 wait = std::clamp<qint64>(current.msecsTo(next) + 1000, 1000, qint64(24) * 3600 * 1000);
    // At 23:59:50 the 10 s left become an 11 s wait, so the timer fires just after midnight rather
    // than on the edge. The upper bound of 24 h keeps the value within int; on a 25-hour day the
    // timer can fire early, which only refreshes the layout and schedules again.
    m_midnight.start(int(wait));
}

QString EventDashboardViewModel::displayName() const {
    QString name = m_event.name;
    for (QChar& c : name)
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029)) c = u' ';
    return name;
}

QString EventDashboardViewModel::formatDate(const QDateTime& date) {
    // One formatter for every dashboard: the system locale, the user's zone.
    static const QLocale locale = QLocale::system();
    static const QString format = QStringLiteral("ddd, d MMM yyyy");
    // The zone change comes before the date is taken: 23:30 UTC is already the next day at UTC+2.
    // The locale is read on the first call, so a later change of the system locale doesn't show
    // until a restart.
    return locale.toString(date.toLocalTime().date(), format);
}

QString EventDashboardViewModel::dateText() const {
    return m_event.eventDate && m_event.eventDate->isValid() ? formatDate(*m_event.eventDate) : QString();
}

bool EventDashboardViewModel::isPast(const std::optional<QDateTime>& eventDate, const QDateTime& now) {
    if (!eventDate || !eventDate->isValid()) return false;
    // The limit is the start of the local day, not the present moment: on 5 May at 18:00 an event
    // from 09:00 that day is not past, one from 4 May 23:59 is.
    return *eventDate < now.toLocalTime().date().startOfDay();
}

bool EventDashboardViewModel::isPastEvent() const { return isPast(m_event.eventDate, now()); }

QStringList EventDashboardViewModel::tabNames() const {
    QStringList names;
    for (DashboardTab tab : Vocabulary<DashboardTab>::cases) names.append(rawValue(tab));
    return names;
}

QStringList EventDashboardViewModel::tabLabels() const {
    QStringList labels;
    for (DashboardTab tab : Vocabulary<DashboardTab>::cases) labels.append(label(tab));
    return labels;
}

void EventDashboardViewModel::selectTab(const QString& raw) {
    if (const std::optional<DashboardTab> tab = fromRaw<DashboardTab>(raw)) selectTab(*tab);
}

void EventDashboardViewModel::selectTab(DashboardTab tab) {
    if (tab == m_tab) return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

void EventDashboardViewModel::setSettingsDrilledIn(bool drilledIn) {
    if (drilledIn == m_settingsDrilledIn) return;
    m_settingsDrilledIn = drilledIn;
    Q_EMIT tabChanged();
}

void EventDashboardViewModel::reportWidth(double) {
    if (m_wideLayout) return;
    m_wideLayout = true;
    Q_EMIT layoutChanged();
}

bool EventDashboardViewModel::canStart(const QString& boothType) {
    // The match is exact and case-sensitive; other text, the empty string included, counts as
    // startable.
    return boothType != QLatin1String("360") && boothType != QLatin1String("iPad");
}

QString EventDashboardViewModel::startLabel() const {
    // Virtual is tested first here and in startPressed, so the label and the action agree whatever
    // canStartHere() says.
    if (m_event.boothType == dashboardVirtualType) return tr("Go to event");
    if (!canStartHere()) return tr("Start on ") + EventDeviceSupport::elsewhere(m_event.boothType);
    return tr("Start event");
}

QColor EventDashboardViewModel::startTextColor() const {
    return canStartHere() ? QColor(Qt::white) : EventUI::mute();
}

QColor EventDashboardViewModel::startFill() const {
    if (canStartHere()) return EventUI::ink();
    QColor faint = EventUI::ink();
    faint.setAlphaF(0.1f);
    return faint;
}

void EventDashboardViewModel::startPressed() {
    if (m_event.boothType == dashboardVirtualType) {
        openVirtualBoothLink();
        return;
    }
    if (!canStartHere()) return;
    attemptStartEvent();
}

void EventDashboardViewModel::attemptStartEvent() {
    // Opens the system check only; the session starts from systemCheckNext. A press while the
    // check is showing or a start is pending does nothing.
    if (!canStartHere() || m_isShowingSystemCheck || m_startPending) return;
    setShowingSystemCheck(true);
}

void EventDashboardViewModel::systemCheckNext() {
    if (!m_isShowingSystemCheck || m_startPending) return;
    // The check closes before the launch. Given a start callback, startLiveSessionThenLaunch sets
    // m_startPending before its first wait, so a second press is already blocked when this
    // returns.
    setShowingSystemCheck(false);
    startLiveSessionThenLaunch();
}

void EventDashboardViewModel::systemCheckClose() { setShowingSystemCheck(false); }

QCoro::Task<void> EventDashboardViewModel::startLiveSessionThenLaunch() {
    if (m_startPending || !m_start) co_return;
    setStartPending(true);
    QPointer<EventDashboardViewModel> self(this);
    // The shell's start never fails to its caller; the copy handed on is the
    // one this page was opened with.
    const StartThenLaunch start = m_start;
    try {
        // A failure is swallowed so the pending flag is cleared on both paths; otherwise the page
        // would refuse further starts.
        co_await start(m_event);
    } catch (const std::exception&) {
    }
    if (self) self->setStartPending(false);
}

void EventDashboardViewModel::setShowingSystemCheck(bool showing) {
    if (showing == m_isShowingSystemCheck) return;
    m_isShowingSystemCheck = showing;
    Q_EMIT isShowingSystemCheckChanged();
}

void EventDashboardViewModel::setStartPending(bool pending) {
    if (pending == m_startPending) return;
    m_startPending = pending;
    Q_EMIT startPendingChanged();
}

// --- the toast ---------------------------------------------------------------------------

QColor EventDashboardViewModel::toastTextColor() {
    return DeviceIdiom::macLightPalette() ? QColor(QStringLiteral("#0A0A0B")) : QColor(Qt::white);
}

QColor EventDashboardViewModel::toastFill() { return Vorquil::cream(); }

void EventDashboardViewModel::showToast(const QString& text, bool temporary) {
    // Example: text A takes serial 1 and text B serial 2 before A's timer ends; that timer finds
    // 2, not 1, and leaves B up. Texts shown with temporary false also raise the serial, and stay
    // until another text replaces them.
    const quint64 serial = ++m_toastSerial;
    setActionStatus(text);
    if (!temporary) return;
    QTimer::singleShot(m_timing.toast, this, [this, serial] {
        // A later text replaced this one: that text keeps its own time.
        if (serial == m_toastSerial) setActionStatus(std::nullopt);
    });
}

void EventDashboardViewModel::setActionStatus(const std::optional<QString>& text) {
    m_actionStatus = text;
    Q_EMIT actionStatusChanged();
}

// --- links -------------------------------------------------------------------------------

std::optional<QUrl> EventDashboardViewModel::openableLink(const QString& text) {
    if (text.isEmpty() || text.size() > dashboardLinkLimit) return std::nullopt;
    return webURL(text);
}

void EventDashboardViewModel::setGalleryLink(const std::optional<QString>& link) {
    m_galleryLink = link;
    Q_EMIT galleryLinkChanged();
}

QCoro::Task<std::optional<QString>> EventDashboardViewModel::resolvedGalleryLink() {
    if (!m_event.serverID || !m_store) co_return std::nullopt;
    // A link fetched earlier is reused without another request. A failed fetch leaves the cache
    // empty, so the next press asks again.
    if (m_galleryLink) co_return m_galleryLink;
    QPointer<EventDashboardViewModel> self(this);
    const QPointer<EventStore> store = m_store;
    try {
        const QString link = co_await store->fetchGalleryLink(*m_event.serverID);
        if (self) self->setGalleryLink(link);
        co_return link;
    } catch (const std::exception&) {
        if (self) self->setGalleryLink(std::nullopt);
        co_return std::nullopt;
    }
}

QCoro::Task<void> EventDashboardViewModel::copyGalleryLink() {
    QPointer<EventDashboardViewModel> self(this);
    const std::optional<QString> link = co_await resolvedGalleryLink();
    if (!self) co_return;
    if (link) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(*link);
        showToast(tr("Live Gallery link copied"), true);
    } else {
        showToast(tr("Couldn't copy link"), true);
    }
}

QCoro::Task<void> EventDashboardViewModel::previewLiveGallery() {
    QPointer<EventDashboardViewModel> self(this);
    const std::optional<QString> link = co_await resolvedGalleryLink();
    if (!self) co_return;
    if (const std::optional<QUrl> url = link ? openableLink(*link) : std::nullopt) {
        QDesktopServices::openUrl(*url);
        co_return;
    }
    showToast(tr("Couldn't open link"), true);
}

QCoro::Task<void> EventDashboardViewModel::openVirtualBoothLink() {
    if (!m_event.serverID || !m_store) co_return;
    QPointer<EventDashboardViewModel> self(this);
    const QPointer<EventStore> store = m_store;
    std::optional<QUrl> url;
    try {
        // A failed fetch and a link that openableLink rejects both leave url empty and end in the
        // same toast. Unlike the gallery link, this one is fetched on each press.
        url = openableLink(co_await store->fetchVirtualBoothLink(*m_event.serverID));
    } catch (const std::exception&) {
    }
    if (!self) co_return;
    if (url) {
        QDesktopServices::openUrl(*url);
        co_return;
    }
    showToast(tr("Couldn't open link"), true);
}

// The returned task can be dropped: a QCoro task starts at once and carries on to its end without
// its handle.
void EventDashboardViewModel::copyLinkPressed() { copyGalleryLink(); }

void EventDashboardViewModel::previewPressed() { previewLiveGallery(); }

// --- duplicate and delete ----------------------------------------------------------------

void EventDashboardViewModel::duplicateEvent() {
    if (!m_event.serverID || !m_store) return;
    runDuplicate(*m_event.serverID);
}

// The id is taken by value because the coroutine can outlast the page; a reference into m_event
// could dangle after the wait.
QCoro::Task<void> EventDashboardViewModel::runDuplicate(QString serverID) {
    QPointer<EventDashboardViewModel> self(this);
    const QPointer<EventStore> store = m_store;
    std::optional<QString> failure;
    try {
        co_await store->duplicateRemoteEvent(serverID);
    } catch (const std::exception& error) {
        failure = dashboardFailureText(error);
    }
    if (!self) co_return;
    // A failure stays on screen until another toast replaces it, while the success text clears
    // after m_timing.toast.
    if (failure)
        showToast(*failure, false);
    else
        showToast(tr("Event duplicated"), true);
}

void EventDashboardViewModel::deleteEvent() {
    if (!m_event.serverID || !m_store) return;
    runDelete(*m_event.serverID);
}

QCoro::Task<void> EventDashboardViewModel::runDelete(QString serverID) {
    QPointer<EventDashboardViewModel> self(this);
    const QPointer<EventStore> store = m_store;
    std::optional<QString> failure;
    try {
        co_await store->deleteRemoteEvent(serverID);
    } catch (const std::exception& error) {
        failure = dashboardFailureText(error);
    }
    if (!self) co_return;
    if (failure)
        showToast(*failure, false);
    else
        Q_EMIT dismissRequested();
}

void EventDashboardViewModel::requestDelete() {
    if (m_deleteConfirm) return;
    m_deleteConfirm = true;
    Q_EMIT deleteConfirmChanged();
}

void EventDashboardViewModel::cancelDelete() {
    if (!m_deleteConfirm) return;
    m_deleteConfirm = false;
    Q_EMIT deleteConfirmChanged();
}

void EventDashboardViewModel::confirmDelete() {
    if (!m_deleteConfirm) return;
    // Cleared before the delete starts, so a second confirm finds the flag down and sends no
    // second request.
    m_deleteConfirm = false;
    Q_EMIT deleteConfirmChanged();
    deleteEvent();
}

QString EventDashboardViewModel::deleteTitle() { return tr("Delete event?"); }

QString EventDashboardViewModel::deleteMessage() const {
    return QLatin1Char('"') + m_event.name + QLatin1Char('"') +
           tr(" will be permanently deleted. This can't be undone.");
}

EventSettingsViewModel* EventDashboardViewModel::settingsModel() {
    // Before the page is opened this returns null and creates nothing; afterwards the first call
    // builds the model and later calls return the same one.
    if (m_settingsModel || !m_opened) return m_settingsModel;
    m_settingsModel = new EventSettingsViewModel(this);
    QQmlEngine::setObjectOwnership(m_settingsModel, QQmlEngine::CppOwnership);
    m_settingsModel->setEmbedded(true);
    QPointer<QObject> app = m_app;
    // The callback holds the app weakly and not the page, and finds the host at launch time, so it
    // does nothing once the app object is gone.
    m_settingsModel->open(m_store, m_event, [app](const BoothEvent& launched) {
        if (auto* host = app ? dynamic_cast<ShellHost*>(app.data()) : nullptr) host->onLaunch(launched);
    });
    connect(m_settingsModel, &EventSettingsViewModel::eventChanged, this, [this] {
        const QString& name = m_settingsModel->event().name;
        // Only a changed name of the same event is taken over; other edits stay in the settings
        // model. The connection is made after open(), so signals raised during that call don't
        // reach this handler.
        if (m_settingsModel->event().id != m_event.id || name == m_event.name) return;
        m_event.name = name;
        Q_EMIT eventChanged();
    });
    return m_settingsModel;
}

void EventDashboardViewModel::sendGalleryEmail() {
    if (m_showSendGalleryEmail) return;
    m_showSendGalleryEmail = true;
    Q_EMIT showSendGalleryEmailChanged();
}

void EventDashboardViewModel::closeSendGalleryEmail() {
    if (!m_showSendGalleryEmail) return;
    m_showSendGalleryEmail = false;
    Q_EMIT showSendGalleryEmailChanged();
}
