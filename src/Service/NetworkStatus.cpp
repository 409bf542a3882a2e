/*
 * Keeps an online flag up to date by probing the service and publishing whether an HTTP answer
 * came back. Nothing runs until start() is called; from then on a timer and the platform's network
 * signals all lead to the same probe. Each probe is a coroutine that may finish after the object
 * is gone.
 */
#include "NetworkStatus.h"

#include "Core/ServiceOrigin.h"
#include "Service/HttpTransfer.h"
#include "Service/OfflineAssets.h"

#include <QNetworkInformation>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTask>

NetworkStatus::NetworkStatus(const QUrl& origin, Timing timing, QObject* parent)
    : QObject(parent), m_origin(origin.isEmpty() ? serviceOrigin() : origin), m_timing(timing) {}

NetworkStatus::~NetworkStatus() = default;

NetworkStatus& NetworkStatus::shared() {
    // Never deleted, so its destructor does not run at program exit.
    static NetworkStatus* instance = new NetworkStatus();
    return *instance;
}

void NetworkStatus::setIsOnline(const bool& value) {
    // Observers hear only real changes.
    if (m_isOnline == value) return;
    m_isOnline = value;
    Q_EMIT isOnlineChanged();
}

void NetworkStatus::start() {
    if (m_started) return;
    m_started = true;
    // The platform's own view of the network is only a trigger: every change
    // of it is checked with a probe of the service.
    if (QNetworkInformation::loadDefaultBackend() || QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        if (QNetworkInformation* information = QNetworkInformation::instance()) {
            connect(information, &QNetworkInformation::reachabilityChanged, this, &NetworkStatus::probeNow);
            connect(information, &QNetworkInformation::transportMediumChanged, this, &NetworkStatus::probeNow);
        }
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(m_timing.interval);
    connect(m_timer, &QTimer::timeout, this, &NetworkStatus::probeNow);
    m_timer->start();
    probeNow();
}

// The returned task is dropped on purpose: a QCoro task starts at the call and runs on without its
// handle.
void NetworkStatus::probeNow() { check(); }

QCoro::Task<void> NetworkStatus::check() {
    QPointer<NetworkStatus> self(this);
    QUrl url = m_origin;
    // Added to the origin's own path, so an origin ending in "/app" is probed at "/app/login".
    url.setPath(url.path() + QStringLiteral("/login"));
    QNetworkRequest request(url);
    request.setRawHeader(OfflineAssets::plainHeader, "1");
    const HttpOutcome outcome =
        co_await sendHttpRequest(OfflineAssets::plainSession(), request, "HEAD", QByteArray(), m_timing.probeTimeout);
    // The object may have been destroyed during the wait, so members are reached only through the
    // guarded pointer from here on.
    if (!self) co_return;
    // Any HTTP status counts as online, even 404 or 500; a transport failure, or an answer that is
    // not HTTP (status -1), counts as offline.
    self->setIsOnline(!outcome.failure && outcome.status >= 0);
}
