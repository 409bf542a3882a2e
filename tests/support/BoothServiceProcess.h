#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <QStringList>

#include <memory>

class QProcess;
class QTemporaryDir;

// Runs the built stand-in booth service (VQ_BOOTH_SERVICE_PATH) for a test:
// a free loopback port, a fresh temporary data folder, optionally the demo
// account and events, optionally HTTPS with a local certificate authority.
// The constructor returns once the service prints its origin; the destructor
// stops it. Failures to start are reported as test failures and leave
// isRunning() false.
class BoothServiceProcess {
public:
    struct Options {
        bool demo = false;
        bool tls = false;
        bool accessLog = false;  // one line per request in accessLogPath()
        bool testControls = false;  // "POST /test/next-patch" delays or fails the next PATCH
        // The service seeds the demo account itself instead of starting on a
        // copy of a seeded folder (SeededDemoFolder): for tests of the seeding.
        bool seedAfresh = false;
    };

    explicit BoothServiceProcess(Options options);
    BoothServiceProcess();
    ~BoothServiceProcess();
    BoothServiceProcess(const BoothServiceProcess&) = delete;
    BoothServiceProcess& operator=(const BoothServiceProcess&) = delete;

    bool isRunning() const;
    // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
    QString origin() const { return m_origin; }
    // origin() + "/api/v1", the app's API base.
    QString apiBase() const { return m_origin + QStringLiteral("/api/v1"); }
    // The service's data folder (database and media files).
    QString dataPath() const;
    // One request of the access log (with Options::accessLog): the method,
    // the encoded path, the query (secret values read "-"), the answer's
    // status, the request's content type and body size, and the top-level
    // key names of a JSON object body.
    struct LoggedRequest {
        QString method;
        QString path;
        QString query;
        int status = 0;
        QString contentType;
        qint64 size = 0;
        QStringList keys;
    };
    QString accessLogPath() const;
    // The requests logged so far, oldest first.
    QList<LoggedRequest> accessLog() const;
    // How many logged requests have `method` (any when empty) and a path
    // that starts with `pathPrefix`.
    int countRequests(const QString& method, const QString& pathPrefix) const;

    // Stops the service and starts it again on the same data folder (the
    // port, and so the origin, may change).
    bool restart();
    void stop();

    // The local certificate authority's PEM file, made once per test process
    // with scripts/make-test-certs.
    static QString caCertificatePath();
    // The default TLS configuration plus that authority, for requests of tests.
    static QSslConfiguration trustingConfiguration();

    // The demo account (with Options::demo).
    static QString demoEmail();
    QString demoPassword() const { return m_demoPassword; }
    // A single-use pairing code of the demo account.
    QString demoPairingCode() const { return m_demoPairingCode; }

    // One HTTP exchange with the service, for tests that check its answers.
    struct Response {
        int status = 0;               // 0 when no HTTP answer came
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        QString transportError;       // empty when an HTTP answer came
        QByteArray header(const QByteArray& name) const;
        QJsonObject json() const;     // the body as an object ({} when it is none)
    };
    // `path` is relative to apiBase() ("device/events"), or to origin() when
    // it starts with "/" ("/login"). The token goes in "Authorization: Bearer".
    Response send(const QByteArray& method, const QString& path, const QByteArray& body = {},
                  const QString& token = {}) const;

    // Signs a device in to the demo account over device/login and gives its
    // token (empty, with a test failure, when that fails).
    QString signInDemoDevice(const QString& deviceUuid = QStringLiteral("TEST-DEVICE")) const;
    // The address of the demo digital host's start-screen clip, as a signed-in
    // device gets it from the "demo-host" event (empty when it cannot).
    QUrl demoHostClip() const;

private:
    bool start();

    Options m_options;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QProcess> m_process;
    QString m_origin;
    QString m_demoPassword;
    QString m_demoPairingCode;
};
