/*
 * Presents the scanned networks to QML as a flat, read-only list that is replaced as a whole.
 */
#include "PiWiFiNetworkListModel.h"

void PiWiFiNetworkListModel::setNetworks(const PiWiFiService::Networks& networks) {
    // An identical scan skips the reset, so the view keeps its rows and scroll position.
    if (networks == m_networks) return;
    beginResetModel();
    m_networks = networks;
    endResetModel();
}

int PiWiFiNetworkListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row, and rows in a flat list have no children.
    return parent.isValid() ? 0 : int(m_networks.size());
}

QVariant PiWiFiNetworkListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_networks.size()) return {};
    const PiWiFiService::Network& network = m_networks.at(index.row());
    switch (role) {
    case ssidRole: return network.ssid;
    case signalTextRole: return QString::number(network.signal) + QLatin1Char('%');
    case securedRole: return network.secured;
    default: return {};
    }
}

QHash<int, QByteArray> PiWiFiNetworkListModel::roleNames() const {
    return {{ssidRole, "ssid"}, {signalTextRole, "signalText"}, {securedRole, "secured"}};
}
