#include "Printing/PrinterHealthMonitor.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QTimer>

PrinterHealthMonitor::PrinterHealthMonitor(Check check, std::chrono::milliseconds checkInterval, QObject* parent)
    : QObject(parent), m_check(std::move(check)), m_timer(new QTimer(this)) {
    m_timer->setInterval(checkInterval);
    connect(m_timer, &QTimer::timeout, this, &PrinterHealthMonitor::runCheck);
}

PrinterHealthMonitor::~PrinterHealthMonitor() = default;

PrinterHealthMonitor& PrinterHealthMonitor::shared() {
    static PrinterHealthMonitor* instance = new PrinterHealthMonitor({}, std::chrono::seconds(60),
                                                                     QCoreApplication::instance());
    return *instance;
}

PrinterHealthMonitor* PrinterHealthMonitor::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

void PrinterHealthMonitor::start() {
    if (m_timer->isActive()) return;
    m_timer->start();
    runCheck();
}

bool PrinterHealthMonitor::isRunning() const { return m_timer->isActive(); }

void PrinterHealthMonitor::runCheck() {
    const QStringList found = m_check ? m_check() : QStringList();
    // Observers hear of a change only.
    if (found != m_warnings) setWarnings(found);
}
