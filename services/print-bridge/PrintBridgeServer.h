#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <optional>

class QTcpSocket;

// A pretend print bridge behind its HTTP API (plain HTTP/1.1, one request
// per connection):
//   GET  /api/status   {"ssid", "connected", "ip", "signal", "internet",
//                       "state": "idle" | "connecting" | "failed", "message"}
//   GET  /api/scan     {"networks": [{"ssid", "signal", "secured"}, …]}
//   POST /api/connect  {"ssid": text, "password": text} → 200 {"ok": true},
//                      400 for any other body. The bridge then reports
//                      "connecting" for switchMs and ends joined to the
//                      network, or back on the one it had with "failed"
//                      and a message: a network it cannot see, or a secured
//                      one with a password shorter than 8 characters.
// It sees "Venue-Guest" (secured, internet), "Venue-Staff" (secured, no
// internet) and "Cafe-Open" (open, internet), and starts on "Venue-Guest".
//
// With test controls, POST /test/controls takes an object whose members
// (each optional) stay in force until changed:
//   "status"  "normal" | "http500" (a valid status with code 500) |
//             "garbage" (bytes that are not HTTP) | "badJson" (200 with a
//             body that is not JSON) | "stall" (no answer) |
//             "redirect" (301 elsewhere) | "drop" (connection closed)
//   "scan"    "normal" | "empty" | "badEntry" (one entry lacks "secured") |
//             "badJson" | "stall" | "drop"
//   "connect" "normal" | "stall" | "drop"; "connectStatus" a code other
//             than 200
//   "networks" the networks it sees, in scan order ([{"ssid", "signal",
//             "secured"}], all with internet), followed by "extraNetworks"
//             made-up ones ("Hall-00001"…)
//   "delayMs" every answer but these controls' waits that long first
//   "joined"  a network name, or null for none; "internet" Boolean
//   "switchMs" whole milliseconds
//
// Requests are read up to 16 KiB; a longer one is refused with 413. The
// access log holds one JSON line per request: method, path and status (0
// when nothing was answered); never a body, so no password reaches it.
class PrintBridgeServer : public QTcpServer {
public:
    struct Options {
        int switchMs = 4000;
        bool testControls = false;
    };

    explicit PrintBridgeServer(Options options);
    bool setAccessLog(const QString& path);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Network {
        QString ssid;
        int signal = 0;
        bool secured = true;
        bool internet = true;
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray body;
    };
    struct Answer {
        enum class Kind { reply, raw, stall, drop } kind = Kind::reply;
        int status = 200;
        QByteArray body;
        QByteArray headers;
    };

    void readFrom(QTcpSocket* socket);
    Answer answer(const Request& request);
    Answer status() const;
    Answer scan() const;
    Answer connectTo(const QByteArray& body);
    Answer controls(const QByteArray& body);
    void finishSwitch(const QString& ssid, const QString& password, std::optional<Network> previous);
    std::optional<Network> visible(const QString& ssid) const;
    void send(QTcpSocket* socket, const Request& request, const Answer& answer);
    void log(const Request& request, int status);

    Options m_options;
    QList<Network> m_networks;
    std::optional<Network> m_joined;
    bool m_internetOverride = true;
    QString m_state = QStringLiteral("idle");
    QString m_message;
    QTimer m_switch;
    QString m_statusMode = QStringLiteral("normal");
    QString m_scanMode = QStringLiteral("normal");
    QString m_connectMode = QStringLiteral("normal");
    int m_connectStatus = 200;
    int m_delayMs = 0;
    QFile m_accessLog;
};
