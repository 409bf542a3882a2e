/*
 * Holds the state behind a grid of an event's captures and changes it in answer to the screen. A
 * load or a deletion ends in setMedia(), which keeps the full list, its dates and the filtered
 * tile model in step before it signals. Sort and type choices rebuild the filtered model from that
 * same list. Deletions run in two stages, a request that raises an alert and a confirmation that
 * acts on it, then take captures off the list before the service answers. Finer signals are
 * gathered into toolbarChanged, contentChanged and previewStateChanged, which the derived texts
 * and flags rely on.
 */
#include "EventCapturesTabModel.h"

#include "Core/Json.h"
#include "Operator/CaptureDeletion.h"
#include "Operator/ShellHost.h"
#include "Operator/CaptureDownload.h"
#include "Operator/OfflineBannerModel.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"
#include "Service/NetworkStatus.h"
#include "Service/UploadQueue.h"

#include <QCoro/QCoroTask>
#include <QUuid>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

const QString capturesVirtualType = QStringLiteral("Virtual");

// An APIError carries its own description. Any other exception gives only what(), which is read in
// the local 8-bit encoding.
QString capturesFailureText(const std::exception& error) {
    if (const auto* api = dynamic_cast<const APIError*>(&error)) return api->errorDescription();
    return QString::fromLocal8Bit(error.what());
}

// Stable order by date, on dates read beforehand.
QList<EventMedia> capturesSortedByKey(const QList<EventMedia>& media, const std::vector<qint64>& keys,
                                      std::vector<qsizetype> order, bool latestFirst) {
    // `order` holds positions in `media`, and `keys` is looked up by those same positions. Equal
    // dates keep their incoming order in both directions, so oldest first is not simply newest
    // first reversed: keys 30, 10, 30 give positions 0, 2, 1 for newest and 1, 0, 2 for oldest.
    std::stable_sort(order.begin(), order.end(), [&keys, latestFirst](qsizetype a, qsizetype b) {
        return latestFirst ? keys[size_t(a)] > keys[size_t(b)] : keys[size_t(a)] < keys[size_t(b)];
    });
    QList<EventMedia> sorted;
    sorted.reserve(qsizetype(order.size()));
    for (qsizetype index : order) sorted.append(media.at(index));
    return sorted;
}

