// The system check runner: the first pass in order, monitoring with its
// replace rule, the start gate, the event's printing flag read through the
// request routine (from a scripted peer for bad documents and from the
// stand-in service), the internet probe against real peers, and a camera
// simulator killed while the check watches.

#include "Booth/EDSDKCameraController.h"
#include "Core/UserDefaults.h"
#include "Operator/SystemCheckModel.h"
#include "Platform/VendorSdkGPhoto.h"
#include "Service/APIClient.h"

#include "AwaitTask.h"
#include "PtpCameraSimProcess.h"
#include "ScriptedHttpPeer.h"
#include "ServiceFixture.h"
#include "WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSignalSpy>
#include <QTcpServer>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

namespace {

using Kind = SystemCheckItem::Kind;
using Event = SystemCheckModel::Event;

SystemCheckTiming quickTiming() {
    return {std::chrono::milliseconds(5), std::chrono::milliseconds(40), std::chrono::milliseconds(5000)};
}

// Probes that answer at once from fields a test changes, counting calls.
struct FixedProbes {
    SystemCheckStatus printer = SystemCheckStatus::ok(QStringLiteral("Connected (Studio)"));
    std::optional<PowerSource::Battery> battery;
    std::optional<QString> camera = QStringLiteral("Canon EOS 90D");
    std::optional<qint64> freeBytes = qint64(50) * 1000 * 1000 * 1000;
    QStringList calls;
    std::optional<bool> printerSawRequired;

    SystemCheckModel::Probes probes() {
        SystemCheckModel::Probes p;
        p.printer = [this](std::optional<bool> required) -> QCoro::Task<SystemCheckStatus> {
            calls << QStringLiteral("printer");
            printerSawRequired = required;
            co_return SystemCheckStatus(printer);
        };
        p.battery = [this] { calls << QStringLiteral("battery"); return battery; };
        p.dslrCameraName = [this] { calls << QStringLiteral("dslr"); return camera; };
        p.connectionKind = [this]() -> QCoro::Task<std::optional<QString>> {
            calls << QStringLiteral("internet");
            co_return QStringLiteral("Connected");
        };
        p.freeStorageBytes = [this] { calls << QStringLiteral("storage"); return freeBytes; };
        p.localCaptureStorageBytes = [] { return qint64(0); };
        p.eventAssets = [this]() -> QCoro::Task<SystemCheckStatus> {
            calls << QStringLiteral("assets");
            co_return SystemCheckStatus::ok(QStringLiteral("Downloaded"));
        };
        p.deviceToken = [] { return std::optional<QString>(QStringLiteral("device-token")); };
        return p;
    }
};

QStringList statesOf(const SystemCheckModel& model) {
    QStringList states;
    for (const SystemCheckItem& item : model.items()) states << item.status.stateName();
    return states;
}

}  // namespace

