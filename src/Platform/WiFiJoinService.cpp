/*
 * Runs a network path monitor on a thread of its own and turns its updates into one published
 * flag. The service owns both, and start() must be called before the flag can follow the network.
 */
#include "WiFiJoinService.h"

#include "Platform/NetworkPathMonitor.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QThread>

WiFiJoinService::WiFiJoinService(NetworkPathMonitor* monitor, QObject* parent)
    : QObject(parent), m_monitor(monitor ? monitor : new NetworkPathMonitor()) {
    // An object with a parent can't be moved to another thread.
    m_monitor->setParent(nullptr);
}

WiFiJoinService::~WiFiJoinService() {
    if (m_thread) {
        // Posted before quit(), because the monitor has to be deleted on the thread it lives on.
        // The QThread may be deleted only after wait() has seen it end.
        QMetaObject::invokeMethod(m_monitor, &QObject::deleteLater);
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    } else {
        delete m_monitor;
    }
}

WiFiJoinService& WiFiJoinService::shared() {
    static WiFiJoinService* instance = new WiFiJoinService(nullptr, QCoreApplication::instance());
    return *instance;
}

WiFiJoinService* WiFiJoinService::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

void WiFiJoinService::start() {
    if (m_started) return;
    m_started = true;
    m_thread = new QThread();
    m_thread->setObjectName(QStringLiteral("com.vorquillane.wifiJoinService"));
    m_monitor->moveToThread(m_thread);
    // Queued to this object: updates land on its thread in arrival order, and
    // none arrive once it is gone.
    connect(m_monitor, &NetworkPathMonitor::pathUpdated, this, &WiFiJoinService::apply, Qt::QueuedConnection);
    m_thread->start();
    // Queued, so that the monitor starts on its new thread, not the caller's.
    QMetaObject::invokeMethod(m_monitor, &NetworkPathMonitor::start, Qt::QueuedConnection);
}

void WiFiJoinService::apply(const NetworkPath& path) {
    setIsConnected(path.satisfied && path.usesWifi);
}
