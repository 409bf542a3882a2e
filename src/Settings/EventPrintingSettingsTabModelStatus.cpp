// The printer status card of the printing tab and its printed status page.

#include "EventPrintingSettingsTabModel.h"

#include "Printing/AirPrintDiscovery.h"
#include "Printing/IPPClient.h"
#include "Printing/PrintPicture.h"
#include "Printing/PrintService.h"
#include "Printing/PrinterStore.h"
#include "Settings/PrinterStatusPageRenderer.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QPointer>
#include <QQmlEngine>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The locale's long date without its weekday and with short month names:
// "Dec 19, 2026", "19 Dec 2026".
QString abbreviatedDate(const QLocale& locale, const QDate& date) {
    QString format = locale.dateFormat(QLocale::LongFormat);
    // The pattern takes the weekday and the separators after it: "dddd, MMMM d, yyyy" becomes
    // "MMMM d, yyyy", and the next step makes it "MMM d, yyyy".
    format.remove(QRegularExpression(QStringLiteral("d{4}[^dMy]*")));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // Trimming is needed where the weekday stands last, since the blank before it is not part of
    // the match.
    return locale.toString(date, format.trimmed());
}

// An answer that names no printer state and nothing else (a damaged or
// foreign reply, which the client reads as "unknown") cannot be used.
bool isUsableStatus(const PrinterStatusInfo& status) {
    static const QStringList states{QStringLiteral("idle"), QStringLiteral("printing"), QStringLiteral("stopped")};
    // One piece of content is enough: a reply with an unlisted state still passes if it carries a
    // model, a reason or a marker level.
    return states.contains(status.state) || status.makeAndModel || !status.reasons.isEmpty() ||
           !status.markerLevels.isEmpty();
}

}  // namespace

// Prefers the live Bonjour endpoint and falls back to the stored URL, which may itself be absent.
// After the wait only locals are used, so the model may be gone by then; the caller has to test
// for that before it touches a member.
QCoro::Task<std::optional<QUrl>> EventPrintingSettingsTabModel::statusURL(PrinterRole role) {
    std::optional<QUrl> url = m_printers->ippURL(role);
    const std::optional<QString> service = m_printers->airPrintServiceName(role);
    if (!service) co_return url;
    QCoro::Task<std::optional<AirPrintEndpoint>> resolving =
        AirPrintDiscovery::shared().resolveLiveEndpoint(*service, m_timing.bonjourResolve);
    const std::optional<AirPrintEndpoint> endpoint = co_await resolving;
    if (endpoint) co_return endpoint->printerURL();
    co_return url;
}

void EventPrintingSettingsTabModel::clearStatus() {
    // Makes a load still under way outdated, so its answer can't fill the card again after it was
    // cleared.
    ++m_statusGeneration;
    m_printerStatus.reset();
    m_statusError.reset();
    Q_EMIT statusChanged();
}

void EventPrintingSettingsTabModel::refreshStatus() { loadPrinterStatus(); }

QCoro::Task<void> EventPrintingSettingsTabModel::loadPrinterStatus() {
    const PrinterRole role = m_role;
    if (!m_printers->printerName(role)) co_return;
    // Taken only once a printer is known to be chosen, so a call without one leaves a running load
    // valid.
    const quint64 generation = ++m_statusGeneration;
    QPointer<EventPrintingSettingsTabModel> self(this);
    // No spinner while the Bonjour name resolves.
    QCoro::Task<std::optional<QUrl>> finding = statusURL(role);
    const std::optional<QUrl> url = co_await finding;
    // The running count has not been raised yet, so there is nothing to give back on this way out.
    // Without a URL, the earlier status or error stays on the card.
    if (!self || generation != m_statusGeneration || role != m_role || !url) co_return;
    ++m_statusLoadsRunning;
    // Only the error is cleared. A status already shown stays on the card until the new answer
    // arrives.
    m_statusError.reset();
    Q_EMIT statusChanged();
    std::optional<PrinterStatusInfo> status;
    try {
        QCoro::Task<PrinterStatusInfo> reading = IPPClient::getPrinterStatus(*url);
        // The wait has to be inside the try block, because an error raised in the awaited task is
        // thrown again at this point.
        status = co_await reading;
        if (!isUsableStatus(*status)) status.reset();
    } catch (...) {
        // Unreachable, refused, stalled or unreadable: all read as failure.
        status.reset();
    }
    if (!self) co_return;
    // Comes before the test for an outdated load, so that overtaken loads are taken off the count
    // as well.
    --m_statusLoadsRunning;
    if (generation == m_statusGeneration && role == m_role) {
        // After a failure this moves in an empty value, so an older status gives way to the error
        // text instead of staying on as if it were current.
        m_printerStatus = std::move(status);
        if (m_printerStatus)
            m_statusError.reset();
        else
            m_statusError = statusFailureText;
    }
    Q_EMIT statusChanged();
}

QString EventPrintingSettingsTabModel::statusPrinterName() const { return m_printers->printerName(m_role).value_or(QString()); }

QString EventPrintingSettingsTabModel::statusPill() const { return m_printerStatus ? m_printerStatus->stateText() : QString(); }

bool EventPrintingSettingsTabModel::statusReady() const { return m_printerStatus && m_printerStatus->isReady(); }

QString EventPrintingSettingsTabModel::queueText() const {
    return m_printerStatus ? QString::number(m_printerStatus->queuedJobs) : QString();
}