QList<EventMedia> capturesSortedByDate(const QList<EventMedia>& media, bool latestFirst) {
    std::vector<qsizetype> order(size_t(media.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    return capturesSortedByKey(media, EventCapturesTabModel::dateKeys(media), std::move(order), latestFirst);
}

}  // namespace

const QStringList& EventCapturesTabModel::typeKeys() {
    static const QStringList keys{QStringLiteral("photo"), QStringLiteral("video"), QStringLiteral("gif")};
    return keys;
}

QString EventCapturesTabModel::typeKey(const QString& mediaType) {
    if (mediaType == QLatin1String("photo_collage")) return QStringLiteral("photo");
    return mediaType;
}

// The 64 is taken off the width and one gap of 8 added back, because n columns have n − 1 gaps
// between them. A width of 900 gives 844 / 208 = 4.06, so 4 columns, while 887 gives 3.995 and
// falls back to 3. The upper bound keeps the cast to int in range.
int EventCapturesTabModel::columnCount(double width) {
    if (!std::isfinite(width)) return 3;
    const double x = (width - 64 + 8) / 208;
    if (x >= 4 && x < 10000) return int(std::trunc(x));
    return 3;
}

QSizeF EventCapturesTabModel::previewSheetSize(double windowWidth, double windowHeight) {
    const auto side = [](double window, double minimum, double ideal) {
        // A window without a usable size, such as 0 before it is laid out, gets the ideal size.
        // Otherwise the window caps the sheet: 1000 × 700 gives 900 × 700.
        if (!std::isfinite(window) || window <= 0) return ideal;
        return std::min(std::max(ideal, minimum), std::max(window, 0.0));
    };
    return {side(windowWidth, 720, 900), side(windowHeight, 640, 760)};
}

std::vector<qint64> EventCapturesTabModel::dateKeys(const QList<EventMedia>& media) {
    std::vector<qint64> keys;
    keys.reserve(size_t(media.size()));
    for (const EventMedia& item : media) keys.push_back(item.createdAtMoment());
    return keys;
}

QList<EventMedia> EventCapturesTabModel::filter(const QList<EventMedia>& media, Sort sort,
                                                const QSet<QString>& types) {
    return filter(media, dateKeys(media), sort, types);
}

// `keys` must have an entry for each capture, since the sort indexes it unchecked. Captures are
// narrowed first, so only the positions that pass are sorted.
QList<EventMedia> EventCapturesTabModel::filter(const QList<EventMedia>& media, const std::vector<qint64>& keys,
                                                Sort sort, const QSet<QString>& types) {
    std::vector<qsizetype> order;
    order.reserve(size_t(media.size()));
    for (qsizetype i = 0; i < media.size(); ++i)
        if (types.isEmpty() || types.contains(typeKey(media.at(i).mediaType))) order.push_back(i);
    return capturesSortedByKey(media, keys, std::move(order), sort == Sort::newest);
}

EventCapturesTabModel::EventCapturesTabModel(QObject* parent) : EventCapturesTabModel(EventCapturesTabTiming{}, parent) {}

EventCapturesTabModel::EventCapturesTabModel(EventCapturesTabTiming timing, QObject* parent)
    : QObject(parent), m_timing(timing),
      m_filtered(new CaptureTileListModel(CaptureTileListModel::Style::grid, this)) {
    m_slowTimer.setSingleShot(true);
    // Fires once per start and changes the loading note; the preview itself goes on loading.
    connect(&m_slowTimer, &QTimer::timeout, this, [this] {
        m_previewSlow = true;
        Q_EMIT previewStateChanged();
    });
    // Any change of what the toolbar reads.
    for (auto signal : {&EventCapturesTabModel::mediaChanged, &EventCapturesTabModel::filterChanged,
                        &EventCapturesTabModel::selectionChanged, &EventCapturesTabModel::openedChanged})
        connect(this, signal, this, &EventCapturesTabModel::toolbarChanged);
    // content() depends on the loading flag and on the filtered count, and these three signals
    // cover both.
    for (auto signal : {&EventCapturesTabModel::mediaChanged, &EventCapturesTabModel::filterChanged,
                        &EventCapturesTabModel::loadingChanged})
        connect(this, signal, this, &EventCapturesTabModel::contentChanged);
    // previewCoverShown reads the current preview but is announced by previewStateChanged, so a
    // change of preview has to be passed on.
    connect(this, &EventCapturesTabModel::previewChanged, this, &EventCapturesTabModel::previewStateChanged);
}

EventCapturesTabModel::~EventCapturesTabModel() = default;

// QML may set `app` and `eventId` in any order before this call. Each setter tries to open as
// well, and the attempt does nothing until all the parts are there.
void EventCapturesTabModel::componentComplete() {
    m_completed = true;
    openFromApp();
}

void EventCapturesTabModel::setApp(QObject* app) {
    m_app = app;
    Q_EMIT openedChanged();
    openFromApp();
}

void EventCapturesTabModel::setEventId(const QString& id) {
    m_eventId = id;
    Q_EMIT openedChanged();
    openFromApp();
}

void EventCapturesTabModel::setLeadingAccessory(QObject* accessory) {
    m_leadingAccessory = accessory;
    Q_EMIT openedChanged();
}

void EventCapturesTabModel::openFromApp() {
    // Opening this way happens once: after m_opened is set, a new `app` or `eventId` is stored but
    // does not open another event.
    if (!m_completed || m_opened || !m_app || m_eventId.isEmpty()) return;
    auto* host = dynamic_cast<ShellHost*>(m_app.data());
    if (!host || !host->eventStore()) return;
    const std::optional<BoothEvent> event = host->eventStore()->event(QUuid::fromString(m_eventId));
    // An event the store does not know leaves the model unopened, so a later setter call can try
    // again.
    if (!event) return;
    open(host->eventStore(), *event);
    load();
}

// Stores the parts and announces them but starts no load; the caller does that next. Setting
// m_opened also stops a later openFromApp() from replacing what was passed here.
void EventCapturesTabModel::open(EventStore* store, const BoothEvent& event, UploadQueue* queue,
                                 NetworkStatus* network) {
    m_opened = true;
    m_store = store;
    m_event = event;
    m_queue = queue ? queue : &UploadQueue::shared();
    // Without this, opening again would leave the former network object still emitting
    // onlineChanged through this model.
    if (m_network) disconnect(m_network, nullptr, this, nullptr);
    m_network = network ? network : &NetworkStatus::shared();
    connect(m_network, &NetworkStatus::isOnlineChanged, this, &EventCapturesTabModel::onlineChanged);
    Q_EMIT openedChanged();
    Q_EMIT onlineChanged();
}

bool EventCapturesTabModel::isOnline() const {
    return m_network ? m_network->isOnline() : NetworkStatus::shared().isOnline();
}

// --- loading ---------------------------------------------------------------------------------

QCoro::Task<void> EventCapturesTabModel::load() {
    // Without a service id or a store there is nothing to ask, yet loading must still end, because
    // m_isLoading starts true and the spinner would stay.
    if (!m_event.serverID || !m_store) {
        m_isLoading = false;
        Q_EMIT loadingChanged();
        co_return;
    }
    const QString serverID = *m_event.serverID;
    // Each load takes the next number, so a load that resumes can tell whether a newer one has
    // started.
    const quint64 serial = ++m_loadSerial;
    m_isLoading = true;
    m_loadError.reset();
    Q_EMIT loadingChanged();

    QPointer<EventCapturesTabModel> self(this);
    const QPointer<EventStore> store = m_store;
    std::optional<QList<EventMedia>> answer;
    QString failure;
    try {
        auto fetch = store->fetchMedia(serverID);
        answer = co_await fetch;
    } catch (const std::exception& error) {
        failure = capturesFailureText(error);
    }
    // If load 1 answers after load 2 has begun, 1 no longer equals m_loadSerial and its answer is
    // dropped. The loading flag is left alone too, since it now belongs to load 2. `self` must be
    // tested first, as the members are gone once the model is.
    if (!self || serial != m_loadSerial) co_return;
    applyLoad(answer, failure);
}

void EventCapturesTabModel::applyLoad(const std::optional<QList<EventMedia>>& answer, const QString& failure) {
    if (answer) {
        setMedia(*answer);
    } else {
        // The event's captures this computer still holds, latest first.
        QList<EventMedia> local;
        if (m_queue && m_event.serverID) {
            for (const BoothMedia& item : m_queue->items()) {
                // The queue can hold captures of other events. Items that EventMedia::make() gives
                // no result for are skipped as well.
                if (item.eventServerID != *m_event.serverID) continue;
                if (std::optional<EventMedia> media = EventMedia::make(item)) local.append(std::move(*media));
            }
        }
        local = capturesSortedByDate(local, true);
        // Local captures count as a usable result, so the failure text is kept back when there are
        // some. With none, the text is stored and the list from an earlier load stays as it was.
        if (!local.isEmpty())
            setMedia(local);
        else
            m_loadError = failure;
    }
    m_isLoading = false;
    Q_EMIT loadingChanged();
}

// The order matters: the dates must match the new list before it is filtered, and the filtered
// model must be ready before mediaChanged, because that signal makes the toolbar and the content
// be read again.
void EventCapturesTabModel::setMedia(const QList<EventMedia>& media) {
    m_media = media;
    m_dateKeys = dateKeys(m_media);
    recomputeFiltered();
    Q_EMIT mediaChanged();
}

void EventCapturesTabModel::recomputeFiltered() {
    m_filtered->setCaptures(filter(m_media, m_dateKeys, m_sort, m_selectedTypes));
    // The selection is handed over again after the captures, so that the tiles are marked from
    // m_selectedIDs.
    m_filtered->setSelectedIDs(m_selectedIDs);
}

// --- filter panel ----------------------------------------------------------------------------

void EventCapturesTabModel::setFilterOpen(bool open) {
    // While selecting, the filter button is hidden but the open flag may still be set; the panel
    // then stays hidden until selecting ends. For a Virtual event outside selecting, opening is
    // refused. Closing gets through in every case.
    if (open && !filterButtonShown() && !m_isSelecting) return;
    if (m_filterOpen == open) return;
    m_filterOpen = open;
    Q_EMIT filterChanged();
}

void EventCapturesTabModel::setSort(Sort sort) {
    if (m_sort == sort) return;
    m_sort = sort;
    recomputeFiltered();
    Q_EMIT filterChanged();
}

void EventCapturesTabModel::chooseSort(const QString& name) {
    // Any other name leaves the sort unchanged.
    if (name == QLatin1String("newest")) setSort(Sort::newest);
    else if (name == QLatin1String("oldest")) setSort(Sort::oldest);
}

void EventCapturesTabModel::toggleType(const QString& key) {
    if (!typeKeys().contains(key)) return;
    // remove() tells whether the key was there, so one call both tests and clears it. Taking out
    // the last key leaves an empty set, which lets every type through.
    if (!m_selectedTypes.remove(key)) m_selectedTypes.insert(key);
    recomputeFiltered();
    Q_EMIT filterChanged();
}

QStringList EventCapturesTabModel::selectedTypeList() const {
    QStringList list;
    // Walks the fixed key order because a QSet has none of its own.
    for (const QString& key : typeKeys())
        if (m_selectedTypes.contains(key)) list.append(key);
    return list;
}

// Counts come from the full list, so choosing a type does not change them. Two photos and one
// photo_collage show as 3 under Photo. `labels` must stay in the same order as typeKeys(), since
// the two are matched by position.
QVariantList EventCapturesTabModel::typeRows() const {
    static const QStringList labels{tr("Photo"), tr("Video"), tr("GIF")};
    QHash<QString, int> counts;
    for (const EventMedia& media : m_media) ++counts[typeKey(media.mediaType)];
    QVariantList rows;
    for (qsizetype i = 0; i < typeKeys().size(); ++i) {
        const QString& key = typeKeys().at(i);
        rows.append(QVariantMap{{QStringLiteral("key"), key},
                                {QStringLiteral("label"), labels.at(i)},
                                {QStringLiteral("count"), QString::number(counts.value(key))},
                                {QStringLiteral("chosen"), m_selectedTypes.contains(key)}});
    }
    return rows;
}

// --- toolbar ---------------------------------------------------------------------------------

QString EventCapturesTabModel::content() const {
    // Loading wins over captures already present. After it, the filtered count decides, so a type
    // choice that matches nothing shows "empty" even when the event has captures.
    if (m_isLoading) return QStringLiteral("spinner");
    return m_filtered->count() > 0 ? QStringLiteral("grid") : QStringLiteral("empty");
}

QString EventCapturesTabModel::title() const {
    if (m_isSelecting) {
        if (m_selectedIDs.isEmpty()) return tr("Select captures");
        return tr("%1 selected").arg(m_selectedIDs.size());
    }
    // Counts all loaded captures, including those the filter hides.
    const qsizetype count = m_media.size();
    return count == 1 ? tr("1 capture") : tr("%1 captures").arg(count);
}

bool EventCapturesTabModel::filterButtonShown() const {
    return !m_isSelecting && m_event.boothType != capturesVirtualType;
}

QString EventCapturesTabModel::selectAllTitle() const {
    const QList<EventMedia>& shown = filtered();
    // all_of is true for an empty list, so the emptiness test keeps an empty grid from offering
    // "Deselect all".
    const bool all = !shown.isEmpty() && std::all_of(shown.begin(), shown.end(), [this](const EventMedia& media) {
        return m_selectedIDs.contains(media.id);
    });
    return all ? tr("Deselect all") : tr("Select all");
}

QString EventCapturesTabModel::deletePillTitle() const {
    if (m_selectedIDs.isEmpty()) return tr("Delete");
    return tr("Delete (%1)").arg(m_selectedIDs.size());
}

QString EventCapturesTabModel::deleteSelectedTitle() const {
    const qsizetype count = m_selectedIDs.size();
    return count == 1 ? tr("Delete 1 selected capture?") : tr("Delete %1 selected captures?").arg(count);
}

QString EventCapturesTabModel::deleteAllTitle() const {
    return tr("Delete all %1 captures?").arg(m_media.size());
}

QString EventCapturesTabModel::offlineBannerText() { return OfflineBannerModel::text(); }

// --- selection -------------------------------------------------------------------------------

void EventCapturesTabModel::setSelectedIDs(const QSet<QString>& ids) {
    // The set here and the marks in the tile model change together, before the signal, so a reader
    // of either sees the same selection.
    m_selectedIDs = ids;
    m_filtered->setSelectedIDs(ids);
    Q_EMIT selectionChanged();
}

void EventCapturesTabModel::setIsSelecting(bool selecting) {
    m_isSelecting = selecting;
    Q_EMIT selectionChanged();
}

QStringList EventCapturesTabModel::selectedIDList() const {
    // A set has no fixed order; sorting gives the same list for the same selection.
    QStringList ids(m_selectedIDs.begin(), m_selectedIDs.end());
    ids.sort();
    return ids;
}

void EventCapturesTabModel::startSelecting() {
    if (m_media.isEmpty()) return;
    setIsSelecting(true);
}

void EventCapturesTabModel::cancelSelecting() {
    // The flag is set directly because setSelectedIDs() emits selectionChanged afterwards, and
    // that one signal covers both changes.
    m_isSelecting = false;
    setSelectedIDs({});
}

void EventCapturesTabModel::toggleSelected(const QString& id) {
    QSet<QString> ids = m_selectedIDs;
    if (!ids.remove(id)) ids.insert(id);
    setSelectedIDs(ids);
}

// Touches just the captures the filter shows. With a selected and b and c shown, the first call
// gives a, b, c and the second gives a again, so choices made under another filter survive.
void EventCapturesTabModel::toggleSelectAll() {
    const QList<EventMedia>& shown = filtered();
    if (shown.isEmpty()) return;
    QSet<QString> ids = m_selectedIDs;
    const bool all = std::all_of(shown.begin(), shown.end(), [&ids](const EventMedia& media) {
        return ids.contains(media.id);
    });
    for (const EventMedia& media : shown) {
        if (all)
            ids.remove(media.id);
        else
            ids.insert(media.id);
    }
    setSelectedIDs(ids);
}

void EventCapturesTabModel::requestDeleteSelected() {
    // Both conditions are tested here as well as shown by the pill, so a call that comes in while
    // offline, with nothing selected or during a bulk deletion raises no alert.
    if (!isOnline() || !deletePillEnabled()) return;
    m_deleteSelectedConfirm = true;
    Q_EMIT alertsChanged();
}

void EventCapturesTabModel::requestDeleteAll() {
    if (m_media.isEmpty() || !isOnline()) return;
    m_deleteAllConfirm = true;
    Q_EMIT alertsChanged();
}

void EventCapturesTabModel::confirmDeleteSelected() {
    // The flag is used up by the first confirmation, so a second call does nothing.
    if (!m_deleteSelectedConfirm) return;
    m_deleteSelectedConfirm = false;
    Q_EMIT alertsChanged();
    // The IDs are copied into a list before the call, which clears the selection itself. Selecting
    // mode ends after that.
    deleteMediaIDs(selectedIDList());
    setIsSelecting(false);
}

void EventCapturesTabModel::confirmDeleteAll() {
    if (!m_deleteAllConfirm) return;
    m_deleteAllConfirm = false;
    Q_EMIT alertsChanged();
    QStringList ids;
    ids.reserve(m_media.size());
    // Takes every loaded capture, not just the filtered ones, in line with the number in
    // deleteAllTitle().
    for (const EventMedia& media : m_media) ids.append(media.id);
    deleteMediaIDs(ids);
    setIsSelecting(false);
}

void EventCapturesTabModel::dismissDeleteSelected() {
    m_deleteSelectedConfirm = false;
    Q_EMIT alertsChanged();
}

void EventCapturesTabModel::dismissDeleteAll() {
    m_deleteAllConfirm = false;
    Q_EMIT alertsChanged();
}

// --- deletions -------------------------------------------------------------------------------

QList<EventMedia> EventCapturesTabModel::removeCaptures(const QSet<QString>& ids) {
    QList<EventMedia> removed;
    QList<EventMedia> kept;
    kept.reserve(m_media.size());
    // Both lists keep the order of m_media. When no ID matches, the list is left alone and
    // mediaChanged is not emitted.
    for (const EventMedia& media : m_media) {
        if (ids.contains(media.id))
            removed.append(media);
        else
            kept.append(media);
    }
    if (!removed.isEmpty()) setMedia(kept);
    return removed;
}

void EventCapturesTabModel::setDeleteError(const QString& text) {
    if (m_deleteError == text) return;
    m_deleteError = text;
    Q_EMIT deleteErrorChanged();
}

void EventCapturesTabModel::deleteMediaIDs(const QStringList& ids) {
    if (!m_event.serverID || ids.isEmpty()) return;
    // The list as it stood before the removal is kept, because restore() needs it if the service
    // does not carry the deletion out.
    const QList<EventMedia> before = m_media;
    const QSet<QString> idSet(ids.begin(), ids.end());
    const QList<EventMedia> removed = removeCaptures(idSet);
    setDeleteError(QString());
    // Counted before the selection is cleared, so the selectionChanged from the next step also
    // announces isDeleting. runDeletion() takes the count back.
    ++m_deletionsRunning;
    setSelectedIDs({});
    runDeletion(*m_event.serverID, before, removed, std::nullopt);
}

// Closes the preview and its alert along with the removal. This path does not raise
// m_deletionsRunning, so the bulk delete pill is not held back by it; passing the ID tells
// runDeletion() so.
void EventCapturesTabModel::deleteCapture(const EventMedia& media) {
    if (!m_event.serverID) return;
    const QList<EventMedia> before = m_media;
    const QList<EventMedia> removed = removeCaptures({media.id});
    setPreview(std::nullopt);
    m_deleteConfirmTarget.reset();
    Q_EMIT alertsChanged();
    setDeleteError(QString());
    runDeletion(*m_event.serverID, before, removed, media.id);
}

// The arguments are taken by value because the coroutine outlives the caller's locals once it
// suspends.
QCoro::Task<void> EventCapturesTabModel::runDeletion(QString serverID, QList<EventMedia> before,
                                                     QList<EventMedia> removed, std::optional<QString> singleID) {
    QPointer<EventCapturesTabModel> self(this);
    const QPointer<EventStore> store = m_store;
    // With no store nothing can be deleted, so the captures count as still in place and are put
    // back.
    bool inPlace = !store;
    if (store) {
        try {
            if (singleID) {
                auto deletion = store->deleteMedia(serverID, *singleID);
                co_await deletion;
            } else {
                QStringList ids;
                for (const EventMedia& media : removed)
                    if (!ids.contains(media.id)) ids.append(media.id);
                auto deletion = store->deleteMedia(serverID, ids);
                co_await deletion;
            }
        } catch (const std::exception& error) {
            // Not every exception means the captures are still there; this decides whether they
            // return to the list.
            inPlace = CaptureDeletion::leftCapturesInPlace(error);
        }
    }
    if (!self) co_return;
    // Runs after success and failure alike, before the return below. Skipping it would leave
    // isDeleting true and the delete pill disabled. selectionChanged is the signal that announces
    // isDeleting.
    if (!singleID) {
        --m_deletionsRunning;
        Q_EMIT selectionChanged();
    }
    if (!inPlace || removed.isEmpty()) co_return;
    // Captures are put back into the current list, not into the old one, because a load or another
    // deletion may have changed it during the wait.
    QList<EventMedia> media = m_media;
    CaptureDeletion::restore(media, before, removed);
    if (media.size() != m_media.size()) setMedia(media);
    setDeleteError(CaptureDeletion::failureText(removed.size()));
}

// --- preview ---------------------------------------------------------------------------------

void EventCapturesTabModel::tileTapped(int row) {
    // `row` is a position in the filtered model, not in m_media. A row without a capture gives
    // null and is ignored.
    const EventMedia* media = m_filtered->at(row);
    if (!media) return;
    if (m_isSelecting)
        toggleSelected(media->id);
    else
        setPreview(*media);
}

void EventCapturesTabModel::setPreview(const std::optional<EventMedia>& media) {
    // Setting the same capture again keeps its aspect, its slow note and the running timer, so the
    // wait is not counted from the start. After a close m_preview is empty, so opening that
    // capture again does start afresh.
    const bool sameCapture = media && m_preview && media->id == m_preview->id;
    m_preview = media;
    if (!media) {
        m_slowTimer.stop();
    } else if (!sameCapture) {
        m_previewVideoAspect.reset();
        m_previewSlow = false;
        startSlowTimer();
    }
    Q_EMIT previewChanged();
}

void EventCapturesTabModel::startSlowTimer() {
    // Starting a QTimer that is already running restarts it, so moving to another capture gives
    // that one the full wait.
    m_slowTimer.start(m_timing.slowPreview);
}

void EventCapturesTabModel::requestDeletePreview() {
    if (!m_preview || !isOnline()) return;
    // The target is a copy, so the alert stays with this capture even if the preview changes
    // before the answer.
    m_deleteConfirmTarget = m_preview;
    Q_EMIT alertsChanged();
}

void EventCapturesTabModel::confirmDeleteCapture() {
    if (!m_deleteConfirmTarget) return;
    // Copied out first, because reset() destroys the stored capture that deleteCapture() needs.
    const EventMedia target = *m_deleteConfirmTarget;
    m_deleteConfirmTarget.reset();
    Q_EMIT alertsChanged();
    deleteCapture(target);
}

void EventCapturesTabModel::dismissDeleteCapture() {
    if (!m_deleteConfirmTarget) return;
    m_deleteConfirmTarget.reset();
    Q_EMIT alertsChanged();
}

void EventCapturesTabModel::previewReady(const QString& id) {
    // The ID is stored without a check against the preview; previewCoverShown() compares the two,
    // so a late report for another capture does not lift the cover.
    m_previewReadyID = id;
    Q_EMIT previewStateChanged();
}

void EventCapturesTabModel::previewAspect(const QString& id, double ratio) {
    // Zero, negative and non-finite ratios are ignored and leave the cover as it is. A 1920 × 1080
    // video reports about 1.78, which also marks it as ready.
    if (!std::isfinite(ratio) || ratio <= 0) return;
    m_previewVideoAspect = ratio;
    m_previewReadyID = id;
    Q_EMIT previewStateChanged();
}

QString EventCapturesTabModel::previewKind() const {
    if (!m_preview) return QString();
    // A GIF or video whose playback URL cannot be loaded is shown as "still", so its detail image
    // is used instead of a player.
    const bool playable = m_preview->loadableURL(m_preview->playbackUrl()).has_value();
    if (m_preview->isGif() && playable) return QStringLiteral("gif");
    if (m_preview->isVideo() && playable) return QStringLiteral("video");
    return QStringLiteral("still");
}

QUrl EventCapturesTabModel::previewMediaURL() const {
    // This and previewStillURL() split on the kind, so at most one of the two returns a URL.
    if (!m_preview || previewKind() == QLatin1String("still")) return {};
    return m_preview->loadableURL(m_preview->playbackUrl()).value_or(QUrl());
}

QUrl EventCapturesTabModel::previewStillURL() const {
    if (!m_preview || previewKind() != QLatin1String("still")) return {};
    return m_preview->loadableURL(m_preview->detailImageUrl()).value_or(QUrl());
}

QUrl EventCapturesTabModel::previewCoverImageURL() const {
    // Tests the capture's type and not previewKind(), so a GIF that falls back to "still" gives
    // its image here too.
    if (!m_preview || !m_preview->isGif()) return {};
    return m_preview->loadableURL(m_preview->detailImageUrl()).value_or(QUrl());
}

QUrl EventCapturesTabModel::previewCoverVideoURL() const {
    if (!m_preview || !m_preview->isVideo()) return {};
    return m_preview->loadableURL(m_preview->playbackUrl()).value_or(QUrl());
}

bool EventCapturesTabModel::previewCoverShown() const {
    if (!m_preview || !(m_preview->isGif() || m_preview->isVideo())) return false;
    // Stills have no cover. A GIF or video keeps its cover until the ID last reported ready is its
    // own.
    return m_previewReadyID != m_preview->id;
}

QString EventCapturesTabModel::previewLoadingText() const {
    return m_previewSlow ? tr("Still loading — large files can take a while on a slow connection…")
                         : tr("Loading…");
}

bool EventCapturesTabModel::previewDownloadShown() const {
    // With no preview this is false, and the actions below likewise do nothing without one.
    return m_preview && CaptureDownload::offered(*m_preview);
}

bool EventCapturesTabModel::previewIsLocalFile() const {
    return m_preview && CaptureDownload::isLocalFile(*m_preview);
}

void EventCapturesTabModel::openPreviewInBrowser() {
    if (m_preview) CaptureDownload::openInBrowser(*m_preview);
}

void EventCapturesTabModel::copyPreviewLink() {
    if (m_preview) CaptureDownload::copyLink(*m_preview);
}

void EventCapturesTabModel::showPreviewFile() {
    if (m_preview) CaptureDownload::showFile(*m_preview);
}
