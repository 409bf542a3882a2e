#include "EventAnalytics.h"

#include "Core/Json.h"

EventAnalytics::Captures EventAnalytics::Captures::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.integer(QStringLiteral("total")), r.integer(QStringLiteral("photo")), r.integer(QStringLiteral("video")),
            r.integer(QStringLiteral("boomerang")), r.integer(QStringLiteral("gif"))};
}

EventAnalytics::Digital EventAnalytics::Digital::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.integer(QStringLiteral("total")), r.integer(QStringLiteral("email")), r.integer(QStringLiteral("sms")),
            r.integer(QStringLiteral("qr")), r.integer(QStringLiteral("airdrop"))};
}

EventAnalytics EventAnalytics::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    EventAnalytics a;
    a.captures = r.record<Captures>(QStringLiteral("captures"));
    a.digitalShares = r.record<Digital>(QStringLiteral("digitalShares"));
    a.copiesPrinted = r.integer(QStringLiteral("copiesPrinted"));
    a.webShares = r.integer(QStringLiteral("webShares"));
    a.webViews = r.integer(QStringLiteral("webViews"));
    a.downloads = r.integer(QStringLiteral("downloads"));
    return a;
}

EventAnalytics EventAnalytics::addingOfflineActivity(const QString& eventID) const {
    return adding(localActivity(eventID));
}

EventAnalytics EventAnalytics::adding(const LocalActivity& local) const {
    EventAnalytics result = *this;
    result.captures.photo += local.photos;
    result.captures.video += local.videos;
    result.captures.boomerang += local.boomerangs;
    result.captures.gif += local.gifs;
    result.captures.total =
        result.captures.photo + result.captures.video + result.captures.boomerang + result.captures.gif;
    result.digitalShares.email += local.sharesByMethod.value(QStringLiteral("email"));
    result.digitalShares.sms += local.sharesByMethod.value(QStringLiteral("sms"));
    result.digitalShares.qr += local.sharesByMethod.value(QStringLiteral("qr"));
    result.digitalShares.airdrop += local.sharesByMethod.value(QStringLiteral("airdrop"));
    for (const qint64 count : local.sharesByMethod) result.digitalShares.total += count;
    result.copiesPrinted += local.prints;
    return result;
}
