// The GUI thread during the AI step of a session when the AI service answers
// with a 12 MP picture (4000 x 3000 JPEG): from the guest's tap that sends
// the camera shot until the review screen's result is set, a 1 ms timer on
// the GUI thread notes the longest gap between its ticks. The picture is
// served from loopback by a peer on a thread of its own (so its writing is
// not the GUI thread's), and the session holds the event's print template, so
// the picture is also composed into it as a real session does.
//
// The peer figure is the same probe over an idle loop of the same length in
// the same run, for the machine's own noise. Target: the longest gap of the
// median step under 33 ms (the worst step is reported beside it).
//
// The AI request reads the device token from the keyring: scripts/bench
// runs this inside a private D-Bus session with an unlocked keyring.

#include "BenchTable.h"
#include "InertDSLRCamera.h"
#include "EventLoopTiming.h"
#include "SyntheticPhoto.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Booth/DSLRCameraControlling.h"
#include "Model/BoothSettings.h"
#include "Model/RemoteAiPrompt.h"
#include "Model/SoundCue.h"
#include "Platform/CameraDeviceMonitor.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

// The shot a session's camera has taken, set as the session tests set it.
struct BoothViewModelTestAccess {
    static void setCapturedShots(BoothViewModel& model, QList<QImage> shots) { model.m_capturedShots = std::move(shots); }
};

namespace {

constexpr int iterations = 7;
constexpr int settleMs = 300;
constexpr int stepWaitMs = 60000;

// Answers every request on its own thread with one fixed body once the
// request's body has arrived, then closes the connection.
class PictureServer : public QObject {
public:
    explicit PictureServer(QByteArray body) : m_body(std::move(body)) {}

    // Listens on a free loopback port on the calling thread; the port, or 0.
    quint16 listen() {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) serve(socket);
        });
        return m_server->listen(QHostAddress::LocalHost, 0) ? m_server->serverPort() : 0;
    }

private:
    void serve(QTcpSocket* socket) {
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            *received += socket->readAll();
            const qsizetype headerEnd = received->indexOf("\r\n\r\n");
            if (headerEnd < 0) return;
            qsizetype length = 0;
            for (const QByteArray& line : received->left(headerEnd).split('\n'))
                if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
            if (received->size() < headerEnd + 4 + length) return;
            received->clear();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\nContent-Length: " +
                          QByteArray::number(m_body.size()) + "\r\n\r\n");
            socket->write(m_body);
            socket->disconnectFromHost();
        });
    }

    QTcpServer* m_server = nullptr;
    QByteArray m_body;
};

// A tethered camera that is never asked for anything here.
class IdleDSLRCamera : public InertDSLRCamera {
public:
    IdleDSLRCamera() : InertDSLRCamera(true) {}
};

// A 1200 x 1800 print with one photo slot: the AI picture is composed into it.
RemoteTemplate printTemplate() {
    RemoteTemplate t;
    t.id = QStringLiteral("bench-ai-print");
    t.name = QStringLiteral("AI print");
    t.width = 1200;
    t.height = 1800;
    t.backgroundColor = QStringLiteral("#FFFFFF");
    t.elements.append(RemoteTemplateElement::newPhotoSlot(60, 60, 1080, 1500, 0));
    return t;
}

struct Stage {
    QTemporaryDir home;
    QThread peerThread;
    PictureServer* peer = nullptr;
    quint16 port = 0;
    BoothSettings settings;
    CameraController camera{std::make_shared<FixedCameraDeviceMonitor>(QList<CameraDevice>{})};
    IdleDSLRCamera dslr;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<BoothViewModel> model;
    QImage shot;
    EventLoopTiming::GapProbe probe;
    std::string failure;

