// Sequential event-list requests against the stand-in booth service on
// loopback: throughput, and the service's resident memory before and after.
// Each run is 1,000 requests after a warm-up; a failed request stops the run.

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
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Service {
    QTemporaryDir data{QDir::tempPath() + QStringLiteral("/booth-bench-XXXXXX")};
    QTemporaryDir certificates{QDir::tempPath() + QStringLiteral("/booth-bench-certs-XXXXXX")};
    QProcess process;
    QString origin;
    QString token;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    QNetworkAccessManager network;

    explicit Service(bool tls) {
        QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), data.path(),
                              QStringLiteral("--demo")};
        if (tls) {
            QProcess maker;
            maker.start(QStringLiteral(VQ_SOURCE_DIR "/scripts/make-test-certs"), {certificates.path()});
            maker.waitForFinished(60000);
            ssl.addCaCertificates(certificates.filePath(QStringLiteral("ca.pem")));
            arguments << QStringLiteral("--tls-cert") << certificates.filePath(QStringLiteral("server.pem"))
                      << QStringLiteral("--tls-key") << certificates.filePath(QStringLiteral("server.key"));
        }
        const QString password = QUuid::createUuid().toString(QUuid::Id128);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BOOTH_DEMO_PASSWORD"), password);
        environment.insert(QStringLiteral("BOOTH_DEMO_PAIRING_CODE"), QUuid::createUuid().toString(QUuid::Id128));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VQ_BOOTH_SERVICE_PATH), arguments);
        QByteArray output;
        while (process.waitForReadyRead(30000)) {
            output += process.readAllStandardOutput();
            const qsizetype at = output.indexOf("listening on ");
            if (at >= 0 && output.indexOf('\n', at) > at) {
                origin = QString::fromUtf8(output.mid(at + 13, output.indexOf('\n', at) - at - 13)).trimmed();
                break;
            }
        }
        if (origin.isEmpty()) return;
        const QJsonObject login{{QStringLiteral("email"), QStringLiteral("demo@vorquillane.test")},
                                {QStringLiteral("password"), password},
                                {QStringLiteral("deviceName"), QStringLiteral("Bench")},
                                {QStringLiteral("deviceUuid"), QStringLiteral("BENCH")},
                                {QStringLiteral("deviceModel"), QStringLiteral("x86_64")}};
        const auto [status, body] = send("POST", QStringLiteral("device/login"), QJsonDocument(login).toJson());
        if (status == 200) token = QJsonDocument::fromJson(body).object().value(QStringLiteral("token")).toString();
    }

    ~Service() {
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
        process.waitForFinished(5000);
    }

    std::pair<int, QByteArray> send(const QByteArray& method, const QString& path, const QByteArray& body = {}) {
        QNetworkRequest request(QUrl(origin + QStringLiteral("/api/v1/") + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setSslConfiguration(ssl);
        request.setTransferTimeout(30000);
        QNetworkReply* reply = network.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished()) loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return {status, answer};
    }

    // The service's resident set size in KiB.
    double residentKiB() const {
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (!status.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble();
        return 0;
    }
};

void eventList(benchmark::State& state, bool tls) {
    Service service(tls);
    if (service.token.isEmpty()) {
        state.SkipWithError("the booth service did not start or refused the demo sign-in");
        return;
    }
    for (int i = 0; i < 100; ++i) service.send("GET", QStringLiteral("device/events"));
    const double before = service.residentKiB();
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto [status, body] = service.send("GET", QStringLiteral("device/events"));
        if (status != 200) {
            state.SkipWithError("an event-list request failed");
            break;
        }
        bytes += body.size();
    }
    const double after = service.residentKiB();
    state.SetBytesProcessed(bytes);
    state.counters["requests_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["service_rss_before_KiB"] = before;
    state.counters["service_rss_after_KiB"] = after;
    state.counters["service_rss_growth_KiB"] = after - before;
}

void BM_EventListHttp(benchmark::State& state) { eventList(state, false); }
void BM_EventListHttps(benchmark::State& state) { eventList(state, true); }

}  // namespace

BENCHMARK(BM_EventListHttp)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_EventListHttps)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
