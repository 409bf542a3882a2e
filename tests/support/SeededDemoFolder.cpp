#include "SeededDemoFolder.h"

#include "ListeningOrigin.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

namespace {

constexpr int seedingTimeoutMs = 60000;
const QString databaseName = QStringLiteral("booth-service.sqlite");

// Seeds a new folder by running the service on it once; the folder is
// complete once the service says it listens.
bool seed(const QString& folder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Each service that starts on a copy sets its own password and pairing code.
    const QString secret = QUuid::createUuid().toString(QUuid::Id128);
    environment.insert(QStringLiteral("BOOTH_DEMO_PASSWORD"), secret.left(16));
    environment.insert(QStringLiteral("BOOTH_DEMO_PAIRING_CODE"), secret.right(16));
    QProcess service;
    service.setProcessEnvironment(environment);
    service.start(QStringLiteral(VQ_BOOTH_SERVICE_PATH),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), folder, QStringLiteral("--demo")});
    if (!service.waitForStarted(seedingTimeoutMs)) return false;
    QByteArray output;
    const bool seeded = !readListeningOrigin(service, QDeadlineTimer(seedingTimeoutMs), output).isEmpty();
    service.terminate();
    if (!service.waitForFinished(10000)) {
        service.kill();
        service.waitForFinished(10000);
    }
    return seeded && QFileInfo::exists(folder + QLatin1Char('/') + databaseName);
}

// The seeded folder for this build of the service, made on first use; empty
// when it cannot be made.
QString seededFolder() {
    const QFileInfo binary(QStringLiteral(VQ_BOOTH_SERVICE_PATH));
    const QString cache = QStringLiteral(VQ_TEST_CACHE_DIR);
    const QString folder = cache + QStringLiteral("/demo-seed-%1-%2")
                                       .arg(binary.size())
                                       .arg(binary.lastModified().toMSecsSinceEpoch());
    if (QFileInfo::exists(folder + QLatin1Char('/') + databaseName)) return folder;
    if (!QDir().mkpath(cache)) return {};
    QTemporaryDir making(cache + QStringLiteral("/demo-seed-making-XXXXXX"));
    if (!making.isValid() || !seed(making.path())) return {};
    // Another test process may have made it meanwhile: the first one stays.
    if (QDir().rename(making.path(), folder)) making.setAutoRemove(false);
    return QFileInfo::exists(folder + QLatin1Char('/') + databaseName) ? folder : QString();
}

}  // namespace

namespace SeededDemoFolder {

bool copyInto(const QString& folder) {
    static const QString seeded = seededFolder();
    if (seeded.isEmpty()) return false;
    const QDir from(seeded);
    QDirIterator files(seeded, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = folder + QLatin1Char('/') + from.relativeFilePath(source);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target)) {
            // Leave no half copy for the service to start on.
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            return false;
        }
    }
    return true;
}

}  // namespace SeededDemoFolder
