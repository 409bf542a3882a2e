#pragma once

#include "Model/EventMedia.h"
#include "Operator/DashboardTabModel.h"
#include "Service/EventAnalytics.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("Operator/LatestCaptureStripModel.h")

#include <chrono>
#include <optional>

class LatestCaptureStripModel;
class PrinterStore;
namespace QCoro {
template <typename T> class Task;
}

// The overview page of an event: four headline numbers, the gallery link
// with its copy button, the main printer, and the latest captures.
//
// load() asks the event store for the analytics, then (only while no link
// is known) the gallery link, then the captures, each awaited before the
// next. A failed analytics call clears `analytics` (the numbers fall back to
// the stored capture count and dashes); a failed link call leaves none; a
// failed captures call keeps the list. An event without a service id never
// loads. Calls that overlap are not ordered: the last answer stays.
//
// `recentCaptures` are the 12 newest of `media` by their `createdAt` text,
// compared as text, descending; equal texts keep the service's order.
//
// copyLink() puts the gallery link (fetched first when none is known) on the
// clipboard and sets `copied` for `copiedFor` (2 s); each copy has its own
// wait, so the first wait to end clears it. An empty link counts as none.
//
// Layout: `wide` above 900 points, the right column (W − 88) × 0.4; `big`
// turns true when the page is first shown and whenever `wide` changes, and
// never back. GUI thread only; tasks touch the model only while it lives.
class EventOverviewTabModel : public DashboardTabModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString boothType READ boothType NOTIFY eventChanged)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY layoutChanged)
    Q_PROPERTY(double rightColumnWidth READ rightColumnWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool big READ big NOTIFY bigChanged)
    Q_PROPERTY(bool hasAnalytics READ hasAnalytics NOTIFY analyticsChanged)
    Q_PROPERTY(QStringList metricLabels READ metricLabels CONSTANT)
    Q_PROPERTY(QStringList metricValues READ metricValues NOTIFY analyticsChanged)
    Q_PROPERTY(QString galleryLink READ galleryLinkText NOTIFY galleryLinkChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(QString linkTitle READ linkTitle NOTIFY copiedChanged)
    Q_PROPERTY(bool showsPrinterRow READ showsPrinterRow NOTIFY eventChanged)
    Q_PROPERTY(bool printerSet READ printerSet NOTIFY printerChanged)
    Q_PROPERTY(QString printerStatus READ printerStatus NOTIFY printerChanged)
    Q_PROPERTY(bool hasMedia READ hasMedia NOTIFY mediaChanged)
    Q_PROPERTY(int mediaCount READ mediaCount NOTIFY mediaChanged)
    Q_PROPERTY(LatestCaptureStripModel* strip READ strip CONSTANT)

public:
    static constexpr double wideAbove = 900;
    static constexpr int recentLimit = 12;

    // Null stores: the dashboard's event store; the process-wide printer store.
    explicit EventOverviewTabModel(QObject* parent = nullptr);
    EventOverviewTabModel(EventStore* store, PrinterStore* printers, QObject* parent = nullptr);
    ~EventOverviewTabModel() override;

    QString boothType() const { return event().boothType; }

    double width() const { return m_width; }
    void setWidth(double width);
    bool wide() const { return m_width > wideAbove; }
    double rightColumnWidth() const { return (m_width - 64 - 24) * 0.4; }
    bool big() const { return m_big; }

    const std::optional<EventAnalytics>& analytics() const { return m_analytics; }
    bool hasAnalytics() const { return m_analytics.has_value(); }
    static QStringList metricLabels();
    QStringList metricValues() const;

    const std::optional<QString>& galleryLink() const { return m_galleryLink; }
    QString galleryLinkText() const { return m_galleryLink.value_or(QString()); }
    bool copied() const { return m_copied; }
    QString linkTitle() const;

    bool showsPrinterRow() const;
    bool printerSet() const;
    QString printerStatus() const;

    const QList<EventMedia>& media() const { return m_media; }
    const QList<EventMedia>& recentCaptures() const { return m_recentCaptures; }
    bool hasMedia() const { return !m_media.isEmpty(); }
    int mediaCount() const { return int(m_media.size()); }
    LatestCaptureStripModel* strip() const { return m_strip; }
    static QList<EventMedia> newestFirst(const QList<EventMedia>& media, int limit = recentLimit);

    // The refresh action.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void copyLinkPressed();

    QCoro::Task<void> load() override;
    QCoro::Task<void> copyLink();

    void setCopiedFor(std::chrono::milliseconds wait) { m_copiedFor = wait; }

    // The state writers load() uses.
    void setAnalytics(const std::optional<EventAnalytics>& analytics);
    void setGalleryLink(const std::optional<QString>& link);
    void setMedia(const QList<EventMedia>& media);

Q_SIGNALS:
    void layoutChanged();
    void bigChanged();
    void analyticsChanged();
    void galleryLinkChanged();
    void copiedChanged();
    void printerChanged();
    void mediaChanged();

private:
    // The page's first showing sets `big`.
    void firstShown() override { setBig(); }
    void setBig();
    void setCopied(bool copied);

    QPointer<PrinterStore> m_printers;
    double m_width = 0;
    bool m_big = false;
    std::optional<EventAnalytics> m_analytics;
    std::optional<QString> m_galleryLink;
    bool m_copied = false;
    std::chrono::milliseconds m_copiedFor{2000};
    QList<EventMedia> m_media;
    QList<EventMedia> m_recentCaptures;
    LatestCaptureStripModel* m_strip = nullptr;
};
