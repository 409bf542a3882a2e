// Sending a 4 MB JPEG to the stand-in service's AI route over loopback HTTP
// and reading its answer: the AI generation client against curl posting the
// same bytes with the same headers to the same route (`--data-binary`).
// The service's work (decoding, styling, encoding) is in both figures.
// Target: within 1.5 times curl's time.
//
// The client reads the device token from the keyring: scripts/bench runs
// this inside a private D-Bus session with an unlocked keyring.

#include "BenchTable.h"
#include "DemoBoothService.h"
#include "Platform/KeychainStore.h"
#include "Service/AiGenerationClient.h"
#include "Service/AuthService.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype aiBenchPhotoBytes = 4 * 1000 * 1000;
const QString aiBenchEvent = QStringLiteral("demo-ipad");
const QString aiBenchPrompt = QStringLiteral("ai_renaissance");

// A photo-sized JPEG of about 4 MB: soft gradients under fine noise, grown
// until the encoder gives at least that many bytes.
QByteArray aiBenchJpeg() {
    QRandomGenerator generator(11);
    for (int width = 2400;; width += 400) {
        const int height = width * 3 / 4;
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int noise = int(generator.bounded(64));
                row[x] = qRgb((x * 255 / width + noise) & 0xff, (y * 255 / height + noise) & 0xff, (noise * 3) & 0xff);
            }
        }
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(92);
        writer.write(image);
        if (buffer.data().size() >= aiBenchPhotoBytes || width > 8000) return buffer.data();
    }
}

struct AiBenchFixture {
    QTemporaryDir home;
    QTemporaryDir files;
    DemoBoothService service{QStringLiteral("BENCH-AI")};
    QString origin;
    QString token;
    QByteArray photo;
    QString photoFile;
    bool ready = false;
    std::string failure;

    AiBenchFixture() {
        failure = service.becomeTheDevice(home);
        if (!failure.empty()) return;
        origin = service.origin;
        token = service.token;
        photo = aiBenchJpeg();
        photoFile = files.filePath(QStringLiteral("photo.jpg"));
        QFile file(photoFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(photo) != photo.size()) {
            failure = "cannot write the photo";
            return;
        }
        ready = true;
    }

};

AiBenchFixture& aiBenchFixture() {
    static AiBenchFixture instance;
    return instance;
}

void BM_AiGenerationClient4MB(benchmark::State& state) {
    AiBenchFixture& f = aiBenchFixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    AiGenerationOptions options;
    options.baseURL = QUrl(f.origin + "/api/v1");
    for (auto _ : state) {
        QCoro::Task<AiGenerationResult> call = AiGenerationClient::generate(aiBenchEvent, aiBenchPrompt, f.photo, options);
        const AiGenerationResult result = QCoro::waitFor(std::move(call));
        if (!result.succeeded() || result.imageData->isEmpty()) {
            state.SkipWithError("the AI route did not answer with a picture");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * f.photo.size());
}

void BM_CurlAiRoute4MB(benchmark::State& state) {
    AiBenchFixture& f = aiBenchFixture();
    if (!f.ready) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    const QStringList arguments{"--silent", "--fail", "--output", "/dev/null", "--data-binary", "@" + f.photoFile,
                                "--header", "Authorization: Bearer " + f.token, "--header", "Content-Type: image/jpeg",
                                "--header", "Expect:",
                                f.origin + "/api/v1/device/events/" + aiBenchEvent + "/ai-prompts/" + aiBenchPrompt +
                                    "/generate"};
    for (auto _ : state) {
        QProcess curl;
        curl.start("curl", arguments);
        curl.waitForFinished(120000);
        if (curl.exitCode() != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * f.photo.size());
}

}  // namespace

BENCHMARK(BM_AiGenerationClient4MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_CurlAiRoute4MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    return BenchTable::run(argc, argv,
                           {{"AI photo request, 4 MB JPEG", {"BM_AiGenerationClient4MB"},
                             BenchTable::Figure{"BM_CurlAiRoute4MB"}, "curl --data-binary", "ms",
                             BenchTable::ratioAtMost(1.5)}});
}
