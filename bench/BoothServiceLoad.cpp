// Sequential event-list requests against the stand-in booth service on
// loopback: throughput, and the service's resident memory before and after.
// Each run is 1,000 requests after a warm-up; a failed request stops the run.
// The peer is nginx serving the service's own answer, byte for byte, as a
// static file, to the same client over the same transport. Target: 1,000
// requests without an error and without memory growth (at most 1 MiB more
// resident memory afterwards); the throughput is reported.

#include "BenchTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <functional>
#include <memory>

#include <unistd.h>

namespace {

// The one client of both servers: requests one after the other.
struct LoadClient {
    // Scheme, host and port without a trailing slash, because `send` appends "/api/v1/" and the
    // path.
    QString origin;
    QString token;
    // A copy held per client, so adding the local authority to one client leaves the other clients
    // and the process default as they were.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    QNetworkAccessManager network;

    // Blocks until the reply has finished and returns its HTTP status with the body. Without an
    // HTTP response the status attribute is empty and converts to 0, so a comparison with 200 also
    // catches connection failures.
    std::pair<int, QByteArray> send(const QByteArray& method, const QString& path, const QByteArray& body = {}) {
        QNetworkRequest request(QUrl(origin + QStringLiteral("/api/v1/") + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setSslConfiguration(ssl);
        // A transfer stalled for 30 s is aborted, which also emits `finished` and so ends the wait
        // below.
        request.setTransferTimeout(30000);
        QNetworkReply* reply = network.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // `finished` is not repeated: entering the loop for a reply that is already done would
        // wait forever.
        if (!reply->isFinished()) loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        // No event loop runs between two requests, so the deferred deletion is carried out here.
        // Otherwise replies would pile up over a run of 1,000 requests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return {status, answer};
    }
};

// The local certificate authority and server certificate both servers use.
struct Certificates {
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/booth-bench-certs-XXXXXX")};
    Certificates() {
        QProcess maker;
        maker.start(QStringLiteral(VQ_SOURCE_DIR "/scripts/make-test-certs"), {folder.path()});
        // Blocks for up to 60 s, since the constructors that call `path` hand the file names to a
        // server right away.
        maker.waitForFinished(60000);
    }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
};

// The function-local static runs the script on the first TLS use, and later runs share the result.
// The folder lives until the program exits, longer than the servers that read from it.
const Certificates& certificates() {
    static const Certificates made;
    return made;
}

// One child process with a data folder of its own and a signed-in client. The constructor reports
// failure through an empty `client.token`, which callers must check before measuring.
struct Service {
    QTemporaryDir data{QDir::tempPath() + QStringLiteral("/booth-bench-XXXXXX")};
    QProcess process;
    LoadClient client;

    explicit Service(bool tls) {
        // Port 0 lets the system choose a free port; the real one is read back from the service's
        // output below.
        QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), data.path(),
                              QStringLiteral("--demo")};
        if (tls) {
            client.ssl.addCaCertificates(certificates().path("ca.pem"));
            arguments << QStringLiteral("--tls-cert") << certificates().path("server.pem") << QStringLiteral("--tls-key")
                      << certificates().path("server.key");
        }
        // The same random password goes into the child's environment and into the sign-in body, so
        // both sides agree without a fixed value.
        const QString password = QUuid::createUuid().toString(QUuid::Id128);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BOOTH_DEMO_PASSWORD"), password);
        environment.insert(QStringLiteral("BOOTH_DEMO_PAIRING_CODE"), QUuid::createUuid().toString(QUuid::Id128));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VQ_BOOTH_SERVICE_PATH), arguments);
        QByteArray output;
        // Output can arrive in pieces, so it is collected until the whole line is there. The wait
        // returns false when 30 s pass without output or the process ends, which leaves the origin
        // empty.
        while (process.waitForReadyRead(30000)) {
            output += process.readAllStandardOutput();
            const qsizetype at = output.indexOf("listening on ");
            if (at >= 0 && output.indexOf('\n', at) > at) {
                // 13 is the length of "listening on ". With `at` 0 and "listening on ORIGIN\n" the
                // newline is at 19, so 19 - 0 - 13 = 6 characters are taken: ORIGIN.
                client.origin = QString::fromUtf8(output.mid(at + 13, output.indexOf('\n', at) - at - 13)).trimmed();
                break;
            }
        }
        if (client.origin.isEmpty()) return;
        const QJsonObject login{{QStringLiteral("email"), QStringLiteral("demo@vorquillane.test")},
                                {QStringLiteral("password"), password},
                                {QStringLiteral("deviceName"), QStringLiteral("Bench")},
                                {QStringLiteral("deviceUuid"), QStringLiteral("BENCH")},
                                {QStringLiteral("deviceModel"), QStringLiteral("x86_64")}};
        // The token is still empty here, so the sign-in goes out without an Authorization header;
        // requests after a 200 answer carry it.
        const auto [status, body] = client.send("POST", QStringLiteral("device/login"), QJsonDocument(login).toJson());
        if (status == 200)
            client.token = QJsonDocument::fromJson(body).object().value(QStringLiteral("token")).toString();
    }

    // Asks the process to end, and kills it if it has not done so within 5 s. This body runs
    // before the members are destroyed, so the process is stopped before its data folder is
    // removed.
    ~Service() {
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
        process.waitForFinished(5000);
    }

    // The service's resident set size in KiB.
    double residentKiB() const {
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (!status.open(QIODevice::ReadOnly)) return 0;
        // A line such as "VmRSS:   5120 kB" loses its 6-character label and the padding, and the
        // part before the next space gives 5120.
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble();
        return 0;
    }
};

