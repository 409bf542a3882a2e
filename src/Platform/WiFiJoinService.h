#pragma once

#include "Core/Published.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class NetworkPathMonitor;
class QThread;
struct NetworkPath;

// Publishes whether the device reaches the network over Wi-Fi, for the
// full-screen QR code view that tells guests how to join.
class WiFiJoinService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VQ_PUBLISHED(bool, isConnected, setIsConnected, false)
public:
    // Takes ownership of `monitor`; the default watches the real interfaces.
    explicit WiFiJoinService(NetworkPathMonitor* monitor, QObject* parent = nullptr);
    ~WiFiJoinService() override;

    static WiFiJoinService& shared();
    static WiFiJoinService* create(class QQmlEngine*, class QJSEngine*);

    // Starts watching once; later calls do nothing. The monitor runs on its
    // own thread; every update is applied on this object's thread.
    Q_INVOKABLE void start();
    bool started() const { return m_started; }

private:
    void apply(const NetworkPath& path);

    NetworkPathMonitor* m_monitor;
    QThread* m_thread = nullptr;
    bool m_started = false;
};
