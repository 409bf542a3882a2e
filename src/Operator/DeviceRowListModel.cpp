#include "DeviceRowListModel.h"

int DeviceRowListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_devices.size());
}

QVariant DeviceRowListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const DeviceRow& device = m_devices.at(index.row());
    switch (role) {
        case DeviceIdRole: return device.id;
        case NameRole: return device.name;
        case IsThisDeviceRole: return device.isThisDevice;
        case OnlineRole: return device.isOnline(m_listedAt);
        case StatusTextRole: return statusText(device, m_listedAt);
        default: return {};
    }
}

QHash<int, QByteArray> DeviceRowListModel::roleNames() const {
    return {{DeviceIdRole, "deviceId"},
            {NameRole, "name"},
            {IsThisDeviceRole, "isThisDevice"},
            {OnlineRole, "online"},
            {StatusTextRole, "statusText"}};
}

void DeviceRowListModel::setDevices(QList<DeviceRow> devices, const QDateTime& listedAt) {
    beginResetModel();
    m_devices = std::move(devices);
    m_listedAt = listedAt;
    endResetModel();
}

QString DeviceRowListModel::statusText(const DeviceRow& device, const QDateTime& now) {
    if (device.isOnline(now)) return tr("Active now");
    return tr("Last Activity: ") + device.lastActivityText();
}
