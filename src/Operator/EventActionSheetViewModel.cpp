#include "Operator/EventActionSheetViewModel.h"

#include "Core/UuidText.h"
#include "Operator/EventPrinterSectionModel.h"
#include "Operator/EventStepperModel.h"
#include "Operator/EventToggleTileListModel.h"
#include "Operator/LaunchEventFlowViewModel.h"
#include "UI/ManagedByDashboardBannerModel.h"

namespace {

template <typename E>
QList<EventToggleTileListModel::Tile> vocabularyTiles() {
    QList<EventToggleTileListModel::Tile> tiles;
    for (E value : allCases<E>()) tiles.append({rawValue(value), title(value), systemImage(value)});
    return tiles;
}

}  // namespace

EventActionSheetViewModel::EventActionSheetViewModel(QObject* parent)
    : EventActionSheetViewModel(nullptr, QUuid(), nullptr, parent) {}

EventActionSheetViewModel::EventActionSheetViewModel(EventStore* store, const QUuid& eventID, PrinterStore* printers,
                                                     QObject* parent)
    : QObject(parent) {
    m_edits.eventID = eventID;
    const QList<CaptureMode> modes = allCases<CaptureMode>();
    const QList<SharingOption> options = allCases<SharingOption>();
    m_captureTiles = new EventToggleTileListModel(
        vocabularyTiles<CaptureMode>(), [this, modes](int row) { return event().captureModes.contains(modes.at(row)); },
        this);
    m_sharingTiles = new EventToggleTileListModel(
        vocabularyTiles<SharingOption>(),
        [this, options](int row) { return event().sharingOptions.contains(options.at(row)); }, this);
    m_countdown = new EventStepperModel(
        0, 10, QStringLiteral("sec"), [this] { return event().countdownSeconds; },
        [this](qint64 value) { m_edits.write(&BoothEvent::countdownSeconds, value); }, this);
    m_gifFrames = new EventStepperModel(
        2, 10, QString(), [this] { return event().gifFrameCount; },
        [this](qint64 value) { m_edits.write(&BoothEvent::gifFrameCount, value); }, this);
    m_videoLength = new EventStepperModel(
        3, 30, QStringLiteral("sec"), [this] { return event().videoLengthSeconds; },
        [this](qint64 value) { m_edits.write(&BoothEvent::videoLengthSeconds, value); }, this);
    m_printer = new EventPrinterSectionModel(printers, this);
    setStore(store);
}

EventActionSheetViewModel::~EventActionSheetViewModel() = default;

void EventActionSheetViewModel::setStore(EventStore* store) {
    if (m_edits.store == store) return;
    disconnect(m_storeConnection);
    m_edits.store = store;
    if (store)
        m_storeConnection =
            connect(store, &EventStore::eventsChanged, this, &EventActionSheetViewModel::recordMoved);
    Q_EMIT storeChanged();
    recordMoved();
}

QString EventActionSheetViewModel::eventIDText() const {
    return m_edits.eventID.isNull() ? QString() : uuidText(m_edits.eventID);
}

void EventActionSheetViewModel::setEventIDText(const QString& text) { setEventID(QUuid::fromString(text)); }

void EventActionSheetViewModel::setEventID(const QUuid& id) {
    if (m_edits.eventID == id) return;
    m_edits.eventID = id;
    Q_EMIT eventIDChanged();
    recordMoved();
}

void EventActionSheetViewModel::recordMoved() {
    Q_EMIT eventChanged();
    m_captureTiles->refresh();
    m_sharingTiles->refresh();
    m_countdown->refresh();
    m_gifFrames->refresh();
    m_videoLength->refresh();
}

BoothEvent EventActionSheetViewModel::defaultRecord() {
    BoothEvent record;
    record.id = QUuid::createUuid();
    record.name = QStringLiteral("Event");
    record.settingsPasscode = QStringLiteral("9157");
    return record;
}

BoothEvent EventActionSheetViewModel::event() const {
    if (std::optional<BoothEvent> stored = m_edits.stored()) return *stored;
    return defaultRecord();
}

QString EventActionSheetViewModel::managedNotice() {
    return ManagedByDashboardBannerModel::notice(ManagedByDashboardBannerModel::domain());
}

void EventActionSheetViewModel::setTab(ActionTab tab) {
    if (m_tab == tab) return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

int EventActionSheetViewModel::tabIndex() const { return int(allCases<ActionTab>().indexOf(m_tab)); }

void EventActionSheetViewModel::setTabIndex(int index) {
    const QList<ActionTab> tabs = allCases<ActionTab>();
    if (index >= 0 && index < tabs.size()) setTab(tabs.at(index));
}

QStringList EventActionSheetViewModel::tabTitles() {
    QStringList titles;
    for (ActionTab tab : allCases<ActionTab>()) titles.append(rawValue(tab));
    return titles;
}

void EventActionSheetViewModel::setIsShowingLaunchFlow(bool shown) {
    if (m_isShowingLaunchFlow == shown) return;
    m_isShowingLaunchFlow = shown;
    LaunchEventFlowViewModel* previous = m_launchFlow;
    m_launchFlow = nullptr;
    if (shown) {
        // Built with the event as the sheet works it out now.
        m_launchFlow = new LaunchEventFlowViewModel(event(), nullptr, this);
        connect(m_launchFlow, &LaunchEventFlowViewModel::startRequested, this,
                &EventActionSheetViewModel::startFromLaunchFlow);
        connect(m_launchFlow, &LaunchEventFlowViewModel::dismissRequested, this,
                [this] { setIsShowingLaunchFlow(false); });
    }
    Q_EMIT isShowingLaunchFlowChanged();
    // The old flow goes after its view has let go of it.
    if (previous) previous->deleteLater();
}

void EventActionSheetViewModel::launchEvent() {
    if (hasRecord()) setIsShowingLaunchFlow(true);
}

void EventActionSheetViewModel::preview() {
    if (std::optional<BoothEvent> stored = m_edits.stored()) Q_EMIT launchRequested(*stored);
}

void EventActionSheetViewModel::startFromLaunchFlow() {
    setIsShowingLaunchFlow(false);
    // Looked up again: the record as stored now, not the flow's copy.
    if (std::optional<BoothEvent> stored = m_edits.stored()) Q_EMIT launchRequested(*stored);
}

void EventActionSheetViewModel::setCaptureMode(int row, bool on) {
    const QList<CaptureMode> modes = allCases<CaptureMode>();
    if (row >= 0 && row < modes.size()) m_edits.setMember(&BoothEvent::captureModes, modes.at(row), on);
}

void EventActionSheetViewModel::setSharingOption(int row, bool on) {
    const QList<SharingOption> options = allCases<SharingOption>();
    if (row >= 0 && row < options.size()) m_edits.setMember(&BoothEvent::sharingOptions, options.at(row), on);
}
