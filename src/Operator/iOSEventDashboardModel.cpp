/*
 * Supplies the dashboard screen with its texts, progress values, colours, event rows and current
 * sheet, and creates new events. Signals from the store, upload queue and settings all lead to
 * redraw(), which refills the event rows and emits changed(); the other values are worked out
 * afresh whenever they are read. Which sheet shows follows from the open event and a set of flags,
 * with sheetChanged() sent when the screen must load another. Opening or creating an event needs a
 * store, so setStore() has to come first.
 */
#include "iOSEventDashboardModel.h"

#include "CompactHomeEventListModel.h"
#include "Core/RelativeTimeText.h"
#include "Core/UuidText.h"
#include "AppShellModel.h"
#include "EventActionSheetViewModel.h"
#include "EventSheetForm.h"
#include "Model/BoothMedia.h"
#include "Model/DeviceSettings.h"
#include "Service/AuthService.h"
#include "Service/EventStore.h"
#include "Service/UploadQueue.h"
#include "UI/DeviceIdiom.h"
#include "UI/L10n.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QTextBoundaryFinder>

namespace {

const QString separator = QStringLiteral(" \u2022 ");

// A booth this computer runs, so that Launch can start the new event here.
const QString newEventBoothType = QStringLiteral("DSLR");

// Decodes as UTF-8 because some of the texts hold an ellipsis character.
QString tr10n(const char* text) { return L10n::t(QString::fromUtf8(text)); }

}  // namespace

iOSEventDashboardModel::iOSEventDashboardModel(QObject* parent) : iOSEventDashboardModel(Options{}, parent) {}

// A null queue or account service falls back to the shared one. An empty clock function is kept as
// it is and means the system time at each read.
iOSEventDashboardModel::iOSEventDashboardModel(Options options, QObject* parent)
    : QObject(parent),
      m_uploadQueue(options.uploadQueue ? options.uploadQueue : &UploadQueue::shared()),
      m_auth(options.auth ? options.auth : &AuthService::shared()),
      m_localeName(options.localeName),
      m_now(std::move(options.now)),
      m_events(new CompactHomeEventListModel(this)) {
    connect(m_uploadQueue, &UploadQueue::itemsChanged, this, &iOSEventDashboardModel::redraw);
    DeviceSettings& settings = DeviceSettings::shared();
    connect(&settings, &DeviceSettings::micEnabledChanged, this, &iOSEventDashboardModel::redraw);
    // Texts are translated when they are read, so a change of language shows only once changed()
    // makes the screen read them again.
    connect(&settings, &DeviceSettings::languageCodeChanged, this, &iOSEventDashboardModel::redraw);
    connect(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged, this, &iOSEventDashboardModel::redraw);
}

iOSEventDashboardModel::~iOSEventDashboardModel() = default;

EventStore* iOSEventDashboardModel::store() const { return m_store; }

void iOSEventDashboardModel::setStore(EventStore* store) {
    if (m_store == store) return;
    // The old store's connections go first; otherwise it would keep triggering redraws after being
    // replaced.
    for (const auto& connection : std::as_const(m_storeConnections)) disconnect(connection);
    m_storeConnections.clear();
    m_store = store;
    if (store) {
        m_storeConnections = {
            connect(store, &EventStore::eventsChanged, this, &iOSEventDashboardModel::redraw),
            connect(store, &EventStore::isSyncingChanged, this, &iOSEventDashboardModel::redraw),
            connect(store, &EventStore::syncErrorChanged, this, &iOSEventDashboardModel::redraw),
            connect(store, &EventStore::lastSyncedAtChanged, this, &iOSEventDashboardModel::redraw),
        };
    }
    Q_EMIT storeChanged();
    redraw();
}

void iOSEventDashboardModel::redraw() {
    // The rows are replaced before changed() goes out, so whoever reacts to it finds list and
    // count in step. Without a store the list is emptied.
    m_events->setEvents(m_store ? m_store->events() : QList<BoothEvent>{});
    Q_EMIT changed();
}

int iOSEventDashboardModel::eventCount() const { return m_store ? int(m_store->events().size()) : 0; }

