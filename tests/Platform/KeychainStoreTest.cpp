#include "Platform/KeychainStore.h"

#include <QEventLoop>
#include <gtest/gtest.h>
#include <qt6keychain/keychain.h>

// These run against the user's real secret store: scripts/test provides one
// (gnome-keyring, unlocked, in a private D-Bus session).

namespace {

void writeUnderOtherService(const QString& key, const QString& value) {
    QKeychain::WritePasswordJob job(QStringLiteral("com.example.other"));
    job.setAutoDelete(false);
    job.setKey(key);
    job.setTextData(value);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

std::optional<QString> readUnderOtherService(const QString& key) {
    QKeychain::ReadPasswordJob job(QStringLiteral("com.example.other"));
    job.setAutoDelete(false);
    job.setKey(key);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    if (job.error() != QKeychain::NoError) return std::nullopt;
    return job.textData();
}

}  // namespace

TEST(KeychainStore, StoresReplacesAndRemovesItemsInTheRealKeyring) {
    const QString key = QStringLiteral("deviceToken");
    KeychainStore::remove(key);
    EXPECT_FALSE(KeychainStore::get(key));

    QString error;
    ASSERT_TRUE(KeychainStore::set(QStringLiteral("first"), key, &error)) << error.toStdString();
    ASSERT_TRUE(KeychainStore::set(QStringLiteral("tøken–ünïcode ✓"), key, &error));
    EXPECT_EQ(KeychainStore::get(key), QStringLiteral("tøken–ünïcode ✓"));

    KeychainStore::remove(key);
    EXPECT_FALSE(KeychainStore::get(key));
    KeychainStore::remove(key);   // a missing item is fine
    EXPECT_FALSE(KeychainStore::get(key));
}

TEST(KeychainStore, ItemsOfAnotherServiceAreNeitherReadNorTouched) {
    writeUnderOtherService(QStringLiteral("deviceUUID"), QStringLiteral("theirs"));
    KeychainStore::remove(QStringLiteral("deviceUUID"));
    EXPECT_FALSE(KeychainStore::get(QStringLiteral("deviceUUID")));
    ASSERT_TRUE(KeychainStore::set(QStringLiteral("ours"), QStringLiteral("deviceUUID")));
    EXPECT_EQ(KeychainStore::get(QStringLiteral("deviceUUID")), QStringLiteral("ours"));
    EXPECT_EQ(readUnderOtherService(QStringLiteral("deviceUUID")), QStringLiteral("theirs"));
    KeychainStore::remove(QStringLiteral("deviceUUID"));
}
