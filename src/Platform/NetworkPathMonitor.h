#pragma once

#include <QObject>

#include <optional>

class QTimer;

// What the platform says about the current network path.
struct NetworkPath {
    bool satisfied = false;   // some interface is up with a routable address
    bool usesWifi = false;    // one such interface is a wireless one

    bool operator==(const NetworkPath&) const = default;
};

// Watches the device's interfaces and reports each change of the path.
// Updates are delivered on the thread the monitor lives on; the default
// implementation polls the interface list, which needs no daemon.
class NetworkPathMonitor : public QObject {
    Q_OBJECT
public:
    explicit NetworkPathMonitor(QObject* parent = nullptr);

    // Starts watching; the current path is reported at once.
    virtual void start();
    // Stops watching; nothing more is reported. A handler of the first report
    // may call it, and the monitor then never polls again.
    void cancel();

    // The path last reported, if any.
    std::optional<NetworkPath> lastPath() const {
        return m_reportedOnce ? std::optional<NetworkPath>(m_last) : std::nullopt;
    }

    // Reads the path from the interfaces now.
    static NetworkPath currentPath();
    // Whether the kernel marks the named interface as wireless (sysfs).
    static bool isWirelessInterface(const QString& name);

signals:
    void pathUpdated(NetworkPath path);

protected:
    virtual NetworkPath readPath() const { return currentPath(); }

private:
    void poll();

    QTimer* m_timer = nullptr;
    bool m_started = false;
    bool m_cancelled = false;
    NetworkPath m_last;
    bool m_reportedOnce = false;
};
