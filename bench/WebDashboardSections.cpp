// The web dashboard in the window, against the stand-in booth service over
// HTTPS (its own certificate authority trusted through "serviceCAFile", the
// demo device signed in):
//
// - Section switches: the shell's stack of web sections (each switch
//   replaces the section's MacWebDashboardView, as the shell does) goes
//   Business, Templates, Content, Account, Business… The figure is the
//   resident memory of the process plus its QtWebEngineProcess helpers,
//   summed, once the first section's page has loaded and after 20 more
//   switches. Target: the second within 10 % of the first. Then the last
//   page's new-window link opens its "Preview" pop-up, which is closed
//   again: the memory once it is gone beside that before it (reported, with
//   the memory while it shows).
// - MacWebDashboardView's open() on "/home" to its page loaded (the sign-in
//   hand-off, then the link's page in a new web view): cold, the first in a
//   fresh process (set by the view's path; the engine starts with it), and
//   warm, the best of ten later ones (its open() called again). Targets: at most 400 ms cold and 80 ms warm. Peer: the same
//   page through a fresh one-time link in a bare WebEngineView of the same
//   profile, in the same way; curl fetching a link with its redirect is
//   only reported.
//
// Each measurement runs in a child process of this binary, set up as the
// app is (its heap limit, the web engine set up before the application
// object, the window's renderer); the children share the private home and
// keyring the benchmark runs in. Cold and warm keep their least of three
// children.
//
// bench-needs: display (scripts/bench runs it under Xvfb)

#include "BenchTable.h"
#include "BoothServiceProcess.h"
#include "EventLoopTiming.h"
#include "ProcessMemory.h"

#include "Core/ProcessHeap.h"
#include "Core/UserDefaults.h"
#include "Operator/MacWebDashboardViewModel.h"
#include "Platform/KeychainStore.h"
#include "Platform/RenderLoop.h"
#include "Platform/SoftwareRasteriser.h"
#include "Platform/WebEngineSetup.h"
#include "Service/ServiceTrust.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <sys/prctl.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace {

const char modeOption[] = "--web-dashboard-mode=";
constexpr int warmOpens = 10;
constexpr int switches = 20;
constexpr int rounds = 3;
constexpr int settleMs = 2000;  // before each memory reading
constexpr int loadLimitMs = 60000;

// Runs `start` from inside a running event loop (as a click would), then
// the loop until `done` holds, checking every millisecond; the milliseconds
// from `start` to `done`, or nothing after `limitMs`.
std::optional<double> millisecondsUntil(const std::function<void()>& start, const std::function<bool()>& done,
                                        int limitMs = loadLimitMs) {
    QEventLoop loop;
    QElapsedTimer since;
    std::optional<double> at;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            at = since.nsecsElapsed() / 1e6;
            loop.quit();
        } else if (since.elapsed() > limitMs) {
            loop.quit();
        }
    });
    QTimer::singleShot(0, &loop, [&] {
        since.start();
        start();
        check.start(1);
    });
    loop.exec();
    return at;
}

// The dashboard web view under `item` that has finished loading `path`.
QQuickItem* loadedPage(QQuickItem* item, const QString& path, const QObject* stale = nullptr) {
    if (!item) return nullptr;
    for (QQuickItem* page : item->findChildren<QQuickItem*>(QStringLiteral("dashboardWebView"))) {
        if (page == stale) continue;
        if (!page->property("loading").toBool() && page->property("loadProgress").toInt() == 100 &&
            page->property("url").toUrl().path() == path)
            return page;
    }
    return nullptr;
}

const char* windowScene = R"(
import QtQuick
import QtQuick.Controls
import Vorquillane
Window {
    width: 1200
    height: 800
    visible: true
    color: "white"
    Item {
        objectName: "sceneHolder"
        anchors.fill: parent
    }
}
)";

// The shell's stack of sections, as AppShell builds it.
const char* sectionsScene = R"(
import QtQuick
import QtQuick.Controls
import Vorquillane
Item {
    anchors.fill: parent
    readonly property AppShellModel shellModel: sections
    AppShellModel {
        id: sections
    }
    StackView {
        id: stack
        objectName: "shellStack"
        anchors.fill: parent
    }
    Connections {
        target: sections
        function onSectionChanged() { stack.replace(null, webSection, {}, StackView.Immediate) }
    }
    Component {
        id: webSection
        MacWebDashboardView {
            objectName: "webSectionPanel"
            path: sections.sectionPath
        }
    }
}
)";

