/*
 * Talks to the print bridge over HTTP with coroutines and publishes what it answers. Every request
 * goes through send(), which has three outcomes: no value when the instance was destroyed
 * meanwhile, status 0 when no HTTP answer came, else the HTTP status and body. After each wait the
 * callers check that the instance still exists before they touch its members. A status or scan
 * body that does not decode is treated like a missing answer.
 */
#include "PiWiFiService.h"

#include "Core/Json.h"
#include "Core/UserDefaults.h"

#include <QJsonArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>

namespace {
constexpr const char* piWiFiBaseURLKey = "printBridgeBaseURL";
constexpr const char* piWiFiDefaultBaseURL = "http://10.42.0.1:8088";

// {"networks": [...]}: usable only when every entry decodes.
PiWiFiService::Networks piWiFiScanResponse(const QByteArray& body) {
    return Json::Reader(Json::parseObject(body)).list<PiWiFiService::Network>(QStringLiteral("networks"));
}
}  // namespace

PiWiFiService::Status PiWiFiService::Status::fromJson(const QJsonObject& object) {
    const Json::Reader reader(object);
    Status status;
    status.ssid = reader.optString(QStringLiteral("ssid"));
    status.connected = reader.boolean(QStringLiteral("connected"));
    status.ip = reader.optString(QStringLiteral("ip"));
    status.signal = reader.optInteger(QStringLiteral("signal"));
    status.internet = reader.boolean(QStringLiteral("internet"));
    status.state = reader.optString(QStringLiteral("state"));
    status.message = reader.optString(QStringLiteral("message"));
    return status;
}

PiWiFiService::Network PiWiFiService::Network::fromJson(const QJsonObject& object) {
    const Json::Reader reader(object);
    // Aggregate initialisation goes by position, so this order must follow the field order in
    // Network.
    return {reader.string(QStringLiteral("ssid")), reader.integer(QStringLiteral("signal")),
            reader.boolean(QStringLiteral("secured"))};
}

PiWiFiService::PiWiFiService(QObject* parent) : PiWiFiService(Timing{}, std::nullopt, parent) {}

// The address is fixed here, so a later change of the user default reaches only new instances.
// value_or() evaluates baseURL() even when a base is passed.
PiWiFiService::PiWiFiService(Timing timing, std::optional<QUrl> base, QObject* parent)
    : QObject(parent), m_timing(timing), m_base(base.value_or(baseURL())) {
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

PiWiFiService::~PiWiFiService() = default;

QUrl PiWiFiService::baseURL() {
    const std::optional<QString> stored = UserDefaults::standard().string(QLatin1String(piWiFiBaseURLKey));
    return QUrl(stored.value_or(QLatin1String(piWiFiDefaultBaseURL)));
}

QUrl PiWiFiService::endpoint(const QUrl& base, const QString& path) {
    QUrl url = base;
    QString basePath = url.path();
    // Exactly one slash joins the parts: an empty base path gives "/api/status", and "/bridge" or
    // "/bridge/" gives "/bridge/api/status".
    if (!basePath.endsWith(QLatin1Char('/'))) basePath += QLatin1Char('/');
    url.setPath(basePath + path);
    return url;
}

bool PiWiFiService::isUsable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // QUrl also counts relative paths and other schemes as valid, so scheme and host are tested
    // separately.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

QString PiWiFiService::scanFailedText() { return tr("Couldn't scan for Wi-Fi networks."); }

QCoro::Task<std::optional<PiWiFiService::Answer>> PiWiFiService::send(QByteArray method, QString path, QByteArray body,
                                                                      std::chrono::milliseconds timeout) {
    // Nothing is sent; to the callers, status 0 reads like a bridge that gave no answer.
    if (!isUsable(m_base)) co_return Answer{};
    QNetworkRequest request(endpoint(m_base, path));
    request.setTransferTimeout(int(timeout.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = nullptr;
    if (method == "POST") {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        reply = m_network.post(request, body);
    } else {
        reply = m_network.get(request);
    }
    // The reply is a child of m_network and is deleted with it, so both objects may be gone once
    // the wait ends. Raw pointers could not show that.
    QPointer<QNetworkReply> guard(reply);
    QPointer<PiWiFiService> self(this);
    co_await reply;
    // The instance went while the request was out: nothing more to touch.
    if (!self || !guard) co_return std::nullopt;
    // The coroutine may be resumed from the reply's own signal, where an immediate delete would
    // destroy the sender while it is still emitting.
    reply->deleteLater();
    Answer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        answer.status = status.toInt();
        // A reply aborted by the transfer timeout can have a status and yet be closed; the body
        // then stays empty.
        if (reply->isOpen()) answer.body = reply->readAll();
    }
    co_return answer;
}

QCoro::Task<void> PiWiFiService::refreshStatus() {
    QPointer<PiWiFiService> self(this);
    auto request = send("GET", QStringLiteral("api/status"), {}, m_timing.request);
    const std::optional<Answer> answer = co_await request;
    if (!self || !answer) co_return;
    std::optional<Status> decoded;
    if (answer->status != 0) {
        try {
            decoded = Status::fromJson(Json::parseObject(answer->body));
        } catch (const DecodingError&) {
        }
    }
    if (decoded) {
        // The order in both branches keeps one rule: while reachable is true, a status is set.
        setStatus(decoded);
        setReachable(true);
    } else {
        setReachable(false);
        setStatus(std::nullopt);
    }
}

QCoro::Task<void> PiWiFiService::scan() {
    QPointer<PiWiFiService> self(this);
    setIsScanning(true);
    setError(std::nullopt);
    auto request = send("GET", QStringLiteral("api/scan"), {}, m_timing.request);
    const std::optional<Answer> answer = co_await request;
    if (!self || !answer) co_return;
    std::optional<Networks> decoded;
    if (answer->status != 0) {
        try {
            decoded = piWiFiScanResponse(answer->body);
        } catch (const DecodingError&) {
        }
    }
    if (decoded) setNetworks(*decoded);
    else setError(scanFailedText());
    // Cleared last, so the new list or the error is already in place when the scan shows as
    // finished.
    setIsScanning(false);
}

// Inside this class the name hides QObject::connect, so a signal connection made here needs the
// QObject:: prefix.
QCoro::Task<bool> PiWiFiService::connect(QString ssid, QString password) {
    QPointer<PiWiFiService> self(this);
    setError(std::nullopt);
    const QByteArray body = Json::compact({{QStringLiteral("ssid"), ssid}, {QStringLiteral("password"), password}});
    auto request = send("POST", QStringLiteral("api/connect"), body, m_timing.connect);
    const std::optional<Answer> answer = co_await request;
    if (!self || !answer) co_return true;
    // No HTTP answer at all counts as accepted: the bridge may drop its
    // hotspot while it switches.
    co_return answer->status == 0 || (answer->status >= 200 && answer->status <= 299);
}
