#pragma once

#include "Core/Published.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

class QJSEngine;
class QQmlEngine;
class QTimer;

// The one printer health monitor of the process: a checking loop that looks
// at the configured printers once at its start and then every `checkInterval`,
// and publishes what the booth should warn about (paper or ink running low,
// a printer gone) as `warnings`, one plain sentence each. The booth's idle
// screens show them in the printer warning banner.
//
// The loop is started by whoever needs the warnings and is never stopped.
// How a printer is checked belongs to the printing system; until it supplies
// its checks, the monitor is given none and finds nothing to warn about.
//
// GUI thread only.
class PrinterHealthMonitor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VQ_PUBLISHED(QStringList, warnings, setWarnings)

public:
    // One look at the printers: the warnings it finds.
    using Check = std::function<QStringList()>;

    // Not default-constructible, so QML takes the shared instance from create().
    explicit PrinterHealthMonitor(Check check, std::chrono::milliseconds checkInterval = std::chrono::seconds(60),
                                  QObject* parent = nullptr);
    ~PrinterHealthMonitor() override;

    static PrinterHealthMonitor& shared();
    static PrinterHealthMonitor* create(QQmlEngine*, QJSEngine*);

    // Starts the checking loop unless it already runs; returns at once.
    Q_INVOKABLE void start();
    bool isRunning() const;

private:
    void runCheck();

    Check m_check;
    QTimer* m_timer;
};
