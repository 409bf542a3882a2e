#pragma once

#include "Service/OfflineCache.h"
#include "Service/OfflineOutbox.h"

#include <QDir>
#include <gtest/gtest.h>

// Every test starts with an empty offline folder and an outbox that has
// forgotten what it held in memory. Saves an earlier test queued are waited
// for first: the cache's writer would otherwise make its folder again after
// the folder was cleared.
class OfflineStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        OfflineCache::waitForWrites();
        QDir(OfflineCache::root()).removeRecursively();
        OfflineOutbox::reloadFromDisk();
        OfflineCache::setServedFromSavedCopy(std::nullopt);
    }
    void TearDown() override {
        OfflineCache::waitForWrites();
        QDir(OfflineCache::root()).removeRecursively();
        OfflineOutbox::reloadFromDisk();
    }
};
