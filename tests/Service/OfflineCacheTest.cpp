/*
 * Exercises the saved copies of service answers and how they live beside the outbox of pending
 * changes. save() only queues its write for another thread, while writeRaw() reports its result
 * and clearAccountData() deletes, so much of this is about order: whatever comes after a save must
 * act as if that save were finished. The remaining tests cover which paths may be saved, how files
 * are named, and how an unreadable file is set aside without taking a used name.
 */
#include "OfflineStoreFixture.h"

#include "Service/OfflineCache.h"
#include "Service/OfflineOutbox.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

using OfflineCacheTest = OfflineStoreTest;

TEST_F(OfflineCacheTest, CacheablePaths) {
    const struct {
        const char* path;
        bool cacheable;
    } cases[] = {
        {"device/events", true},         {"/device/events/", true},        {"device/account", true},
        {"device/events/e1", true},      {"device/templates/t1", true},    {"device/events/e1/", true},
        {"device/attract-screens", true}, {"device/app-branding", true},
        {"device/events/e1/analytics", true}, {"device/events/e1/ai-prompts", true},
        {"device/templates/t1/analytics", false}, {"device/template-packs", false},
        {"device/templates/library", false}, {"device/events/e1/media", false},
        {"device/events/e1/station-code", false}, {"station/event", false}, {"app-branding", false},
        {"device", false},
    };
    // Slashes at either end make no difference. Below an event only the listed sub-paths are kept,
    // and the same sub-path under a template is not. "device/templates/library" has the shape of a
    // template id but is refused, so it needs a rule of its own.
    for (const auto& c : cases)
        EXPECT_EQ(OfflineCache::isCacheable(QString::fromLatin1(c.path)), c.cacheable) << c.path;
}