TEST(SystemCheckModel, TheFirstPassResolvesTopToBottomThenOnlyTheHardwareIsWatched) {
    FixedProbes fixed;
    SystemCheckModel model({quickTiming(), fixed.probes()});
    QAbstractItemModelTester tester(model.rows(), QAbstractItemModelTester::FailureReportingMode::Warning);
    model.setEvent(Event{QStringLiteral("Summer Gala"), QStringLiteral("DSLR"), std::nullopt, QString()});
    EXPECT_EQ(model.rows()->rowCount(), 7);
    EXPECT_TRUE(model.startBlocked());
    EXPECT_EQ(model.subtitle(), QStringLiteral("Summer Gala \u00B7 DSLR"));
    EXPECT_EQ(model.startLabel(), QStringLiteral("Start Photo Booth"));

    QList<int> changedRows;
    QList<bool> blockedAtEachChange;
    QObject::connect(&model, &SystemCheckModel::itemChanged, &model, [&](int row) {
        changedRows << row;
        blockedAtEachChange << model.startBlocked();
    });
    QSignalSpy gate(&model, &SystemCheckModel::startBlockedChanged);
    model.start();
    ASSERT_TRUE(waitUntil([&] { return changedRows.size() == 7; }));
    EXPECT_EQ(changedRows, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(fixed.calls.mid(0, 6), (QStringList{"printer", "battery", "dslr", "assets", "internet", "storage"}));
    // Start stays blocked until the last item is resolved.
    EXPECT_EQ(blockedAtEachChange, (QList<bool>{true, true, true, true, true, true, false}));
    EXPECT_EQ(gate.count(), 1);
    EXPECT_EQ(statesOf(model), (QStringList{"ok", "ok", "warning", "ok", "ok", "ok", "ok"}));
    EXPECT_EQ(model.items().at(1).status, SystemCheckStatus::ok(QStringLiteral("Plugged In")));
    EXPECT_EQ(model.items().at(2).status, SystemCheckStatus::warning(QStringLiteral("Not Enabled")));
    EXPECT_EQ(model.items().at(6).status, SystemCheckStatus::ok(QStringLiteral("50.00GB free")));

    // Monitoring: only the printer, camera and storage are asked again.
    fixed.calls.clear();
    ASSERT_TRUE(waitUntil([&] { return fixed.calls.size() >= 6; }));
    for (const QString& call : fixed.calls) EXPECT_TRUE(call == "printer" || call == "dslr" || call == "storage") << call.toStdString();
    EXPECT_EQ(changedRows.size(), 7) << [&] {   // nothing changed, nothing replaced
        std::string out;
        for (int row : changedRows) out += std::to_string(row) + " " + model.items().at(row).status.text().toStdString() + "; ";
        return out;
    }();

    // ok → warning with the same text is not shown; a new text or an error is.
    fixed.printer = SystemCheckStatus::warning(QStringLiteral("Connected (Studio)"));
    fixed.calls.clear();
    ASSERT_TRUE(waitUntil([&] { return fixed.calls.count("printer") >= 2; }));
    EXPECT_EQ(changedRows.size(), 7);
    EXPECT_EQ(model.items().at(0).status.state(), SystemCheckStatus::State::ok);

    fixed.camera.reset();   // unplugged
    ASSERT_TRUE(waitUntil([&] { return model.startBlocked(); }));
    EXPECT_EQ(changedRows.last(), 3);
    EXPECT_EQ(model.items().at(3).status.state(), SystemCheckStatus::State::error);
    fixed.camera = QStringLiteral("Canon EOS R6");   // plugged back in
    ASSERT_TRUE(waitUntil([&] { return !model.startBlocked(); }));
    EXPECT_EQ(model.items().at(3).status, SystemCheckStatus::ok(QStringLiteral("Connected (Canon EOS R6)")));

    fixed.freeBytes = 999999999;
    ASSERT_TRUE(waitUntil([&] { return model.startBlocked(); }));
    EXPECT_TRUE(model.items().at(6).status.text().startsWith(QStringLiteral("Only 1.00 GB free")));

    // Stopping ends the loop; nothing is asked afterwards.
    QSignalSpy finished(&model, &SystemCheckModel::finished);
    model.stop();
    ASSERT_TRUE(finished.wait(2000));
    fixed.calls.clear();
    runEventLoopFor(200);
    EXPECT_TRUE(fixed.calls.isEmpty());
}

TEST(SystemCheckModel, AnErrorOfAnItemNotWatchedKeepsStartBlocked) {
    FixedProbes fixed;
    SystemCheckModel::Probes probes = fixed.probes();
    probes.eventAssets = []() -> QCoro::Task<SystemCheckStatus> { co_return SystemCheckStatus::error(QStringLiteral("broken")); };
    SystemCheckModel model({quickTiming(), probes});
    model.setEvent(Event{QStringLiteral("Gala"), QStringLiteral("360"), std::nullopt, QStringLiteral("1234")});
    EXPECT_EQ(model.rows()->rowCount(), 5);
    EXPECT_EQ(model.startLabel(), QStringLiteral("Start 360 Booth"));
    model.start();
    ASSERT_TRUE(waitUntil([&] { return !statesOf(model).contains("checking"); }));
    EXPECT_EQ(model.items().at(1).status, SystemCheckStatus::ok(QStringLiteral("Enabled")));
    EXPECT_TRUE(model.startBlocked());
    fixed.calls.clear();
    ASSERT_TRUE(waitUntil([&] { return fixed.calls.count("storage") >= 2; }));
    EXPECT_FALSE(fixed.calls.contains("printer"));   // no printer item for "360"
    EXPECT_TRUE(model.startBlocked());
}

TEST(SystemCheckModel, TheRunEndsWithTheModel) {
    FixedProbes fixed;
    int asked = 0;
    SystemCheckModel::Probes probes = fixed.probes();
    probes.freeStorageBytes = [&asked] { ++asked; return std::optional<qint64>(qint64(5) * 1000 * 1000 * 1000); };
    auto model = std::make_unique<SystemCheckModel>(SystemCheckModel::Options{quickTiming(), probes});
    model->setEvent(Event{QStringLiteral("Gala"), QStringLiteral("iPad"), std::nullopt, QString()});
    model->start();
    ASSERT_TRUE(waitUntil([&] { return asked >= 2; }));
    model.reset();
    const int atEnd = asked;
    runEventLoopFor(300);
    EXPECT_EQ(asked, atEnd);
}

TEST(SystemCheckModel, TheEventFlagComesFromADocumentThatDecodes) {
    const struct {
        const char* body;
        int status;
        std::optional<bool> flag;
    } cases[] = {
        {R"({"event":{"aiPrompts":[],"printingEnabled":true}})", 200, true},
        {R"({"event":{"aiPrompts":[],"printingEnabled":false,"other":1}})", 200, false},
        {R"({"event":{"aiPrompts":[]}})", 200, std::nullopt},
        {R"({"event":{"aiPrompts":[],"printingEnabled":null}})", 200, std::nullopt},
        {R"({"somethingElse":true})", 200, std::nullopt},
        {R"({"event":null})", 200, std::nullopt},
        {R"({"event":{"printingEnabled":true}})", 200, std::nullopt},                       // no aiPrompts
        {R"({"event":{"aiPrompts":{},"printingEnabled":true}})", 200, std::nullopt},
        {R"({"event":{"aiPrompts":[{"bad":1}],"printingEnabled":true}})", 200, std::nullopt},
        {R"({"event":{"aiPrompts":[],"printingEnabled":"yes"}})", 200, std::nullopt},
        {R"({"event":{"aiPrompts":[],"printingEnabled":1}})", 200, std::nullopt},
        {"not JSON", 200, std::nullopt},
        {"[1,2]", 200, std::nullopt},
        {R"({"error":"nope"})", 404, std::nullopt},
        {R"({"error":"nope"})", 401, std::nullopt},
    };
    for (const auto& c : cases) {
        ScriptedHttpPeer peer([&c](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(c.status, c.body); });
        APIClient client(QUrl(peer.origin() + QStringLiteral("/api/v1")));
        FixedProbes fixed;
        SystemCheckModel::Probes probes = fixed.probes();
        probes.client = &client;
        SystemCheckModel model({quickTiming(), probes});
        model.setEvent(Event{QStringLiteral("Gala"), QStringLiteral("iPad"), QStringLiteral("evt/1"), QString()});
        EXPECT_EQ(awaitTask(model.fetchEventFlags()), c.flag) << c.body;
        ASSERT_EQ(peer.requests().size(), 1) << c.body;
        EXPECT_EQ(peer.requests().at(0).method, "GET");
        EXPECT_EQ(peer.requests().at(0).target, "/api/v1/device/events/evt%2F1");
        EXPECT_EQ(peer.requests().at(0).headers.value("authorization"), "Bearer device-token");
    }

    // No service id, or no token: nothing is asked.
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, "{}"); });
    APIClient client(QUrl(peer.origin() + QStringLiteral("/api/v1")));
    FixedProbes fixed;
    SystemCheckModel::Probes probes = fixed.probes();
    probes.client = &client;
    SystemCheckModel withoutId({quickTiming(), probes});
    withoutId.setEvent(Event{QStringLiteral("Local"), QStringLiteral("iPad"), std::nullopt, QString()});
    EXPECT_EQ(awaitTask(withoutId.fetchEventFlags()), std::nullopt);
    probes.deviceToken = [] { return std::optional<QString>(); };
    SystemCheckModel withoutToken({quickTiming(), probes});
    withoutToken.setEvent(Event{QStringLiteral("Gala"), QStringLiteral("iPad"), QStringLiteral("evt"), QString()});
    EXPECT_EQ(awaitTask(withoutToken.fetchEventFlags()), std::nullopt);
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST(SystemCheckModel, TheInternetProbeTakesAnyHttpAnswer) {
    const std::chrono::milliseconds timeout(5000);
    for (int status : {200, 404, 500}) {
        ScriptedHttpPeer peer([status](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(status, "", "text/html"); });
        EXPECT_EQ(awaitTask(SystemCheckProbes::currentConnectionKind(QUrl(peer.origin()), timeout)),
                  std::optional<QString>(QStringLiteral("Connected")))
            << status;
        ASSERT_EQ(peer.requests().size(), 1);
        EXPECT_EQ(peer.requests().at(0).method, "HEAD");
        EXPECT_EQ(peer.requests().at(0).target, "/login");
        EXPECT_EQ(peer.requests().at(0).headers.value("x-vorquillane-plain"), "1");
    }
    // A port that takes the connection and never answers: none within the time-out.
    ScriptedHttpPeer silent([](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::silent}; });
    EXPECT_EQ(awaitTask(SystemCheckProbes::currentConnectionKind(QUrl(silent.origin()), std::chrono::milliseconds(800))),
              std::nullopt);
    // Nothing listening.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_EQ(awaitTask(SystemCheckProbes::currentConnectionKind(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), timeout)),
              std::nullopt);
}

