#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class PrinterStore;
struct PrinterStatusInfo;
enum class PrinterRole;

class QJSEngine;
class QQmlEngine;

namespace QCoro {
template <typename T> class Task;
}

// The one printer health monitor of the process: it asks the local CUPS
// server about the main and the secondary printer's queue (the role's
// printer name in PrinterStore) once at its start and then every
// `checkInterval`, and publishes at most one warning per role, main first:
// a blocked one when the printer cannot print, else one when its paper or
// ribbon runs low. A role without a name, or a printer that does not
// answer, has none. The booth's live stage and a sharing station show them
// in the printer warning banner.
//
// The loop is started by whoever needs the warnings and is never stopped.
// GUI thread only.
class PrinterHealthMonitor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // For views: one map per warning, {"id", "text", "blocked"}.
    Q_PROPERTY(QVariantList warnings READ warningsValue NOTIFY warningsChanged)

public:
    struct Warning {
        QString id;       // the role: "main" or "secondary"
        QString text;
        bool blocked = false;
        bool operator==(const Warning&) const = default;
    };

    // Not default-constructible, so QML takes the shared instance from create().
    // `store` null means PrinterStore::shared().
    explicit PrinterHealthMonitor(PrinterStore* store, std::chrono::milliseconds checkInterval = std::chrono::seconds(60),
                                  QObject* parent = nullptr);
    ~PrinterHealthMonitor() override;

    static PrinterHealthMonitor& shared();
    static PrinterHealthMonitor* create(QQmlEngine*, QJSEngine*);

    // Starts the checking loop unless it already runs; the first pass runs at once.
    Q_INVOKABLE void start();
    bool isRunning() const { return m_running; }
    // One pass over both printers; the warnings are replaced whole at its end.
    QCoro::Task<void> refresh();
    const QList<Warning>& warnings() const { return m_warnings; }
    QVariantList warningsValue() const;

    // The warning a printer's status gives for `role`, if any.
    static std::optional<Warning> warningFor(PrinterRole role, const PrinterStatusInfo& status);
    // The first run of digits in a marker message, as a number.
    static std::optional<qint64> remainingPrints(const std::optional<QString>& markerMessage);

Q_SIGNALS:
    void warningsChanged();

private:
    static QCoro::Task<void> loop(QPointer<PrinterHealthMonitor> self);
    static QCoro::Task<void> pass(QPointer<PrinterHealthMonitor> self);
    PrinterStore& store() const;

    QPointer<PrinterStore> m_store;
    bool m_ownStore = false;
    std::chrono::milliseconds m_interval;
    QList<Warning> m_warnings;
    bool m_running = false;
};
