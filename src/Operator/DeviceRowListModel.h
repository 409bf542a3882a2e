#pragma once

#include "Model/DeviceRow.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The devices screen's cards: one row per device with its name, the
// this-device badge, the online dot and the status line, as of the time the
// list was received. GUI thread only.
class DeviceRowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The devices screen's model owns its rows.")
public:
    enum Role { DeviceIdRole = Qt::UserRole + 1, NameRole, IsThisDeviceRole, OnlineRole, StatusTextRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<DeviceRow>& devices() const { return m_devices; }
    // Replaces every row; `listedAt` decides which are online.
    void setDevices(QList<DeviceRow> devices, const QDateTime& listedAt);

    // "Active now", or "Last Activity: " and the device's last activity text.
    static QString statusText(const DeviceRow& device, const QDateTime& now);

private:
    QList<DeviceRow> m_devices;
    QDateTime m_listedAt;
};