    Stage() {
        const QImage answer = BenchPhotos::syntheticPhoto(4000, 3000);
        QBuffer jpeg;
        jpeg.open(QIODevice::WriteOnly);
        QImageWriter writer(&jpeg, "jpeg");
        writer.setQuality(90);
        writer.write(answer);
        std::printf("AI answer: 4000x3000 JPEG, %.1f MB\n", double(jpeg.data().size()) / 1e6);

        peer = new PictureServer(jpeg.data());
        peer->moveToThread(&peerThread);
        QObject::connect(&peerThread, &QThread::finished, peer, &QObject::deleteLater);
        peerThread.start();
        QMetaObject::invokeMethod(peer, [this] { port = peer->listen(); }, Qt::BlockingQueuedConnection);
        if (port == 0) {
            failure = "the picture peer cannot listen";
            return;
        }
        if (!KeychainStore::set(QStringLiteral("bench-token"), QString::fromLatin1(AuthService::tokenKey))) {
            failure = "no keyring for the device token (run it through scripts/bench)";
            return;
        }
        settings.setBoothType(QStringLiteral("DSLR"));
        settings.setEventServerID(QStringLiteral("bench-event"));
        settings.setAppSoundsEnabled(false);
        settings.setRemoteTemplate(printTemplate());
        client = std::make_unique<APIClient>(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port)));
        model = std::make_unique<BoothViewModel>(
            &settings, &camera,
            BoothViewModel::Options{.dslr = &dslr, .client = client.get(), .playCue = [](SoundCue) {}});
        shot = BenchPhotos::syntheticPhoto(1920, 1080);
    }
    ~Stage() {
        model.reset();
        KeychainStore::remove(QString::fromLatin1(AuthService::tokenKey));
        peerThread.quit();
        peerThread.wait();
    }
};

std::unique_ptr<Stage> aiStage;

RemoteAiPrompt benchPrompt() {
    RemoteAiPrompt prompt;
    prompt.id = QStringLiteral("bench-style");
    prompt.name = QStringLiteral("Style");
    prompt.guestWaitMode = QStringLiteral("wait");
    prompt.aspectRatio = QStringLiteral("2:3");
    return prompt;
}

void noteGaps(benchmark::State& state, std::vector<double> gaps) {
    if (gaps.empty()) return;
    std::sort(gaps.begin(), gaps.end());
    state.counters["gap_ms"] = gaps[gaps.size() / 2];
    state.counters["worst_gap_ms"] = gaps.back();
}

// The guest taps "try again" in the AI step; the step sends the shot, takes
// the 12 MP answer, decodes it and composes the print.
void BM_AiStep12MPAnswer(benchmark::State& state) {
    Stage& s = *aiStage;
    if (!s.failure.empty()) {
        state.SkipWithError(s.failure.c_str());
        return;
    }
    BoothViewModel& m = *s.model;
    std::vector<double> gaps;
    bool reviewed = true;
    for (auto _ : state) {
        m.cancel();
        EventLoopTiming::spin(100);
        BoothViewModelTestAccess::setCapturedShots(m, {s.shot});
        m.setIsAiCapture(true);
        m.setSelectedAiPrompt(benchPrompt());
        m.setStage(BoothStage::generatingAiPhoto);
        m.setAiGenerationError(QStringLiteral("an earlier failure"));
        EventLoopTiming::spin(100);

        QElapsedTimer clock;
        clock.start();
        s.probe.start();
        m.retryAiGeneration();
        EventLoopTiming::spin(stepWaitMs, [&] { return m.stage() != BoothStage::generatingAiPhoto || m.aiGenerationError(); });
        const double stepSeconds = double(clock.nsecsElapsed()) / 1e9;
        EventLoopTiming::spin(settleMs);
        gaps.push_back(s.probe.stop());
        state.SetIterationTime(stepSeconds);
        reviewed = reviewed && m.stage() == BoothStage::review && m.capturedMedia().has_value();
    }
    m.cancel();
    if (!reviewed) {
        state.SkipWithError("the AI step did not reach review");
        return;
    }
    noteGaps(state, gaps);
}

// The probe over an idle loop as long as one step.
void BM_IdleLoop(benchmark::State& state) {
    std::vector<double> gaps;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        aiStage->probe.start();
        EventLoopTiming::spin(1500 + settleMs);
        gaps.push_back(aiStage->probe.stop());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    noteGaps(state, gaps);
}

}  // namespace

BENCHMARK(BM_IdleLoop)->Iterations(iterations)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AiStep12MPAnswer)->Iterations(iterations)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    aiStage = std::make_unique<Stage>();
    const int result = BenchTable::run(
        argc, argv,
        {{"AI step, 12 MP answer: longest GUI-thread gap (median step)", {"BM_AiStep12MPAnswer", "gap_ms"},
          BenchTable::Figure("BM_IdleLoop", "gap_ms"), "idle loop", "ms", BenchTable::atMost(33)},
         {"AI step, 12 MP answer: longest GUI-thread gap (worst step)", {"BM_AiStep12MPAnswer", "worst_gap_ms"},
          BenchTable::Figure("BM_IdleLoop", "worst_gap_ms"), "idle loop", "ms", BenchTable::reportedOnly()},
         {"AI step, 12 MP answer: tap to review", {"BM_AiStep12MPAnswer"}, std::nullopt, "", "ms",
          BenchTable::reportedOnly()}});
    aiStage.reset();
    return result;
}
