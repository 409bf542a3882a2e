/*
 * Works out the application's folders from the XDG variables, creates folders owner-only and
 * removes other users' access from what already exists. The path functions build on xdgFolder(),
 * and ownedPaths() gathers the results that belong to the application alone. tightenOwnedModes()
 * walks those paths with nftw, which calls tightenWalkedEntry() for each entry; the two share a
 * file-level counter, so two walks must not run at once.
 */
#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An unset, empty or relative value gives the folder below home: XDG_CACHE_HOME=cache yields
// ~/.cache, while /data//c/ is used as /data/c.
QString xdgFolder(const char* variable, const QString& fallbackBelowHome) {
    const QString value = qEnvironmentVariable(variable);
    // The XDG rules ignore relative paths.
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return AppPaths::home() + QLatin1Char('/') + fallbackBelowHome;
}

constexpr mode_t groupAndOther = S_IRWXG | S_IRWXO;

// Count of entries tightened by the walk in progress (nftw takes no context).
int tightenedByWalk = 0;

// Opens the entry itself (never a link's target) and drops its group and
// other bits. Only folders and regular files are touched.
int tightenWalkedEntry(const char* path, const struct stat* info, int kind, struct FTW*) {
    // Returns 0 on every path, since any other value would end the whole walk. For FTW_NS the stat
    // data is not filled in, so this test must come before info is read.
    if (kind == FTW_SL || kind == FTW_SLN || kind == FTW_NS) return 0;
    if (!S_ISDIR(info->st_mode) && !S_ISREG(info->st_mode)) return 0;
    if ((info->st_mode & groupAndOther) == 0 || info->st_uid != geteuid()) return 0;
    // O_NONBLOCK keeps the open from hanging if the entry has meanwhile become a FIFO, and
    // O_DIRECTORY makes it fail if a folder has become something else.
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (S_ISDIR(info->st_mode) ? O_DIRECTORY : 0);
    const int fd = ::open(path, flags);
    if (fd < 0) {
        // An unreadable entry of ours (mode 0200, say) can still be changed by name.
        if (::chmod(path, info->st_mode & ~groupAndOther & 07777) == 0) ++tightenedByWalk;
        return 0;
    }
    struct stat opened {};
    // The path may name another file by now, so the mode changes only if device and inode match
    // what the walk saw. The mask 07777 removes the file-type bits: 0755 becomes 0700 and 0644
    // becomes 0600.
    if (fstat(fd, &opened) == 0 && opened.st_ino == info->st_ino && opened.st_dev == info->st_dev &&
        fchmod(fd, opened.st_mode & ~groupAndOther & 07777) == 0)
        ++tightenedByWalk;
    ::close(fd);
    return 0;
}

}  // namespace

namespace AppPaths {

QString home() { return QDir::homePath(); }

QString configHome() { return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")); }

QString applicationSupport() { return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")); }

QString vorquillaneSupport() { return applicationSupport() + QStringLiteral("/Vorquillane"); }

QString cacheHome() { return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache")); }

QString stateHome() { return xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state")); }

QString pictures() {
    const QString location = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return location.isEmpty() ? home() + QStringLiteral("/Pictures") : location;
}

QString temporary() { return QDir::tempPath(); }

bool ensureDirectory(const QString& path) {
    if (path.isEmpty()) return false;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir()) return true;
    // Create from the first missing component down, each one 0700.
    QStringList missing;
    // Climbs to the nearest existing ancestor. For /a/b/c with only /a present, the list becomes
    // /a/b, /a/b/c, parents first as mkdir needs. The test for "/" ends the climb at the root.
    QString existing = clean;
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        missing.prepend(existing);
        existing = QFileInfo(existing).path();
    }
    for (const QString& folder : missing) {
        // EEXIST is accepted because another process may create the folder in between. If a plain
        // file holds the name, the final isDir() returns false.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) return false;
    }
    return QFileInfo(clean).isDir();
}

void restrictNewFilesToOwner() { ::umask(077); }

QStringList ownedPaths() {
    return {
        configHome() + QStringLiteral("/Vorquillane"),
        vorquillaneSupport(),
        applicationSupport() + QStringLiteral("/PendingUploads"),
        applicationSupport() + QStringLiteral("/upload-queue.json"),
        cacheHome() + QStringLiteral("/Vorquillane"),
        stateHome() + QStringLiteral("/Vorquillane"),
    };
}

int tightenOwnedModes() {
    // The counter outlives a call, so each run starts it at zero.
    tightenedByWalk = 0;
    QStringList roots = ownedPaths();
    // Copies the upload queue kept aside beside it ("upload-queue.json.unreadable-…").
    const QDir support(applicationSupport());
    for (const QString& name : support.entryList({QStringLiteral("upload-queue.json.*")},
                                                 QDir::Files | QDir::Hidden | QDir::System))
        roots.append(support.filePath(name));
    for (const QString& root : roots) {
        // Roots that do not exist yet are skipped. A root that is a plain file is visited as a
        // single entry; 16 limits the folders nftw holds open at a time, and FTW_PHYS stops it
        // from following links.
        struct stat info {};
        const QByteArray path = QFile::encodeName(root);
        if (lstat(path.constData(), &info) != 0) continue;
        nftw(path.constData(), tightenWalkedEntry, 16, FTW_PHYS);
    }
    return tightenedByWalk;
}

}  // namespace AppPaths