std::optional<QString> iOSEventDashboardModel::displayName() const {
    return m_auth ? m_auth->accountDisplayName() : std::nullopt;
}

QList<BoothMedia> iOSEventDashboardModel::queueItems() const {
    return m_uploadQueue ? m_uploadQueue->items() : QList<BoothMedia>{};
}

// --- header and greeting -------------------------------------------------------

QString iOSEventDashboardModel::oneLine(QString text) {
    // Works on its own copy and swaps each break character for one space, so the length stays the
    // same and "\r\n" becomes two spaces.
    for (QChar& c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x0B) ||
            c == QChar(0x0C) || c == QChar(0x85))
            c = u' ';
    }
    return text;
}

QString iOSEventDashboardModel::greeting(const std::optional<QString>& name) {
    return oneLine(L10n::t(QStringLiteral("Hello, %@"), {name ? *name : QStringLiteral("there")}));
}

// Takes the first character of the first two words, not of the last: "ana maria lopez" gives "AM".
// A missing, empty or blank name gives "?".
QString iOSEventDashboardModel::initials(const std::optional<QString>& name) {
    const QStringList pieces =
        (name ? *name : QStringLiteral("?")).split(QChar(u' '), Qt::SkipEmptyParts).mid(0, 2);
    QString joined;
    for (const QString& piece : pieces) {
        // Cuts at a grapheme boundary, so an emoji or a letter with a combining accent is kept
        // whole instead of being split in the middle.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, piece);
        const qsizetype end = graphemes.toNextBoundary();
        // When no boundary is found, the whole word is used.
        joined += piece.left(end > 0 ? end : piece.size());
    }
    return joined.isEmpty() ? QStringLiteral("?") : oneLine(joined.toUpper());
}

QString iOSEventDashboardModel::greeting() const { return greeting(displayName()); }

QString iOSEventDashboardModel::accountLine() const {
    const std::optional<QString> name = displayName();
    return name ? oneLine(*name) : QStringLiteral("Signed in");
}

QString iOSEventDashboardModel::accountInitials() const { return initials(displayName()); }

// --- tiles -------------------------------------------------------------------------

QString iOSEventDashboardModel::audioValue() const {
    return DeviceSettings::shared().micEnabled() ? QStringLiteral("On") : QStringLiteral("Off");
}
QString iOSEventDashboardModel::languageValue() const {
    return oneLine(DeviceSettings::shared().languageCode().toUpper());
}
QString iOSEventDashboardModel::cameraLabel() const { return tr10n("Camera"); }
QString iOSEventDashboardModel::audioLabel() const { return tr10n("Audio"); }
QString iOSEventDashboardModel::languageLabel() const { return tr10n("Language"); }

// --- downloads ---------------------------------------------------------------------

QString iOSEventDashboardModel::downloadsTitle() const { return tr10n("Downloads"); }

QString iOSEventDashboardModel::downloadsValue() const {
    // A sync in progress hides the error of an earlier one; the failure text is returned only when
    // nothing is running.
    if (m_store && m_store->isSyncing()) return tr10n("Syncing\u2026");
    if (!m_store || !m_store->syncError()) return tr10n("Up to date");
    return tr10n("Sync failed");
}

QString iOSEventDashboardModel::downloadsDetail() const {
    // The error text replaces the whole line, count included. Without an error the line reads like
    // "3 events • Not yet synced", or ends with the relative time of the last sync.
    if (m_store && m_store->syncError()) return *m_store->syncError();
    const int count = eventCount();
    // Only exactly one is singular, so an empty list reads "0 events".
    const QString base = QString::number(count) + u' ' + (count == 1 ? tr10n("event") : tr10n("events"));
    const std::optional<QDateTime> synced = m_store ? m_store->lastSyncedAt() : std::nullopt;
    if (!synced) return base + separator + tr10n("Not yet synced");
    const QDateTime now = m_now ? m_now() : QDateTime::currentDateTimeUtc();
    const QString locale = m_localeName.isEmpty() ? QLocale::system().name() : m_localeName;
    return base + separator + L10n::t(QStringLiteral("Synced %@"), {shortRelativeTimeText(*synced, now, locale)});
}

