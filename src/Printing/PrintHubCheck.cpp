/*
 * Polls the bridge with one request at a time: cycle() sends it, finish() judges the answer, and
 * conclude() reports a change and starts the one-shot timer that leads back to cycle(). m_running
 * gates the loop, and m_reply marks the one reply whose answer still counts.
 */
#include "PrintHubCheck.h"

#include "Platform/PiWiFiService.h"

#include <QNetworkReply>
#include <QNetworkRequest>

PrintHubCheck::PrintHubCheck(Report report, Timing timing, BaseURL baseURL, QObject* parent)
    : QObject(parent), m_report(std::move(report)), m_timing(timing), m_baseURL(std::move(baseURL)) {
    if (!m_baseURL) m_baseURL = [] { return PiWiFiService::baseURL(); };
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &PrintHubCheck::cycle);
}

PrintHubCheck::~PrintHubCheck() { stop(); }

void PrintHubCheck::start(bool from) {
    if (m_running) return;
    m_running = true;
    m_last = from;
    cycle();
}

void PrintHubCheck::stop() {
    m_running = false;
    m_next.stop();
    if (QNetworkReply* reply = m_reply.data()) {
        // Cleared and disconnected before abort(), which emits finished() at once and would
        // otherwise lead back into finish().
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void PrintHubCheck::cycle() {
    if (!m_running) return;
    const QUrl base = m_baseURL();
    if (!PiWiFiService::isUsable(base)) {
        conclude(false);
        return;
    }
    QNetworkRequest request(PiWiFiService::endpoint(base, QStringLiteral("api/status")));
    request.setTransferTimeout(int(m_timing.timeout.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network.get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void PrintHubCheck::finish(QNetworkReply* reply) {
    reply->deleteLater();
    if (m_reply != reply) return;
    m_reply = nullptr;
    // Without an HTTP answer the attribute is empty and gives 0, outside 200 to 299, as is an
    // unfollowed 302.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    conclude(reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299);
}

void PrintHubCheck::conclude(bool reachable) {
    if (!m_running) return;
    if (reachable != m_last) {
        // Stored before the report, so a start(from) made inside the callback keeps its own value.
        m_last = reachable;
        if (m_report) m_report(reachable);
    }
    // The report may have called stop(); without this second look the timer would run on a stopped
    // check.
    if (m_running) m_next.start(m_timing.interval);
}
