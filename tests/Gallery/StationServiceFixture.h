#pragma once

// A sharing station against the stand-in service over HTTPS with its request
// log: a signed-in device makes the demo event's station code, the code is
// kept in the real keyring as the code entry keeps it, and the device token
// is taken away, as on a station. The app's request routine follows the
// configured service.

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "OfflineStoreFixture.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "Service/ServiceTrust.h"

#include <gtest/gtest.h>

#include <memory>

class StationServiceTest : public OfflineStoreTest {
protected:
    void SetUp() override {
        OfflineStoreTest::SetUp();
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store in this session";
        service = std::make_unique<BoothServiceProcess>(
            BoothServiceProcess::Options{.demo = true, .tls = true, .accessLog = true, .testControls = true});
        ASSERT_TRUE(service->isRunning());
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        ServiceTrust::install();
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        code = makeStationCode(QStringLiteral("demo-ipad"));
        ASSERT_FALSE(code.isEmpty());
        ASSERT_TRUE(EventStore::setStationCode(code));
        KeychainStore::remove(QStringLiteral("deviceToken"));
        client = std::make_unique<APIClient>(QUrl(), fastTiming());
    }

    void TearDown() override {
        client.reset();
        EventStore::clearStationCode();
        service.reset();
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
        UserDefaults::standard().remove(QStringLiteral("serviceCAFile"));
        OfflineStoreTest::TearDown();
    }

    static APIClient::Timing fastTiming() {
        APIClient::Timing timing;
        timing.timeout = std::chrono::milliseconds(10000);
        timing.timeoutWithSavedCopy = std::chrono::milliseconds(3000);
        timing.retryDelay = std::chrono::milliseconds(20);
        return timing;
    }

    QString makeStationCode(const QString& eventID) const {
        const BoothServiceProcess::Response made =
            service->send("POST", QStringLiteral("device/events/") + eventID + QStringLiteral("/station-code"), {}, token);
        return made.json().value(QStringLiteral("code")).toString();
    }

    QJsonObject serviceEvent(const QString& id) const {
        return service->send("GET", QStringLiteral("device/events/") + id, {}, token).json().value(QStringLiteral("event")).toObject();
    }

    int requests(const QString& method, const QString& path) const {
        return service->countRequests(method, QStringLiteral("/api/v1/") + path);
    }

    std::unique_ptr<BoothServiceProcess> service;
    QString token;
    QString code;
    std::unique_ptr<APIClient> client;
};
