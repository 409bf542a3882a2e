/*
 * Exercises the keychain store against a real, unlocked secret store, with no mock in between. The
 * tests write, replace and remove items through the store, and use QKeychain directly to plant and
 * read an item under a foreign service name. The two-process test starts this same test binary
 * twice and runs a disabled test in each child. The children get their token and a shared folder
 * through environment variables, and each waits for the other's marker file before reading back.
 */
#include "Platform/KeychainStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <qt6keychain/keychain.h>

// These run against the user's real secret store: scripts/test provides one
// (gnome-keyring, unlocked, in a private D-Bus session).

namespace {

// The job lives on the stack, so its self-deletion after finishing is turned off; otherwise it
// would be destroyed twice.
void writeUnderOtherService(const QString& key, const QString& value) {
    QKeychain::WritePasswordJob job(QStringLiteral("com.example.other"));
    job.setAutoDelete(false);
    job.setKey(key);
    job.setTextData(value);
    QEventLoop loop;
    // Connected before start(), so a job that finishes early cannot be missed and leave the loop
    // running.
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
    // A missing item and any other failure both come back as nullopt; the caller cannot tell them
    // apart.
    if (job.error() != QKeychain::NoError) return std::nullopt;
    return job.textData();
}

// The child below: its token and the folder where the two children meet.
constexpr const char* childTokenVariable = "KEYCHAIN_CHILD_TOKEN";
constexpr const char* childMeetingVariable = "KEYCHAIN_CHILD_MEETING";

// Polls every 20 ms. Existence is tested before the deadline, so a file that is already there
// counts even with a timeout of zero.
bool waitForFile(const QString& path, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!QFile::exists(path)) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}

}  // namespace

TEST(KeychainStore, StoresReplacesAndRemovesItemsInTheRealKeyring) {
    const QString key = QStringLiteral("deviceToken");
    // Clears what an interrupted earlier run may have left under this key, so the next check
    // starts from an empty state.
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
    // The same key now exists only under the other service, so this remove must leave that item
    // alone; the last read below proves it.
    KeychainStore::remove(QStringLiteral("deviceUUID"));
    EXPECT_FALSE(KeychainStore::get(QStringLiteral("deviceUUID")));
    ASSERT_TRUE(KeychainStore::set(QStringLiteral("ours"), QStringLiteral("deviceUUID")));
    EXPECT_EQ(KeychainStore::get(QStringLiteral("deviceUUID")), QStringLiteral("ours"));
    EXPECT_EQ(readUnderOtherService(QStringLiteral("deviceUUID")), QStringLiteral("theirs"));
    KeychainStore::remove(QStringLiteral("deviceUUID"));
}

// Each test process keeps its items under a service of its own, so two that
// sign in at the same time on one secret store each read back their token.
TEST(KeychainStore, TwoProcessesSigningInAtOnceEachReadBackTheirOwnToken) {
    QTemporaryDir meeting;
    ASSERT_TRUE(meeting.isValid());
    QProcess children[2];
    // Both children are started before either is waited for. Run one after the other, the first
    // would wait in vain for the second's marker.
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(childTokenVariable), QStringLiteral("token-of-child-%1").arg(i));
        env.insert(QString::fromLatin1(childMeetingVariable), meeting.path());
        children[i].setProcessEnvironment(env);
        children[i].setProcessChannelMode(QProcess::MergedChannels);
        children[i].start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--gtest_also_run_disabled_tests"),
                           QStringLiteral("--gtest_filter=KeychainStoreChild.DISABLED_StoresAndReadsBackItsToken")});
    }
    for (QProcess& child : children) {
        // Longer than the 30 s a child waits for its partner, so a child whose partner is missing
        // can report that itself.
        ASSERT_TRUE(child.waitForFinished(60000)) << "a child did not finish";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    }
}

// The child: stores its token, waits until the other child has stored its
// own, then reads the item back.
TEST(KeychainStoreChild, DISABLED_StoresAndReadsBackItsToken) {
    const QString token = qEnvironmentVariable(childTokenVariable);
    const QString meeting = qEnvironmentVariable(childMeetingVariable);
    ASSERT_FALSE(token.isEmpty()) << "run through KeychainStore tests only";
    const QString key = QStringLiteral("deviceToken");
    QString error;
    ASSERT_TRUE(KeychainStore::set(token, key, &error)) << error.toStdString();
    // An empty file named after the token is the signal, created only once the token is in the
    // store.
    QFile stored(meeting + QLatin1Char('/') + token);
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.close();
    // Swaps the last digit: token-of-child-0 waits for token-of-child-1, and the other way round.
    const QString other = token.endsWith(u'0') ? token.chopped(1) + u'1' : token.chopped(1) + u'0';
    ASSERT_TRUE(waitForFile(meeting + QLatin1Char('/') + other, 30000)) << "the other child never stored its token";
    // By now both children have written the same key, so a shared item would hold the wrong token
    // for one of them.
    EXPECT_EQ(KeychainStore::get(key), token);
    KeychainStore::remove(key);
}
