// The shell's start against the stand-in service: its first sync, then the
// upload queue sending what waited while the device was signed out.

#include "App/VorquillaneApp.h"
#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Operator/AppShellModel.h"
#include "Platform/KeychainStore.h"
#include "Service/AuthService.h"
#include "Service/EventStore.h"
#include "Service/UploadQueue.h"
#include "TestEnvironment.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(AppShellModel, ShownSyncsThenSendsTheWaitingCaptures) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .tls = false});
    ASSERT_TRUE(service.isRunning());
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
    KeychainStore::remove(QStringLiteral("deviceToken"));
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin());

    // Taken while signed out: it waits.
    UploadQueue& queue = UploadQueue::shared();
    const BoothMedia capture = queue.enqueue("jpeg bytes", QStringLiteral("photo"), QStringLiteral("jpg"),
                                             QStringLiteral("demo-ipad"), QStringLiteral("session-1"),
                                             QDateTime::currentDateTimeUtc(), false, false, false, std::nullopt);
    QTRY_VERIFY(!queue.isProcessing());
    EXPECT_EQ(queue.status(capture.id), BoothMedia::Status::pending);

    AuthService auth;
    VorquillaneApp app(&auth);
    awaitTask(auth.login(BoothServiceProcess::demoEmail(), service.demoPassword()));
    AppShellModel shell;
    shell.setApp(&app);
    shell.shown();
    QTRY_VERIFY_WITH_TIMEOUT(queue.status(capture.id) == BoothMedia::Status::uploaded, 15000);
    EXPECT_FALSE(app.eventStore()->events().isEmpty()) << "the sync came first";

    const QString listed = QString::fromUtf8(service.send("GET", QStringLiteral("device/events/demo-ipad/media"), {},
                                                          *auth.currentToken())
                                                 .body);
    ASSERT_TRUE(queue.serverMediaID(capture.id));
    EXPECT_TRUE(listed.contains(*queue.serverMediaID(capture.id))) << "the capture is on the event's media list";

    KeychainStore::remove(QStringLiteral("deviceToken"));
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}
