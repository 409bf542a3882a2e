/*
 * Polls the network interfaces every two seconds and emits a path only when it differs from the
 * last one reported. The first poll runs inside start(), and a timer repeats it; each poll asks
 * the virtual readPath(), so a subclass can supply other paths. Cancelling is final, since nothing
 * clears its flag.
 */
#include "NetworkPathMonitor.h"

#include <QFileInfo>
#include <QNetworkInterface>
#include <QTimer>

namespace {

constexpr int pollIntervalMs = 2000;

bool isWireless(const QNetworkInterface& interface) {
    return interface.type() == QNetworkInterface::Wifi || NetworkPathMonitor::isWirelessInterface(interface.name());
}

bool hasRoutableAddress(const QNetworkInterface& interface) {
    for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
        const QHostAddress address = entry.ip();
        // An interface can give itself a link-local address without any network answering, so such
        // an address does not count.
        if (!address.isLoopback() && !address.isLinkLocal() && !address.isNull()) return true;
    }
    return false;
}

}  // namespace

NetworkPathMonitor::NetworkPathMonitor(QObject* parent) : QObject(parent) {}

bool NetworkPathMonitor::isWirelessInterface(const QString& name) {
    // The name becomes part of a path, so a slash or a name like ".." would lead outside the
    // interface's own folder.
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.')) return false;
    // The kernel marks wireless devices with a "wireless" or "phy80211" entry.
    const QString base = QStringLiteral("/sys/class/net/") + name;
    return QFileInfo::exists(base + QStringLiteral("/wireless")) ||
           QFileInfo::exists(base + QStringLiteral("/phy80211"));
}

NetworkPath NetworkPathMonitor::currentPath() {
    NetworkPath path;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        if (!hasRoutableAddress(interface)) continue;
        path.satisfied = true;
        // With cable and Wi-Fi both up, both fields are true; this does not tell which one carries
        // the traffic.
        if (isWireless(interface)) path.usesWifi = true;
    }
    return path;
}

void NetworkPathMonitor::start() {
    if (m_started) return;
    // Set before the first report, so a handler that calls start() again returns at once.
    m_started = true;
    poll();
    // A handler of the first report may have cancelled: then no timer is made,
    // so a one-shot check can run on a thread without an event loop.
    if (m_cancelled) return;
    m_timer = new QTimer(this);
    m_timer->setInterval(pollIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &NetworkPathMonitor::poll);
    m_timer->start();
}

void NetworkPathMonitor::cancel() {
    m_cancelled = true;
    if (m_timer) m_timer->stop();
}

void NetworkPathMonitor::poll() {
    if (m_cancelled) return;
    const NetworkPath path = readPath();
    if (m_reportedOnce && path == m_last) return;
    // Both fields are stored before the signal, so a handler that calls lastPath() gets this path.
    m_reportedOnce = true;
    m_last = path;
    emit pathUpdated(path);
}