double iOSEventDashboardModel::downloadsProgress() const {
    // A fixed halfway mark while syncing, not a measurement. Otherwise the bar is full, also
    // without a store, or empty after a failed sync.
    if (m_store && m_store->isSyncing()) return 0.5;
    return !m_store || !m_store->syncError() ? 1.0 : 0.0;
}

void iOSEventDashboardModel::downloadsTapped() {
    if (m_store) m_store->refresh();
}

// --- uploads -----------------------------------------------------------------------

namespace {

struct QueueCounts {
    qsizetype all = 0;
    qsizetype uploaded = 0;
    qsizetype failed = 0;   // failed and abandoned: neither will upload again
    qsizetype uploading = 0;
};

// Pending items are counted in `all` alone, so what still waits is `all` minus the other three.
// The switch has no default, so a status added later would also count in `all` only until it gets
// a case.
QueueCounts countsOf(const QList<BoothMedia>& items) {
    QueueCounts counts;
    counts.all = items.size();
    for (const BoothMedia& item : items) {
        switch (item.status) {
        case BoothMedia::Status::uploaded: ++counts.uploaded; break;
        case BoothMedia::Status::failed:
        case BoothMedia::Status::abandoned: ++counts.failed; break;
        case BoothMedia::Status::uploading: ++counts.uploading; break;
        case BoothMedia::Status::pending: break;
        }
    }
    return counts;
}

}  // namespace

QString iOSEventDashboardModel::uploadsValue(const QList<BoothMedia>& items) {
    if (items.isEmpty()) return tr10n("All uploaded");
    // Failed items stay in the total: three uploaded, one failed and one waiting read "3/5".
    const QueueCounts counts = countsOf(items);
    return QStringLiteral("%1/%2").arg(counts.uploaded).arg(counts.all);
}

QString iOSEventDashboardModel::uploadsDetail(const QList<BoothMedia>& items) {
    if (items.isEmpty()) return tr10n("Nothing queued");
    const QueueCounts counts = countsOf(items);
    // The order of these tests is the order of importance. With three items uploaded, one failed
    // and one uploading, the line is "1 failed" plus the hint, since a failure needs the operator
    // while an upload carries on by itself.
    if (counts.failed > 0)
        return QString::number(counts.failed) + u' ' + tr10n("failed") + separator +
               tr10n("tap Cancel All Uploads to clear");
    if (counts.uploading > 0) return tr10n("Uploading\u2026");
    if (counts.uploaded == counts.all) return tr10n("All uploaded");
    return tr10n("Waiting to upload");
}

double iOSEventDashboardModel::uploadsProgress(const QList<BoothMedia>& items) {
    // Avoids dividing zero by zero and shows an empty queue as complete. With items, three
    // uploaded of five give 0.6, and a failed item keeps the value below 1.
    if (items.isEmpty()) return 1.0;
    const QueueCounts counts = countsOf(items);
    return double(counts.uploaded) / double(counts.all);
}

QString iOSEventDashboardModel::uploadsTitle() const { return tr10n("Uploads & Shares"); }
QString iOSEventDashboardModel::uploadsValue() const { return uploadsValue(queueItems()); }
QString iOSEventDashboardModel::uploadsDetail() const { return uploadsDetail(queueItems()); }
double iOSEventDashboardModel::uploadsProgress() const { return uploadsProgress(queueItems()); }

// --- events ------------------------------------------------------------------------

QString iOSEventDashboardModel::eventsHeading() const { return tr10n("Your Events"); }
QString iOSEventDashboardModel::emptyTitle() const { return tr10n("No events yet"); }
QString iOSEventDashboardModel::emptyBody() const {
    return tr10n("Create an event from the Vorquillane dashboard and it'll appear here.");
}
QString iOSEventDashboardModel::newEventTitle() const { return tr10n("New Event"); }

// --- colours -----------------------------------------------------------------------

QColor iOSEventDashboardModel::color(ColorRole role) { return color(role, DeviceIdiom::macLightPalette()); }

