#pragma once

#include "Model/AccountProfile.h"
#include "Model/AccountProfileUpdate.h"
#include "Model/DeviceRow.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class APIClient;
namespace QCoro {
template <typename T> class Task;
}

// What tests replace; the defaults are the production values.
struct AccountStoreOptions {
    APIClient* client = nullptr;  // nullptr: APIClient::shared()
    // The device token, read afresh on every call; empty: the keychain's
    // "deviceToken".
    std::function<std::optional<QString>()> token;
    std::chrono::milliseconds uploadRetryDelay{300};  // the photo upload's wait before its one retry
};

// The account screens' gateway to the booth service: the profile, its photo,
// the account's devices and the password. It keeps nothing between calls:
// each reads the device token, sends one request and returns the decoded
// answer. Without a token a call throws APIError::unauthorized and sends
// nothing. {"ok": …} answers count as success whatever their value.
//
// Every call but uploadAvatar goes through the request routine (its
// time-outs, retry, saved copy of GET device/account and APIError mapping).
// uploadAvatar sends the bytes as they are, with their MIME type, 60 s
// time-out and one retry after `uploadRetryDelay`; a second transport
// failure is thrown as the TransportError itself, a 2xx answer of another
// shape as DecodingError, any other answer as "Couldn't upload the photo.".
// GUI thread only.
class AccountStore : public QObject {
    Q_OBJECT
public:
    using Options = AccountStoreOptions;

    explicit AccountStore(Options options = Options(), QObject* parent = nullptr);
    static AccountStore& shared();

    QCoro::Task<AccountProfile> fetchProfile();
    QCoro::Task<AccountProfile> updateProfile(AccountProfileUpdate update);
    // The stored photo's URL.
    QCoro::Task<QString> uploadAvatar(QByteArray imageData, QString mimeType);
    QCoro::Task<QList<DeviceRow>> fetchDevices();
    // The id travels as one path segment.
    QCoro::Task<void> revokeDevice(QString id);
    QCoro::Task<void> changePassword(QString current, QString newPassword, QString confirm);
    QCoro::Task<void> sendPasswordResetLink();

    static QString uploadFailedText();

private:
    QString requireToken() const;
    APIClient& client() const;

    Options m_options;
};
