#pragma once

// Session-model tests that talk to a peer: the device token in the real
// keyring, and the model's request routine pointed at the stand-in service
// (or at a scripted peer for answers the service never gives).

#include "BoothModelFixture.h"

#include "BoothServiceProcess.h"
#include "QuickClientTiming.h"
#include "ScriptedHttpPeer.h"
#include "ServiceDatabase.h"

#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/OfflineCache.h"

#include <QDir>
#include <QJsonDocument>

class BoothPeerTest : public BoothModelTest {
protected:
    void SetUp() override {
        BoothModelTest::SetUp();
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
        QDir(OfflineCache::root()).removeRecursively();
    }
    void TearDown() override {
        model.reset();
        KeychainStore::remove(tokenKey());
        QDir(OfflineCache::root()).removeRecursively();
        BoothModelTest::TearDown();
    }

    static QString tokenKey() { return QString::fromLatin1(AuthService::tokenKey); }
    static void storeToken(const QString& token) {
        QString error;
        ASSERT_TRUE(KeychainStore::set(token, tokenKey(), &error)) << error.toStdString();
    }

    // A model whose calls go to `apiBase`.
    BoothViewModel& makeModelFor(const QUrl& apiBase) {
        model.reset();
        client = std::make_unique<APIClient>(apiBase, quickClientTiming(std::chrono::milliseconds(5000)));
        model = std::make_unique<BoothViewModel>(
            settings.get(), camera.get(),
            BoothViewModel::Options{.dslr = &dslr, .clock = [this] { return clockNow; }, .client = client.get()});
        return *model;
    }

    std::unique_ptr<APIClient> client;
};

// The stand-in service with its demo account, a device signed in to it.
class BoothServiceTest : public BoothPeerTest {
protected:
    void SetUp() override {
        BoothPeerTest::SetUp();
        if (IsSkipped()) return;
        service = std::make_unique<BoothServiceProcess>(BoothServiceProcess::Options{.demo = true});
        ASSERT_TRUE(service->isRunning());
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        storeToken(token);
    }
    void TearDown() override {
        BoothPeerTest::TearDown();
        service.reset();
    }

    BoothViewModel& makeServiceModel() { return makeModelFor(QUrl(service->apiBase())); }

    // The bodies of the survey answers the service kept, of kind
    // "survey-response" or "sharing-survey-response", oldest first.
    QList<QJsonObject> keptAnswers(const QString& kind) const {
        QList<QJsonObject> bodies;
        for (const QJsonObject& document : serviceDocuments(*service, kind))
            bodies.append(document.value(QStringLiteral("body")).toObject());
        return bodies;
    }

    std::unique_ptr<BoothServiceProcess> service;
    QString token;
};
