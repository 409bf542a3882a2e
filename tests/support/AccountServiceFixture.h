#pragma once

// The account screens against the real stand-in over HTTPS: the demo
// account's device token in the private keyring, the stand-in as the
// configured service (so the screens' own shared store reaches it), its
// request log, and an account store of the test's own.

#include "SignedInStoreTest.h"
#include "Service/AccountStore.h"
#include "Service/OfflineCache.h"

#include <QDir>

class AccountServiceFixture : public SignedInStoreTest {
protected:
    void SetUp() override {
        QDir(OfflineCache::root()).removeRecursively();
        startSignedIn({.demo = true, .tls = true, .accessLog = true});
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
        accounts = std::make_unique<AccountStore>(AccountStore::Options{.client = client.get()});
    }
    void TearDown() override {
        accounts.reset();
        SignedInStoreTest::TearDown();
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
        QDir(OfflineCache::root()).removeRecursively();
    }

    int requests(const char* method, const char* path) const {
        return service->countRequests(QString::fromLatin1(method), QStringLiteral("/api/v1/") + QString::fromLatin1(path));
    }

    std::unique_ptr<AccountStore> accounts;
};