namespace {

class SystemCheckServiceTest : public ServiceTest {};

}  // namespace

TEST(SystemCheckModel, AServiceBehindAnUnknownAuthorityIsNoConnection) {
    // Trust, once added, stays for the process: this runs in a process of its own.
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(BoothServiceProcess::caCertificatePath());
    ASSERT_FALSE(authority.isEmpty());
    if (QSslConfiguration::defaultConfiguration().caCertificates().contains(authority.first()))
        GTEST_SKIP() << "an earlier test of this process trusts the local authority";
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = false, .tls = true});
    ASSERT_TRUE(service.isRunning());
    EXPECT_EQ(awaitTask(SystemCheckProbes::currentConnectionKind(QUrl(service.origin()), std::chrono::milliseconds(5000))),
              std::nullopt);
}

TEST_F(SystemCheckServiceTest, ThePrintingFlagDecidesAnAirPrintCheckWithNoPrinterChosen) {
    EXPECT_EQ(awaitTask(SystemCheckProbes::currentConnectionKind(QUrl(service->origin()), std::chrono::milliseconds(5000))),
              std::optional<QString>(QStringLiteral("Connected")));

    APIClient client(apiBase());
    const QString noPrinter = QStringLiteral(
        "No printer connected \u2014 printing is on for this event. Choose the printer (AirPrint) in the event's Printing settings.");
    const auto check = [&](bool printing) {
        EXPECT_EQ(service->send("PATCH", "device/events/demo-ipad",
                                QJsonDocument(QJsonObject{{"printingEnabled", printing}}).toJson(), token).status, 200);
        SystemCheckModel::Probes probes;
        probes.client = &client;
        probes.deviceToken = [this] { return std::optional<QString>(token); };
        probes.printer = [](std::optional<bool> required) {
            SystemCheckProbes::PrinterQueries queries = SystemCheckProbes::PrinterQueries::system();
            queries.method = [] { return PrinterConnectionMethod::airPrint; };
            queries.printerName = [] { return std::optional<QString>(); };
            return SystemCheckProbes::printer(queries, required);
        };
        SystemCheckModel model({quickTiming(), probes});
        model.setEvent(Event{QStringLiteral("Demo"), QStringLiteral("iPad"), QStringLiteral("demo-ipad"), QString()});
        const std::optional<bool> flag = awaitTask(model.fetchEventFlags());
        EXPECT_EQ(flag, printing);
        return awaitTask(probes.printer(flag));
    };
    EXPECT_EQ(check(false), SystemCheckStatus::ok(QStringLiteral("Printing is off")));
    EXPECT_EQ(check(true), SystemCheckStatus::error(noPrinter));

    // Offline, the saved copy still knows the flag.
    service->stop();
    SystemCheckModel::Probes probes;
    probes.client = &client;
    probes.deviceToken = [this] { return std::optional<QString>(token); };
    SystemCheckModel offline({quickTiming(), probes});
    offline.setEvent(Event{QStringLiteral("Demo"), QStringLiteral("iPad"), QStringLiteral("demo-ipad"), QString()});
    EXPECT_EQ(awaitTask(offline.fetchEventFlags()), std::optional<bool>(true));
    // An event never read on this computer: not known, so a warning that lets the start go.
    offline.setEvent(Event{QStringLiteral("Demo"), QStringLiteral("DSLR"), QStringLiteral("demo-dslr"), QString()});
    EXPECT_EQ(awaitTask(offline.fetchEventFlags()), std::nullopt);
    EXPECT_EQ(awaitTask(SystemCheckProbes::printer(
                  [] {
                      SystemCheckProbes::PrinterQueries queries = SystemCheckProbes::PrinterQueries::system();
                      queries.method = [] { return PrinterConnectionMethod::airPrint; };
                      queries.printerName = [] { return std::optional<QString>(); };
                      return queries;
                  }(),
                  std::nullopt)),
              SystemCheckStatus::warning(QStringLiteral("Not Connected")));
}

