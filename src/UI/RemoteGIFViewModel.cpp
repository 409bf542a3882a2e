/*
 * Downloads the bytes at an address and works out the size at which their picture fits the offered
 * space. A change of address or of the active state goes through restartLoad(), which cancels the
 * current load and waits for a satisfied network path; onPath() then calls send(), and finished()
 * stores the answer. A load is either waiting (m_waitingForPath) or sent (m_reply), and
 * cancelLoad() clears both.
 */
#include "UI/RemoteGIFViewModel.h"

#include "Core/WebURL.h"
#include "Platform/NetworkPathMonitor.h"
#include "UI/RemoteViewNetwork.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>

RemoteGIFViewModel::RemoteGIFViewModel(QObject* parent) : QObject(parent) {}

RemoteGIFViewModel::~RemoteGIFViewModel() { cancelLoad(); }

void RemoteGIFViewModel::usePathMonitor(NetworkPathMonitor* monitor) {
    if (m_monitor && m_ownsMonitor) m_monitor->deleteLater();
    m_monitor = monitor;
    m_ownsMonitor = false;
    // What the previous monitor reported says nothing about this one, so the next load asks again.
    m_pathKnown = false;
    if (m_monitor)
        connect(m_monitor, &NetworkPathMonitor::pathUpdated, this,
                [this](const NetworkPath& path) { onPath(path.satisfied); });
}

NetworkPathMonitor* RemoteGIFViewModel::pathMonitor() {
    if (!m_monitor) {
        usePathMonitor(new NetworkPathMonitor(this));
        // Must follow usePathMonitor(), which marks the monitor as not owned.
        m_ownsMonitor = true;
    }
    return m_monitor;
}

bool RemoteGIFViewModel::isLoading() const { return m_waitingForPath || m_reply; }

void RemoteGIFViewModel::setUrl(const QUrl& url) {
    if (url == m_url) return;
    m_url = url;
    Q_EMIT urlChanged();
    restartLoad();
}

void RemoteGIFViewModel::setActive(bool active) {
    if (active == m_active) return;
    m_active = active;
    Q_EMIT activeChanged();
    // Coming on screen loads again; leaving it cancels the load.
    restartLoad();
}

void RemoteGIFViewModel::setOfferedSize(QSizeF size) {
    if (size == m_offeredSize) return;
    m_offeredSize = size;
    Q_EMIT offeredSizeChanged();
    // The fitted size is computed from the offered one, so its readers must be told too.
    Q_EMIT gifSizeChanged();
}

QSizeF RemoteGIFViewModel::gifSize() const {
    if (!m_aspectRatio || m_offeredSize.isEmpty()) return m_offeredSize;
    // With a ratio of 2, a space of 100 by 100 gives 100 by 50, and one of 300 by 100 gives 200 by
    // 100.
    return QSizeF(*m_aspectRatio, 1).scaled(m_offeredSize, Qt::KeepAspectRatio);
}

std::optional<double> RemoteGIFViewModel::firstFrameAspectRatio(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage first = reader.read();
    if (first.isNull() || first.height() < 1) return std::nullopt;
    // Converted before dividing: 3 by 2 pixels give 1.5, where integer division would give 1.
    return double(first.width()) / double(first.height());
}

void RemoteGIFViewModel::releaseOwnMonitor() {
    // A monitor of our own polls the interfaces: it lives only while a load
    // waits for the network.
    if (!m_monitor || !m_ownsMonitor) return;
    m_monitor->cancel();
    m_monitor->disconnect(this);
    // Deletion is deferred because this can run inside the monitor's own pathUpdated signal, by
    // way of onPath().
    m_monitor->deleteLater();
    m_monitor = nullptr;
    m_ownsMonitor = false;
    m_pathKnown = false;
}

void RemoteGIFViewModel::cancelLoad() {
    m_waitingForPath = false;
    releaseOwnMonitor();
    if (QNetworkReply* reply = m_reply) {
        // Forgotten and disconnected before abort(), which itself emits the reply's finished
        // signal; a cancelled load would otherwise arrive in finished() like an answer.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void RemoteGIFViewModel::restartLoad() {
    cancelLoad();
    if (!m_active || !webURL(m_url.toString())) return;
    m_waitingForPath = true;
    NetworkPathMonitor* monitor = pathMonitor();
    // A monitor that has reported already tells its path now; a new one
    // reports it as it starts.
    if (!m_pathKnown) {
        if (const std::optional<NetworkPath> path = monitor->lastPath()) {
            m_pathKnown = true;
            m_pathSatisfied = path->satisfied;
        }
    }
    if (m_pathKnown) onPath(m_pathSatisfied);
    // onPath() above may already have sent the request and released our own monitor; only a load
    // that still waits needs reports.
    if (m_waitingForPath) monitor->start();
}

void RemoteGIFViewModel::onPath(bool satisfied) {
    m_pathKnown = true;
    m_pathSatisfied = satisfied;
    // A report that comes while no load waits is only remembered, and an unsatisfied one leaves
    // the load waiting for the next.
    if (!m_waitingForPath || !satisfied) return;
    m_waitingForPath = false;
    releaseOwnMonitor();
    send();
}

void RemoteGIFViewModel::send() {
    QNetworkRequest request(m_url);
    // Redirects may not leave http and https, nor go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_options.timeoutMs);
    QNetworkAccessManager* network = m_network ? m_network : RemoteViewNetwork::shared();
    QNetworkReply* reply = network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void RemoteGIFViewModel::finished(QNetworkReply* reply) {
    reply->deleteLater();
    // A reply that is no longer the current one must not overwrite the state of a newer load.
    if (reply != m_reply) return;
    m_reply = nullptr;
    if (!RemoteViewNetwork::answered(*reply)) return;

    m_data = reply->readAll();
    m_hasData = true;
    const QPointer<RemoteGIFViewModel> self(this);
    Q_EMIT dataChanged();
    Q_EMIT loaded();
    if (!self) return;
    if (const std::optional<double> ratio = firstFrameAspectRatio(m_data)) {
        m_aspectRatio = ratio;
        Q_EMIT aspectRatioChanged();
        Q_EMIT gifSizeChanged();
    }
}
