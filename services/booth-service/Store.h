#pragma once

#include "Router.h"
#include "Secrets.h"

#include <QJsonObject>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The service's records in one SQLite file: accounts, devices, tokens,
// pairing codes, event documents, hosted media files and a few settings.
// Every statement binds its values; failures throw std::runtime_error.
class Store {
public:
    struct Account {
        QString id;
        QString email;
        QString displayName;
        Secrets::PasswordHash password;
    };
    struct MediaFile {
        QString id;
        QString fileName;  // name on disk inside the media folder, made here
        QString contentType;
    };

    Store();
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens (creating when needed) the database file and its tables.
    void open(const QString& path);

    // Accounts. E-mail addresses compare without regard to case.
    QString createAccount(const QString& email, const QString& displayName, const QString& password);
    std::optional<Account> accountByEmail(const QString& email) const;
    std::optional<Account> account(const QString& accountId) const;
    void setPassword(const QString& accountId, const QString& password);
    // Removes the account and everything it owns; gives the names of its media
    // files so the caller can delete them from disk.
    QStringList deleteAccount(const QString& accountId);

    // The account's own page: its number (made once, on first reading) and
    // the optional profile texts, kept as one JSON object of text members.
    struct AccountProfile {
        QString accountNumber;
        QJsonObject fields;
    };
    AccountProfile accountProfile(const QString& accountId);
    // Replaces the e-mail and the profile texts; false when another account
    // already has that e-mail.
    bool updateAccountProfile(const QString& accountId, const QString& email, const QJsonObject& fields);

    // Devices: one row per device identifier and account.
    QString deviceFor(const QString& accountId, const QString& deviceUuid, const QString& name,
                      const QString& model);
    struct Device {
        QString id;
        QString name;
        std::optional<QString> lastSeenAt;
        QString createdAt;
    };
    // The account's devices, oldest first.
    QList<Device> devices(const QString& accountId) const;
    // Removes the account's device and with it that device's tokens; false
    // when the account has no such device.
    bool deleteDevice(const QString& accountId, const QString& deviceId);
    void recordHeartbeat(const QString& deviceId, const std::optional<QString>& liveEventId);
    std::optional<QString> liveEventId(const QString& deviceId) const;

    // The device's push token and its on/off state: one row per device,
    // replaced by each registration.
    struct PushRegistration {
        QString token;
        QString platform;
        QString environment;
        bool enabled = false;
    };
    void setPushRegistration(const QString& deviceId, const PushRegistration& registration);

    // Tokens, stored as digests. Issuing one replaces the device's earlier tokens.
    QString issueToken(const QString& accountId, const QString& deviceId);
    std::optional<Session> sessionForToken(const QString& token) const;
    void revokeToken(const QString& token);

    // Pairing codes, single use, stored as digests.
    void addPairingCode(const QString& accountId, const QString& code);
    std::optional<QString> takePairingCode(const QString& code);

    // Event documents, in the account's order.
    QList<QJsonObject> events(const QString& accountId) const;
    std::optional<QJsonObject> event(const QString& accountId, const QString& eventId) const;
    bool eventExists(const QString& eventId) const;
    void insertEvent(const QString& accountId, const QJsonObject& document);
    void replaceEvent(const QString& accountId, const QJsonObject& document);
    // Every stored document, for start-up maintenance (origin changes).
    QList<QPair<QString, QJsonObject>> allEvents() const;

    // Hosted media files.
    void addMediaFile(const MediaFile& file, const QString& accountId = {});
    std::optional<MediaFile> mediaFile(const QString& mediaId) const;

    // Small service-wide values (branding, the origin last served).
    std::optional<QString> setting(const QString& key) const;
    void setSetting(const QString& key, const QString& value);

private:
    QString m_connection;
};