// The peer: a bare web view of the dashboard's profile; it counts the loads
// of /home that succeeded.
const char* bareScene = R"(
import QtQuick
import QtWebEngine
import Vorquillane
WebEngineView {
    property int homeLoads: 0
    anchors.fill: parent
    profile: WebProfiles.dashboard as WebEngineProfile
    onCertificateError: error => WebCertificatePolicy.decide(error)
    onLoadingChanged: info => homeLoads += (info.status === WebEngineView.LoadSucceededStatus && info.url.toString().endsWith("/home")) ? 1 : 0
}
)";

struct BenchWindow {
    QQmlEngine engine;
    std::unique_ptr<QObject> window;
    QQuickItem* holder = nullptr;

    bool open() {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(windowScene, QUrl(QStringLiteral("qrc:/bench/WebDashboardWindow.qml")));
        window.reset(component.create());
        if (window) holder = window->findChild<QQuickItem*>(QStringLiteral("sceneHolder"));
        if (!holder) std::fprintf(stderr, "web-dashboard: %s\n", qPrintable(component.errorString()));
        return holder != nullptr;
    }
    // A scene from `source` (QML text, or a qrc: address when `text` is
    // false) in the window.
    std::unique_ptr<QQuickItem> add(const QByteArray& source, const QVariantMap& properties, bool text = true) {
        QQmlComponent component(&engine);
        if (text) component.setData(source, QUrl(QStringLiteral("qrc:/bench/WebDashboardScene.qml")));
        else component.loadUrl(QUrl(QString::fromLatin1(source)));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
        if (!item) {
            std::fprintf(stderr, "web-dashboard: %s\n", qPrintable(component.errorString()));
            return nullptr;
        }
        item->setParentItem(holder);
        return item;
    }
};

// A one-time link of the service's web dashboard to `next`, asked for as the
// signed-in device (its token from the keyring).
QUrl handoffLink(const QString& next) {
    const KeychainStore::ReadResult token = KeychainStore::read(QStringLiteral("deviceToken"));
    if (!token.value) return {};
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(UserDefaults::standard().string(QStringLiteral("serviceOrigin")).value_or(QString()) +
                                 QStringLiteral("/api/v1/device/web-handoff")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + token.value->toUtf8());
    std::unique_ptr<QNetworkReply> reply(
        manager.post(request, QJsonDocument(QJsonObject{{QStringLiteral("next"), next}}).toJson()));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return QUrl(QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("url")).toString());
}

// Cold and warm open() of the view on /home; prints "cold-ms", "warm-ms".
int runOpens() {
    BenchWindow window;
    if (!window.open()) return 1;
    // The view without a path yet: setting it opens the page.
    std::unique_ptr<QQuickItem> view = window.add("qrc:/Vorquillane/MacWebDashboardView.qml", {}, false);
    if (!view) return 1;
    auto* model = view->property("model").value<MacWebDashboardViewModel*>();
    if (!model) return 1;
    EventLoopTiming::spin(500);
    // From `start` to a new web view having loaded /home.
    QPointer<QQuickItem> page;
    const auto openHome = [&](const std::function<void()>& start) -> std::optional<double> {
        const QPointer<QQuickItem> stale = page;
        const std::optional<double> ms = millisecondsUntil(
            start, [&] { return (page = loadedPage(view.get(), QStringLiteral("/home"), stale.data())) != nullptr; });
        if (!ms) std::fprintf(stderr, "web-dashboard: /home did not load (%s)\n", qPrintable(model->errorMessage()));
        return ms;
    };
    const std::optional<double> cold = openHome([&] { view->setProperty("path", QStringLiteral("/home")); });
    if (!cold) return 1;
    double warm = 0;
    for (int i = 0; i < warmOpens; ++i) {
        EventLoopTiming::spin(300);
        const std::optional<double> again = openHome([&] { model->open(); });
        if (!again) return 1;
        warm = i == 0 ? *again : std::min(warm, *again);
    }
    std::printf("cold-ms %.3f\nwarm-ms %.3f\n", *cold, warm);
    std::fflush(stdout);
    return 0;
}

