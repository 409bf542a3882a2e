#pragma once

#include "App/Published.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

// The device's sign-in with the booth web service: the device token lives in
// the keychain only (read afresh for every call), the account's name and
// e-mail are mirrored in the user defaults, and `isSignedIn` follows sign-in
// and sign-out. It also holds the live event's service id, which the
// heartbeat reports every 25 s.
class AuthService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sign-in service is process-wide.")
    VQ_PUBLISHED(bool, isSignedIn, setIsSignedIn, false)
    VQ_PUBLISHED(std::optional<QString>, accountDisplayName, setAccountDisplayName)
    VQ_PUBLISHED(std::optional<QString>, accountEmail, setAccountEmail)
    VQ_PUBLISHED(std::optional<QString>, currentLiveEventID, setCurrentLiveEventID)

public:
    static constexpr const char* tokenKey = "deviceToken";

    // Signed in at construction exactly when the keychain holds a token.
    explicit AuthService(QObject* parent = nullptr);

    static AuthService& shared();

    std::optional<QString> currentToken() const;

    // Signs the device in with e-mail and password; throws APIError (or the
    // decoder's DecodingError) and leaves everything as it was on failure.
    QCoro::Task<void> login(QString email, QString password);

    // Beats every `heartbeatInterval` until `lifetime` is destroyed; the first
    // beat goes at once. Failures change nothing.
    QCoro::Task<void> runHeartbeatLoop(QPointer<QObject> lifetime);
    std::chrono::milliseconds heartbeatInterval{25000};

    void applyAccount(const QString& displayName, const QString& email);

    // The device's description sent at sign-in.
    static QString deviceName();
    static QString deviceModel();
};