TEST(SystemCheckModel, KillingTheCameraBlocksStartWithinOnePass) {
    PtpCameraSimProcess sim;
    ASSERT_TRUE(sim.isRunning());
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    defaults.setValue(VendorSdkGPhoto::addressesKey, sim.hostAndPort());
    EDSDKCameraController::Options cameraOptions;
    cameraOptions.sdk = std::make_unique<VendorSdkGPhoto>(VendorSdkGPhoto::addressesFrom(defaults));
    cameraOptions.defaults = &defaults;
    EDSDKCameraController camera(std::move(cameraOptions));
    camera.startBrowsing();
    ASSERT_TRUE(waitUntil([&camera] { return camera.isReadyForCapture(); }, 20000));
    camera.startLiveView();

    FixedProbes fixed;
    SystemCheckModel::Probes probes = fixed.probes();
    probes.dslrCameraName = [&camera] { return camera.connectedCameraName(); };
    SystemCheckTiming timing = quickTiming();
    timing.monitorInterval = std::chrono::milliseconds(2000);
    SystemCheckModel model({timing, probes});
    model.setEvent(Event{QStringLiteral("Demo: DSLR booth"), QStringLiteral("DSLR"), std::nullopt, QStringLiteral("1")});
    model.start();
    ASSERT_TRUE(waitUntil([&] { return !statesOf(model).contains("checking"); }));
    EXPECT_EQ(model.items().at(3).title, QStringLiteral("DSLR Camera"));
    EXPECT_EQ(model.items().at(3).status, SystemCheckStatus::ok(QStringLiteral("Connected (Canon EOS 90D)")));
    EXPECT_FALSE(model.startBlocked());

    sim.kill();
    ASSERT_TRUE(waitUntil([&camera] { return !camera.connectedCameraName().has_value(); }, 20000));
    // One monitoring pass, with room for its own time.
    ASSERT_TRUE(waitUntil([&] { return model.startBlocked(); }, 2000 + 1500));
    EXPECT_EQ(model.items().at(3).status,
              SystemCheckStatus::error(QStringLiteral("Not connected \u2014 connect the camera (USB) to start this event.")));
    model.stop();
    camera.stopBrowsing();
    waitUntil([&camera] { return !camera.isSDKInitialized() && camera.pendingEDSDKWork() == 0; }, 15000);
}
