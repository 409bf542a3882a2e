#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The signed-in account as the service describes it (GET and PATCH
// device/account). `id`, `email` and `displayName` are required; every other
// member may be missing or null. Keys the record does not list are not read.
struct AccountProfile {
    QString id;
    std::optional<QString> accountNumber;
    QString email;
    QString displayName;
    std::optional<QString> galleryDisplayName;
    std::optional<QString> phone;
    std::optional<QString> avatarUrl;
    std::optional<QString> websiteUrl;
    std::optional<QString> instagramUrl;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> companyName;
    std::optional<QString> companyEmail;
    std::optional<QString> companyPhone;
    std::optional<QString> facebookUrl;
    std::optional<QString> twitterUrl;
    std::optional<QString> termsUrl;
    std::optional<QString> privacyUrl;

    // Throws DecodingError naming the key that failed.
    static AccountProfile fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const AccountProfile&) const = default;
};

// The answer to reading and to editing the profile: {"account": profile}.
struct AccountProfileEnvelope {
    AccountProfile account;
    static AccountProfileEnvelope fromJson(const QJsonObject& object);
};
