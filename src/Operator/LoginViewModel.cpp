#include "LoginViewModel.h"

#include "Core/HexColor.h"
#include "Core/Json.h"
#include "Service/APIError.h"
#include "Service/AppBrandingService.h"
#include "Service/AuthService.h"
#include "Service/HttpTransfer.h"

#include <QCoro/QCoroTask>

#include <cmath>

LoginViewModel::LoginViewModel(QObject* parent, AuthService* auth, AppBrandingService* branding)
    : QObject(parent), m_auth(auth), m_branding(branding ? branding : &AppBrandingService::shared()) {
    connect(m_branding, &AppBrandingService::brandingChanged, this, [this] {
        m_logoImageFailed = false;
        Q_EMIT logoChanged();
    });
}

AuthService& LoginViewModel::auth() const { return m_auth ? *m_auth : AuthService::shared(); }

void LoginViewModel::setEmail(const QString& email) {
    if (email == m_email) return;
    m_email = email;
    Q_EMIT fieldsChanged();
}

void LoginViewModel::setPassword(const QString& password) {
    if (password == m_password) return;
    m_password = password;
    Q_EMIT fieldsChanged();
}

void LoginViewModel::setIsPasswordVisible(bool visible) {
    if (visible == m_isPasswordVisible) return;
    m_isPasswordVisible = visible;
    Q_EMIT fieldsChanged();
}

bool LoginViewModel::canSubmit() const { return !m_isSigningIn && !m_email.isEmpty() && !m_password.isEmpty(); }

void LoginViewModel::setShowResetPassword(bool show) {
    if (show == m_showResetPassword) return;
    m_showResetPassword = show;
    Q_EMIT pagesChanged();
}

void LoginViewModel::setShowLampMode(bool show) {
    if (show == m_showLampMode) return;
    m_showLampMode = show;
    Q_EMIT pagesChanged();
}

void LoginViewModel::shown() {
    if (m_branding) m_branding->loadIfNeeded();
}

void LoginViewModel::signIn() {
    if (m_isSigningIn) return;
    m_errorMessage.clear();
    m_isSigningIn = true;
    Q_EMIT fieldsChanged();
    [](QPointer<LoginViewModel> self, QPointer<AuthService> auth, QString email,
       QString password) -> QCoro::Task<void> {
        QString failure;
        bool failed = true;
        try {
            if (auth) {
                co_await auth->login(email, password);
                failed = false;
            } else {
                failure = QStringLiteral("Couldn't reach the server. Check your connection and try again.");
            }
        } catch (const APIError& error) {
            failure = error.errorDescription();
        } catch (const TransportError& error) {
            failure = error.transport().description;
        } catch (const DecodingError& error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self) co_return;
        self->m_isSigningIn = false;
        if (failed) self->m_errorMessage = failure;
        Q_EMIT self->fieldsChanged();
        if (!failed) Q_EMIT self->signedIn();
    }(this, &auth(), m_email, m_password);
}

LoginViewModel::LogoKind LoginViewModel::logoKind() const {
    if (!m_branding || !m_branding->branding()) return LogoKind::Spinner;
    if (m_logoImageFailed || logoURL().isEmpty()) return LogoKind::LogoMark;
    return LogoKind::RemoteImage;
}

QUrl LoginViewModel::logoURL() const {
    if (!m_branding || !m_branding->branding()) return {};
    const AppBranding& branding = *m_branding->branding();
    // A height that cannot be drawn has nothing to show either.
    if (!std::isfinite(branding.imageSizeLight) || branding.imageSizeLight <= 0) return {};
    return branding.logoImageURL().value_or(QUrl());
}

double LoginViewModel::logoHeight() const {
    return logoURL().isEmpty() ? 96 : m_branding->branding()->imageSizeLight;
}

QColor LoginViewModel::logoBorderColor() const {
    if (!m_branding || !m_branding->branding()) return Qt::white;
    return colorFromHex(m_branding->branding()->borderColorLight);
}

double LoginViewModel::logoBorderWidth() const {
    if (logoURL().isEmpty()) return 0;
    const double width = m_branding->branding()->borderWidthLight;
    return std::isfinite(width) && width > 0 ? width : 0;
}

double LoginViewModel::logoCornerRadius() const {
    if (logoURL().isEmpty()) return 0;
    const double radius = m_branding->branding()->cornerRadiusLight;
    return std::isfinite(radius) && radius > 0 ? radius : 0;
}

void LoginViewModel::logoImageFailed() {
    if (m_logoImageFailed) return;
    m_logoImageFailed = true;
    Q_EMIT logoChanged();
}
