#include "AccountProfileUpdate.h"

#include "Model/AccountProfile.h"

namespace {

using Member = QString AccountProfileUpdate::*;

struct Key {
    const char* name;
    Member member;
};

constexpr Key updateKeys[] = {
    {"firstName", &AccountProfileUpdate::firstName},       {"lastName", &AccountProfileUpdate::lastName},
    {"email", &AccountProfileUpdate::email},               {"phone", &AccountProfileUpdate::phone},
    {"companyName", &AccountProfileUpdate::companyName},   {"companyEmail", &AccountProfileUpdate::companyEmail},
    {"companyPhone", &AccountProfileUpdate::companyPhone}, {"websiteUrl", &AccountProfileUpdate::websiteUrl},
    {"facebookUrl", &AccountProfileUpdate::facebookUrl},   {"instagramUrl", &AccountProfileUpdate::instagramUrl},
    {"twitterUrl", &AccountProfileUpdate::twitterUrl},     {"termsUrl", &AccountProfileUpdate::termsUrl},
    {"privacyUrl", &AccountProfileUpdate::privacyUrl},
};

}  // namespace

AccountProfileUpdate AccountProfileUpdate::from(const AccountProfile& profile) {
    AccountProfileUpdate u;
    u.firstName = profile.firstName.value_or(QString());
    u.lastName = profile.lastName.value_or(QString());
    u.email = profile.email;
    u.phone = profile.phone.value_or(QString());
    u.companyName = profile.companyName.value_or(QString());
    u.companyEmail = profile.companyEmail.value_or(QString());
    u.companyPhone = profile.companyPhone.value_or(QString());
    u.websiteUrl = profile.websiteUrl.value_or(QString());
    u.facebookUrl = profile.facebookUrl.value_or(QString());
    u.instagramUrl = profile.instagramUrl.value_or(QString());
    u.twitterUrl = profile.twitterUrl.value_or(QString());
    u.termsUrl = profile.termsUrl.value_or(QString());
    u.privacyUrl = profile.privacyUrl.value_or(QString());
    return u;
}

const QStringList& AccountProfileUpdate::keys() {
    static const QStringList names = [] {
        QStringList list;
        for (const Key& key : updateKeys) list.append(QString::fromLatin1(key.name));
        return list;
    }();
    return names;
}

QString* AccountProfileUpdate::field(const QString& key) {
    for (const Key& k : updateKeys)
        if (key == QLatin1String(k.name)) return &(this->*k.member);
    return nullptr;
}

const QString* AccountProfileUpdate::field(const QString& key) const {
    return const_cast<AccountProfileUpdate*>(this)->field(key);
}

QJsonObject AccountProfileUpdate::toJson() const {
    QJsonObject object;
    for (const Key& key : updateKeys) object.insert(QString::fromLatin1(key.name), this->*key.member);
    return object;
}
