#pragma once

#include "Service/OfflineCache.h"
#include "Service/OfflineOutbox.h"

#include <QDir>
#include <gtest/gtest.h>

// Every test starts with an empty offline folder and an outbox that has
// forgotten what it held in memory.
class OfflineStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(OfflineCache::root()).removeRecursively();
        OfflineOutbox::reloadFromDisk();
        OfflineCache::setServedFromSavedCopy(std::nullopt);
    }
    void TearDown() override {
        QDir(OfflineCache::root()).removeRecursively();
        OfflineOutbox::reloadFromDisk();
    }
};
