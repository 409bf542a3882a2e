/*
 * Runs the booth service as a child process on a temporary data folder and sends it requests over
 * HTTP or HTTPS. The constructor calls start(), which passes the options as arguments and then
 * learns the origin from the process's output; send() and the demo helpers depend on that origin.
 * stop() ends the process but keeps the folder, so restart() goes on with the same data and demo
 * secrets. Problems in starting are recorded as test failures rather than thrown.
 */
#include "BoothServiceProcess.h"
#include "ListeningOrigin.h"
#include "SeededDemoFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

constexpr int startTimeoutMs = 30000;
constexpr int requestTimeoutMs = 30000;

// Id128 gives 32 hex digits without braces or dashes; the first 16 are kept, in upper case.
QString randomSecret() { return QUuid::createUuid().toString(QUuid::Id128).left(16).toUpper(); }

}  // namespace

BoothServiceProcess::BoothServiceProcess() : BoothServiceProcess(Options{}) {}

BoothServiceProcess::BoothServiceProcess(Options options)
    : m_options(options),
      m_data(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/booth-service-XXXXXX"))),
      m_demoPassword(QStringLiteral("Demo-") + randomSecret()),
      m_demoPairingCode(randomSecret()) {
    // The result cannot be returned from here; after a failed start isRunning() gives false.
    start();
}

BoothServiceProcess::~BoothServiceProcess() { stop(); }

bool BoothServiceProcess::isRunning() const {
    // A live process is not enough: until its origin has been read, no request can be addressed to
    // it.
    return m_process && m_process->state() == QProcess::Running && !m_origin.isEmpty();
}

QString BoothServiceProcess::accessLogPath() const {
    return m_data ? m_data->filePath(QStringLiteral("access.log")) : QString();
}

// Reads the whole file anew on each call, one JSON object per line. A log that cannot be opened
// gives an empty list, and a line that does not parse gives an entry with empty fields.
QList<BoothServiceProcess::LoggedRequest> BoothServiceProcess::accessLog() const {
    QFile file(accessLogPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QList<LoggedRequest> requests;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Splitting after the last newline leaves an empty piece, which is no request.
        if (line.isEmpty()) continue;
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        LoggedRequest request{.method = entry.value(QStringLiteral("method")).toString(),
                              .path = entry.value(QStringLiteral("path")).toString(),
                              .query = entry.value(QStringLiteral("query")).toString(),
                              .status = entry.value(QStringLiteral("status")).toInt(),
                              .contentType = entry.value(QStringLiteral("contentType")).toString(),
                              .size = qint64(entry.value(QStringLiteral("size")).toDouble())};
        for (const QJsonValue& key : entry.value(QStringLiteral("keys")).toArray()) request.keys << key.toString();
        requests.append(request);
    }
    return requests;
}

int BoothServiceProcess::countRequests(const QString& method, const QString& pathPrefix) const {
    int count = 0;
    for (const LoggedRequest& request : accessLog())
        count += (method.isEmpty() || request.method == method) && request.path.startsWith(pathPrefix);
    return count;
}

QString BoothServiceProcess::dataPath() const { return m_data->path(); }

bool BoothServiceProcess::start() {
    // Cleared first, so a start that fails early leaves no origin from an earlier run.
    m_origin.clear();
    if (!m_data->isValid()) {
        ADD_FAILURE() << "cannot make a data folder for the booth service";
        return false;
    }
    // A first start on a copy of the seeded folder; a restart keeps its data.
    if (m_options.demo && !m_options.seedAfresh && QDir(m_data->path()).isEmpty())
        SeededDemoFolder::copyInto(m_data->path());
    // Port 0 lets the system pick a free port, so several services can run side by side; the real
    // port is known only from the origin read below.
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_data->path()};
    if (m_options.demo) arguments << QStringLiteral("--demo");
    if (m_options.accessLog) arguments << QStringLiteral("--access-log") << accessLogPath();
    if (m_options.testControls) arguments << QStringLiteral("--test-controls");
    if (m_options.tls) {
        const QString ca = caCertificatePath();
        if (ca.isEmpty()) return false;
        // The server's certificate and key lie in the same folder as the CA file that clients are
        // told to trust.
        const QString folder = QFileInfo(ca).absolutePath();
        arguments << QStringLiteral("--tls-cert") << folder + QStringLiteral("/server.pem") << QStringLiteral("--tls-key")
                  << folder + QStringLiteral("/server.key");
    }
    // The child inherits this process's environment, and the demo secrets are added there instead
    // of to its arguments.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BOOTH_DEMO_PASSWORD"), m_demoPassword);
    environment.insert(QStringLiteral("BOOTH_DEMO_PAIRING_CODE"), m_demoPairingCode);

    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment);
    // Error output must not mix with the standard output in which the origin is looked for; it is
    // quoted separately if none is found.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(QStringLiteral(VQ_BOOTH_SERVICE_PATH), arguments);
    if (!m_process->waitForStarted(startTimeoutMs)) {
        ADD_FAILURE() << "booth service did not start: " << m_process->errorString().toStdString();
        return false;
    }
    QByteArray output;
    // This deadline is a fresh 30 seconds on top of the wait for the process to start, so a
    // failing start can take about a minute.
    m_origin = readListeningOrigin(*m_process, QDeadlineTimer(startTimeoutMs), output);
    if (!m_origin.isEmpty()) return true;
    ADD_FAILURE() << "booth service gave no origin; stdout: " << output.toStdString()
                  << " stderr: " << m_process->readAllStandardError().toStdString();
    // A process that never named its origin is of no use, so it is not left running.
    stop();
    return false;
}

