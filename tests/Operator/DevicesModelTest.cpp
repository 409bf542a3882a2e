// The devices screen's state against the stand-in with two devices of one
// account (the real heartbeat, an injected clock), and against a peer for a
// long list and failures.

#include "AccountServiceFixture.h"
#include "AwaitTask.h"
#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "QuickClientTiming.h"
#include "ScriptedHttpPeer.h"
#include "WaitUntil.h"
#include "Model/BoothEvent.h"
#include "Operator/DevicesModel.h"
#include "Service/AuthService.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Gives each test a signed-in client and a second demo device on the same account, so a loaded
// list holds two rows, exactly one of them this device.
class DevicesModelTest : public AccountServiceFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the service and the client used below belong
        // to it.
        AccountServiceFixture::SetUp();
        tokenB = service->signInDemoDevice(QStringLiteral("DEVICE-B"));
        auth = std::make_unique<AuthService>(nullptr, client.get());
    }
    DevicesModel::Options options() {
        // The lambda reads clock at each call, so a test can set the time after the model has been
        // built. While clock is empty the model gets the real UTC time.
        return {.store = accounts.get(), .auth = auth.get(), .now = [this] { return clock ? *clock : QDateTime::currentDateTimeUtc(); }};
    }
    // Returns the first row whose flag matches, or -1 when there is none. With two devices,
    // passing false finds the other one. Rows are looked up again after a reload instead of being
    // assumed to stay in place.
    static int rowOf(const DevicesModel& model, bool thisDevice) {
        for (int row = 0; row < model.count(); ++row)
            if (model.devices().at(row).isThisDevice == thisDevice) return row;
        return -1;
    }
    static QVariant role(DevicesModel& model, int row, DeviceRowListModel::Role role) {
        return model.rows()->data(model.rows()->index(row), role);
    }
    static QString status(DevicesModel& model, int row) { return role(model, row, DeviceRowListModel::StatusTextRole).toString(); }

    // The second device's session token, kept so a test can ask the service from that device's
    // side whether it is still signed in.
    QString tokenB;
    std::unique_ptr<AuthService> auth;
    std::optional<QDateTime> clock;
};

}  // namespace

