// The booth root keeps the launched event fresh from the stand-in service
// while it is shown, and sends nothing once it is gone.

#include "Booth/BoothViewModel.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Guest/RootViewModel.h"
#include "Model/BoothSettings.h"
#include "Platform/KeychainStore.h"
#include "Service/AuthService.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class RootLiveRefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = std::make_unique<BoothServiceProcess>(BoothServiceProcess::Options{.demo = true, .accessLog = true});
        ASSERT_TRUE(service->isRunning());
        const QString token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        QString error;
        if (!KeychainStore::set(token, QString::fromLatin1(AuthService::tokenKey), &error))
            GTEST_SKIP() << "no keyring here: " << error.toStdString();
        const auto created = service->send("POST", QStringLiteral("device/events"),
                                           R"({"name":"Root refresh","boothType":"DSLR"})", token);
        ASSERT_EQ(created.status, 200) << created.body.toStdString();
        eventID = created.json().value("event").toObject().value("id").toString();
        ASSERT_FALSE(eventID.isEmpty());
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
    }
    void TearDown() override {
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
        KeychainStore::remove(QString::fromLatin1(AuthService::tokenKey));
        service.reset();
    }

    // The event fetches the service has logged so far.
    qsizetype eventFetches() const {
        return service->countRequests(QStringLiteral("GET"), QStringLiteral("/api/v1/device/events/") + eventID);
    }

    std::unique_ptr<BoothServiceProcess> service;
    QString eventID;
};

}  // namespace

TEST_F(RootLiveRefreshTest, TheRootFetchesTheEventWhileShownAndNothingAfterRemoval) {
    BoothSettings settings;
    settings.setBoothType(QStringLiteral("DSLR"));
    settings.setEventServerID(eventID);
    RootViewModel root;
    root.setSettings(&settings);
    root.appear();
    ASSERT_TRUE(root.viewModel());
    root.viewModel()->livePollInterval = 150ms;
    // The full fetch at once, then the passes of the live refresh.
    ASSERT_TRUE(waitUntil([&] { return eventFetches() >= 3; }, 10000)) << eventFetches() << " event fetches";

    root.disappear();
    QTest::qWait(300);  // a request already under way may still arrive
    const qsizetype afterRemoval = eventFetches();
    QTest::qWait(1500);  // ten intervals
    EXPECT_EQ(eventFetches(), afterRemoval);
}

TEST_F(RootLiveRefreshTest, AnEventWithoutAServiceIdNeverPolls) {
    BoothSettings settings;
    settings.setBoothType(QStringLiteral("DSLR"));
    RootViewModel root;
    root.setSettings(&settings);
    root.appear();
    QTest::qWait(500);
    root.disappear();
    EXPECT_EQ(eventFetches(), 0);
}
