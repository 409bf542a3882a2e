#pragma once

#include "Core/Published.h"

#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace QCoro {
template <typename T> class Task;
}

// The client of the print bridge's small HTTP API. The bridge opens a Wi-Fi
// hotspot of its own; while this computer is joined to it, the bridge
// answers at a fixed gateway address on port 8088:
//   GET  api/status   its Wi-Fi status (Status)
//   GET  api/scan     the networks it sees ({"networks": [Network…]})
//   POST api/connect  {"ssid", "password"}: join that network
//
// baseURL() is that address: the user default "printBridgeBaseURL" when set
// (tests and unusual bridges), else "http://10.42.0.1:8088". It is taken as
// stored; requests go only when its scheme is http or https with a host, and
// otherwise fail at once as if the bridge had no route.
//
// One instance belongs to one print bridge section and starts empty: no
// status, no networks, `reachable` unknown. Its requests use a network
// manager of its own (no cache, no cookies, redirects not followed).
// - refreshStatus(): a decodable answer, whatever its HTTP status, sets
//   `status` and then `reachable` true; anything else sets `reachable` false
//   and then clears `status`.
// - scan(): `isScanning` while in flight, `error` cleared first; a decodable
//   answer replaces `networks` as sent (order and repeats kept); anything
//   else sets "Couldn't scan for Wi-Fi networks." and keeps the list.
// - connect(): clears `error`; true for a 2xx answer and also when no HTTP
//   answer came at all (the bridge drops its hotspot as it switches), false
//   for any other status.
// Calls may overlap; the last answer to arrive sets what it owns. Main thread
// only; an operation still in flight when the instance goes ends without
// touching it.
class PiWiFiService : public QObject {
    Q_OBJECT
public:
    // The bridge's Wi-Fi status. `connected` and `internet` are required; a
    // missing or null optional reads as none; a value of the wrong kind makes
    // the whole status unreadable (fromJson throws DecodingError).
    struct Status {
        std::optional<QString> ssid;
        bool connected = false;
        std::optional<QString> ip;
        std::optional<qint64> signal;
        bool internet = false;
        std::optional<QString> state;    // "connecting", "failed", else idle
        std::optional<QString> message;  // shown when the state is "failed"
        bool operator==(const Status&) const = default;
        static Status fromJson(const QJsonObject& object);
    };
    // One network of a scan; every key required.
    struct Network {
        QString ssid;
        qint64 signal = 0;
        bool secured = false;
        bool operator==(const Network&) const = default;
        static Network fromJson(const QJsonObject& object);
    };
    using Networks = QList<Network>;
    using OptionalStatus = std::optional<Status>;
    using OptionalBool = std::optional<bool>;
    using OptionalText = std::optional<QString>;

    struct Timing {
        std::chrono::milliseconds request{6000};   // status and scan
        std::chrono::milliseconds connect{60000};
    };

    VQ_PUBLISHED(OptionalStatus, status, setStatus)
    VQ_PUBLISHED(Networks, networks, setNetworks)
    VQ_PUBLISHED(OptionalBool, reachable, setReachable)
    VQ_PUBLISHED(bool, isScanning, setIsScanning, false)
    VQ_PUBLISHED(OptionalText, error, setError)

public:
    // `base` none: baseURL(), read once here.
    explicit PiWiFiService(QObject* parent = nullptr);
    PiWiFiService(Timing timing, std::optional<QUrl> base, QObject* parent = nullptr);
    ~PiWiFiService() override;

    QCoro::Task<void> refreshStatus();
    QCoro::Task<void> scan();
    QCoro::Task<bool> connect(QString ssid, QString password);

    QUrl base() const { return m_base; }
    static QUrl baseURL();
    // The base URL with the path component `path` ("api/status") appended.
    static QUrl endpoint(const QUrl& base, const QString& path);
    // Whether `url` may be requested: http or https with a host.
    static bool isUsable(const QUrl& url);
    static QString scanFailedText();

private:
    struct Answer {
        int status = 0;    // 0: no HTTP answer
        QByteArray body;
    };
    QCoro::Task<std::optional<Answer>> send(QByteArray method, QString path, QByteArray body,
                                            std::chrono::milliseconds timeout);

    Timing m_timing;
    QUrl m_base;
    QNetworkAccessManager m_network;
};
