/*
 * Presents one stored event's capture settings by reading the record afresh through the edits
 * helper and writing single fields back through it. The mode tiles and the two steppers hold
 * callbacks into this object, so they follow a change of store or id. Store changes, a new store
 * and a new id all meet in recordMoved(), which tells the view and refreshes those three models.
 */
#include "Operator/CaptureSettingsViewModel.h"

#include "Core/UuidText.h"
#include "Operator/EventStepperModel.h"
#include "Operator/EventToggleTileListModel.h"

CaptureSettingsViewModel::CaptureSettingsViewModel(QObject* parent)
    : CaptureSettingsViewModel(nullptr, QUuid(), parent) {}

CaptureSettingsViewModel::CaptureSettingsViewModel(EventStore* store, const QUuid& eventID, QObject* parent)
    : QObject(parent), m_fallback(BoothEvent::make(QString())) {
    m_edits.eventID = eventID;
    QList<EventToggleTileListModel::Tile> tiles;
    // Tiles are added in allCases order, and both the callback below and toggleMode() turn a row
    // back into a mode by that same order.
    for (CaptureMode mode : allCases<CaptureMode>()) tiles.append({rawValue(mode), title(mode), systemImage(mode)});
    m_modeTiles = new EventToggleTileListModel(
        tiles, [this](int row) { return event().captureModes.contains(allCases<CaptureMode>().at(row)); }, this);
    m_gifFrames = new EventStepperModel(
        2, 8, QStringLiteral("frames"), [this] { return event().gifFrameCount; },
        [this](qint64 value) { m_edits.write(&BoothEvent::gifFrameCount, value); }, this);
    m_videoLength = new EventStepperModel(
        3, 30, QStringLiteral("seconds"), [this] { return event().videoLengthSeconds; },
        [this](qint64 value) { m_edits.write(&BoothEvent::videoLengthSeconds, value); }, this);
    // Comes last because setStore() can reach recordMoved(), which uses the three models created
    // above.
    setStore(store);
}

void CaptureSettingsViewModel::setStore(EventStore* store) {
    if (m_edits.store == store) return;
    // Without this, changes in the previous store would keep refreshing the screen.
    disconnect(m_storeConnection);
    m_edits.store = store;
    if (store)
        m_storeConnection = connect(store, &EventStore::eventsChanged, this, &CaptureSettingsViewModel::recordMoved);
    Q_EMIT storeChanged();
    recordMoved();
}

QString CaptureSettingsViewModel::eventIDText() const {
    return m_edits.eventID.isNull() ? QString() : uuidText(m_edits.eventID);
}

// Text that is not a UUID parses to the null id, which eventIDText() gives back as an empty
// string.
void CaptureSettingsViewModel::setEventIDText(const QString& text) { setEventID(QUuid::fromString(text)); }

void CaptureSettingsViewModel::setEventID(const QUuid& id) {
    if (m_edits.eventID == id) return;
    m_edits.eventID = id;
    Q_EMIT eventIDChanged();
    recordMoved();
}

void CaptureSettingsViewModel::recordMoved() {
    Q_EMIT eventChanged();
    m_modeTiles->refresh();
    m_gifFrames->refresh();
    m_videoLength->refresh();
}

BoothEvent CaptureSettingsViewModel::event() const {
    if (std::optional<BoothEvent> stored = m_edits.stored()) return *stored;
    return m_fallback;
}

void CaptureSettingsViewModel::toggleMode(int row) {
    const QList<CaptureMode> modes = allCases<CaptureMode>();
    if (row < 0 || row >= modes.size()) return;
    const CaptureMode mode = modes.at(row);
    // Membership is read from the current record at the time of the tap, so a second tap undoes
    // the first once the first is stored.
    m_edits.setMember(&BoothEvent::captureModes, mode, !event().captureModes.contains(mode));
}

int CaptureSettingsViewModel::photoLayoutIndex() const {
    // The position in photoLayoutTitles(), which lists the same cases in the same order; indexOf()
    // gives -1 for a layout not among them.
    return int(allCases<PhotoLayoutID>().indexOf(event().photoLayout));
}

QStringList CaptureSettingsViewModel::photoLayoutTitles() {
    QStringList titles;
    for (PhotoLayoutID layout : allCases<PhotoLayoutID>()) titles.append(title(layout));
    return titles;
}

void CaptureSettingsViewModel::setPhotoLayout(int index) {
    const QList<PhotoLayoutID> layouts = allCases<PhotoLayoutID>();
    // An index outside the list writes nothing.
    if (index >= 0 && index < layouts.size()) m_edits.write(&BoothEvent::photoLayout, layouts.at(index));
}