// The same page in a bare web view: each load a fresh link, asked for
// before the clock starts; prints "cold-ms", "warm-ms".
int runBare() {
    BenchWindow window;
    if (!window.open()) return 1;
    EventLoopTiming::spin(500);
    std::unique_ptr<QQuickItem> view;
    double cold = 0;
    double warm = 0;
    for (int i = 0; i <= warmOpens; ++i) {
        if (i > 0) EventLoopTiming::spin(300);
        const QUrl link = handoffLink(QStringLiteral("/home"));
        if (link.isEmpty()) {
            std::fprintf(stderr, "web-dashboard: no hand-off link\n");
            return 1;
        }
        const int loadsBefore = view ? view->property("homeLoads").toInt() : 0;
        const std::optional<double> ms = millisecondsUntil(
            [&] {
                if (!view) view = window.add(bareScene, {{QStringLiteral("url"), link}});
                else view->setProperty("url", link);
            },
            [&] { return !view || view->property("homeLoads").toInt() > loadsBefore; });
        if (!view) return 1;
        if (!ms) {
            std::fprintf(stderr, "web-dashboard: the bare view did not load /home\n");
            return 1;
        }
        if (i == 0) cold = *ms;
        else warm = i == 1 ? *ms : std::min(warm, *ms);
    }
    std::printf("cold-ms %.3f\nwarm-ms %.3f\n", cold, warm);
    std::fflush(stdout);
    return 0;
}

// 1 + 20 section switches, then a pop-up of the last page opened and
// closed; prints "first-kib", "after-kib", "with-popup-kib", "popup-closed-kib".
int runSwitches() {
    BenchWindow window;
    if (!window.open()) return 1;
    std::unique_ptr<QQuickItem> scene = window.add(sectionsScene, {});
    if (!scene) return 1;
    auto* sections = scene->property("shellModel").value<QObject*>();
    auto* stack = scene->findChild<QQuickItem*>(QStringLiteral("shellStack"));
    const struct {
        const char* name;
        const char* path;
    } cycle[] = {{"Business", "/home"}, {"Templates", "/templates"}, {"Content", "/ai-prompts"},
                 {"Account", "/settings/account"}};
    qint64 first = 0;
    for (int i = 0; i <= switches; ++i) {
        const auto& section = cycle[i % 4];
        const std::optional<double> ms = millisecondsUntil(
            [&] {
                QMetaObject::invokeMethod(sections, "selectSectionNamed",
                                          Q_ARG(QString, QString::fromLatin1(section.name)));
            },
            [&] {
                return loadedPage(stack->property("currentItem").value<QQuickItem*>(),
                                  QString::fromLatin1(section.path)) != nullptr;
            });
        if (!ms) {
            std::fprintf(stderr, "web-dashboard: section %s did not load %s\n", section.name, section.path);
            return 1;
        }
        if (i == 0) {
            EventLoopTiming::spin(settleMs);
            first = ProcessMemory::residentKiBWithDescendants();
        }
    }
    EventLoopTiming::spin(settleMs);
    const qint64 after = ProcessMemory::residentKiBWithDescendants();

    // Then the page's new-window link: its pop-up opens, loads and is closed.
    QQuickItem* home = loadedPage(stack->property("currentItem").value<QQuickItem*>(), QStringLiteral("/home"));
    QPointer<QWindow> popup;
    const std::optional<double> shown = millisecondsUntil(
        [&] {
            QMetaObject::invokeMethod(home, "runJavaScript",
                                      Q_ARG(QString, QStringLiteral("document.getElementById('newWindow').click()")));
        },
        [&] {
            for (QWindow* window : QGuiApplication::topLevelWindows())
                if (window->objectName() == QLatin1String("macPopupBrowser")) popup = window;
            auto* page = popup ? popup->property("view").value<QQuickItem*>() : nullptr;
            return page && !page->property("loading").toBool() && page->property("url").toUrl().path() == "/templates";
        });
    if (!shown) {
        std::fprintf(stderr, "web-dashboard: the pop-up did not load /templates\n");
        return 1;
    }
    EventLoopTiming::spin(settleMs);
    const qint64 withPopup = ProcessMemory::residentKiBWithDescendants();
    if (!millisecondsUntil([&] { popup->close(); }, [&] { return popup.isNull(); })) {
        std::fprintf(stderr, "web-dashboard: the closed pop-up was not freed\n");
        return 1;
    }
    EventLoopTiming::spin(settleMs);
    const qint64 popupClosed = ProcessMemory::residentKiBWithDescendants();
    std::printf("first-kib %lld\nafter-kib %lld\nwith-popup-kib %lld\npopup-closed-kib %lld\n",
                static_cast<long long>(first), static_cast<long long>(after), static_cast<long long>(withPopup),
                static_cast<long long>(popupClosed));
    std::fflush(stdout);
    return 0;
}

