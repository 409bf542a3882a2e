#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class AppBrandingService;
class AuthService;

// The sign-in screen's state: the two fields exactly as typed, one sign-in
// at a time with the failure's text kept until the next attempt, the reset
// page and lamp mode switches, and which logo the screen shows.
//
// The service calls go through `auth` and the branding through `branding`
// (the process-wide ones when null). GUI thread only; a sign-in that
// outlives the model finishes without touching it.
class LoginViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(bool isPasswordVisible READ isPasswordVisible WRITE setIsPasswordVisible NOTIFY fieldsChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY fieldsChanged)
    Q_PROPERTY(bool isSigningIn READ isSigningIn NOTIFY fieldsChanged)
    // The last failed sign-in's text; "" for none.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY fieldsChanged)
    Q_PROPERTY(bool showResetPassword READ showResetPassword WRITE setShowResetPassword NOTIFY pagesChanged)
    Q_PROPERTY(bool showLampMode READ showLampMode WRITE setShowLampMode NOTIFY pagesChanged)
    Q_PROPERTY(LogoKind logoKind READ logoKind NOTIFY logoChanged)
    Q_PROPERTY(QUrl logoURL READ logoURL NOTIFY logoChanged)
    Q_PROPERTY(double logoHeight READ logoHeight NOTIFY logoChanged)
    Q_PROPERTY(QColor logoBorderColor READ logoBorderColor NOTIFY logoChanged)
    Q_PROPERTY(double logoBorderWidth READ logoBorderWidth NOTIFY logoChanged)
    Q_PROPERTY(double logoCornerRadius READ logoCornerRadius NOTIFY logoChanged)

public:
    // What stands in the logo's place: a spinner until branding arrives, the
    // branding's picture, or the built-in "LogoMark".
    enum class LogoKind { Spinner, RemoteImage, LogoMark };
    Q_ENUM(LogoKind)

    explicit LoginViewModel(QObject* parent = nullptr, AuthService* auth = nullptr,
                            AppBrandingService* branding = nullptr);

    const QString& email() const { return m_email; }
    void setEmail(const QString& email);
    const QString& password() const { return m_password; }
    void setPassword(const QString& password);
    bool isPasswordVisible() const { return m_isPasswordVisible; }
    void setIsPasswordVisible(bool visible);
    // Both fields hold something (spaces count) and no sign-in runs.
    bool canSubmit() const;
    bool isSigningIn() const { return m_isSigningIn; }
    const QString& errorMessage() const { return m_errorMessage; }
    bool showResetPassword() const { return m_showResetPassword; }
    void setShowResetPassword(bool show);
    bool showLampMode() const { return m_showLampMode; }
    void setShowLampMode(bool show);

    LogoKind logoKind() const;
    QUrl logoURL() const;
    double logoHeight() const;
    QColor logoBorderColor() const;
    double logoBorderWidth() const;
    double logoCornerRadius() const;

    // The screen came into view: fetch the branding in the background.
    Q_INVOKABLE void shown();
    // Sends both fields exactly as typed, whatever they hold (Return in the
    // password field runs it with empty fields too). Ignored while a sign-in
    // is under way.
    Q_INVOKABLE void signIn();
    // The branding's picture could not be loaded: "LogoMark" takes its place.
    Q_INVOKABLE void logoImageFailed();

Q_SIGNALS:
    void fieldsChanged();
    void pagesChanged();
    void logoChanged();
    // After a successful sign-in, once `isSigningIn` has fallen.
    void signedIn();

private:
    AuthService& auth() const;

    QPointer<AuthService> m_auth;
    QPointer<AppBrandingService> m_branding;
    QString m_email;
    QString m_password;
    QString m_errorMessage;
    bool m_isPasswordVisible = false;
    bool m_isSigningIn = false;
    bool m_showResetPassword = false;
    bool m_showLampMode = false;
    bool m_logoImageFailed = false;
};
