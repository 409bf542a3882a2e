// The font library: a template family looked up in the registry from one
// thread (target at most 200 ns) and from four threads at once while another
// thread keeps writing it, as the GUI thread does when faces register (target
// at most 4 times the single thread); and preparing ten web fonts from the
// stand-in service over loopback HTTPS, first into an empty fonts folder, then
// in a new library over the files already there, which must download no font
// file (counted in the service's access log).

#include "BenchTable.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Media/FontLibrary.h"
#include "Service/ServiceTrust.h"

#include <QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

const QStringList tenWebFonts = {
    "gf-lato",           "gf-manrope",          "gf-dyn-Comfortaa",     "gf-dyn-Lato Thin",  "gf-dyn-Lato Light",
    "gf-dyn-Lato Medium", "gf-dyn-Lato Semibold", "gf-dyn-Lato Heavy", "gf-dyn-Lato Black", "gf-dyn-Manrope Light",
};

void fillRegistry() {
    static bool filled = false;
    if (filled) return;
    filled = true;
    for (int i = 0; i < 60; ++i) FontLibrary::registerTemplateFamily("Family " + QString::number(i), "Face " + QString::number(i));
    FontLibrary::registerTemplateFamily("Playfair Display", "Playfair Display");
}

void RegistryLookupOneThread(benchmark::State& state) {
    fillRegistry();
    const std::optional<QString> name = QStringLiteral("Playfair Display");
    for (auto _ : state) benchmark::DoNotOptimize(FontLibrary::templateFamily(name));
}

// The writer stands for the GUI thread registering faces: one write every
// 20 µs, far more often than faces ever register.
std::atomic<bool> writing{false};
std::unique_ptr<std::thread> writer;

void RegistryLookupFourReaders(benchmark::State& state) {
    fillRegistry();
    if (state.thread_index() == 0) {
        writing = true;
        writer = std::make_unique<std::thread>([] {
            int i = 0;
            while (writing) {
                FontLibrary::registerTemplateFamily("Family " + QString::number(i % 60), "Face " + QString::number(i));
                ++i;
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
    }
    const std::optional<QString> name = QStringLiteral("Playfair Display");
    for (auto _ : state) benchmark::DoNotOptimize(FontLibrary::templateFamily(name));
    if (state.thread_index() == 0) {
        writing = false;
        writer->join();
        writer.reset();
    }
}

struct FontService {
    BoothServiceProcess service{BoothServiceProcess::Options{.demo = false, .tls = true, .accessLog = true}};
    QTemporaryDir folders;

    FontService() {
        UserDefaults::standard().setValue("serviceCAFile", BoothServiceProcess::caCertificatePath());
        UserDefaults::standard().setValue("webFontHost", QUrl(service.origin()).authority());
        ServiceTrust::install();
    }
    int fileDownloads() const { return service.countRequests({}, QStringLiteral("/webfonts/")); }
    int stylesheets() const {
        int count = 0;
        for (const auto& request : service.accessLog()) count += request.path == QLatin1String("/css2");
        return count;
    }
};

// Made on first use; stopped before the application object goes.
std::unique_ptr<FontService> runningService;

FontService& fontService() {
    if (!runningService) runningService = std::make_unique<FontService>();
    return *runningService;
}

// Prepares the ten keys in a new library over `folder`; false when a key did
// not register.
bool prepareTen(const QString& folder) {
    FontLibrary library(folder);
    QCoro::waitFor(library.prepare(tenWebFonts));
    for (const QString& key : tenWebFonts)
        if (!library.registeredFamily(key)) return false;
    return true;
}

void PrepareTenCold(benchmark::State& state) {
    FontService& fonts = fontService();
    if (!fonts.service.isRunning()) return state.SkipWithError("the booth service did not start");
    int run = 0;
    const int before = fonts.fileDownloads();
    for (auto _ : state) {
        if (!prepareTen(fonts.folders.path() + "/cold" + QString::number(run++)))
            return state.SkipWithError("a web font did not register");
    }
    state.counters["files"] = double(fonts.fileDownloads() - before) / double(run);
}

void PrepareTenFilesPresent(benchmark::State& state) {
    FontService& fonts = fontService();
    if (!fonts.service.isRunning()) return state.SkipWithError("the booth service did not start");
    const QString folder = fonts.folders.path() + "/present";
    if (!prepareTen(folder)) return state.SkipWithError("a web font did not register");
    const int before = fonts.fileDownloads();
    const int stylesheetsBefore = fonts.stylesheets();
    int run = 0;
    for (auto _ : state) {
        if (!prepareTen(folder)) return state.SkipWithError("a web font did not register");
        ++run;
    }
    state.counters["files"] = double(fonts.fileDownloads() - before) / double(run);
    state.counters["stylesheets"] = double(fonts.stylesheets() - stylesheetsBefore) / double(run);
}

}  // namespace

BENCHMARK(RegistryLookupOneThread)->UseRealTime()->MinTime(0.5);
BENCHMARK(RegistryLookupFourReaders)->Threads(4)->UseRealTime()->MinTime(0.5);
BENCHMARK(PrepareTenCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(PrepareTenFilesPresent)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    using namespace BenchTable;
    const int result = run(argc, argv,
                           {
                               {"font registry lookup, 1 thread", Figure("RegistryLookupOneThread"), std::nullopt, "",
                                "us", atMost(0.2)},
                               {"font registry lookup, 4 readers + writer", Figure("RegistryLookupFourReaders"),
                                Figure("RegistryLookupOneThread"), "1 thread", "us", ratioAtMost(4)},
                               {"prepare 10 web fonts, files present", Figure("PrepareTenFilesPresent"),
                                Figure("PrepareTenCold"), "cold folder", "ms", reportedOnly()},
                               {"font files downloaded, files present", Figure("PrepareTenFilesPresent", "files"),
                                Figure("PrepareTenCold", "files"), "cold folder", "files", atMost(0)},
                           });
    runningService.reset();
    return result;
}
