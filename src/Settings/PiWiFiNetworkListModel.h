#pragma once

#include "Platform/PiWiFiService.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The networks of the print bridge's last scan, in the bridge's order, for
// PiWiFiSection's rows: the name, the signal text ("82%") and whether the
// network is secured. A new scan replaces the whole list (a reset).
class PiWiFiNetworkListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by PiWiFiSectionModel")
public:
    enum Role { ssidRole = Qt::UserRole + 1, signalTextRole, securedRole };

    using QAbstractListModel::QAbstractListModel;
    void setNetworks(const PiWiFiService::Networks& networks);
    const PiWiFiService::Networks& networks() const { return m_networks; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    PiWiFiService::Networks m_networks;
};
