#pragma once

#include "OfflineStoreFixture.h"

#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Service/ServiceTrust.h"

#include <memory>

// A test against the real stand-in service over loopback HTTPS, trusted
// through the local certificate authority, with the demo account and a
// signed-in device token.
class ServiceTest : public OfflineStoreTest {
protected:
    void SetUp() override {
        OfflineStoreTest::SetUp();
        service = std::make_unique<BoothServiceProcess>(BoothServiceProcess::Options{true, true});
        ASSERT_TRUE(service->isRunning());
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        pointAtService();
        ServiceTrust::install();
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
    }
    void TearDown() override {
        service.reset();
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
        OfflineStoreTest::TearDown();
    }
    void pointAtService() {
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
    }
    QUrl apiBase() const { return QUrl(service->apiBase()); }

    std::unique_ptr<BoothServiceProcess> service;
    QString token;
};
