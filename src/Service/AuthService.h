#pragma once

#include "Core/Published.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class APIClient;

namespace QCoro {
template <typename T> class Task;
}

// The account summary inside the sign-in and heartbeat answers.
struct RemoteAccount {
    QString displayName;
    QString email;
    static RemoteAccount fromJson(const QJsonObject& object);   // throws DecodingError
};

// The device's sign-in with the booth web service: the device token lives in
// the keychain only (read afresh for every call), the account's name and
// e-mail are mirrored in the user defaults, and `isSignedIn` follows sign-in
// and sign-out. It also holds the live event's service id, which the
// heartbeat reports every 25 s.
class AuthService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sign-in service is process-wide.")
    // Whether the keychain holds the device's token; then follows sign-in
    // and sign-out.
    Q_PROPERTY(bool isSignedIn READ isSignedIn WRITE setIsSignedIn NOTIFY isSignedInChanged)
    VQ_PUBLISHED(std::optional<QString>, accountDisplayName, setAccountDisplayName)
    VQ_PUBLISHED(std::optional<QString>, accountEmail, setAccountEmail)
    VQ_PUBLISHED(std::optional<QString>, currentLiveEventID, setCurrentLiveEventID)

public:
    static constexpr const char* tokenKey = "deviceToken";
    static constexpr const char* deviceUUIDKey = "deviceUUID";

    // Signed in exactly when the keychain holds a token. The keychain is
    // read when isSignedIn() is first asked, not here: the desktop keyring
    // takes tens of milliseconds to answer, which the window's first frame
    // does not wait for. `client` null means APIClient::shared().
    explicit AuthService(QObject* parent = nullptr, APIClient* client = nullptr);

    // The first call reads the keychain (waiting for its answer while the
    // event loop runs); later calls return the kept value.
    bool isSignedIn() const;
    // Stores the value and then emits isSignedInChanged(), changed or not.
    void setIsSignedIn(bool signedIn);
    Q_SIGNAL void isSignedInChanged();

    static AuthService& shared();

    std::optional<QString> currentToken() const;

    // Sign-in with e-mail and password, or with a pairing code. Failures:
    // TransportError (no answer twice), APIError (an answer that is not HTTP,
    // a refusal, a keyring that refuses or stays silent for `keychainLimit`),
    // DecodingError (a 2xx answer of another shape). Nothing of the account
    // is kept on failure. The keyring is asked for the device's identifier
    // before anything is sent.
    QCoro::Task<void> login(QString email, QString password);
    QCoro::Task<void> pairWithCode(QString code);
    // Tells the service, then clears everything local; never fails.
    QCoro::Task<void> logout();
    // Fails with the request routine's APIError and then changes nothing.
    QCoro::Task<void> deleteAccount();
    // The service refused the token during the event sync: drop the token and
    // the saved answers; the outbox and the account's name and e-mail stay.
    void handleUnauthorized();

    // One beat (skipped without a token); failures change nothing.
    QCoro::Task<void> beat();

    // Beats at once, then `heartbeatInterval` after each call ends, until
    // `lifetime` or this service is destroyed. Failures change nothing.
    QCoro::Task<void> runHeartbeatLoop(QPointer<QObject> lifetime);
    std::chrono::milliseconds heartbeatInterval{25000};
    // The wait before a sign-in's second try.
    std::chrono::milliseconds signInRetryDelay{300};
    // How long a sign-in waits for each answer of the desktop keyring.
    std::chrono::milliseconds keychainLimit{20000};

    // The sign-in's sentence when the keyring refuses (locked, absent, a
    // dismissed prompt) or does not answer in time.
    static QString keyringRefusedText();
    static QString keyringSilentText();

    void applyAccount(const RemoteAccount& account);

    // The device's description sent at sign-in: the computer's user-visible
    // name ("Mac" when it has none), the machine's hardware name (uname), and
    // the identifier made and kept in the keychain on first use.
    static QString deviceName();
    static QString deviceModel();
    static QString deviceUUID();

private:
    struct RawAnswer {
        int status;
        QByteArray body;
    };
    QCoro::Task<RawAnswer> rawPost(QString path, QJsonObject body);
    QCoro::Task<void> signIn(QString path, QJsonObject body);
    void clearLocalSession();
    APIClient& client() const;

    APIClient* m_client;
    mutable std::optional<bool> m_isSignedIn;   // none until the keychain is read
};
