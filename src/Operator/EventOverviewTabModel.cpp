/*
 * Fetches an event's numbers, gallery link and captures through coroutines and turns them into the
 * values the overview page shows. Each answer goes through its own setter, which emits the
 * matching signal, so the page fills in step by step. The coroutines hold the model and the store
 * in QPointers, because either may be destroyed during a wait. refresh() and copyLinkPressed()
 * start a coroutine and drop its task, so their callers learn of results only through the signals.
 */
#include "Operator/EventOverviewTabModel.h"

#include "Operator/LatestCaptureStripModel.h"
#include "Printing/PrinterStore.h"
#include "Service/EventStore.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

namespace {

// The match is exact, including case. It decides both the prints figure and whether the printer
// row shows.
bool overviewHasNoPrinting(const QString& boothType) {
    return boothType == QLatin1String("360") || boothType == QLatin1String("Virtual");
}

// A service answer is a link only when it has text.
std::optional<QString> overviewLinkOrNone(const QString& link) {
    if (link.isEmpty()) return std::nullopt;
    return link;
}

}  // namespace

EventOverviewTabModel::EventOverviewTabModel(QObject* parent) : EventOverviewTabModel(nullptr, nullptr, parent) {}

EventOverviewTabModel::EventOverviewTabModel(EventStore* store, PrinterStore* printers, QObject* parent)
    : DashboardTabModel(store, parent),
      m_printers(printers ? printers : &PrinterStore::shared()),
      m_strip(new LatestCaptureStripModel(this)) {
    connect(m_printers, &PrinterStore::mainPrinterNameChanged, this, &EventOverviewTabModel::printerChanged);
    // The fallback numbers read the event.
    connect(this, &DashboardTabModel::eventChanged, this, &EventOverviewTabModel::analyticsChanged);
}

EventOverviewTabModel::~EventOverviewTabModel() = default;

void EventOverviewTabModel::setWidth(double width) {
    if (m_width == width) return;
    // wide() is computed from m_width, so the old answer has to be read before the assignment.
    // Going from 800 to 1000 flips it and sets big; exactly 900 still counts as narrow.
    const bool wasWide = wide();
    m_width = width;
    Q_EMIT layoutChanged();
    if (wide() != wasWide) setBig();
}

void EventOverviewTabModel::setBig() {
    if (m_big) return;
    m_big = true;
    Q_EMIT bigChanged();
}

QStringList EventOverviewTabModel::metricLabels() {
    return {tr("Captures"), tr("Shares"), tr("Prints"), tr("Web views")};
}

QStringList EventOverviewTabModel::metricValues() const {
    const QString dash = QStringLiteral("\u2013");
    // A booth type without printing shows a plain hyphen even when analytics are there. The en
    // dash means the number is not known.
    const QString prints = overviewHasNoPrinting(event().boothType) ? QStringLiteral("-")
                           : m_analytics                             ? QString::number(m_analytics->copiesPrinted)
                                                                     : dash;
    // The order must match metricLabels. With 42 stored captures, no analytics and a booth that
    // prints, the row reads 42 and then three en dashes.
    if (!m_analytics) return {QString::number(event().mediaCount), dash, prints, dash};
    return {QString::number(m_analytics->captures.total), QString::number(m_analytics->digitalShares.total), prints,
            QString::number(m_analytics->webViews)};
}

QString EventOverviewTabModel::linkTitle() const { return m_copied ? tr("Link copied") : tr("Gallery link"); }

bool EventOverviewTabModel::showsPrinterRow() const { return !overviewHasNoPrinting(event().boothType); }

bool EventOverviewTabModel::printerSet() const {
    return m_printers && m_printers->printerName(PrinterRole::main).has_value();
}

QString EventOverviewTabModel::printerStatus() const {
    const std::optional<QString> name = m_printers ? m_printers->printerName(PrinterRole::main) : std::nullopt;
    return name ? *name : tr("Not set");
}

