#include "SecurityModel.h"

#include "Operator/AccountFailureText.h"
#include "Service/AccountStore.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTimer>

SecurityModel::SecurityModel(Options options, QObject* parent) : QObject(parent), m_options(options) {}

AccountStore& SecurityModel::store() const { return m_options.store ? *m_options.store : AccountStore::shared(); }

void SecurityModel::setText(QString& field, const QString& text) {
    if (field == text) return;
    field = text;
    Q_EMIT textsChanged();
    Q_EMIT stateChanged();   // canChange
}

void SecurityModel::setCurrentPassword(const QString& text) { setText(m_current, text); }
void SecurityModel::setNewPassword(const QString& text) { setText(m_new, text); }
void SecurityModel::setConfirmPassword(const QString& text) { setText(m_confirm, text); }

bool SecurityModel::canChange() const {
    return !m_saving && !m_current.isEmpty() && !m_new.isEmpty() && !m_confirm.isEmpty();
}

QString SecurityModel::changeTitle() const { return m_saving ? tr("Changing…") : tr("Change Password"); }

QString SecurityModel::linkTitle() const {
    if (m_linkSent) return tr("Link sent — check your email");
    if (m_sendingLink) return tr("Sending…");
    return tr("Send Password Reset Link");
}

void SecurityModel::changePassword() { changeTask(); }
void SecurityModel::sendResetLink() { linkTask(); }

QCoro::Task<void> SecurityModel::changeTask() {
    if (!canChange()) co_return;
    QPointer<SecurityModel> self(this);
    m_saving = true;
    m_error.reset();
    m_success.reset();
    Q_EMIT stateChanged();
    std::exception_ptr failure;
    try {
        co_await store().changePassword(m_current, m_new, m_confirm);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        m_error = accountFailureText(failure);
    } else {
        m_success = tr("Password changed.");
        m_current.clear();
        m_new.clear();
        m_confirm.clear();
        Q_EMIT textsChanged();
    }
    m_saving = false;
    Q_EMIT stateChanged();
}

QCoro::Task<void> SecurityModel::linkTask() {
    if (m_sendingLink) co_return;
    QPointer<SecurityModel> self(this);
    m_sendingLink = true;
    m_error.reset();
    Q_EMIT stateChanged();
    const std::chrono::milliseconds shown = m_options.linkSentDuration;
    std::exception_ptr failure;
    try {
        co_await store().sendPasswordResetLink();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        m_error = accountFailureText(failure);
        m_sendingLink = false;
        Q_EMIT stateChanged();
        co_return;
    }
    m_linkSent = true;
    Q_EMIT stateChanged();
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(shown);
    co_await wait;
    if (!self) co_return;
    m_linkSent = false;
    m_sendingLink = false;
    Q_EMIT stateChanged();
}