QColor iOSEventDashboardModel::color(ColorRole role, bool light) {
    // Each pair is the light colour, then the dark one.
    const auto pick = [light](const char* lightHex, const char* darkHex) {
        return QColor(QString::fromLatin1(light ? lightHex : darkHex));
    };
    switch (role) {
    case ColorRole::page: return pick("#F5F5F7", "#0A0A0B");
    case ColorRole::strong: return pick("#1D1D1F", "#FFFFFF");
    case ColorRole::heading: return pick("#1D1D1F", "#F5F5F6");
    case ColorRole::muted: return pick("#6E6E73", "#8F8F97");
    case ColorRole::account: return pick("#6E6E73", "#9A9AA2");
    case ColorRole::panel: return pick("#F3F3F3", "#141416");
    case ColorRole::onStrong: return pick("#FFFFFF", "#0A0A0B");
    // The same ink in both palettes, unlike the other roles.
    case ColorRole::rowInk: return pick("#1D1D1F", "#1D1D1F");
    }
    // Reached only for a value outside the listed roles.
    return QColor(Qt::white);
}

// --- sheets ------------------------------------------------------------------------

void iOSEventDashboardModel::setFlag(bool& flag, bool value) {
    // `flag` is a reference to one of the model's own members, so every sheet setter shares this
    // path. Setting the value it already has sends no signal.
    if (flag == value) return;
    // Must be read before the flag is written, as it is compared with the result afterwards.
    // Raising the camera flag under an open action sheet changes a value but not the visible
    // sheet, so only changed() is sent. The account menu has no part in sheetSource(), so its flag
    // alone never sends sheetChanged().
    const QUrl shown = sheetSource();
    flag = value;
    Q_EMIT changed();
    if (sheetSource() != shown) Q_EMIT sheetChanged();
}

AppShellModel* iOSEventDashboardModel::shellModel() const { return m_shellModel; }

void iOSEventDashboardModel::setShellModel(AppShellModel* shell) {
    if (m_shellModel == shell) return;
    m_shellModel = shell;
    // The shell and the app are announced through the store's signal too, so listeners to
    // storeChanged() must expect any of the three to have changed.
    Q_EMIT storeChanged();
}

void iOSEventDashboardModel::setOpenEvent(const QString& eventId) {
    // Only a stored event has an action sheet.
    if (!eventId.isEmpty() && (!m_store || !m_store->event(QUuid::fromString(eventId)))) return;
    if (m_openEvent == eventId) return;
    m_openEvent = eventId;
    // This can run inside a signal sent by the sheet itself, on dismiss or launch. Deleting it at
    // once would destroy the sender while it is still emitting, so the deletion waits for the
    // event loop.
    if (m_actionSheet) m_actionSheet->deleteLater();
    m_actionSheet = nullptr;
    if (!eventId.isEmpty()) {
        m_actionSheet = new EventActionSheetViewModel(this);
        m_actionSheet->setStore(m_store);
        m_actionSheet->setEventIDText(eventId);
        connect(m_actionSheet, &EventActionSheetViewModel::dismissRequested, this,
                [this] { setOpenEvent(QString()); });
        // The page's launch action: the shell's start, after the sheet has gone.
        connect(m_actionSheet, &EventActionSheetViewModel::launchRequested, this, [this](const BoothEvent& event) {
            // Closes through the same path as a dismissal, so m_actionSheet is already null and
            // the signals are out when the shell starts the event.
            setOpenEvent(QString());
            if (m_shellModel) m_shellModel->startEvent(uuidText(event.id));
        });
    }
    Q_EMIT changed();
    // Sent without comparing addresses as setFlag() does: going from one event to another keeps
    // the same QML file but puts a different model in sheetProperties().
    Q_EMIT sheetChanged();
}
void iOSEventDashboardModel::setApp(QObject* app) {
    if (m_app == app) return;
    m_app = app;
    Q_EMIT storeChanged();
}

// One sheet at a time, the action sheet first.
QUrl iOSEventDashboardModel::sheetSource() const {
    const auto file = [](const char* name) {
        return QUrl(QStringLiteral("qrc:/Vorquillane/%1.qml").arg(QLatin1String(name)));
    };
    if (m_actionSheet) return file("EventActionSheetView");
    // Several flags can be set at once. The first in this order is shown, and the next appears
    // when that one is cleared.
    if (m_showingCameraSettings) return file("CameraTestView");
    if (m_showingAudioSettings) return file("AudioSettingsView");
    if (m_showingLanguageSettings) return file("LanguageSettingsView");
    if (m_showingNewEvent) return file("NewEventSheet");
    return {};
}

