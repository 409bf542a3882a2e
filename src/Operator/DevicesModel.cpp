#include "DevicesModel.h"

#include "Operator/AccountFailureText.h"
#include "Service/AccountStore.h"
#include "Service/AuthService.h"

#include <QCoro/QCoroTask>

DevicesModel::DevicesModel(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {}

AccountStore& DevicesModel::store() const { return m_options.store ? *m_options.store : AccountStore::shared(); }

AuthService& DevicesModel::auth() const { return m_options.auth ? *m_options.auth : AuthService::shared(); }

QDateTime DevicesModel::now() const { return m_options.now ? m_options.now() : QDateTime::currentDateTimeUtc(); }

QString DevicesModel::revokeTitle(const QString& name) {
    return tr("Remove ") + QLatin1Char('"') + name + QLatin1Char('"') + QLatin1Char('?');
}

QString DevicesModel::revokeTitle() const { return m_revokeTarget ? revokeTitle(m_revokeTarget->name) : QString(); }

void DevicesModel::setDevices(QList<DeviceRow> devices) {
    const int before = count();
    m_rows.setDevices(std::move(devices), now());   // the online state as of this answer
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
    m_revokeTarget = devices().at(row);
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
