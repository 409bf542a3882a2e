#include "LoginViewModel.h"

#include "Core/Json.h"
#include "Service/APIError.h"
#include "Service/AuthService.h"
#include "Service/HttpTransfer.h"

#include <QCoro/QCoroTask>
#include <QPointer>

bool LoginViewModel::canSignIn() const {
    return !m_isSigningIn && !m_email.trimmed().isEmpty() && !m_password.isEmpty();
}

void LoginViewModel::signIn() {
    if (!canSignIn()) return;
    m_isSigningIn = true;
    m_errorMessage.clear();
    emit changed();
    [](QPointer<LoginViewModel> self, QString email, QString password) -> QCoro::Task<void> {
        QString failure;
        try {
            co_await AuthService::shared().login(email.trimmed(), password);
        } catch (const APIError& error) {
            failure = error.errorDescription();
        } catch (const TransportError& error) {
            failure = error.transport().description;
        } catch (const DecodingError&) {
            failure = QStringLiteral("Something went wrong reading the server's response.");
        }
        if (!self) co_return;
        self->m_isSigningIn = false;
        self->m_errorMessage = failure;
        if (failure.isEmpty()) self->m_password.clear();
        emit self->changed();
        if (failure.isEmpty()) emit self->signedIn();
    }(this, m_email, m_password);
}