int runMode(const QString& mode) {
    ServiceTrust::install();
    if (mode == QLatin1String("opens")) return runOpens();
    if (mode == QLatin1String("bare")) return runBare();
    if (mode == QLatin1String("switches")) return runSwitches();
    std::fprintf(stderr, "web-dashboard: unknown mode %s\n", qPrintable(mode));
    return 1;
}

// The stand-in over HTTPS with the demo device signed in, written where the
// children read it: the settings file and the keyring.
struct SignedInService {
    std::unique_ptr<BoothServiceProcess> service;
    std::string failure;

    SignedInService() {
        service = std::make_unique<BoothServiceProcess>(BoothServiceProcess::Options{.demo = true, .tls = true});
        if (!service->isRunning()) {
            failure = "the booth service did not start";
            return;
        }
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
        UserDefaults::standard().sync();
        ServiceTrust::install();
        const QString token = service->signInDemoDevice(QStringLiteral("BENCH-WEB-DASHBOARD"));
        if (token.isEmpty() || KeychainStore::store(token, QStringLiteral("deviceToken")) != KeychainStore::Outcome::done)
            failure = "no signed-in device in the keyring (run it through scripts/bench)";
    }
};

SignedInService& signedIn() {
    static SignedInService instance;
    return instance;
}

// One child in `mode`; its "name value" lines.
std::optional<QHash<QString, double>> runChild(const QString& mode, std::string& failure) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(modeOption) + mode});
    if (!child.waitForFinished(300000)) {
        child.kill();
        child.waitForFinished(5000);
        failure = "the " + mode.toStdString() + " process did not finish";
        return std::nullopt;
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        failure = "the " + mode.toStdString() + " process " +
                  (child.exitStatus() == QProcess::NormalExit ? "ended with " + std::to_string(child.exitCode())
                                                              : std::string("crashed")) +
                  " (see its error output)";
        return std::nullopt;
    }
    QHash<QString, double> figures;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2) figures.insert(QString::fromLatin1(parts.at(0)), parts.at(1).toDouble());
    }
    return figures;
}

// Cold and warm of `mode`, each the least over the rounds.
void coldWarm(benchmark::State& state, const QString& mode) {
    if (!signedIn().failure.empty()) {
        state.SkipWithError(signedIn().failure.c_str());
        return;
    }
    double cold = 0;
    double warm = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            std::string failure;
            const auto figures = runChild(mode, failure);
            if (!figures) {
                state.SkipWithError(failure.c_str());
                return;
            }
            const double c = figures->value(QStringLiteral("cold-ms"));
            const double w = figures->value(QStringLiteral("warm-ms"));
            cold = round == 0 ? c : std::min(cold, c);
            warm = round == 0 ? w : std::min(warm, w);
        }
        state.SetIterationTime(cold / 1000);
    }
    state.counters["cold_ms"] = cold;
    state.counters["warm_ms"] = warm;
}

void DashboardOpenHome(benchmark::State& state) { coldWarm(state, QStringLiteral("opens")); }
void BareWebViewHome(benchmark::State& state) { coldWarm(state, QStringLiteral("bare")); }

