// A booth's evening: many guest sessions in a row in one session controller
// on one camera, with the booth's own screens shown (session-run --screens),
// against the stand-in service over HTTPS.
//
// - 100 photo sessions at the DSLR demo event on the PTP camera simulator
//   (its 24 MP captures): the growth of the resident memory from after the
//   10th session to after the 100th (target <= 20 MB), of the open
//   descriptors (target 0) and of the threads (reported); the highest peak
//   resident memory of one session (target <= 600 MB);
// - 100 sessions at a webcam demo event on the demo camera, photo, GIF and
//   boomerang in turn: the same growths (targets <= 20 MB and 0).
//
// Each figure is read from the tool's line after each session; the run takes
// about 20 minutes per event.

#include "BenchTable.h"
#include "BoothServiceProcess.h"
#include "PtpCameraSimProcess.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

namespace {

constexpr int sessions = 100;
constexpr int settledSession = 10;

struct SessionFigures {
    double rssMB = 0;
    double peakRssMB = 0;
    double descriptors = 0;
    double threads = 0;
};

// Runs session-run for `sessions` sessions and returns its line after each,
// by session number; empty when it could not run.
std::map<int, SessionFigures> runEvening(const BoothServiceProcess& service, const QStringList& arguments,
                                         QString* error) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SESSION_RUN_PASSWORD"), service.demoPassword());
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::SeparateChannels);
    run.start(QStringLiteral(VQ_SESSION_RUN_PATH),
              QStringList{QStringLiteral("--origin"), service.origin(), QStringLiteral("--ca"),
                          BoothServiceProcess::caCertificatePath(), QStringLiteral("--sessions"),
                          QString::number(sessions), QStringLiteral("--screens"), QStringLiteral("--watch"),
                          QString::number(sessions * 60)} +
                  arguments);
    std::map<int, SessionFigures> figures;
    if (!run.waitForStarted()) {
        *error = QStringLiteral("session-run did not start");
        return figures;
    }
    run.waitForFinished(sessions * 60 * 1000 + 60000);
    for (const QByteArray& line : run.readAllStandardOutput().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (!object.contains(QStringLiteral("session"))) continue;
        figures[object.value(QStringLiteral("session")).toInt()] = {
            object.value(QStringLiteral("rssKiB")).toDouble() / 1024,
            object.value(QStringLiteral("peakRssKiB")).toDouble() / 1024,
            object.value(QStringLiteral("descriptors")).toDouble(),
            object.value(QStringLiteral("threads")).toDouble()};
    }
    if (!figures.contains(settledSession) || !figures.contains(sessions))
        *error = QStringLiteral("session-run ended after %1 sessions: %2")
                     .arg(figures.empty() ? 0 : figures.rbegin()->first)
                     .arg(QString::fromUtf8(run.readAllStandardError().right(400)));
    return figures;
}

void reportEvening(benchmark::State& state, const std::map<int, SessionFigures>& figures, const QString& error) {
    if (!error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    const SessionFigures& settled = figures.at(settledSession);
    const SessionFigures& last = figures.at(sessions);
    double peak = 0;
    for (const auto& [session, figure] : figures) peak = std::max(peak, figure.peakRssMB);
    state.counters["rss_growth_mb"] = last.rssMB - settled.rssMB;
    state.counters["descriptor_growth"] = last.descriptors - settled.descriptors;
    state.counters["thread_growth"] = last.threads - settled.threads;
    state.counters["peak_rss_mb"] = peak;
}

void BM_DSLREvening(benchmark::State& state) {
    for (auto _ : state) {
        BoothServiceProcess service({.demo = true, .tls = true});
        PtpCameraSimProcess camera;
        QString error;
        std::map<int, SessionFigures> figures;
        if (!service.isRunning() || !camera.isRunning()) error = QStringLiteral("the service or the camera did not start");
        else
            figures = runEvening(service,
                                 {QStringLiteral("--event"), QStringLiteral("demo-dslr"), QStringLiteral("--ptpip"),
                                  camera.hostAndPort(), QStringLiteral("--start"), QStringLiteral("photo")},
                                 &error);
        reportEvening(state, figures, error);
        state.SetIterationTime(1);
    }
}

void BM_WebcamEvening(benchmark::State& state) {
    for (auto _ : state) {
        BoothServiceProcess service({.demo = true, .tls = true});
        QString error;
        std::map<int, SessionFigures> figures;
        if (!service.isRunning()) error = QStringLiteral("the service did not start");
        else
            figures = runEvening(service,
                                 {QStringLiteral("--event"), QStringLiteral("demo-hands-free"), QStringLiteral("--start"),
                                  QStringLiteral("photo,gif,boomerang")},
                                 &error);
        reportEvening(state, figures, error);
        state.SetIterationTime(1);
    }
}

}  // namespace

BENCHMARK(BM_DSLREvening)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WebcamEvening)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return BenchTable::run(
        argc, argv,
        {{"DSLR demo, 100 photo sessions: RSS growth, session 10 to 100", {"BM_DSLREvening", "rss_growth_mb"},
          std::nullopt, "", "MB", BenchTable::atMost(20)},
         {"DSLR demo, 100 photo sessions: descriptor growth, session 10 to 100",
          {"BM_DSLREvening", "descriptor_growth"}, std::nullopt, "", "descriptors", BenchTable::atMost(0)},
         {"DSLR demo, 100 photo sessions: thread growth, session 10 to 100", {"BM_DSLREvening", "thread_growth"},
          std::nullopt, "", "threads", BenchTable::reportedOnly()},
         {"Peak RSS of a 24 MP DSLR session", {"BM_DSLREvening", "peak_rss_mb"}, std::nullopt, "", "MB",
          BenchTable::atMost(600)},
         {"Webcam demo, 100 photo/GIF/boomerang sessions: RSS growth, session 10 to 100",
          {"BM_WebcamEvening", "rss_growth_mb"}, std::nullopt, "", "MB", BenchTable::atMost(20)},
         {"Webcam demo, 100 photo/GIF/boomerang sessions: descriptor growth, session 10 to 100",
          {"BM_WebcamEvening", "descriptor_growth"}, std::nullopt, "", "descriptors", BenchTable::atMost(0)},
         {"Webcam demo, 100 photo/GIF/boomerang sessions: thread growth, session 10 to 100",
          {"BM_WebcamEvening", "thread_growth"}, std::nullopt, "", "threads", BenchTable::reportedOnly()}});
}