void BoothServiceProcess::stop() {
    if (!m_process) return;
    if (m_process->state() != QProcess::NotRunning) {
        // Asks the process to end first and kills it only after 5 seconds, so it normally gets a
        // chance to shut down by itself. The data folder is left alone.
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
    m_origin.clear();
}

// The port is picked again, so the origin may differ afterwards and must be read anew.
bool BoothServiceProcess::restart() {
    stop();
    return start();
}

QString BoothServiceProcess::caCertificatePath() {
    static std::unique_ptr<QTemporaryDir> folder;
    static QString path;
    // The certificates are made once per test process and shared by all instances. The folder is
    // set before the script runs, so after a failure later calls return the empty path at once
    // instead of trying again.
    if (folder) return path;
    folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/booth-certs-XXXXXX"));
    QProcess maker;
    maker.start(QStringLiteral(VQ_SOURCE_DIR "/scripts/make-test-certs"), {folder->path()});
    // waitForFinished() is also false when the script could not be started. The exit code means
    // something only after a normal exit, so that is checked before it.
    if (!maker.waitForFinished(60000) || maker.exitStatus() != QProcess::NormalExit || maker.exitCode() != 0) {
        ADD_FAILURE() << "scripts/make-test-certs failed: " << maker.readAllStandardError().toStdString();
        return {};
    }
    path = folder->path() + QStringLiteral("/ca.pem");
    return path;
}

QSslConfiguration BoothServiceProcess::trustingConfiguration() {
    // Works on a copy, so the test CA is trusted only where this configuration is set, not by the
    // process's default.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const QString ca = caCertificatePath();
    if (!ca.isEmpty()) configuration.addCaCertificates(ca);
    return configuration;
}

QString BoothServiceProcess::demoEmail() { return QStringLiteral("demo@vorquillane.test"); }

// Header names are compared without regard to case, as HTTP requires; the first match wins, and a
// missing header gives an empty value.
QByteArray BoothServiceProcess::Response::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

QJsonObject BoothServiceProcess::Response::json() const { return QJsonDocument::fromJson(body).object(); }

// Blocks in a local event loop until the reply is finished. A status of 0 means that no HTTP
// answer came, with the reason in transportError; an HTTP error such as 404 keeps its status and
// body.
BoothServiceProcess::Response BoothServiceProcess::send(const QByteArray& method, const QString& path,
                                                        const QByteArray& body, const QString& token) const {
    Response response;
    // A path with a leading slash is taken from the origin; any other, such as "device/login",
    // goes below the API base.
    const QUrl url(path.startsWith(QLatin1Char('/')) ? m_origin + path : apiBase() + QLatin1Char('/') + path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // Aborts a stalled transfer, which finishes the reply and so lets the loop below end.
    request.setTransferTimeout(requestTimeoutMs);
    if (m_options.tls) request.setSslConfiguration(trustingConfiguration());

    QNetworkAccessManager network;
    // A custom "HEAD" would wait for a body; the manager's own head() knows better.
    QNetworkReply* reply = method == "HEAD" ? network.head(request) : network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply had already finished, its signal would not come again and the loop would never
    // quit.
    if (!reply->isFinished()) loop.exec();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    response.status = status.isValid() ? status.toInt() : 0;
    response.body = reply->readAll();
    for (const auto& pair : reply->rawHeaderPairs()) response.headers.append(pair);
    if (response.status == 0) response.transportError = reply->errorString();
    reply->deleteLater();
    return response;
}

// A refused sign-in is recorded as a test failure and does not stop the caller, which should check
// for an empty token as demoHostClip() does.
QString BoothServiceProcess::signInDemoDevice(const QString& deviceUuid) const {
    const QJsonObject body{{QStringLiteral("email"), demoEmail()},
                           {QStringLiteral("password"), m_demoPassword},
                           {QStringLiteral("deviceName"), QStringLiteral("Test booth")},
                           {QStringLiteral("deviceUuid"), deviceUuid},
                           {QStringLiteral("deviceModel"), QStringLiteral("x86_64")}};
    const Response response =
        send("POST", QStringLiteral("device/login"), QJsonDocument(body).toJson(QJsonDocument::Compact));
    const QString token = response.json().value(QStringLiteral("token")).toString();
    if (response.status != 200 || token.isEmpty())
        ADD_FAILURE() << "demo sign-in failed: " << response.status << " " << response.body.toStdString()
                      << response.transportError.toStdString();
    return token;
}

QUrl BoothServiceProcess::demoHostClip() const {
    const QString token = signInDemoDevice();
    if (token.isEmpty()) return {};
    // A missing event or field passes through as an empty JSON value, so the result is then an
    // empty URL.
    const QJsonObject event =
        send("GET", QStringLiteral("device/events/demo-host"), {}, token).json().value(QStringLiteral("event")).toObject();
    return QUrl(event.value(QStringLiteral("vaStartScreenUrl")).toString());
}