QString EventPrintingSettingsTabModel::supplyName() const {
    // A name is given only along with a level, so the card doesn't show a supply without its
    // percentage.
    if (!m_printerStatus || !m_printerStatus->supplyPercent()) return {};
    const std::optional<QString> name = m_printerStatus->supplyName();
    return name && !name->isEmpty() ? *name : QStringLiteral("Supply");
}

QString EventPrintingSettingsTabModel::supplyText() const {
    if (!m_printerStatus) return {};
    const std::optional<qint64> level = m_printerStatus->supplyPercent();
    return level ? QString::number(*level) + QLatin1Char('%') : QString();
}

bool EventPrintingSettingsTabModel::supplyLow() const { return m_printerStatus && m_printerStatus->isSupplyLow(); }

double EventPrintingSettingsTabModel::supplyFraction() const {
    if (!m_printerStatus) return 0;
    const std::optional<qint64> level = m_printerStatus->supplyPercent();
    // Only the bar is limited to 0 to 1. For a level of 130 the bar would be full, while
    // supplyText would still read 130%.
    return level ? double(std::clamp<qint64>(*level, 0, 100)) / 100.0 : 0.0;
}

QString EventPrintingSettingsTabModel::markerMessage() const {
    return m_printerStatus ? m_printerStatus->markerMessage.value_or(QString()) : QString();
}

QString EventPrintingSettingsTabModel::modelLine() const {
    // The serial number is an addition to the model, so a printer that reports only a serial gets
    // no line.
    if (!m_printerStatus || !m_printerStatus->makeAndModel) return {};
    QString line = *m_printerStatus->makeAndModel;
    if (m_printerStatus->serial) line += QStringLiteral(" · Serial ") + *m_printerStatus->serial;
    return line;
}

QString EventPrintingSettingsTabModel::statusBodyText() const {
    // The order sets what wins: a status hides the text, an error comes next, and a load in
    // progress leaves it blank. The last text remains for a printer that hasn't been asked.
    if (m_printerStatus) return {};
    if (m_statusError) return *m_statusError;
    if (isLoadingStatus()) return {};
    return QStringLiteral("No status yet.");
}

// Builds the texts of the printed page from its arguments; only the locale is taken from the
// system. Passing the time in lets a page be made for any given moment, which is turned into local
// time here.
QVariantMap EventPrintingSettingsTabModel::statusPageFields(const QString& name, const PrinterStatusInfo& status,
                                                            PrinterRole role, const QDateTime& now) {
    const QString roleLabel = role == PrinterRole::secondary ? QStringLiteral("Secondary Printer")
                                                             : QStringLiteral("Main Printer");
    QString supplyLine;
    if (const std::optional<qint64> level = status.supplyPercent()) {
        const std::optional<QString> supply = status.supplyName();
        // An empty supply name is treated like a missing one, as on the card, giving a line such
        // as "Supply: 15%".
        supplyLine = (supply && !supply->isEmpty() ? *supply : QStringLiteral("Supply")) + QStringLiteral(": ") +
                     QString::number(*level) + QLatin1Char('%');
        if (status.isSupplyLow()) supplyLine += QStringLiteral(" — running low");
    }
    const QLocale locale = QLocale::system();
    const QDateTime local = now.toLocalTime();
    return {{QStringLiteral("roleLabel"), locale.toUpper(roleLabel)},
            {QStringLiteral("headline"), status.makeAndModel.value_or(name)},
            {QStringLiteral("serialLine"), status.serial ? QStringLiteral("Serial: ") + *status.serial : QString()},
            {QStringLiteral("stateText"), status.stateText()},
            {QStringLiteral("ready"), status.isReady()},
            {QStringLiteral("markerMessage"), status.markerMessage.value_or(QString())},
            {QStringLiteral("supplyLine"), supplyLine},
            {QStringLiteral("supplyLow"), status.isSupplyLow()},
            {QStringLiteral("dateLine"), abbreviatedDate(locale, local.date()) + QLatin1Char(' ') +
                                             locale.toString(local.time(), QLocale::ShortFormat)}};
}

// Prints the status already held, without asking the printer again. True means that the page was
// drawn and handed on, not that it came out on paper.
bool EventPrintingSettingsTabModel::printStatusCard() {
    if (!m_printerStatus) return false;
    const PrinterRole role = m_role;
    const QString name = m_printers->printerName(role).value_or(QStringLiteral("Printer"));
    QQmlEngine* engine = qmlEngine(this);
    if (!engine) {
        // A model that was not set up by a QML engine needs one of its own for drawing. It is made
        // once, used again for later pages, and deleted with the model as its child.
        if (!m_pageEngine) m_pageEngine = new QQmlEngine(this);
        engine = m_pageEngine;
    }
    QImage page = PrinterStatusPageRenderer::render(
        engine, statusPageFields(name, *m_printerStatus, role, QDateTime::currentDateTime()));
    if (page.isNull()) return false;
    // When m_statusPagePrinter is set, it receives the page in place of the print service.
    if (m_statusPagePrinter) {
        m_statusPagePrinter(page, role);
    } else {
        // The page is drawn at 300 pixels an inch: 4 × 6 inches.
        PrintService::print(PrintPicture::fromImage(page), role, std::nullopt, QStringLiteral("off"), 1.0, 0, 0);
    }
    return true;
}
