// Where the sharing-station code is kept: the keychain, never the plain
// defaults file. Assertions compare codes without printing them.

#include "Core/DebugLog.h"
#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/EventStore.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString stationCodeLegacyKey = QStringLiteral("vorquillane.station.code");
const QString stationCodeKeychainItem = QStringLiteral("stationCode");

QByteArray stationTestDefaultsFile() {
    UserDefaults::standard().sync();
    QFile file(UserDefaults::standard().filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray stationTestDebugLog() {
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StationCodeStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store in this session";
        EventStore::clearStationCode();
        UserDefaults::standard().remove(stationCodeLegacyKey);
    }
    void TearDown() override {
        EventStore::clearStationCode();
        UserDefaults::standard().remove(stationCodeLegacyKey);
    }
};

}  // namespace

TEST_F(StationCodeStorageTest, TheCodeLivesInTheKeychainOnly) {
    const QString code = QStringLiteral("K7M2Q9XA");
    EXPECT_FALSE(EventStore::stationCode().has_value());
    ASSERT_TRUE(EventStore::setStationCode(code));

    EXPECT_TRUE(EventStore::stationCode() == code);
    EXPECT_TRUE(KeychainStore::get(stationCodeKeychainItem) == code);
    EXPECT_FALSE(UserDefaults::standard().contains(stationCodeLegacyKey));
    EXPECT_FALSE(stationTestDefaultsFile().contains(code.toUtf8()));

    EventStore::clearStationCode();
    EXPECT_FALSE(EventStore::stationCode().has_value());
}

TEST_F(StationCodeStorageTest, ACodeLeftInTheDefaultsFileMovesToTheKeychainOnFirstRead) {
    const QString code = QStringLiteral("P3R8T1VW");
    UserDefaults::standard().setValue(stationCodeLegacyKey, code);
    ASSERT_TRUE(stationTestDefaultsFile().contains(code.toUtf8()));

    EXPECT_TRUE(EventStore::stationCode() == code);
    EXPECT_TRUE(KeychainStore::get(stationCodeKeychainItem) == code);
    EXPECT_FALSE(UserDefaults::standard().contains(stationCodeLegacyKey));
    EXPECT_FALSE(stationTestDefaultsFile().contains(code.toUtf8()));
    // Read again: from the keychain, the same code.
    EXPECT_TRUE(EventStore::stationCode() == code);
    // The move is logged without the code.
    const QByteArray log = stationTestDebugLog();
    EXPECT_TRUE(log.contains("moved the station code"));
    EXPECT_FALSE(log.contains(code.toUtf8()));
}

// Without a secret store (no session bus answers) there is no code, nothing is
// written in its place, and a code left in the defaults file is not lost. The
// secret store of a process is fixed at its first use, so this runs in a child
// process of this test binary pointed at a bus that does not exist.
TEST(StationCodeStorage, WithoutAKeyringThereIsNoCodeAndNoPlainFallback) {
    static const char* childFlag = "VQ_STATION_CODE_WITHOUT_KEYRING";
    const QString legacy = QStringLiteral("H4J6L8N2");
    const QString fresh = QStringLiteral("Z9Y8X7W6");
    if (qEnvironmentVariableIsSet(childFlag)) {
        UserDefaults::standard().setValue(stationCodeLegacyKey, legacy);
        EXPECT_FALSE(EventStore::stationCode().has_value());
        EXPECT_TRUE(UserDefaults::standard().string(stationCodeLegacyKey) == legacy) << "the old code was dropped";
        EXPECT_FALSE(EventStore::setStationCode(fresh));
        EXPECT_FALSE(EventStore::stationCode().has_value());
        const QByteArray file = stationTestDefaultsFile();
        EXPECT_FALSE(file.contains(fresh.toUtf8()));
        EXPECT_FALSE(stationTestDebugLog().contains(legacy.toUtf8()));
        return;
    }

    QTemporaryDir nowhere;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childFlag), QStringLiteral("1"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + nowhere.filePath(QStringLiteral("no-bus")));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=StationCodeStorage.WithoutAKeyringThereIsNoCodeAndNoPlainFallback")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_FALSE(output.contains(legacy.toUtf8()) || output.contains(fresh.toUtf8()));
}
