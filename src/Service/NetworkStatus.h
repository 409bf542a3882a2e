#pragma once

#include "Core/Published.h"

#include <QObject>
#include <QUrl>

#include <chrono>

class QTimer;

namespace QCoro {
template <typename T> class Task;
}

struct NetworkStatusTiming {
    std::chrono::milliseconds interval{10000};
    std::chrono::milliseconds probeTimeout{4000};
};

// Whether the booth web service can be reached right now: a HEAD probe of
// the service's web origin + "/login" every 10 s and whenever the platform
// reports a network change. Screens observe `isOnline`; service calls never
// consult it.
class NetworkStatus : public QObject {
    Q_OBJECT
    VQ_PUBLISHED_CUSTOM(bool, isOnline, setIsOnline, true)

public:
    using Timing = NetworkStatusTiming;

    // `origin` empty means the configured service origin.
    explicit NetworkStatus(const QUrl& origin = QUrl(), Timing timing = Timing(), QObject* parent = nullptr);
    ~NetworkStatus() override;

    static NetworkStatus& shared();

    // Starts watching the network and the periodic probe; later calls do
    // nothing. The first probe runs at once.
    void start();
    bool started() const { return m_started; }

    // Sends one probe and publishes its result when it changed.
    QCoro::Task<void> check();

private:
    void probeNow();

    QUrl m_origin;
    Timing m_timing;
    bool m_started = false;
    QTimer* m_timer = nullptr;
};
