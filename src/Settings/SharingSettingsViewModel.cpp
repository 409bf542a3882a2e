#include "Settings/SharingSettingsViewModel.h"

#include "Model/SharingOption.h"
#include "Service/EventStore.h"

namespace {
const QList<SharingOption>& sharingRows() {
    static const QList<SharingOption> options = allCases<SharingOption>();
    return options;
}
}  // namespace

SharingSettingsViewModel::SharingSettingsViewModel(QObject* parent) : QAbstractListModel(parent) {
    m_shown = event().sharingOptions;
}

EventStore* SharingSettingsViewModel::store() const { return m_store; }

void SharingSettingsViewModel::setStore(EventStore* store) {
    if (m_store == store) return;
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
    return BoothEvent();
}

void SharingSettingsViewModel::setOption(int row, bool on) {
    if (row < 0 || row >= sharingRows().size()) return;
    setOption(sharingRows().at(row), on);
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
    if (copy.sharingOptions == stored->sharingOptions) return;
    m_store->update(copy);
}

void SharingSettingsViewModel::storeDidChange() {
    const BoothEvent current = event();
    const QSet<SharingOption> before = m_shown;
    m_shown = current.sharingOptions;
    for (int row = 0; row < sharingRows().size(); ++row) {
        const SharingOption option = sharingRows().at(row);
        if (m_shown.contains(option) != before.contains(option))
            Q_EMIT dataChanged(index(row), index(row), {IsOnRole});
    }
    const bool banner = current.serverID.has_value();
    if (banner != m_shownBanner) {
        m_shownBanner = banner;
        Q_EMIT eventChanged();
    }
}

int SharingSettingsViewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(sharingRows().size());
}

QVariant SharingSettingsViewModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const SharingOption option = sharingRows().at(index.row());
    switch (role) {
    case OptionIdRole: return rawValue(option);
    case TitleRole: return title(option);
    case SystemImageRole: return systemImage(option);
    case IsOnRole: return m_shown.contains(option);
    }
    return {};
}

QHash<int, QByteArray> SharingSettingsViewModel::roleNames() const {
    return {{OptionIdRole, "optionId"}, {TitleRole, "optionTitle"}, {SystemImageRole, "optionImage"}, {IsOnRole, "optionOn"}};
}
