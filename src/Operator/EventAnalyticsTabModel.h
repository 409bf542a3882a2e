#pragma once

#include "Operator/DashboardTabModel.h"
#include "Service/EventAnalytics.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class NetworkStatus;
namespace QCoro {
template <typename T> class Task;
}

// The analytics tab of an event: the total card (total captures and the
// breakdown bars by booth type) and the stat list (digital shares with their
// channels, copies printed, web shares, web views, downloads), with what
// this device has not yet reported added on top.
//
// load(): nothing for an event without a service id (loading ends). Else
// the analytics answer (a failure clears the record); then, when a record is
// present or the device is offline, the event's waiting reports and
// captures are added to it (to zeros when absent). Online after a failure
// the record stays absent and `errorShown` turns true. Overlapping loads
// are not ordered: the last to end decides.
//
// `loading` starts true, so the error line never shows before the first
// load ends. Every count is plain decimal digits; an absent record reads 0.
// GUI thread only; tasks touch the model only while it lives.
class EventAnalyticsTabModel : public DashboardTabModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY widthChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasAnalytics READ hasAnalytics NOTIFY analyticsChanged)
    Q_PROPERTY(bool errorShown READ errorShown NOTIFY loadingChanged)
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY analyticsChanged)
    Q_PROPERTY(qint64 maxBreakdownCount READ maxBreakdownCount NOTIFY analyticsChanged)
    // Each bar: {label, count (number), countText}.
    Q_PROPERTY(QVariantList bars READ bars NOTIFY analyticsChanged)
    // Each row: {icon, title, value, detail, divider}.
    Q_PROPERTY(QVariantList statRows READ statRows NOTIFY analyticsChanged)
    Q_PROPERTY(QString digitalSharesDetail READ digitalSharesDetail NOTIFY analyticsChanged)

public:
    static constexpr double wideAbove = 900;

    // Null: the dashboard's event store; the process-wide network status.
    explicit EventAnalyticsTabModel(QObject* parent = nullptr);
    EventAnalyticsTabModel(EventStore* store, NetworkStatus* network, QObject* parent = nullptr);

    double width() const { return m_width; }
    void setWidth(double width);
    bool wide() const { return m_width > wideAbove; }

    bool loading() const { return m_loading; }
    const std::optional<EventAnalytics>& analytics() const { return m_analytics; }
    bool hasAnalytics() const { return m_analytics.has_value(); }
    bool errorShown() const { return !m_analytics && !m_loading; }
    bool isOnline() const;

    QString totalText() const;
    qint64 maxBreakdownCount() const;
    QVariantList bars() const;
    QVariantList statRows() const;
    QString digitalSharesDetail() const;
    // The fill of a bar of `count` on a track `trackWidth` wide: none for 0
    // (and below), else at least 6 points.
    Q_INVOKABLE double fill(double trackWidth, qint64 count) const;

    Q_INVOKABLE void refresh();
    QCoro::Task<void> load() override;

    // The state writers load() uses.
    void setLoading(bool loading);
    void setAnalytics(const std::optional<EventAnalytics>& analytics);

Q_SIGNALS:
    void widthChanged();
    void loadingChanged();
    void analyticsChanged();
    void isOnlineChanged();

private:
    EventAnalytics shownRecord() const { return m_analytics.value_or(EventAnalytics{}); }

    QPointer<NetworkStatus> m_network;
    double m_width = 0;
    bool m_loading = true;
    std::optional<EventAnalytics> m_analytics;
};
