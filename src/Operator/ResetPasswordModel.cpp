#include "ResetPasswordModel.h"

#include "Core/Json.h"
#include "Model/OkResponse.h"
#include "Service/APIClient.h"
#include "Service/APIError.h"

#include <QCoro/QCoroTask>

ResetPasswordModel::ResetPasswordModel(QObject* parent, APIClient* client)
    : QObject(parent), m_client(client ? client : &APIClient::shared()) {}

void ResetPasswordModel::setEmail(const QString& email) {
    if (email == m_email) return;
    m_email = email;
    Q_EMIT changed();
}

QString ResetPasswordModel::trimmedAddress(const QString& text) {
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text.at(begin))) ++begin;
    while (end > begin && blank(text.at(end - 1))) --end;
    return text.mid(begin, end - begin);
}

QString ResetPasswordModel::message() const {
    if (!m_sent) return tr("We will email you instructions to reset your password.");
    return tr("If %1 has an account, we have emailed you a link to set a new password. It works for 1 hour.")
        .arg(trimmedAddress(m_email));
}

QString ResetPasswordModel::sendTitle() const { return m_sent ? tr("Send again") : tr("Reset Password"); }

void ResetPasswordModel::sendResetLink() {
    if (m_sending) return;
    m_sending = true;
    m_errorText.clear();
    Q_EMIT changed();
    [](QPointer<ResetPasswordModel> self, QPointer<APIClient> client, QString address) -> QCoro::Task<void> {
        QString failure;
        try {
            if (!client) throw APIError::network({QNetworkReply::OperationCanceledError, QString(), true});
            co_await client->request<OkResponse>(QStringLiteral("auth/forgot-password"), QStringLiteral("POST"),
                                                 std::nullopt,
                                                 AnyEncodable(Json::Writer().set(QStringLiteral("email"), address).object()));
        } catch (const APIError& error) {
            failure = error.errorDescription();
            if (failure.isEmpty()) failure = QStringLiteral("Couldn't reach the server. Check your connection and try again.");
        }
        if (!self) co_return;
        if (failure.isEmpty()) self->m_sent = true;
        else self->m_errorText = failure;
        self->m_sending = false;
        Q_EMIT self->changed();
    }(this, m_client, trimmedAddress(m_email));
}
