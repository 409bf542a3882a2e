/*
 * Keeps service answers as files named by a hash of their URL, and remembers whether the last
 * answer came from such a file. save() only counts its path as queued and hands the disk work to
 * one writer thread, so its caller does not wait for the disk. fileURL() and apiDirectory() drain
 * that queue before they give out a path, and writeRaw() and clearAccountData() get the same order
 * by going through them. The served time has a lock of its own, apart from the queue's.
 */
#include "OfflineCache.h"

#include "Core/AppPaths.h"
#include "Service/OfflineOutbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QThreadPool>

namespace {

QMutex& cacheLock() {
    static QMutex lock;
    return lock;
}

// Read and written only under cacheLock().
std::optional<QDateTime>& servedTime() {
    static std::optional<QDateTime> time;
    return time;
}

// Fresh answers are written by one thread, in the order they were saved (the
// newest last), each through an atomic replace. Every way to a saved copy's
// path waits for the writes queued before it, so no one reads an older copy
// than the newest saved or writes past a queued one.
struct Writer {
    // Guards `queued` alone and is not held during a disk write, so hasSavedCopy() never waits for
    // one.
    QMutex lock;
    QHash<QString, int> queued;  // path -> writes not yet done
    QThreadPool thread;

    Writer() {
        thread.setObjectName(QStringLiteral("offline cache"));
        // A single thread is what keeps two saves of the same URL in order; with more, the older
        // answer could land last.
        thread.setMaxThreadCount(1);
        // A negative time-out keeps the thread alive between writes.
        thread.setExpiryTimeout(-1);
    }
};

Writer& writer() {
    static Writer instance;
    return instance;
}

// The path without waiting. The writer's own task must use this one: apiDirectory() called on the
// writer thread would wait for itself forever.
QString apiDirectoryPath() { return OfflineCache::root() + QStringLiteral("/api"); }

QString savedCopyPath(const QUrl& url) {
    const QByteArray digest =
        QCryptographicHash::hash(url.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha256);
    return apiDirectoryPath() + QLatin1Char('/') + QString::fromLatin1(digest.toHex()) + QStringLiteral(".json");
}

}  // namespace

namespace OfflineCache {

QString root() {
    static const QString path = [] {
        QString support = AppPaths::applicationSupport();
        if (support.isEmpty()) support = AppPaths::temporary();
        return support + QStringLiteral("/Vorquillane/offline");
    }();
    return path;
}

QString apiDirectory() {
    waitForWrites();
    return apiDirectoryPath();
}

// Blocks the calling thread until the queue is empty, so it must not be called from the writer
// thread.
void waitForWrites() { writer().thread.waitForDone(); }

// The number of path pieces chooses the rule. "device/events", "device/events/7" and
// "device/events/7/analytics" are kept; "device/templates/library" and paths of any other length
// are not.
bool isCacheable(const QString& path) {
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.first() != QLatin1String("device")) return false;
    if (pieces.size() == 2) {
        static const QStringList lists = {
            QStringLiteral("events"),   QStringLiteral("templates"),    QStringLiteral("attract-screens"),
            QStringLiteral("fonts"),    QStringLiteral("filters"),      QStringLiteral("sticker-sets"),
            QStringLiteral("ai-prompts"), QStringLiteral("account"),    QStringLiteral("app-branding"),
        };
        return lists.contains(pieces.at(1));
    }
    if (pieces.size() == 3) {
        return (pieces.at(1) == QLatin1String("events") || pieces.at(1) == QLatin1String("templates")) &&
               pieces.at(2) != QLatin1String("library");
    }
    if (pieces.size() == 4) {
        return pieces.at(1) == QLatin1String("events") &&
               (pieces.at(3) == QLatin1String("ai-prompts") || pieces.at(3) == QLatin1String("analytics"));
    }
    return false;
}

QString fileURL(const QUrl& url) {
    waitForWrites();
    return savedCopyPath(url);
}

bool hasSavedCopy(const QUrl& url) {
    const QString path = savedCopyPath(url);
    {
        Writer& w = writer();
        QMutexLocker lock(&w.lock);
        // The writer takes a path off the queue only after its write, so a copy on its way to disk
        // is found either here or by the file check below.
        if (w.queued.contains(path)) return true;
    }
    return QFile::exists(path);
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error) {
    // Any step that fails ends the chain before commit(), and QSaveFile then discards its
    // temporary file and leaves the old one as it was. The permissions are set before the bytes
    // are written.
    QSaveFile file(path);
    // QSaveFile gives the new file the mode of the one it replaces; ours are
    // the user's alone whatever an earlier file had.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || file.write(data) != data.size() ||
        !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

QString unusedAsidePath(const QString& path) {
    const QString stamped = path + QStringLiteral(".unreadable-") +
                            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString aside = stamped;
    for (int count = 2; QFileInfo::exists(aside); ++count) aside = stamped + QLatin1Char('-') + QString::number(count);
    return aside;
}

void save(const QByteArray& data, const QUrl& url) {
    setServedFromSavedCopy(std::nullopt);
    const QString path = savedCopyPath(url);
    Writer& w = writer();
    {
        QMutexLocker lock(&w.lock);
        // Counted before the task starts. Otherwise a quick writer could take the count to -1, and
        // this increment would leave an entry of 0 that hasSavedCopy() still finds.
        ++w.queued[path];
    }
    w.thread.start([path, data] {
        AppPaths::ensureDirectory(apiDirectoryPath());
        writeFileAtomically(path, data);
        Writer& done = writer();
        QMutexLocker lock(&done.lock);
        // Two queued saves of one URL count 2, then 1, then 0; only the last removes the entry.
        if (--done.queued[path] == 0) done.queued.remove(path);
    });
}

// Writes on the calling thread, after the queued saves are done, so an older queued answer cannot
// overwrite these bytes.
bool writeRaw(const QByteArray& data, const QUrl& url, QString* error) {
    if (!AppPaths::ensureDirectory(apiDirectory())) {
        if (error) *error = QStringLiteral("Couldn't create the folder %1").arg(apiDirectory());
        return false;
    }
    return writeFileAtomically(fileURL(url), data, error);
}

void clearAccountData(bool includingPendingChanges) {
    QDir(apiDirectory()).removeRecursively();  // after the queued writes
    if (includingPendingChanges) OfflineOutbox::clearAll();
    setServedFromSavedCopy(std::nullopt);
}

std::optional<QDateTime> servedFromSavedCopy() {
    QMutexLocker lock(&cacheLock());
    return servedTime();
}

void setServedFromSavedCopy(const std::optional<QDateTime>& time) {
    QMutexLocker lock(&cacheLock());
    servedTime() = time;
}

}  // namespace OfflineCache
