// main() of every test executable.

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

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
}

}  // namespace

namespace TestEnvironment {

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

}  // namespace TestEnvironment

int main(int argc, char** argv) {
    // ctest's discovery runs the binary without ctest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The keyring, when a test needs one, is already unlocked on the session bus
    // by scripts/test; only the files move to the private home.
    makePrivateHome();
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vorquillane"));
    QGuiApplication::setOrganizationName(QStringLiteral("Vorquillane"));
    previousHandler = qInstallMessageHandler(recordMessages);
    const int result = RUN_ALL_TESTS();
    qInstallMessageHandler(previousHandler);
    delete privateHome;
    return result;
}
