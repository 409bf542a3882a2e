#include "AccountProfile.h"

#include "Core/Json.h"

AccountProfile AccountProfile::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    AccountProfile p;
    p.id = r.string(QStringLiteral("id"));
    p.accountNumber = r.optString(QStringLiteral("accountNumber"));
    p.email = r.string(QStringLiteral("email"));
    p.displayName = r.string(QStringLiteral("displayName"));
    p.galleryDisplayName = r.optString(QStringLiteral("galleryDisplayName"));
    p.phone = r.optString(QStringLiteral("phone"));
    p.avatarUrl = r.optString(QStringLiteral("avatarUrl"));
    p.websiteUrl = r.optString(QStringLiteral("websiteUrl"));
    p.instagramUrl = r.optString(QStringLiteral("instagramUrl"));
    p.firstName = r.optString(QStringLiteral("firstName"));
    p.lastName = r.optString(QStringLiteral("lastName"));
    p.companyName = r.optString(QStringLiteral("companyName"));
    p.companyEmail = r.optString(QStringLiteral("companyEmail"));
    p.companyPhone = r.optString(QStringLiteral("companyPhone"));
    p.facebookUrl = r.optString(QStringLiteral("facebookUrl"));
    p.twitterUrl = r.optString(QStringLiteral("twitterUrl"));
    p.termsUrl = r.optString(QStringLiteral("termsUrl"));
    p.privacyUrl = r.optString(QStringLiteral("privacyUrl"));
    return p;
}

QJsonObject AccountProfile::toJson() const {
    Json::Writer w;
    w.set(QStringLiteral("id"), id)
        .set(QStringLiteral("accountNumber"), accountNumber)
        .set(QStringLiteral("email"), email)
        .set(QStringLiteral("displayName"), displayName)
        .set(QStringLiteral("galleryDisplayName"), galleryDisplayName)
        .set(QStringLiteral("phone"), phone)
        .set(QStringLiteral("avatarUrl"), avatarUrl)
        .set(QStringLiteral("websiteUrl"), websiteUrl)
        .set(QStringLiteral("instagramUrl"), instagramUrl)
        .set(QStringLiteral("firstName"), firstName)
        .set(QStringLiteral("lastName"), lastName)
        .set(QStringLiteral("companyName"), companyName)
        .set(QStringLiteral("companyEmail"), companyEmail)
        .set(QStringLiteral("companyPhone"), companyPhone)
        .set(QStringLiteral("facebookUrl"), facebookUrl)
        .set(QStringLiteral("twitterUrl"), twitterUrl)
        .set(QStringLiteral("termsUrl"), termsUrl)
        .set(QStringLiteral("privacyUrl"), privacyUrl);
    return w.object();
}

AccountProfileEnvelope AccountProfileEnvelope::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).record<AccountProfile>(QStringLiteral("account"))};
}