// nginx from a configuration of its own in a temporary folder, in the
// foreground, answering the event-list path with the given bytes.
struct NginxPeer {
    QTemporaryDir root{QDir::tempPath() + QStringLiteral("/booth-bench-nginx-XXXXXX")};
    QProcess process;
    LoadClient client;
    // Empty once nginx accepts connections; otherwise the reason, which the benchmark shows as its
    // skip message.
    QString failure;

    NginxPeer(const QByteArray& answer, bool tls) {
        const QString nginx = QStandardPaths::findExecutable(QStringLiteral("nginx"),
                                                             {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (nginx.isEmpty()) {
            failure = QStringLiteral("nginx is not installed (scripts/bench installs it)");
            return;
        }
        QFile events(root.filePath(QStringLiteral("events.json")));
        events.open(QIODevice::WriteOnly);
        events.write(answer);
        // Closing flushes the bytes to disk before nginx can be asked for them.
        events.close();
        // The configuration needs a definite port, so a listener on port 0 obtains a free one and
        // is closed again for nginx to bind it.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();

        QString configuration;
        // As root, nginx's workers would run as "nobody" and could not read
        // the private temporary folder.
        if (geteuid() == 0) configuration += QStringLiteral("user root;\n");
        // "daemon off" keeps nginx the direct child, so `process` can watch and stop it. The
        // temporary paths stay inside the private folder. The keepalive limit lies far above the
        // 1,100 requests of a run, so it does not force a reconnection midway. %3 and %4 are empty
        // without TLS.
        configuration += QStringLiteral(
                             "daemon off;\nworker_processes 1;\npid %1/nginx.pid;\nerror_log %1/error.log;\n"
                             "events { worker_connections 64; }\n"
                             "http {\n  access_log off;\n  client_body_temp_path %1/body;\n  proxy_temp_path %1/proxy;\n"
                             "  fastcgi_temp_path %1/fastcgi;\n  uwsgi_temp_path %1/uwsgi;\n  scgi_temp_path %1/scgi;\n"
                             "  keepalive_requests 100000;\n"
                             "  server {\n    listen 127.0.0.1:%2%3;\n%4"
                             "    location = /api/v1/device/events { default_type application/json; alias %1/events.json; }\n"
                             "  }\n}\n")
                             .arg(root.path())
                             .arg(port)
                             .arg(tls ? QStringLiteral(" ssl") : QString())
                             .arg(tls ? QStringLiteral("    ssl_certificate %1;\n    ssl_certificate_key %2;\n")
                                            .arg(certificates().path("server.pem"), certificates().path("server.key"))
                                      : QString());
        QFile file(root.filePath(QStringLiteral("nginx.conf")));
        file.open(QIODevice::WriteOnly);
        file.write(configuration.toUtf8());
        file.close();

        // nginx writes start-up errors to stderr; merging the channels brings them into `failure`.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(nginx, {QStringLiteral("-p"), root.path(), QStringLiteral("-c"), file.fileName()});
        client.origin = QStringLiteral("%1://127.0.0.1:%2").arg(tls ? "https" : "http").arg(port);
        if (tls) client.ssl.addCaCertificates(certificates().path("ca.pem"));
        // Tries to connect up to 100 times, waiting at most 100 ms for a connection and then
        // pausing 50 ms, so about 15 s at the longest. A process that has already ended stops the
        // loop early.
        for (int i = 0; i < 100; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (socket.waitForConnected(100)) return;
            if (process.state() == QProcess::NotRunning) break;
            QThread::msleep(50);
        }
        failure = QStringLiteral("nginx did not start: ") + QString::fromUtf8(process.readAll());
    }

    ~NginxPeer() {
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
        process.waitForFinished(5000);
    }
};

// 100 warm-up requests, then one per iteration; false when one failed.
bool requestEventLists(benchmark::State& state, LoadClient& client, const std::function<void()>& beforeTiming = {}) {
    for (int i = 0; i < 100; ++i) client.send("GET", QStringLiteral("device/events"));
    // Runs after the warm-up and before the timed loop, so a memory reading taken here already
    // includes what the first 100 requests allocated.
    if (beforeTiming) beforeTiming();
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto [status, body] = client.send("GET", QStringLiteral("device/events"));
        if (status != 200) {
            state.SkipWithError("an event-list request failed");
            return false;
        }
        bytes += body.size();
    }
    state.SetBytesProcessed(bytes);
    // `kIsRate` divides by the elapsed time, which is wall time under `UseRealTime`: 1,000
    // iterations in 0.5 s give 2,000 per second.
    state.counters["requests_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    return true;
}

void eventList(benchmark::State& state, bool tls) {
    Service service(tls);
    if (service.client.token.isEmpty()) {
        state.SkipWithError("the booth service did not start or refused the demo sign-in");
        return;
    }
    double before = 0;
    // On false the run is already marked as skipped, so no memory counters are set.
    if (!requestEventLists(state, service.client, [&] { before = service.residentKiB(); })) return;
    const double after = service.residentKiB();
    state.counters["service_rss_before_KiB"] = before;
    state.counters["service_rss_after_KiB"] = after;
    // Negative if the service shrank. From 20,480 to 20,992 KiB is a growth of 512, within the
    // limit of 1,024.
    state.counters["service_rss_growth_KiB"] = after - before;
}

void nginxEventList(benchmark::State& state, bool tls) {
    // Declared outside the block so that the bytes outlive the service, which is shut down at the
    // closing brace and does not compete with nginx during the measurement.
    QByteArray answer;
    {
        Service service(tls);
        if (service.client.token.isEmpty()) {
            state.SkipWithError("the booth service did not start or refused the demo sign-in");
            return;
        }
        answer = service.client.send("GET", QStringLiteral("device/events")).second;
    }
    NginxPeer nginx(answer, tls);
    if (!nginx.failure.isEmpty()) {
        state.SkipWithError(nginx.failure.toUtf8().constData());
        return;
    }
    requestEventLists(state, nginx.client);
}

void BM_EventListHttp(benchmark::State& state) { eventList(state, false); }
void BM_EventListHttps(benchmark::State& state) { eventList(state, true); }
void BM_EventListHttpNginx(benchmark::State& state) { nginxEventList(state, false); }
void BM_EventListHttpsNginx(benchmark::State& state) { nginxEventList(state, true); }

}  // namespace

// The fixed count makes the memory growth refer to exactly 1,000 timed requests. Real time is used
// because much of the work happens in the server process, which this process's CPU time does not
// include.
BENCHMARK(BM_EventListHttp)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_EventListHttpNginx)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_EventListHttps)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_EventListHttpsNginx)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    // Must exist before the benchmarks run, since the network manager and the event loops in
    // `send` depend on it.
    QCoreApplication application(argc, argv);
    using BenchTable::Figure;
    // The strings must match the benchmark function and counter names above. Memory rows have no
    // peer, and their limit of 1,024 KiB is the 1 MiB target.
    return BenchTable::run(
        argc, argv,
        {{"Event list over HTTP", {"BM_EventListHttp", "requests_per_s"}, Figure{"BM_EventListHttpNginx", "requests_per_s"},
          "nginx, same bytes", "req/s", BenchTable::reportedOnly()},
         {"Event list over HTTPS", {"BM_EventListHttps", "requests_per_s"},
          Figure{"BM_EventListHttpsNginx", "requests_per_s"}, "nginx, same bytes", "req/s", BenchTable::reportedOnly()},
         {"Service memory growth, 1,000 HTTP requests", {"BM_EventListHttp", "service_rss_growth_KiB"}, std::nullopt, {},
          "KiB", BenchTable::atMost(1024)},
         {"Service memory growth, 1,000 HTTPS requests", {"BM_EventListHttps", "service_rss_growth_KiB"}, std::nullopt, {},
          "KiB", BenchTable::atMost(1024)}});
}
