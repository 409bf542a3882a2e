#include "DevicesModel.h"

#include "Operator/AccountFailureText.h"
#include "Service/AccountStore.h"
#include "Service/AuthService.h"

#include <QCoro/QCoroTask>

DevicesModel::DevicesModel(Options options, QObject* parent)
    : QAbstractListModel(parent), m_options(std::move(options)) {}

AccountStore& DevicesModel::store() const { return m_options.store ? *m_options.store : AccountStore::shared(); }

AuthService& DevicesModel::auth() const { return m_options.auth ? *m_options.auth : AuthService::shared(); }

QDateTime DevicesModel::now() const { return m_options.now ? m_options.now() : QDateTime::currentDateTimeUtc(); }

int DevicesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_devices.size()); }

QVariant DevicesModel::data(const QModelIndex& index, int role) const {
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

QHash<int, QByteArray> DevicesModel::roleNames() const {
    return {{DeviceIdRole, "deviceId"},
            {NameRole, "name"},
            {IsThisDeviceRole, "isThisDevice"},
            {OnlineRole, "online"},
            {StatusTextRole, "statusText"}};
}

QString DevicesModel::statusText(const DeviceRow& device, const QDateTime& now) {
    if (device.isOnline(now)) return tr("Active now");
    return tr("Last Activity: ") + device.lastActivityText();
}

QString DevicesModel::revokeTitle(const QString& name) {
    return tr("Remove ") + QLatin1Char('"') + name + QLatin1Char('"') + QLatin1Char('?');
}

QString DevicesModel::revokeTitle() const { return m_revokeTarget ? revokeTitle(m_revokeTarget->name) : QString(); }

void DevicesModel::setDevices(QList<DeviceRow> devices) {
    const int before = count();
    beginResetModel();
    m_devices = std::move(devices);
    m_listedAt = now();   // the online state as of this answer
    endResetModel();
    if (count() != before) Q_EMIT countChanged();
}

void DevicesModel::load() { loadTask(); }

QCoro::Task<void> DevicesModel::loadTask() {
    QPointer<DevicesModel> self(this);
    m_loading = true;
    Q_EMIT stateChanged();
    std::exception_ptr failure;
    std::optional<QList<DeviceRow>> listed;
    try {
        listed = co_await store().fetchDevices();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (listed) setDevices(std::move(*listed));
    else m_error = accountFailureText(failure);
    m_loading = false;
    Q_EMIT stateChanged();
}

void DevicesModel::askRevoke(int row) {
    if (row < 0 || row >= count()) return;
    m_revokeTarget = m_devices.at(row);
    m_confirmingRevoke = true;
    Q_EMIT stateChanged();
}

void DevicesModel::cancelRevoke() {
    m_confirmingRevoke = false;
    m_revokeTarget.reset();
    Q_EMIT stateChanged();
}

void DevicesModel::confirmRevoke() {
    if (!m_revokeTarget) return;
    m_confirmingRevoke = false;
    Q_EMIT stateChanged();
    revokeTask(*m_revokeTarget);
}

QCoro::Task<void> DevicesModel::revokeTask(DeviceRow device) {
    QPointer<DevicesModel> self(this);
    QPointer<AuthService> session(&auth());
    AccountStore& accounts = store();
    m_error.reset();
    Q_EMIT stateChanged();
    std::exception_ptr failure;
    try {
        co_await accounts.revokeDevice(device.id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure && device.isThisDevice) {
        // This device's token is gone with it: back to the sign-in screen.
        if (session) session->handleUnauthorized();
        co_return;
    }
    if (!self) co_return;
    if (failure) {
        m_error = accountFailureText(failure);
    } else {
        co_await loadTask();
        if (!self) co_return;
    }
    m_revokeTarget.reset();
    Q_EMIT stateChanged();
}
