#include "AccountProfileModel.h"

#include "Operator/AccountFailureText.h"
#include "Operator/AppShellModel.h"
#include "Service/AccountStore.h"
#include "Service/AuthService.h"
#include "Service/PushAlerts.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QTimer>

AccountProfileModel::AccountProfileModel(Options options, QObject* parent)
    : QObject(parent), m_options(options) {}

AccountStore& AccountProfileModel::store() const {
    return m_options.store ? *m_options.store : AccountStore::shared();
}

AuthService& AccountProfileModel::auth() const { return m_options.auth ? *m_options.auth : AuthService::shared(); }

PushAlerts* AccountProfileModel::pushAlerts() { return &PushAlerts::shared(); }

QVariantMap AccountProfileModel::formMap() const {
    QVariantMap map;
    for (const QString& key : AccountProfileUpdate::keys()) map.insert(key, *m_form.field(key));
    return map;
}

QString AccountProfileModel::accountIdText() const {
    if (!m_profile) return {};
    return tr("Account ID: ") + m_profile->accountNumber.value_or(m_profile->id);
}

QString AccountProfileModel::initials() const {
    return AppShellModel::initials(m_profile ? std::optional<QString>(m_profile->displayName) : std::nullopt);
}

QUrl AccountProfileModel::avatarSource() const {
    if (!m_profile || !m_profile->avatarUrl) return {};
    const QUrl url(*m_profile->avatarUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

QString AccountProfileModel::saveTitle() const { return m_saving ? tr("Saving…") : tr("Save Changes"); }

QString AccountProfileModel::photoTitle() const { return m_uploadingAvatar ? tr("Uploading…") : tr("Change photo"); }

void AccountProfileModel::setField(const QString& key, const QString& value) {
    QString* field = m_form.field(key);
    if (!field || *field == value) return;
    *field = value;
    Q_EMIT formChanged();
}

void AccountProfileModel::load() { loadTask(); }
void AccountProfileModel::save() { saveTask(); }
void AccountProfileModel::uploadAvatar(const QByteArray& data, const QString& mimeType) { uploadTask(data, mimeType); }
void AccountProfileModel::confirmDelete() { deleteTask(); }

QCoro::Task<void> AccountProfileModel::loadTask() {
    QPointer<AccountProfileModel> self(this);
    m_loading = true;
    Q_EMIT stateChanged();
    std::exception_ptr failure;
    std::optional<AccountProfile> loaded;
    try {
        loaded = co_await store().fetchProfile();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (loaded) {
        m_profile = std::move(loaded);
        m_form = AccountProfileUpdate::from(*m_profile);
        Q_EMIT profileChanged();
        Q_EMIT formChanged();
    } else {
        m_error = accountFailureText(failure);
        m_errorIsPhotoRefusal = false;
    }
    m_loading = false;
    Q_EMIT stateChanged();
}

QCoro::Task<void> AccountProfileModel::saveTask() {
    if (m_saving) co_return;
    QPointer<AccountProfileModel> self(this);
    m_saving = true;
    m_error.reset();
    m_errorIsPhotoRefusal = false;
    Q_EMIT stateChanged();
    AccountStore& accounts = store();
    const std::chrono::milliseconds noteDuration = m_options.savedNoteDuration;
    std::exception_ptr failure;
    std::optional<AccountProfile> stored;
    try {
        stored = co_await accounts.updateProfile(m_form);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (!stored) {
        m_error = accountFailureText(failure);
        m_errorIsPhotoRefusal = false;
        m_saving = false;
        Q_EMIT stateChanged();
        co_return;
    }
    m_profile = std::move(stored);   // the form stays as typed
    m_saved = true;
    Q_EMIT profileChanged();
    Q_EMIT stateChanged();
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(noteDuration);
    co_await wait;
    if (!self) co_return;
    m_saved = false;
    m_saving = false;
    Q_EMIT stateChanged();
}

QCoro::Task<void> AccountProfileModel::uploadTask(QByteArray data, QString mimeType) {
    QPointer<AccountProfileModel> self(this);
    m_uploadingAvatar = true;
    // A photo picked after a refused one takes the refusal's sentence away.
    if (m_errorIsPhotoRefusal) m_error.reset();
    m_errorIsPhotoRefusal = false;
    Q_EMIT stateChanged();
    try {
        co_await store().uploadAvatar(std::move(data), std::move(mimeType));
    } catch (...) {
        // Dropped: the reload below shows the photo as the service has it.
    }
    if (!self) co_return;
    co_await loadTask();
    if (!self) co_return;
    m_uploadingAvatar = false;
    Q_EMIT stateChanged();
}

void AccountProfileModel::refusePhoto(const QString& message) {
    if (m_uploadingAvatar || message.isEmpty()) return;
    m_error = message;
    m_errorIsPhotoRefusal = true;
    Q_EMIT stateChanged();
}

void AccountProfileModel::requestDelete() {
    m_deleteConfirm = true;
    Q_EMIT stateChanged();
}

void AccountProfileModel::cancelDelete() {
    m_deleteConfirm = false;
    Q_EMIT stateChanged();
}

QCoro::Task<void> AccountProfileModel::deleteTask() {
    QPointer<AccountProfileModel> self(this);
    m_deleteConfirm = false;
    Q_EMIT stateChanged();
    std::exception_ptr failure;
    try {
        co_await auth().deleteAccount();
    } catch (...) {
        failure = std::current_exception();
    }
    // On success the device is signed out and the sign-in screen replaces
    // this one; nothing is left to do here.
    if (!self || !failure) co_return;
    m_deleteError = accountFailureText(failure);
    Q_EMIT stateChanged();
}

void AccountProfileModel::dismissDeleteError() {
    m_deleteError.reset();
    Q_EMIT stateChanged();
}
