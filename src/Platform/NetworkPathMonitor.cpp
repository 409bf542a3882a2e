#include "NetworkPathMonitor.h"

#include <QFileInfo>
#include <QNetworkInterface>
#include <QTimer>

namespace {

constexpr int pollIntervalMs = 2000;

bool isWireless(const QNetworkInterface& interface) {
    if (interface.type() == QNetworkInterface::Wifi) return true;
    // The kernel marks wireless devices with a "wireless" or "phy80211" entry.
    const QString base = QStringLiteral("/sys/class/net/") + interface.name();
    return QFileInfo::exists(base + QStringLiteral("/wireless")) ||
           QFileInfo::exists(base + QStringLiteral("/phy80211"));
}

bool hasRoutableAddress(const QNetworkInterface& interface) {
    for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
        const QHostAddress address = entry.ip();
        if (!address.isLoopback() && !address.isLinkLocal() && !address.isNull()) return true;
    }
    return false;
}

}  // namespace

NetworkPathMonitor::NetworkPathMonitor(QObject* parent) : QObject(parent) {}

NetworkPath NetworkPathMonitor::currentPath() {
    NetworkPath path;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        if (!hasRoutableAddress(interface)) continue;
        path.satisfied = true;
        if (isWireless(interface)) path.usesWifi = true;
    }
    return path;
}

void NetworkPathMonitor::start() {
    if (m_timer) return;
    m_timer = new QTimer(this);
    m_timer->setInterval(pollIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &NetworkPathMonitor::poll);
    m_timer->start();
    poll();
}

void NetworkPathMonitor::poll() {
    const NetworkPath path = readPath();
    if (m_reportedOnce && path == m_last) return;
    m_reportedOnce = true;
    m_last = path;
    emit pathUpdated(path);
}
