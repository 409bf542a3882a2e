#pragma once

#include "Model/DeviceRow.h"
#include "Operator/DeviceRowListModel.h"

#include <QObject>
#include <QDateTime>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AccountStore;
class AuthService;
namespace QCoro {
template <typename T> class Task;
}

// What tests replace; the defaults are the production values.
struct DevicesModelOptions {
    AccountStore* store = nullptr;  // nullptr: AccountStore::shared()
    AuthService* auth = nullptr;    // nullptr: AuthService::shared()
    std::function<QDateTime()> now;  // empty: the current time
};

// The "Devices" screen: the account's devices (`rows`), the removal's
// confirmation and the removal itself.
//
// A load shows the spinner and keeps the earlier rows and `error` when it
// fails. A removal clears `error`, asks the service, and on success loads
// the list again and then clears the target; removing this very device
// instead ends the local session (AuthService::handleUnauthorized), since
// every later call would be refused. The load dies with the model; a removal
// runs to its end. GUI thread only.
class DevicesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(DeviceRowListModel* rows READ rows CONSTANT)
    // The confirmation is up for the pending device.
    Q_PROPERTY(bool confirmingRevoke READ confirmingRevoke NOTIFY stateChanged)
    // Remove "<name>"? for the pending device; "" for none.
    Q_PROPERTY(QString revokeTitle READ revokeTitle NOTIFY stateChanged)

public:
    using Options = DevicesModelOptions;
    explicit DevicesModel(QObject* parent = nullptr) : DevicesModel(Options(), parent) {}
    explicit DevicesModel(Options options, QObject* parent = nullptr);

    bool loading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    int count() const { return int(m_rows.devices().size()); }
    const QList<DeviceRow>& devices() const { return m_rows.devices(); }
    DeviceRowListModel* rows() { return &m_rows; }
    const std::optional<DeviceRow>& revokeTarget() const { return m_revokeTarget; }
    bool confirmingRevoke() const { return m_confirmingRevoke; }
    QString revokeTitle() const;

    // Remove, a straight double quote, the name, a straight double quote, "?".
    static QString revokeTitle(const QString& name);

    Q_INVOKABLE void load();
    // The card's "Remove Device": the confirmation for that row.
    Q_INVOKABLE void askRevoke(int row);
    Q_INVOKABLE void cancelRevoke();
    // The confirmation's "Remove".
    Q_INVOKABLE void confirmRevoke();

    QCoro::Task<void> loadTask();
    QCoro::Task<void> revokeTask(DeviceRow device);

Q_SIGNALS:
    void stateChanged();
    void countChanged();

private:
    AccountStore& store() const;
    AuthService& auth() const;
    QDateTime now() const;
    void setDevices(QList<DeviceRow> devices);

    Options m_options;
    DeviceRowListModel m_rows;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<DeviceRow> m_revokeTarget;
    bool m_confirmingRevoke = false;
};