TEST_F(OfflineCacheTest, SavedCopyIsNamedByTheDigestOfTheWholeURL) {
    const QUrl first(QStringLiteral("https://s.example/api/v1/device/events?since=1"));
    const QUrl second(QStringLiteral("https://s.example/api/v1/device/events?since=2"));
    // The digest is worked out here independently, over the fully encoded URL with its query. Two
    // requests that differ only in "since" thus get two files and can't overwrite each other.
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash(first.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(OfflineCache::fileURL(first), OfflineCache::apiDirectory() + "/" + expected + ".json");

    OfflineCache::save("one", first);
    OfflineCache::save("two", second);
    QFile a(OfflineCache::fileURL(first)), b(OfflineCache::fileURL(second));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // Only fileURL() is called between the queued saves and the opening of the files, so this
    // relies on those writes being done by the time it returns.
    EXPECT_EQ(a.readAll(), "one");
    EXPECT_EQ(b.readAll(), "two");
}

TEST_F(OfflineCacheTest, SaveClearsTheServedTime) {
    // Pretends that the last answer came from a copy. A save means that a fresh answer has
    // arrived, so the mark must be gone afterwards.
    OfflineCache::setServedFromSavedCopy(QDateTime::currentDateTimeUtc());
    OfflineCache::save("{}", QUrl(QStringLiteral("https://s.example/api/v1/device/events")));
    EXPECT_FALSE(OfflineCache::servedFromSavedCopy());
}

TEST_F(OfflineCacheTest, ClearingAccountDataKeepsOrDropsTheOutbox) {
    const QUrl url(QStringLiteral("https://s.example/api/v1/device/events"));
    for (bool includingPending : {false, true}) {
        OfflineCache::save("{}", url);
        OfflineOutbox::queue(QStringLiteral("e1"), {{QStringLiteral("name"), QStringLiteral("New")}});
        // Makes sure the changes file is there before the clear; without this the check for its
        // removal could pass for a file that was never written.
        ASSERT_TRUE(QFile::exists(OfflineOutbox::changesFilePath()));
        OfflineCache::setServedFromSavedCopy(QDateTime::currentDateTimeUtc());

        OfflineCache::clearAccountData(includingPending);
        EXPECT_FALSE(QFile::exists(OfflineCache::fileURL(url)));
        EXPECT_FALSE(OfflineCache::servedFromSavedCopy());
        EXPECT_EQ(QFile::exists(OfflineOutbox::changesFilePath()), !includingPending);
        // Reading the file again makes the next check compare what is on disk and not what the
        // outbox still holds in memory. The first round keeps the change, the second drops it.
        OfflineOutbox::reloadFromDisk();
        EXPECT_EQ(OfflineOutbox::pendingChanges().isEmpty(), includingPending);
    }
    // Nothing saved at all: still fine.
    OfflineCache::clearAccountData(true);
}

TEST_F(OfflineCacheTest, WriteRawReportsWhatSaveSwallows) {
    const QUrl url(QStringLiteral("https://s.example/api/v1/device/account"));
    // A plain file where the saved-answer folder belongs: nothing can be
    // written below it (whoever runs the test).
    ASSERT_TRUE(QDir().mkpath(OfflineCache::root()));
    {
        // Opening for writing creates the file, and the block closes it before the cache tries to
        // use that path as a folder.
        QFile blocker(OfflineCache::apiDirectory());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    QString error;
    EXPECT_FALSE(OfflineCache::writeRaw("{}", url, &error));
    EXPECT_FALSE(error.isEmpty());
    OfflineCache::save("{}", url);   // returns normally
    EXPECT_FALSE(QFile::exists(OfflineCache::fileURL(url)));
    // Only the blocking file goes away and no folder is made in its place, so the next write has
    // to create the folder itself.
    QFile::remove(OfflineCache::apiDirectory());
    EXPECT_TRUE(OfflineCache::writeRaw("{\"a\":1}", url, &error));
    EXPECT_TRUE(QFile::exists(OfflineCache::fileURL(url)));
}

// Saves are written on the cache's own thread: a reader, a raw write and a
// clear that come after them must still see them all done, the newest last.
TEST_F(OfflineCacheTest, QueuedSavesLandInOrderBeforeAnyoneReadsOrWrites) {
    const QUrl url(QStringLiteral("https://s.example/api/v1/device/events"));
    const QByteArray big(1 << 20, 'x');  // takes the writer a while
    const auto read = [&url] {
        QFile file(OfflineCache::fileURL(url));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    };

    OfflineCache::save(big, url);
    // Asked right after queuing a mebibyte, when the file may not be complete yet. The answer must
    // already be yes, or a caller would take the copy for missing.
    EXPECT_TRUE(OfflineCache::hasSavedCopy(url)) << "a queued save counts as a saved copy";
    // Twenty more saves for the same file queue up behind the big one; they must land in order, so
    // that "19" is what remains.
    for (int i = 0; i < 20; ++i) OfflineCache::save(QByteArray::number(i), url);
    EXPECT_EQ(read(), "19");

    OfflineCache::save(big, url);
    // The big save may still be under way. If the raw write didn't wait for it, the older bytes
    // could land last and replace "raw".
    ASSERT_TRUE(OfflineCache::writeRaw("raw", url));
    EXPECT_EQ(read(), "raw") << "a raw write after a save is not undone by it";

    OfflineCache::save(big, url);
    // A queued save that ran after the clear would bring account data back to disk, so the clear
    // has to deal with the queue before it deletes.
    OfflineCache::clearAccountData(false);
    EXPECT_FALSE(QFile::exists(OfflineCache::fileURL(url))) << "a clear after a save leaves nothing";
    EXPECT_FALSE(OfflineCache::hasSavedCopy(url));
}

// Copies of an unreadable file kept within one millisecond all stay: the
// second and later take a count after the time instead of failing on the
// first one's name.
TEST_F(OfflineCacheTest, CopiesKeptAsideNeverShareAName) {
    ASSERT_TRUE(QDir().mkpath(OfflineCache::root()));
    const QString path = OfflineCache::root() + QStringLiteral("/state.json");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[{\"id\":");
    }
    const auto touch = [](const QString& name) { return QFile(name).open(QIODevice::WriteOnly); };
    // Every name of the next two seconds taken already, and its first count.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The name carries the time to the millisecond and the call below happens a little later, so
    // every millisecond it could hit is taken beforehand. With both the plain name and "-2" in
    // use, the first free one ends in "-3" whichever millisecond it is. This holds as long as the
    // call falls within the two seconds.
    for (int ms = 0; ms < 2000; ++ms) {
        const QString taken = path + QStringLiteral(".unreadable-") +
                              now.addMSecs(ms).toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        ASSERT_TRUE(touch(taken) && touch(taken + QStringLiteral("-2")));
    }
    const QString aside = OfflineCache::unusedAsidePath(path);
    EXPECT_FALSE(QFile::exists(aside));
    EXPECT_TRUE(aside.startsWith(path + QStringLiteral(".unreadable-"))) << aside.toStdString();
    EXPECT_TRUE(aside.endsWith(QStringLiteral("-3"))) << aside.toStdString();

    // Removes the thousands of placeholder files, which match the pattern counted at the end.
    QDir(OfflineCache::root()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(OfflineCache::root()));
    ASSERT_TRUE(touch(path));
    // QFile::copy refuses to overwrite, so a repeated name would make it return false. Twenty
    // quick copies are likely to share milliseconds, which is where the added count is needed.
    for (int copy = 0; copy < 20; ++copy) EXPECT_TRUE(QFile::copy(path, OfflineCache::unusedAsidePath(path)));
    EXPECT_EQ(QDir(OfflineCache::root()).entryList({QStringLiteral("state.json.unreadable-*")}, QDir::Files).size(), 20);
}
