/*
 * Connects the sharing settings screen to one event record in the store. Every read goes through
 * event(), and every edit goes back as a changed copy through the store's update(). The rows are
 * never set by the edit itself: storeDidChange() refreshes them when the store signals, or when
 * the store or the event id is replaced.
 */
#include "Settings/SharingSettingsViewModel.h"

#include "Model/SharingOption.h"
#include "Service/EventStore.h"


SharingSettingsViewModel::SharingSettingsViewModel(QObject* parent)
    : QObject(parent), m_rows(new SharingOptionListModel(this)) {
    m_rows->setShown(event().sharingOptions);
}

EventStore* SharingSettingsViewModel::store() const { return m_store; }

void SharingSettingsViewModel::setStore(EventStore* store) {
    if (m_store == store) return;
    // Without this the former store would go on refreshing the rows.
    disconnect(m_storeConnection);
    m_store = store;
    if (store)
        m_storeConnection =
            connect(store, &EventStore::eventsChanged, this, &SharingSettingsViewModel::storeDidChange);
    Q_EMIT storeChanged();
    storeDidChange();
}

QString SharingSettingsViewModel::eventIDText() const {
    return m_eventID.isNull() ? QString() : m_eventID.toString(QUuid::WithoutBraces).toUpper();
}

// Text that is no UUID parses to the null id, which shows a new record's defaults and blocks
// edits.
void SharingSettingsViewModel::setEventIDText(const QString& text) { setEventID(QUuid::fromString(text)); }

void SharingSettingsViewModel::setEventID(const QUuid& id) {
    if (m_eventID == id) return;
    m_eventID = id;
    Q_EMIT eventIDChanged();
    storeDidChange();
}

BoothEvent SharingSettingsViewModel::event() const {
    if (m_store && !m_eventID.isNull()) {
        if (std::optional<BoothEvent> stored = m_store->event(m_eventID)) return *stored;
    }
    // Also the answer once the store has been destroyed, since the QPointer is null by then.
    return BoothEvent();
}

void SharingSettingsViewModel::setOption(int row, bool on) {
    const QList<SharingOption>& options = SharingOptionListModel::options();
    if (row < 0 || row >= options.size()) return;
    setOption(options.at(row), on);
}

void SharingSettingsViewModel::setOption(SharingOption option, bool on) {
    if (!m_store || m_eventID.isNull()) return;
    std::optional<BoothEvent> stored = m_store->event(m_eventID);
    // Unknown events and events run from the dashboard are not edited here.
    if (!stored || stored->serverID) return;
    BoothEvent copy = *stored;
    if (on)
        copy.sharingOptions.insert(option);
    else
        copy.sharingOptions.remove(option);
    // Switching on an option that is already on ends here, without a write to the store.
    if (copy.sharingOptions == stored->sharingOptions) return;
    m_store->update(copy);
}

void SharingSettingsViewModel::storeDidChange() {
    const BoothEvent current = event();
    m_rows->setShown(current.sharingOptions);
    // eventChanged covers only the banner and the enabled state, so it is held back until the
    // presence of a serverID flips. Option changes reach the view through the rows' own signals.
    const bool banner = current.serverID.has_value();
    if (banner != m_shownBanner) {
        m_shownBanner = banner;
        Q_EMIT eventChanged();
    }
}