TEST_F(DevicesModelTest, TheHeartbeatKeepsThisDeviceActiveAndTheClockDecidesAtSixtySeconds) {
    // Shortened before the loop starts, so that two beats arrive within the wait below.
    auth->heartbeatInterval = 100ms;
    // The heartbeat loop runs for as long as this object lives; destroying it is how the test
    // stops the beats.
    auto lifetime = std::make_unique<QObject>();
    auth->runHeartbeatLoop(lifetime.get());
    ASSERT_TRUE(waitUntil([&] { return requests("POST", "device/heartbeat") >= 2; }));

    DevicesModel model(options());
    QAbstractItemModelTester tester(model.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    awaitTask(model.loadTask());
    ASSERT_EQ(model.count(), 2);
    const int mine = rowOf(model, true);
    ASSERT_GE(mine, 0);
    EXPECT_TRUE(role(model, mine, DeviceRowListModel::OnlineRole).toBool());
    EXPECT_TRUE(role(model, mine, DeviceRowListModel::IsThisDeviceRole).toBool());
    EXPECT_EQ(status(model, mine), "Active now");

    // The beats stop; the last one seen decides.
    lifetime.reset();
    // Three intervals long, so a beat already on its way can land before the reload reads the
    // final lastSeenAt.
    runEventLoopFor(300);
    awaitTask(model.loadTask());
    const QDateTime seen = *BoothEvent::parseISODate(model.devices().at(rowOf(model, true)).lastSeenAt);
    // The limit is exclusive: with a last beat at 12:00:00, the device is active at 12:00:59 and
    // no longer at 12:01:00. The clock is set from the service's own timestamp, so the test need
    // not wait a minute.
    clock = seen.addSecs(59);
    awaitTask(model.loadTask());
    EXPECT_EQ(status(model, rowOf(model, true)), "Active now");
    clock = seen.addSecs(60);
    awaitTask(model.loadTask());
    const int row = rowOf(model, true);
    EXPECT_FALSE(role(model, row, DeviceRowListModel::OnlineRole).toBool());
    EXPECT_EQ(status(model, row), "Last Activity: " + model.devices().at(row).lastActivityText());
    EXPECT_NE(model.devices().at(row).lastActivityText(), "Never connected");
}

TEST_F(DevicesModelTest, CancelSendsNothingAndRemovingTheOtherDeviceSignsItOut) {
    DevicesModel model(options());
    awaitTask(model.loadTask());
    const int other = rowOf(model, false);
    ASSERT_GE(other, 0);
    model.askRevoke(other);
    EXPECT_TRUE(model.confirmingRevoke());
    EXPECT_EQ(model.revokeTitle(), "Remove \"" + model.devices().at(other).name + "\"?");
    model.cancelRevoke();
    EXPECT_FALSE(model.revokeTarget());
    EXPECT_EQ(requests("DELETE", "device/devices"), 0);

    model.askRevoke(other);
    // Set when a state change finds the model loading after the DELETE has reached the service,
    // which means the list is being fetched again with the spinner on.
    bool spinnerDuringReload = false;
    QObject::connect(&model, &DevicesModel::stateChanged, [&] {
        if (model.loading() && requests("DELETE", "device/devices") == 1) spinnerDuringReload = true;
    });
    model.confirmRevoke();
    EXPECT_FALSE(model.confirmingRevoke());
    // confirmRevoke returns before the work is done. The question closes at once, but the target
    // stays set until the removal and the reload have finished, so the row count can be checked
    // right after this wait.
    ASSERT_TRUE(waitUntil([&] { return !model.revokeTarget(); }));
    EXPECT_TRUE(spinnerDuringReload);
    // The removed device's token is now refused, while this device stays signed in.
    EXPECT_EQ(service->send("GET", "device/devices", {}, tokenB).status, 401);
    ASSERT_EQ(model.count(), 1);
    EXPECT_TRUE(model.devices().first().isThisDevice);
    EXPECT_TRUE(auth->isSignedIn());
}

TEST_F(DevicesModelTest, RemovingThisDeviceEndsTheLocalSession) {
    DevicesModel model(options());
    awaitTask(model.loadTask());
    ASSERT_TRUE(auth->isSignedIn());
    // A copy, so the row stays valid whatever the removal does to the model's list.
    const DeviceRow mine = model.devices().at(rowOf(model, true));
    awaitTask(model.revokeTask(mine));
    EXPECT_FALSE(auth->isSignedIn());
    EXPECT_FALSE(auth->currentToken());
    // The single GET is the first load; removing this device is not followed by a reload.
    EXPECT_EQ(requests("GET", "device/devices"), 1) << "nothing more is asked with the removed token";
}

namespace {

// Runs the model against a scripted peer, without an AuthService or an injected clock, so a test
// decides the reply to each request.
class DevicesPeerTest : public ::testing::Test {
protected:
    // Builds from the bottom up: the client needs the peer's origin and the store needs the
    // client. A test calls this before it takes store.get() for its model.
    void start(ScriptedHttpPeer::Responder respond) {
        peer = std::make_unique<ScriptedHttpPeer>(std::move(respond));
        client = std::make_unique<APIClient>(QUrl(peer->origin() + "/api/v1"), quickClientTiming(3000ms));
        store = std::make_unique<AccountStore>(AccountStore::Options{
            .client = client.get(), .token = [] { return std::optional<QString>(QStringLiteral("token")); }});
    }
    // Builds a list reply with ids counting from "0", where row 0 is this device.
    static QByteArray devices(int count, const QString& name = QStringLiteral("Booth")) {
        QJsonArray rows;
        for (int i = 0; i < count; ++i)
            rows.append(QJsonObject{{"id", QString::number(i)}, {"name", name}, {"createdAt", "2026-01-01T00:00:00Z"},
                                    {"isThisDevice", i == 0}});
        return QJsonDocument(QJsonObject{{"devices", rows}}).toJson(QJsonDocument::Compact);
    }
    // Members are destroyed in reverse order, so the store goes before the client it points to,
    // and the client before the peer.
    std::unique_ptr<ScriptedHttpPeer> peer;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<AccountStore> store;
};

}  // namespace

TEST_F(DevicesPeerTest, AFailedRemovalReplacesTheEarlierErrorAndKeepsTheList) {
    int lists = 0;
    start([&](const ScriptedHttpPeer::Request& request) {
        if (request.method == "DELETE") return ScriptedHttpPeer::reply(404, R"({"error":"Device not found."})");
        // Requests other than DELETE count as list loads: the first succeeds with two rows, the
        // second fails, and a third would show up in the final count.
        if (++lists == 2) return ScriptedHttpPeer::reply(500, R"({"error":"List failed."})");
        return ScriptedHttpPeer::reply(200, devices(2));
    });
    DevicesModel model(DevicesModel::Options{.store = store.get()});
    awaitTask(model.loadTask());
    awaitTask(model.loadTask());
    EXPECT_EQ(model.errorText(), "List failed.");
    EXPECT_EQ(model.count(), 2) << "a failed load keeps the rows";
    model.askRevoke(1);
    awaitTask(model.revokeTask(model.devices().at(1)));
    EXPECT_EQ(model.errorText(), "Device not found.");
    EXPECT_EQ(model.count(), 2);
    EXPECT_EQ(lists, 2) << "no reload after a failed removal";
}

TEST_F(DevicesPeerTest, RemovalTitlesQuoteTheNameAsItIs) {
    EXPECT_EQ(DevicesModel::revokeTitle(QString()), "Remove \"\"?");
    // The name is not escaped: a name that is one quote mark gives three in a row.
    EXPECT_EQ(DevicesModel::revokeTitle(QStringLiteral("\"")), "Remove \"\"\"?");
    EXPECT_EQ(DevicesModel::revokeTitle(QStringLiteral("Ann's <b>Booth</b>")), "Remove \"Ann's <b>Booth</b>\"?");
}

// Cards are made as they come into view, not one per device.
TEST_F(DevicesPeerTest, FiveThousandDevicesMakeOnlyTheCardsInView) {
    start([](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, devices(5000, "Kiosk")); });
    DevicesModel model(DevicesModel::Options{.store = store.get()});
    awaitTask(model.loadTask());
    ASSERT_EQ(model.count(), 5000);
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load("DevicesScreen", {{"model", QVariant::fromValue<QObject*>(&model)}}, 900, 700, &error))
        << error.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !model.loading(); }));
    const int cards = int(itemsNamed(qobject_cast<QQuickItem*>(loader.object()), "deviceCard").size());
    // The lower bound shows that cards were made and found by name; the upper one is loose, but
    // far below 5000.
    EXPECT_GT(cards, 0);
    EXPECT_LT(cards, 200);
}