// curl following a fresh link to /home with its cookie, one invocation each;
// the best of ten.
void CurlHome(benchmark::State& state) {
    if (!signedIn().failure.empty()) {
        state.SkipWithError(signedIn().failure.c_str());
        return;
    }
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        state.SkipWithError("curl is not installed");
        return;
    }
    QTemporaryDir folder;
    double best = 0;
    for (auto _ : state) {
        for (int i = 0; i < warmOpens; ++i) {
            const QUrl link = handoffLink(QStringLiteral("/home"));
            if (link.isEmpty()) {
                state.SkipWithError("no hand-off link for curl");
                return;
            }
            QProcess fetch;
            QElapsedTimer timer;
            timer.start();
            fetch.start(curl, {QStringLiteral("-sSfL"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                               QStringLiteral("--cacert"), BoothServiceProcess::caCertificatePath(),
                               QStringLiteral("-c"), folder.filePath(QStringLiteral("cookies")), link.toString()});
            if (!fetch.waitForFinished(30000) || fetch.exitCode() != 0) {
                state.SkipWithError("curl did not fetch /home");
                return;
            }
            const double ms = timer.nsecsElapsed() / 1e6;
            best = i == 0 ? ms : std::min(best, ms);
        }
        state.SetIterationTime(best / 1000);
    }
    state.counters["warm_ms"] = best;
}

void SectionSwitches(benchmark::State& state) {
    if (!signedIn().failure.empty()) {
        state.SkipWithError(signedIn().failure.c_str());
        return;
    }
    QHash<QString, double> figures;
    for (auto _ : state) {
        std::string failure;
        const auto result = runChild(QStringLiteral("switches"), failure);
        if (!result) {
            state.SkipWithError(failure.c_str());
            return;
        }
        figures = *result;
        state.SetIterationTime(1);
    }
    state.counters["first_MB"] = figures.value(QStringLiteral("first-kib")) * 1024.0 / 1e6;
    state.counters["after_switches_MB"] = figures.value(QStringLiteral("after-kib")) * 1024.0 / 1e6;
    state.counters["with_popup_MB"] = figures.value(QStringLiteral("with-popup-kib")) * 1024.0 / 1e6;
    state.counters["popup_closed_MB"] = figures.value(QStringLiteral("popup-closed-kib")) * 1024.0 / 1e6;
}

}  // namespace

BENCHMARK(DashboardOpenHome)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BareWebViewHome)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CurlHome)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SectionSwitches)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // As the app starts.
    ProcessHeap::limitHeaps();
    SoftwareRasteriser::configure();
    RenderLoop::renderOnGuiThread();
    const bool child = argc == 2 && std::strncmp(argv[1], modeOption, std::strlen(modeOption)) == 0;
    if (child && qgetenv("QT_QPA_PLATFORM") != "offscreen") WebEngineSetup::initialize();
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vorquillane"));
    QGuiApplication::setOrganizationName(QStringLiteral("Vorquillane"));
    if (child) {
        if (!WebEngineSetup::isInitialized()) {
            std::fprintf(stderr, "web-dashboard: web pages need a display: run under Xvfb (scripts/bench does)\n");
            return 1;
        }
        return runMode(QString::fromLatin1(argv[1] + std::strlen(modeOption)));
    }
    const int result = BenchTable::run(
        argc, argv,
        {{"Web dashboard open() to /home loaded, cold", {"DashboardOpenHome", "cold_ms"},
          BenchTable::Figure{"BareWebViewHome", "cold_ms"}, "bare WebEngineView, same profile", "ms",
          BenchTable::atMost(400)},
         {"Web dashboard open() to /home loaded, warm", {"DashboardOpenHome", "warm_ms"},
          BenchTable::Figure{"BareWebViewHome", "warm_ms"}, "bare WebEngineView, same profile", "ms",
          BenchTable::atMost(80)},
         {"Web dashboard open() to /home loaded, warm, curl peer", {"DashboardOpenHome", "warm_ms"},
          BenchTable::Figure{"CurlHome", "warm_ms"}, "curl -L of a fresh link", "ms", BenchTable::reportedOnly()},
         {"Web dashboard, 20 section switches: resident memory with the web engine's processes",
          {"SectionSwitches", "after_switches_MB"}, BenchTable::Figure{"SectionSwitches", "first_MB"},
          "after the first section", "MB", BenchTable::ratioAtMost(1.1)},
         {"Web dashboard pop-up opened and closed: resident memory with the web engine's processes",
          {"SectionSwitches", "popup_closed_MB"}, BenchTable::Figure{"SectionSwitches", "after_switches_MB"},
          "before the pop-up", "MB", BenchTable::reportedOnly()}});
    return result;
}
