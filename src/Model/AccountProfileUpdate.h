#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

struct AccountProfile;

// The body of a profile edit (PATCH device/account): thirteen texts, every
// one always sent as a JSON string, "" for an empty field (never left out,
// never null). A default-made update is the blank form.
struct AccountProfileUpdate {
    QString firstName;
    QString lastName;
    QString email;
    QString phone;
    QString companyName;
    QString companyEmail;
    QString companyPhone;
    QString websiteUrl;
    QString facebookUrl;
    QString instagramUrl;
    QString twitterUrl;
    QString termsUrl;
    QString privacyUrl;

    // Each field from the profile's field of the same name; absent gives "".
    static AccountProfileUpdate from(const AccountProfile& profile);
    // The thirteen keys, in the order above.
    static const QStringList& keys();
    // The field under one of `keys()`; nullptr for any other name.
    QString* field(const QString& key);
    const QString* field(const QString& key) const;

    QJsonObject toJson() const;
    bool operator==(const AccountProfileUpdate&) const = default;
};