QList<EventMedia> EventOverviewTabModel::newestFirst(const QList<EventMedia>& media, int limit) {
    QList<EventMedia> sorted = media;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const EventMedia& a, const EventMedia& b) { return b.createdAt < a.createdAt; });
    // Only a longer list is cut, since resize would otherwise pad a short one with default
    // entries: 15 captures become 12, while 5 stay 5.
    if (sorted.size() > limit) sorted.resize(limit);
    return sorted;
}

void EventOverviewTabModel::refresh() { load(); }

void EventOverviewTabModel::copyLinkPressed() { copyLink(); }

QCoro::Task<void> EventOverviewTabModel::load() {
    const QPointer<EventStore> store = this->store();
    if (!event().serverID || !store) co_return;
    // Copied before the first wait, so all three calls ask about the same event even if the
    // model's event changes meanwhile.
    const QString serverID = *event().serverID;
    QPointer<EventOverviewTabModel> self(this);

    std::optional<EventAnalytics> analytics;
    try {
        auto task = store->fetchAnalytics(serverID);
        analytics = co_await task;
    } catch (const std::exception&) {
        analytics.reset();
    }
    // The locals live in the coroutine's frame and stay valid, but members may be touched only
    // after this test.
    if (!self) co_return;
    setAnalytics(analytics);

    // A link once found is kept, so later refreshes skip this call.
    if (!m_galleryLink && store) {
        std::optional<QString> link;
        try {
            auto task = store->fetchGalleryLink(serverID);
            link = overviewLinkOrNone(co_await task);
        } catch (const std::exception&) {
        }
        if (!self) co_return;
        if (link) setGalleryLink(link);
    }

    if (!store) co_return;
    std::optional<QList<EventMedia>> media;
    try {
        auto task = store->fetchMedia(serverID);
        media = co_await task;
    } catch (const std::exception&) {
    }
    // A failed call leaves media unset and ends here, whereas an empty answer is a real result and
    // clears the list.
    if (!self || !media) co_return;
    setMedia(*media);
}

QCoro::Task<void> EventOverviewTabModel::copyLink() {
    if (!event().serverID) co_return;
    QPointer<EventOverviewTabModel> self(this);
    if (!m_galleryLink) {
        const QPointer<EventStore> store = this->store();
        if (!store) co_return;
        std::optional<QString> link;
        try {
            auto task = store->fetchGalleryLink(*event().serverID);
            link = overviewLinkOrNone(co_await task);
        } catch (const std::exception&) {
        }
        if (!self) co_return;
        setGalleryLink(link);
    }
    // Without a link the clipboard keeps its content and copied is not set.
    if (!m_galleryLink) co_return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(*m_galleryLink);
    setCopied(true);
    QTimer::singleShot(m_copiedFor, this, [this] { setCopied(false); });
}

void EventOverviewTabModel::setAnalytics(const std::optional<EventAnalytics>& analytics) {
    m_analytics = analytics;
    Q_EMIT analyticsChanged();
}

void EventOverviewTabModel::setGalleryLink(const std::optional<QString>& link) {
    m_galleryLink = link;
    Q_EMIT galleryLinkChanged();
}

void EventOverviewTabModel::setCopied(bool copied) {
    if (m_copied == copied) return;
    m_copied = copied;
    Q_EMIT copiedChanged();
}

void EventOverviewTabModel::setMedia(const QList<EventMedia>& media) {
    // Read before m_media is replaced, as it decides whether the strip goes back to its start.
    const bool wasEmpty = m_media.isEmpty();
    m_media = media;
    m_recentCaptures = newestFirst(media);
    // A strip that comes back after the empty text starts with the newest.
    if (wasEmpty) m_strip->resetStart();
    // The strip gets only the shortened list, while mediaCount counts the full one.
    m_strip->setItems(m_recentCaptures);
    Q_EMIT mediaChanged();
}
