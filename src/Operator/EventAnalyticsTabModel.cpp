/*
 * Turns one event's analytics record into what a tab shows: a total, breakdown bars and stat rows.
 * load() fetches the record through the store, adds this device's offline activity where needed,
 * and stores it with setAnalytics(). The getters then compute their values afresh from
 * shownRecord(), which stands in a default record while none is held. Booth type decides which
 * bars and rows appear, so a change of event also announces the analytics as changed.
 */
#include "Operator/EventAnalyticsTabModel.h"

#include "Service/EventStore.h"
#include "Service/NetworkStatus.h"

#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace {

bool analyticsTabHasNoPrinting(const QString& boothType) {
    return boothType == QLatin1String("360") || boothType == QLatin1String("Virtual");
}

QVariantMap analyticsTabBar(const QString& label, qint64 count) {
    return {{QStringLiteral("label"), label},
            {QStringLiteral("count"), double(count)},
            {QStringLiteral("countText"), QString::number(count)}};
}

QVariantMap analyticsTabRow(const QString& icon, const QString& title, qint64 value, const QString& detail,
                            bool divider) {
    return {{QStringLiteral("icon"), icon},
            {QStringLiteral("title"), title},
            {QStringLiteral("value"), QString::number(value)},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("divider"), divider}};
}

}  // namespace

EventAnalyticsTabModel::EventAnalyticsTabModel(QObject* parent) : EventAnalyticsTabModel(nullptr, nullptr, parent) {}

EventAnalyticsTabModel::EventAnalyticsTabModel(EventStore* store, NetworkStatus* network, QObject* parent)
    : DashboardTabModel(store, parent), m_network(network ? network : &NetworkStatus::shared()) {
    // The bars and the rows follow the event's booth type.
    connect(this, &DashboardTabModel::eventChanged, this, &EventAnalyticsTabModel::analyticsChanged);
    connect(m_network, &NetworkStatus::isOnlineChanged, this, &EventAnalyticsTabModel::isOnlineChanged);
}

void EventAnalyticsTabModel::setWidth(double width) {
    if (m_width == width) return;
    m_width = width;
    Q_EMIT widthChanged();
}

// The pointer is weak, so a network object that has been destroyed counts as online.
bool EventAnalyticsTabModel::isOnline() const { return !m_network || m_network->isOnline(); }

QString EventAnalyticsTabModel::totalText() const { return QString::number(shownRecord().captures.total); }

// The 1 in the list keeps fill() from dividing by zero when every count is 0. All four kinds take
// part, whatever bars the booth type shows.
qint64 EventAnalyticsTabModel::maxBreakdownCount() const {
    const EventAnalytics::Captures c = shownRecord().captures;
    return std::max({c.photo, c.video, c.boomerang, c.gif, qint64(1)});
}

QVariantList EventAnalyticsTabModel::bars() const {
    const EventAnalytics::Captures c = shownRecord().captures;
    if (event().boothType == QLatin1String("360")) return {analyticsTabBar(tr("Video"), c.video)};
    if (event().boothType == QLatin1String("Virtual")) return {analyticsTabBar(tr("Photo"), c.photo)};
    return {analyticsTabBar(tr("Photo"), c.photo), analyticsTabBar(tr("Video"), c.video),
            analyticsTabBar(tr("Boomerang"), c.boomerang), analyticsTabBar(tr("GIF"), c.gif)};
}

// With a largest count of 200 and a track of 300, a count of 50 fills 75. A count of 1 would fill
// 1.5 and is raised to 6 so that it stays visible.
double EventAnalyticsTabModel::fill(double trackWidth, qint64 count) const {
    if (count <= 0) return 0;
    return std::max(trackWidth * double(count) / double(maxBreakdownCount()), 6.0);
}

// Channels at 0 are left out: email 3, text 0 and QR 2 give "Email 3 · QR 2", and no shares give
// an empty string.
QString EventAnalyticsTabModel::digitalSharesDetail() const {
    const EventAnalytics::Digital d = shownRecord().digitalShares;
    QStringList parts;
    if (d.email >= 1) parts << tr("Email %1").arg(d.email);
    if (d.sms >= 1) parts << tr("Text %1").arg(d.sms);
    if (d.qr >= 1) parts << tr("QR %1").arg(d.qr);
    if (d.airdrop >= 1) parts << tr("AirDrop %1").arg(d.airdrop);
    return parts.join(QStringLiteral(" \u00B7 "));
}

QVariantList EventAnalyticsTabModel::statRows() const {
    const EventAnalytics record = shownRecord();
    QVariantList rows;
    rows << analyticsTabRow(QStringLiteral("share"), tr("Digital shares"), record.digitalShares.total,
                            digitalSharesDetail(), true);
    if (!analyticsTabHasNoPrinting(event().boothType))
        rows << analyticsTabRow(QStringLiteral("printer"), tr("Copies printed"), record.copiesPrinted, QString(), true);
    rows << analyticsTabRow(QStringLiteral("link"), tr("Web shares"), record.webShares, QString(), true);
    rows << analyticsTabRow(QStringLiteral("eye"), tr("Web views"), record.webViews, QString(), true);
    // The last row has no divider, so a row added after it must take over the false.
    rows << analyticsTabRow(QStringLiteral("download"), tr("Downloads"), record.downloads, QString(), false);
    return rows;
}

void EventAnalyticsTabModel::refresh() { load(); }

QCoro::Task<void> EventAnalyticsTabModel::load() {
    if (!event().serverID) {
        setLoading(false);
        co_return;
    }
    const QString serverID = *event().serverID;
    // Both pointers are weak because the store or this model may be destroyed while the answer is
    // awaited.
    const QPointer<EventStore> store = this->store();
    QPointer<EventAnalyticsTabModel> self(this);
    setLoading(true);
    std::optional<EventAnalytics> analytics;
    if (store) {
        try {
            auto task = store->fetchAnalytics(serverID);
            analytics = co_await task;
        } catch (const std::exception&) {
            analytics.reset();
        }
    }
    if (!self) co_return;
    if (analytics || !isOnline()) analytics = analytics.value_or(EventAnalytics{}).addingOfflineActivity(serverID);
    // The record is set before loading ends. errorShown is true when neither a record nor a load
    // is present, so the other order would flash the error line before a first successful answer
    // appears.
    setAnalytics(analytics);
    setLoading(false);
}

void EventAnalyticsTabModel::setLoading(bool loading) {
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void EventAnalyticsTabModel::setAnalytics(const std::optional<EventAnalytics>& analytics) {
    m_analytics = analytics;
    Q_EMIT analyticsChanged();
    // errorShown reads the record but is announced by loadingChanged, so a new record has to emit
    // that signal too.
    Q_EMIT loadingChanged();
}
