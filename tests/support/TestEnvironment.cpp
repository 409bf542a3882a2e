// The private test environment shared by the test executables and tools.

#include "TestEnvironment.h"

#include "Platform/KeychainStore.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

QTemporaryDir* privateHome = nullptr;
QMutex warningsMutex;
QStringList warnings;
QtMessageHandler previousHandler = nullptr;

void recordMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        QMutexLocker lock(&warningsMutex);
        warnings.append(message);
    }
    if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

namespace TestEnvironment {

void makePrivateHome() {
    privateHome = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/vorquillane-test-XXXXXX"));
    const QString root = privateHome->path();
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", "/.config"},
        {"XDG_DATA_HOME", "/.local/share"},
        {"XDG_CACHE_HOME", "/.cache"},
        {"XDG_STATE_HOME", "/.local/state"},
        {"XDG_RUNTIME_DIR", "/runtime"},
    };
    for (const auto& f : folders) {
        const QString path = root + QLatin1String(f.folder);
        QDir().mkpath(path);
        qputenv(f.variable, QFile::encodeName(path));
    }
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The session's keyring is shared by every process that runs at once:
    // the secrets of this one, and of the programs it starts, live under a
    // keychain service of its own.
    const QString keychainService = QString::fromLatin1(KeychainStore::serviceName) + QStringLiteral(".test-") +
                                    QUuid::createUuid().toString(QUuid::WithoutBraces);
    qputenv(KeychainStore::serviceVariable, keychainService.toUtf8());
}

void installWarningRecorder() { previousHandler = qInstallMessageHandler(recordMessages); }

void tearDown() {
    qInstallMessageHandler(previousHandler);
    delete privateHome;
    privateHome = nullptr;
}

QString home() { return privateHome ? privateHome->path() : QDir::homePath(); }

QString fixturePath(const QString& name) {
    return QStringLiteral(VQ_FIXTURES_DIR "/") + name;
}

QByteArray readFixture(const QString& name) {
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name.toStdString();
        return {};
    }
    return file.readAll();
}

QStringList takeWarnings() {
    QMutexLocker lock(&warningsMutex);
    QStringList out;
    out.swap(warnings);
    return out;
}

bool hasSecretStore() {
    const QString probe = QStringLiteral("keyringProbe");
    if (!KeychainStore::set(QStringLiteral("probe"), probe)) return false;
    KeychainStore::remove(probe);
    return true;
}

}  // namespace TestEnvironment
