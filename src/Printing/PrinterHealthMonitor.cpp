/*
 * Turns the status of two print queues into a list of warnings for the views. start() launches one
 * endless loop that awaits a pass and then sleeps, while refresh() runs the same pass on demand. A
 * pass gathers its findings in a local list and replaces the shared one only at the end,
 * signalling if it differs. The coroutines hold a QPointer and test it after suspending, so the
 * monitor may be destroyed while they wait.
 */
#include "Printing/PrinterHealthMonitor.h"

#include "Model/PrinterRole.h"
#include "Model/PrinterStatusInfo.h"
#include "Platform/SystemPrinters.h"
#include "Printing/IPPClient.h"
#include "Printing/PrinterStore.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QRegularExpression>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

namespace {

QString roleLabel(PrinterRole role) {
    return role == PrinterRole::main ? QStringLiteral("Main Printer") : QStringLiteral("Secondary Printer");
}

}  // namespace

PrinterHealthMonitor::PrinterHealthMonitor(PrinterStore* store, std::chrono::milliseconds checkInterval, QObject* parent)
    : QObject(parent), m_store(store), m_interval(checkInterval) {}

PrinterHealthMonitor::~PrinterHealthMonitor() = default;

PrinterHealthMonitor& PrinterHealthMonitor::shared() {
    // The application object becomes the parent and deletes the monitor, so it must exist before
    // the first call.
    static PrinterHealthMonitor* instance =
        new PrinterHealthMonitor(nullptr, std::chrono::seconds(60), QCoreApplication::instance());
    return *instance;
}

PrinterHealthMonitor* PrinterHealthMonitor::create(QQmlEngine*, QJSEngine*) {
    // Otherwise the QML engine would own the object returned by create() and delete it while C++
    // code still uses it.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

PrinterStore& PrinterHealthMonitor::store() const { return m_store ? *m_store : PrinterStore::shared(); }

QVariantList PrinterHealthMonitor::warningsValue() const {
    QVariantList list;
    for (const Warning& w : m_warnings)
        list.append(QVariantMap{{QStringLiteral("id"), w.id}, {QStringLiteral("text"), w.text},
                                {QStringLiteral("blocked"), w.blocked}});
    return list;
}

std::optional<qint64> PrinterHealthMonitor::remainingPrints(const std::optional<QString>& markerMessage) {
    if (!markerMessage) return std::nullopt;
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    const QRegularExpressionMatch match = digits.match(*markerMessage);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    // Digits beyond the range of qint64 give no count, and warningFor then turns to the marker
    // levels.
    const qint64 value = match.captured(0).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<PrinterHealthMonitor::Warning> PrinterHealthMonitor::warningFor(PrinterRole role,
                                                                           const PrinterStatusInfo& status) {
    const QString label = roleLabel(role);
    // Tested before the supply, so a stopped printer that is also low on paper gives only the
    // blocked warning.
    if (!status.isReady() && status.state != QLatin1String("printing"))
        return Warning{rawValue(role), label + QStringLiteral(": ") + status.stateText() +
                                           QStringLiteral(" \u2014 prints won't come out."), true};
    if (!status.isSupplyLow()) return std::nullopt;
    QString amount = QStringLiteral("low");
    // A count in the message is preferred, then the first level that is not negative: levels -1
    // and 40 give "40% left". With neither, the text says "low".
    if (const std::optional<qint64> prints = remainingPrints(status.markerMessage)) {
        amount = QString::number(*prints) + QStringLiteral(" prints left");
    } else {
        for (qint64 level : status.markerLevels) {
            if (level < 0) continue;
            amount = QString::number(level) + QStringLiteral("% left");
            break;
        }
    }
    return Warning{rawValue(role),
                   label + QStringLiteral(" is running low \u2014 ") + amount +
                       QStringLiteral(". Have new paper and ribbon ready."),
                   false};
}

void PrinterHealthMonitor::start() {
    if (m_running) return;
    m_running = true;
    // The returned task can be dropped: a QCoro task starts at once and runs on without its
    // handle.
    loop(QPointer<PrinterHealthMonitor>(this));
}

QCoro::Task<void> PrinterHealthMonitor::loop(QPointer<PrinterHealthMonitor> self) {
    while (self) {
        co_await pass(self);
        if (!self) co_return;
        // The wait begins after the pass, so slow answers lengthen the time between checks.
        co_await QCoro::sleepFor(self->m_interval);
    }
}

QCoro::Task<void> PrinterHealthMonitor::refresh() { return pass(QPointer<PrinterHealthMonitor>(this)); }

QCoro::Task<void> PrinterHealthMonitor::pass(QPointer<PrinterHealthMonitor> self) {
    static constexpr PrinterRole roles[] = {PrinterRole::main, PrinterRole::secondary};
    QList<Warning> found;
    for (PrinterRole role : roles) {
        // The monitor may have gone while the previous role's request was awaited.
        if (!self) co_return;
        const std::optional<QString> name = self->store().printerName(role);
        if (!name || name->isEmpty()) continue;
        const std::optional<QUrl> url = SystemPrinters::queueURL(*name);
        if (!url) continue;
        std::optional<PrinterStatusInfo> status;
        try {
            status = co_await IPPClient::getPrinterStatus(*url);
        } catch (...) {
            // A printer that does not answer gives no warning.
        }
        // Since the list is replaced whole, a printer that stops answering also loses its earlier
        // warning.
        if (!status) continue;
        if (std::optional<Warning> warning = warningFor(role, *status)) found.append(std::move(*warning));
    }
    if (!self) co_return;
    // Observers hear of a change only.
    if (found == self->m_warnings) co_return;
    // Stored before the signal, so that slots reading warnings() see the new list.
    self->m_warnings = std::move(found);
    Q_EMIT self->warningsChanged();
}
