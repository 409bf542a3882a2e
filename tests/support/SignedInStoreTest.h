#pragma once

// A test against the real stand-in service over HTTPS: the demo account's
// device token in the keyring of the private bus, and an event store whose
// client points at the service, with a short retry delay.

#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "Service/ServiceTrust.h"

#include <gtest/gtest.h>

#include <memory>

class SignedInStoreTest : public ::testing::Test {
public:
    // Starts the service with `options`, trusts it and signs the device in.
    void startSignedIn(BoothServiceProcess::Options options) {
        service = std::make_unique<BoothServiceProcess>(options);
        ASSERT_TRUE(service->isRunning());
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        ServiceTrust::install();
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        QString error;
        ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken"), &error)) << error.toStdString();
        client = makeClient(service->apiBase());
        store = std::make_unique<EventStore>(EventStore::Options{.client = client.get()});
    }

    void TearDown() override {
        store.reset();
        KeychainStore::remove(QStringLiteral("deviceToken"));
    }

    static std::unique_ptr<APIClient> makeClient(const QString& apiBase) {
        APIClient::Timing timing;
        timing.timeout = std::chrono::milliseconds(10000);
        timing.retryDelay = std::chrono::milliseconds(20);
        return std::make_unique<APIClient>(QUrl(apiBase), timing);
    }

    std::unique_ptr<BoothServiceProcess> service;
    QString token;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<EventStore> store;
};