QVariantMap iOSEventDashboardModel::sheetProperties() const {
    // Only the action sheet is handed properties; the flag sheets get an empty map.
    if (!m_actionSheet) return {};
    return {{QStringLiteral("model"), QVariant::fromValue(m_actionSheet)},
            {QStringLiteral("app"), QVariant::fromValue(m_app.data())}};
}

void iOSEventDashboardModel::closeSheets() {
    // Steps through the sheets in the order of sheetSource(). If the audio and language flags are
    // both set, clearing the first makes the second current for a moment, so sheetChanged() is
    // sent twice. The account menu is left as it is.
    setOpenEvent(QString());
    setShowingCameraSettings(false);
    setShowingAudioSettings(false);
    setShowingLanguageSettings(false);
    setShowingNewEvent(false);
}

void iOSEventDashboardModel::setShowingCameraSettings(bool shown) { setFlag(m_showingCameraSettings, shown); }
void iOSEventDashboardModel::setShowingAudioSettings(bool shown) { setFlag(m_showingAudioSettings, shown); }
void iOSEventDashboardModel::setShowingLanguageSettings(bool shown) { setFlag(m_showingLanguageSettings, shown); }
void iOSEventDashboardModel::setShowingAccountMenu(bool shown) { setFlag(m_showingAccountMenu, shown); }
void iOSEventDashboardModel::setShowingNewEvent(bool shown) { setFlag(m_showingNewEvent, shown); }

// --- new event ---------------------------------------------------------------------

void iOSEventDashboardModel::customizeNewEvent(const QString& name) { createNewEvent(name, false); }
// The returned task is dropped here as in customizeNewEvent(). A QCoro task starts at once and
// runs on without being awaited, so the outcome arrives through changed() and
// dashboardRequested().
void iOSEventDashboardModel::launchNewEvent(const QString& name) { createNewEvent(name, true); }

// Creates the event on the service, then looks up its local id, which it returns; the result is
// empty on failure. The name is taken by value because the coroutine outlives the caller's string.
QCoro::Task<QString> iOSEventDashboardModel::createNewEvent(QString name, bool start) {
    // Both the model and the store can be destroyed while the request is pending, so each is held
    // through a pointer that turns null and is tested after the wait.
    QPointer<iOSEventDashboardModel> self(this);
    QPointer<EventStore> store = m_store;
    if (!store) co_return QString();
    // A counter, not a flag: with two requests pending, the first to finish leaves it at 1, so the
    // model still counts as busy.
    ++m_creating;
    m_newEventError.clear();
    Q_EMIT changed();
    QString serverID;
    QString failure;
    try {
        serverID = (co_await store->createRemoteEvent(name, std::nullopt, newEventBoothType, std::nullopt)).id;
    } catch (const std::exception& error) {
        failure = EventSheetForm::failureText(error);
    }
    // No member may be touched between the wait and this test.
    if (!self) co_return QString();
    --m_creating;
    QString eventId;
    if (failure.isEmpty() && store) {
        // The service returns only its own id, while the dashboard opens events by local id, so
        // the stored event with the matching serverID supplies it.
        for (const BoothEvent& event : store->events()) {
            if (event.serverID == serverID) {
                eventId = uuidText(event.id);
                break;
            }
        }
        // Made, but the sync that followed did not bring it.
        if (eventId.isEmpty())
            failure = store->syncError().value_or(QStringLiteral("The event was made but is not listed yet. Tap Downloads to sync."));
    }
    // On success this is empty, so it doubles as clearing the error.
    m_newEventError = failure;
    Q_EMIT changed();
    // Sent last, when the counter and error are already up to date for whoever opens the
    // dashboard. `start` tells launching from customizing.
    if (!eventId.isEmpty()) Q_EMIT dashboardRequested(eventId, start);
    co_return eventId;
}
