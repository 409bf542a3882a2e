#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkReply;

// The check's waits: between the end of one request and the next, and the
// transfer time-out of each. Tests shorten them.
struct PrintHubCheckTiming {
    std::chrono::milliseconds interval{4000};
    std::chrono::milliseconds timeout{1500};
};

// Whether this computer reaches the print bridge: while running, one GET of
// the bridge's "api/status" per cycle, on a network manager of its own (no
// cache, no cookies, redirects not followed), with a transfer time-out. A
// 2xx answer means reachable; an error, a time-out, a redirect, a garbled
// answer or any other status means not. A base URL that is not http(s)
// counts as unreachable and sends nothing. After each answer the check
// waits `interval` and asks again.
//
// `reachable` is handed to the caller's `report` only when it differs from
// the last value the caller gave (start(from)), so a steady answer does not
// redraw anything. stop() (and the destructor) ends the cycle; an answer
// still on its way is then dropped unreported.
//
// Main thread only.
class PrintHubCheck : public QObject {
    Q_OBJECT
public:
    using Timing = PrintHubCheckTiming;
    using BaseURL = std::function<QUrl()>;
    using Report = std::function<void(bool reachable)>;

    // `baseURL` null: PiWiFiService::baseURL(), read at every cycle.
    explicit PrintHubCheck(Report report, Timing timing = {}, BaseURL baseURL = {}, QObject* parent = nullptr);
    ~PrintHubCheck() override;

    // Starts the cycle from the caller's current value; nothing when running.
    void start(bool from);
    void stop();
    bool isRunning() const { return m_running; }

private:
    void cycle();
    void finish(QNetworkReply* reply);
    void conclude(bool reachable);

    Report m_report;
    Timing m_timing;
    BaseURL m_baseURL;
    QNetworkAccessManager m_network;
    QTimer m_next;
    QPointer<QNetworkReply> m_reply;
    bool m_running = false;
    bool m_last = false;
};
