#pragma once

#include "Model/AccountProfile.h"
#include "Model/AccountProfileUpdate.h"
#include "Service/PushAlerts.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class AccountStore;
class AuthService;
namespace QCoro {
template <typename T> class Task;
}

// What tests replace; the defaults are the production values.
struct AccountProfileModelOptions {
    AccountStore* store = nullptr;  // nullptr: AccountStore::shared()
    AuthService* auth = nullptr;    // nullptr: AuthService::shared()
    std::chrono::milliseconds savedNoteDuration{2500};
};

// The "My Account" screen's state: the profile last received, the form the
// fields edit, the save with its "Saved" note, the photo upload and the
// account's deletion.
//
// load() replaces the form with the service's values (on every appearance
// and after each upload, whatever was typed); it never clears `error`. A
// save clears `error`, sends the whole form, and on success shows "Saved"
// for `savedNoteDuration` while `saving` stays set. A failed upload shows
// nothing; a photo the picker refused (over `photoLimitBytes`, empty or
// unreadable) shows the picker's sentence in `error` and sends nothing. A load that outlives the model ends without touching it; a save,
// upload or deletion started runs to its end. GUI thread only.
class AccountProfileModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool saved READ saved NOTIFY stateChanged)
    Q_PROPERTY(bool uploadingAvatar READ uploadingAvatar NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool deleteConfirm READ deleteConfirm NOTIFY stateChanged)
    Q_PROPERTY(QString deleteError READ deleteErrorText NOTIFY stateChanged)
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY profileChanged)
    // "Account ID: " and the number (else the id); "" before a profile loads.
    Q_PROPERTY(QString accountIdText READ accountIdText NOTIFY profileChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY profileChanged)
    // The photo's address when it is an http(s) URL; empty otherwise.
    Q_PROPERTY(QUrl avatarSource READ avatarSource NOTIFY profileChanged)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY stateChanged)
    Q_PROPERTY(QString photoTitle READ photoTitle NOTIFY stateChanged)
    // The thirteen form texts by key.
    Q_PROPERTY(QVariantMap form READ formMap NOTIFY formChanged)
    Q_PROPERTY(PushAlerts* pushAlerts READ pushAlerts CONSTANT)
    // The photo picker's limit: a larger file is not read.
    Q_PROPERTY(double photoLimitBytes READ photoLimitBytes CONSTANT)

public:
    using Options = AccountProfileModelOptions;

    explicit AccountProfileModel(QObject* parent = nullptr) : AccountProfileModel(Options(), parent) {}
    explicit AccountProfileModel(Options options, QObject* parent = nullptr);

    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    bool saved() const { return m_saved; }
    bool uploadingAvatar() const { return m_uploadingAvatar; }
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool deleteConfirm() const { return m_deleteConfirm; }
    QString deleteErrorText() const { return m_deleteError.value_or(QString()); }
    const std::optional<AccountProfile>& profile() const { return m_profile; }
    bool hasProfile() const { return m_profile.has_value(); }
    const AccountProfileUpdate& form() const { return m_form; }
    QVariantMap formMap() const;
    QString accountIdText() const;
    QString initials() const;
    QUrl avatarSource() const;
    QString saveTitle() const;
    QString photoTitle() const;
    static PushAlerts* pushAlerts();
    static double photoLimitBytes() { return 10.0 * 1024 * 1024; }

    // Ignores keys outside the thirteen.
    Q_INVOKABLE void setField(const QString& key, const QString& value);
    Q_INVOKABLE void load();
    Q_INVOKABLE void save();
    Q_INVOKABLE void uploadAvatar(const QByteArray& data, const QString& mimeType);
    Q_INVOKABLE void refusePhoto(const QString& message);
    Q_INVOKABLE void requestDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void dismissDeleteError();

    // The tasks behind the buttons, for tests that wait for their end.
    QCoro::Task<void> loadTask();
    QCoro::Task<void> saveTask();
    QCoro::Task<void> uploadTask(QByteArray data, QString mimeType);
    QCoro::Task<void> deleteTask();

Q_SIGNALS:
    void stateChanged();
    void profileChanged();
    void formChanged();

private:
    AccountStore& store() const;
    AuthService& auth() const;

    Options m_options;
    std::optional<AccountProfile> m_profile;
    AccountProfileUpdate m_form;
    bool m_loading = true;
    bool m_saving = false;
    bool m_saved = false;
    bool m_uploadingAvatar = false;
    std::optional<QString> m_error;
    bool m_errorIsPhotoRefusal = false;
    bool m_deleteConfirm = false;
    std::optional<QString> m_deleteError;
};
