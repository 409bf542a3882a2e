// What the booth stores is its user's alone: files 0600 and folders 0700,
// from a fresh start and after an earlier run left wider modes.

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Core/AppPaths.h"
#include "Core/DebugLog.h"
#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/EventStore.h"
#include "Service/OfflineCache.h"
#include "Service/OfflineOutbox.h"
#include "Service/UploadQueue.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

mode_t modeOf(const QString& path) {
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

ino_t inodeOf(const QString& path) {
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

void writeWithMode(const QString& path, const QByteArray& bytes, mode_t mode) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Every folder and regular file below `root` (links are not followed) whose
// mode is not owner-only, with its mode.
QStringList widerThanOwnerOnly(const QString& root) {
    QStringList wider;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info {};
        if (lstat(QFile::encodeName(path).constData(), &info) != 0) continue;
        const mode_t mode = info.st_mode & 07777;
        const bool fine = S_ISDIR(info.st_mode) ? mode == 0700 : S_ISREG(info.st_mode) ? mode == 0600 : true;
        if (!fine) wider.append(QStringLiteral("%1 %2").arg(QString::number(mode, 8), path));
    }
    return wider;
}

}  // namespace

TEST(OwnerOnlyFiles, TheAppTightensWhatAnEarlierRunLeftWiderAtStart) {
    const QString ini = AppPaths::configHome() + QStringLiteral("/Vorquillane/Vorquillane.ini");
    const QString offline = AppPaths::vorquillaneSupport() + QStringLiteral("/offline/api");
    const QString saved = offline + QStringLiteral("/answer.json");
    const QString queue = AppPaths::applicationSupport() + QStringLiteral("/upload-queue.json");
    const QString aside = queue + QStringLiteral(".unreadable-20240501-120000-000");
    const QString pending = AppPaths::applicationSupport() + QStringLiteral("/PendingUploads/capture.mov");
    // Not ours: a neighbour's file in the shared data folder, and one a link
    // inside our folder points at.
    const QString neighbour = AppPaths::applicationSupport() + QStringLiteral("/other-app/settings.ini");
    const QString linkTarget = AppPaths::applicationSupport() + QStringLiteral("/other-app/linked.txt");
    writeWithMode(ini, "[General]\ntouchKeyboard=true\n", 0644);
    writeWithMode(saved, "{}", 0644);
    writeWithMode(queue, "[]", 0664);
    writeWithMode(aside, "[", 0644);
    writeWithMode(pending, "mov", 0666);
    writeWithMode(neighbour, "x", 0644);
    writeWithMode(linkTarget, "y", 0644);
    for (const QString& folder : {QFileInfo(ini).path(), offline, QFileInfo(offline).path(), AppPaths::vorquillaneSupport(),
                                  QFileInfo(pending).path(), QFileInfo(neighbour).path()})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link(linkTarget, offline + QStringLiteral("/link")));
    const ino_t savedInode = inodeOf(saved);

    // The real app, started in this private HOME with no secret store, until
    // its start-up has run.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + TestEnvironment::home() + QStringLiteral("/no-bus"));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(VQ_APP_PATH), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    const QStringList files{ini, saved, queue, aside, pending};
    const QStringList folders{QFileInfo(ini).path(), offline, AppPaths::vorquillaneSupport(), QFileInfo(pending).path()};
    const auto allTightened = [&] {
        for (const QString& file : files)
            if (modeOf(file) != 0600) return false;
        for (const QString& folder : folders)
            if (modeOf(folder) != 0700) return false;
        return true;
    };
    waitUntil(allTightened, 20000);
    app.terminate();
    if (!app.waitForFinished(10000)) app.kill();

    for (const QString& file : files) EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
    for (const QString& folder : folders) EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
    // Changed in place: the same file with the same bytes.
    EXPECT_EQ(inodeOf(saved), savedInode);
    QFile savedFile(saved);
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(savedFile.readAll(), QByteArray("{}"));
    // What is not ours keeps its mode, and the link was not followed.
    EXPECT_EQ(modeOf(neighbour), 0644u);
    EXPECT_EQ(modeOf(linkTarget), 0644u);
    EXPECT_EQ(modeOf(QFileInfo(neighbour).path()), 0755u);

    // Leave this HOME owner-only for a later test in the same process.
    QFile::remove(offline + QStringLiteral("/link"));
    QDir(QFileInfo(neighbour).path()).removeRecursively();
}

TEST(OwnerOnlyFiles, AtomicWritesKeepOwnerOnlyModesOverAWiderFile) {
    const QString path = AppPaths::vorquillaneSupport() + QStringLiteral("/offline/api/replaced.json");
    ASSERT_TRUE(AppPaths::ensureDirectory(QFileInfo(path).path()));
    EXPECT_EQ(modeOf(QFileInfo(path).path()), 0700u);
    writeWithMode(path, "old", 0644);
    ASSERT_TRUE(OfflineCache::writeFileAtomically(path, "new"));
    EXPECT_EQ(modeOf(path), 0600u);
}

// Signs in against the stand-in service, syncs, saves a settings change while
// the service is out of reach and queues a capture, then walks the private
// HOME: nothing the app wrote is open to other users.
TEST(OwnerOnlyFiles, EverythingTheAppWritesIsItsUsersAlone) {
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true});
    ASSERT_TRUE(service.isRunning());
    KeychainStore::remove(QStringLiteral("deviceToken"));
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin());

    AuthService auth;
    awaitTask(auth.login(BoothServiceProcess::demoEmail(), service.demoPassword()));
    ASSERT_TRUE(auth.isSignedIn());
    APIClient client(QUrl(service.apiBase()));
    EventStore store(EventStore::Options{.client = &client});
    awaitTask(store.syncFromServer());
    ASSERT_FALSE(store.events().isEmpty());
    awaitTask(client.request<QJsonObject>(QStringLiteral("device/events/demo-ipad"), QStringLiteral("GET"),
                                          std::nullopt, std::nullopt, *EventStore::currentToken()));

    service.stop();
    awaitTask(store.updateEventSettings(QStringLiteral("demo-ipad"),
                                        QJsonObject{{QStringLiteral("startTitle"), QStringLiteral("Offline edit")}}));
    ASSERT_TRUE(OfflineOutbox::pendingChanges().contains(QStringLiteral("demo-ipad")));

    UploadQueue queue(&client);
    queue.enqueue(QByteArray(4096, 'x'), QStringLiteral("photo"), QStringLiteral("jpg"), QStringLiteral("demo-ipad"),
                  QStringLiteral("session"), QDateTime::currentDateTimeUtc(), true, false, false, std::nullopt);
    UserDefaults::standard().sync();
    DebugLog::flush();

    // The walk sees real files of each kind.
    for (const QString& written :
         {UserDefaults::standard().filePath(), UploadQueue::queueFileURL(), DebugLog::filePath(),
          AppPaths::applicationSupport() + QStringLiteral("/PendingUploads"), OfflineCache::apiDirectory()})
        EXPECT_TRUE(QFileInfo::exists(written)) << written.toStdString();
    const QStringList wider = widerThanOwnerOnly(TestEnvironment::home());
    EXPECT_TRUE(wider.isEmpty()) << wider.join(u'\n').toStdString();

    KeychainStore::remove(QStringLiteral("deviceToken"));
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}
