// The probes of the system check and their sentences: tables for the
// battery, storage, passcode, camera and printer rules; the battery read
// from a mock UPower on a private bus and from a power-supply tree on disk;
// pending captures as real files.

#include "Model/BoothMedia.h"
#include "Operator/SystemCheckProbes.h"
#include "Platform/PowerSource.h"

#include "AwaitTask.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

using PowerSource::Battery;

// Creates the parent folders first, so a path such as "BAT0/type" works in an empty root. An
// existing file is replaced, and the QFile closes on return, so a reader called next sees the
// whole content. ASSERT_TRUE in this void helper leaves only the helper: the calling test records
// the failure but runs on.
void writeProbeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A private bus (dbus-daemon) with python-dbusmock's UPower template on it,
// both ended with the object.
class MockUPower {
public:
    // Builds a chain in which each step needs the one before: the daemon starts and prints its
    // address, the mock is pointed at that address, and the mock then claims UPower's name there.
    // An early return leaves m_ready false, so a test has to check isReady() before it uses
    // address() or call().
    MockUPower() {
        m_bus.setProgram(QStringLiteral("dbus-daemon"));
        // Address printing goes to file descriptor 1, the daemon's standard output, which QProcess
        // captures. With --nofork the daemon stays the very child process that m_bus started, so
        // killing m_bus really ends it.
        m_bus.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        m_bus.start();
        // A started daemon may not have printed anything yet. Waiting for a complete line keeps
        // the readLine() below from returning an empty or partial address.
        if (!m_bus.waitForStarted(5000) || !waitUntil([this] { return m_bus.canReadLine(); }, 5000)) return;
        m_address = QString::fromUtf8(m_bus.readLine().trimmed());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The mock is run with --system and finds the system bus through this variable. Without it
        // the mock would try to register on the machine's real system bus. The rest of the
        // environment is kept, because the value is added to a copy of the test's own.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
        m_mock.setProcessEnvironment(environment);
        m_mock.setProgram(QStringLiteral("/usr/bin/python3"));
        m_mock.setArguments({QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                             QStringLiteral("--template"), QStringLiteral("upower")});
        // Python's error output passes through to the test's, so a missing module or a failing
        // template is visible in the log rather than just as a mock that never gets ready.
        m_mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_mock.start();
        if (!m_mock.waitForStarted(5000)) return;
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("mock-upower-test"));
        // A running Python process has not necessarily loaded the template. The name's
        // registration on the bus is what shows that the service is there, so that is polled, with
        // a longer limit than the process starts get.
        m_ready = waitUntil([&bus] { return bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.UPower")); }, 15000);
    }
    // Drops the named connection before its bus goes away, then ends the mock ahead of the daemon
    // it is connected to. Waiting after each kill lets the process finish before the QProcess
    // members are destroyed. After a failed start the same steps run, and a process that is not
    // running is simply passed over.
    ~MockUPower() {
        QDBusConnection::disconnectFromBus(QStringLiteral("mock-upower-test"));
        for (QProcess* process : {&m_mock, &m_bus}) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    bool isReady() const { return m_ready; }
    QString address() const { return m_address; }

    // Calls one of the template's methods on the mock's main object.
    bool call(const QString& method, const QVariantList& arguments) {
        // The name matches the one used in the constructor, so Qt hands back the connection opened
        // there instead of opening another.
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("mock-upower-test"));
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.UPower"), QStringLiteral("/org/freedesktop/UPower"),
            QStringLiteral("org.freedesktop.DBus.Mock"), method);
        message.setArguments(arguments);
        // Blocks until the mock replies or five seconds pass. When this returns a proper reply the
        // method has run, so the test can read the battery straight away without polling for the
        // change.
        const QDBusMessage reply = bus.call(message, QDBus::Block, 5000);
        // Records the D-Bus error text here, while the returned bool lets the caller stop the test
        // with ASSERT_TRUE.
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.type() == QDBusMessage::ReplyMessage;
    }

private:
    QProcess m_bus;
    QProcess m_mock;
    QString m_address;
    // Becomes true only at the last step of the constructor, once the UPower name is registered.
    bool m_ready = false;
};

}  // namespace

// The expected texts fix the order of the rules: clamp to 0 to 100, round to a whole percent, then
// judge. So 20.4 becomes 20 and warns, while 20.5 becomes 21 and is fine. Charging lifts the
// warning, even at 5%. A NaN level reads the same as no battery at all.
TEST(SystemCheckProbes, BatteryTexts) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::optional<Battery> battery;
        SystemCheckStatus expected;
    } cases[] = {
        {Battery{64, false}, SystemCheckStatus::ok("64% (Not Charging)")},
        {Battery{20, false}, SystemCheckStatus::warning("20% (Not Charging)")},
        {Battery{20.4, false}, SystemCheckStatus::warning("20% (Not Charging)")},
        {Battery{20.5, false}, SystemCheckStatus::ok("21% (Not Charging)")},   // halves away from zero
        {Battery{21, false}, SystemCheckStatus::ok("21% (Not Charging)")},
        {Battery{5, true}, SystemCheckStatus::ok("5% (Charging)")},
        {Battery{0, false}, SystemCheckStatus::warning("0% (Not Charging)")},
        {Battery{100, true}, SystemCheckStatus::ok("100% (Charging)")},
        {Battery{150, false}, SystemCheckStatus::ok("100% (Not Charging)")},
        {Battery{-3, false}, SystemCheckStatus::warning("0% (Not Charging)")},
        {Battery{nan, false}, SystemCheckStatus::ok("Plugged In")},
        {std::nullopt, SystemCheckStatus::ok("Plugged In")},
    };
    for (const auto& c : cases) {
        const SystemCheckStatus status = SystemCheckProbes::battery(c.battery);
        EXPECT_EQ(status, c.expected) << status.stateName().toStdString() << " " << status.text().toStdString();
    }
}

// Pins where the sentences change. One byte under a gigabyte is an error even though it is
// displayed as 1.00, so the comparison uses the raw bytes and not the rounded text. Captures are
// mentioned from 10000000 bytes on: 9999999 would also round to 0.01 but is left out. They are
// left out of the error too, and an unknown free space hides them even at 3 GB.
TEST(SystemCheckProbes, StorageTextsUsePointsAndTiesToEven) {
    // Gigabytes are decimal here, 10^9 bytes and not 2^30. That makes 10625000000 exactly 10.625,
    // which binary floating point holds exactly, so the row for it is a true tie and shows 10.62.
    const qint64 gb = 1000000000;
    const struct {
        std::optional<qint64> free;
        qint64 captures;
        SystemCheckStatus expected;
    } cases[] = {
        {999999999, 0, SystemCheckStatus::error("Only 1.00 GB free \u2014 this device is full. Delete photos, videos or apps to free up space, then start.")},
        {250000000, 5 * gb, SystemCheckStatus::error("Only 0.25 GB free \u2014 this device is full. Delete photos, videos or apps to free up space, then start.")},
        {gb, 0, SystemCheckStatus::ok("1.00GB free")},
        {12345600000, 4000000, SystemCheckStatus::ok("12.35GB free")},
        {12345600000, 9999999, SystemCheckStatus::ok("12.35GB free")},
        {12345600000, 10000000, SystemCheckStatus::ok("12.35GB free (0.01GB in captures)")},
        {12345600000, 500000000, SystemCheckStatus::ok("12.35GB free (0.50GB in captures)")},
        {10625000000, 0, SystemCheckStatus::ok("10.62GB free")},        // an exact tie goes to even
        {std::nullopt, 3 * gb, SystemCheckStatus::ok("Unknown")},
        {0, 0, SystemCheckStatus::error("Only 0.00 GB free \u2014 this device is full. Delete photos, videos or apps to free up space, then start.")},
    };
    // The texts keep a point whatever the process's number locale.
    const QByteArray previous = setlocale(LC_NUMERIC, nullptr);
    // The earlier locale name was copied into a QByteArray because this call may overwrite the
    // buffer that setlocale returned. If the German locale is not installed, the call returns null
    // and changes nothing. The table then runs under the earlier locale, and the failure message
    // tells which of the two it was.
    const bool german = setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    for (const auto& c : cases) {
        const SystemCheckStatus status = SystemCheckProbes::storage(c.free, c.captures);
        EXPECT_EQ(status, c.expected) << status.text().toStdString() << " (German numbers: " << german << ")";
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // loop uses EXPECT and not ASSERT, so a failing row cannot skip this line.
    setlocale(LC_NUMERIC, previous.constData());
}

// The severities differ on purpose of the rule, not the wording: a missing camera is an error,
// while a missing passcode or network connection is just a warning. An empty passcode string
// counts as none set.
TEST(SystemCheckProbes, PasscodeAndCameraTexts) {
    EXPECT_EQ(SystemCheckProbes::eventPasscode(QString()), SystemCheckStatus::warning("Not Enabled"));
    EXPECT_EQ(SystemCheckProbes::eventPasscode(QStringLiteral("1234")), SystemCheckStatus::ok("Enabled"));
    EXPECT_EQ(SystemCheckProbes::dslrCamera(QStringLiteral("Canon EOS 90D")),
              SystemCheckStatus::ok("Connected (Canon EOS 90D)"));
    EXPECT_EQ(SystemCheckProbes::dslrCamera(std::nullopt),
              SystemCheckStatus::error("Not connected \u2014 connect the camera (USB) to start this event."));
    EXPECT_EQ(SystemCheckProbes::internet(QStringLiteral("Connected")), SystemCheckStatus::ok("Connected"));
    EXPECT_EQ(SystemCheckProbes::internet(std::nullopt), SystemCheckStatus::warning("Not Connected"));
}

// The flag has three values: printing on, off, or not known. Off gives "Printing is off" only
// where there is nothing to ask, meaning no app for the D70 or no chosen AirPrint printer.
// Otherwise the real state is shown and a fault is a warning. Not known also softens a fault to a
// warning, except for the missing app, which stays an error unless printing is off.
TEST(SystemCheckProbes, PrinterSentencesFollowTheMethodAndThePrintingFlag) {
    using Method = PrinterConnectionMethod;
    const QString notInstalled = QStringLiteral(
        "The Vorquillane Printer app is not installed on this computer. Install it, or choose AirPrint in the event's Printing settings.");
    const QString noPrinter = QStringLiteral(
        "No printer connected \u2014 printing is on for this event. Choose the printer (AirPrint) in the event's Printing settings.");
    const QString studioDown = QStringLiteral(
        "Studio isn't responding \u2014 turn it on / connect it, or choose the printer again in the event's Printing settings.");
    const QString d70Missing = QStringLiteral("The Mitsubishi D70 was not found on USB \u2014 plug it in and switch it on.");
    const struct {
        Method method;
        bool installed;
        // A default value stands for a printer that was not found. With found set but no
        // printsLeft, the sentence ends after the name instead of giving a count.
        USBPrinterBridge::Status usb;
        std::optional<QString> name;
        bool reachable;
        std::optional<bool> required;
        SystemCheckStatus expected;
    } cases[] = {
        {Method::usbD70, false, {}, {}, false, false, SystemCheckStatus::ok("Printing is off")},
        {Method::usbD70, false, {}, {}, false, true, SystemCheckStatus::error(notInstalled)},
        {Method::usbD70, false, {}, {}, false, std::nullopt, SystemCheckStatus::error(notInstalled)},
        {Method::usbD70, true, {.found = true, .printsLeft = 37}, {}, false, std::nullopt,
         SystemCheckStatus::ok("Connected (Mitsubishi D70 by USB) \u00B7 37 prints left")},
        {Method::usbD70, true, {.found = true}, {}, false, false, SystemCheckStatus::ok("Connected (Mitsubishi D70 by USB)")},
        {Method::usbD70, true, {}, {}, false, true, SystemCheckStatus::error(d70Missing)},
        {Method::usbD70, true, {}, {}, false, false, SystemCheckStatus::warning("The Mitsubishi D70 was not found on USB")},
        {Method::usbD70, true, {}, {}, false, std::nullopt, SystemCheckStatus::warning("The Mitsubishi D70 was not found on USB")},
        {Method::airPrint, false, {}, {}, false, false, SystemCheckStatus::ok("Printing is off")},
        {Method::airPrint, false, {}, {}, false, true, SystemCheckStatus::error(noPrinter)},
        {Method::airPrint, false, {}, {}, false, std::nullopt, SystemCheckStatus::warning("Not Connected")},
        {Method::airPrint, false, {}, QStringLiteral("Studio"), true, true, SystemCheckStatus::ok("Connected (Studio)")},
        {Method::airPrint, false, {}, QStringLiteral("Studio"), false, true, SystemCheckStatus::error(studioDown)},
        {Method::airPrint, false, {}, QStringLiteral("Studio"), false, false, SystemCheckStatus::warning("Studio isn't responding")},
        {Method::airPrint, false, {}, QStringLiteral("Studio"), false, std::nullopt, SystemCheckStatus::warning("Studio isn't responding")},
    };
    for (const auto& c : cases) {
        // Counted afresh for each row, so the checks at the end of the loop see the calls of that
        // row alone.
        int usbQueries = 0;
        int reachabilityQueries = 0;
        // The coroutine lambdas reach the row and the counters through references held in their
        // closures, so those closures have to live until the coroutines finish. They do: queries
        // is a local of this pass, and awaitTask returns the finished status before the pass ends.
        SystemCheckProbes::PrinterQueries queries{
            [&c] { return c.method; },
            [&c] { return c.installed; },
            [&c, &usbQueries]() -> QCoro::Task<USBPrinterBridge::Status> { ++usbQueries; co_return c.usb; },
            [&c] { return c.name; },
            [&c, &reachabilityQueries]() -> QCoro::Task<bool> { ++reachabilityQueries; co_return c.reachable; },
        };
        const SystemCheckStatus status = awaitTask(SystemCheckProbes::printer(queries, c.required));
        EXPECT_EQ(status, c.expected) << status.stateName().toStdString() << ": " << status.text().toStdString();
        // The printer is asked only where the answer matters.
        EXPECT_EQ(usbQueries, c.method == Method::usbD70 && c.installed ? 1 : 0);
        // A chosen AirPrint printer is asked exactly once even when printing is off, since the
        // text still tells whether it responds. With no name there is nothing to ask, and the
        // installed flag plays no part for this method.
        EXPECT_EQ(reachabilityQueries, c.method == Method::airPrint && c.name ? 1 : 0);
    }
}

TEST(SystemCheckProbes, PendingCapturesCountTheFilesThemselvesNotWhatLinksPointAt) {
    const QString folder = BoothMedia::pendingUploadsDirectory();
    // Starts without the folder, so leftovers cannot enter the sums and the next check can show
    // that a missing folder counts as 0.
    QDir(folder).removeRecursively();
    EXPECT_EQ(SystemCheckProbes::localCaptureStorageBytes(folder), 0);   // no folder yet
    ASSERT_TRUE(QDir().mkpath(folder));
    writeProbeFile(folder + "/A.jpg", QByteArray(1500, 'a'));
    writeProbeFile(folder + "/B.mp4", QByteArray(2500, 'b'));
    writeProbeFile(folder + "/nested/C.jpg", QByteArray(100000, 'c'));   // not counted: no recursion
    // A large sparse file outside, reached by a link inside.
    QTemporaryDir outside;
    const QString large = outside.filePath("large.bin");
    {
        // Resizing writes no data, so on a file system with sparse files the 6 GB take up almost
        // no disk space.
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(6) * 1000 * 1000 * 1000));
    }
    // Following this link would add 6000000000 bytes to the sum. The second link has no target,
    // and it must neither fail the count nor add to it.
    ASSERT_TRUE(QFile::link(large, folder + "/link.jpg"));
    ASSERT_TRUE(QFile::link(folder + "/missing", folder + "/dangling.jpg"));
    // 1500 for A.jpg plus 2500 for B.mp4. The nested file and both links add nothing, not even the
    // links' own small size.
    EXPECT_EQ(SystemCheckProbes::localCaptureStorageBytes(folder), 4000);
    // 4000 bytes lie far below the size from which captures are mentioned. Had the link been
    // followed, the text would carry 6.00GB in captures.
    EXPECT_EQ(SystemCheckProbes::storage(qint64(20) * 1000 * 1000 * 1000, SystemCheckProbes::localCaptureStorageBytes(folder)),
              SystemCheckStatus::ok("20.00GB free"));

    // Ten thousand captures are all summed.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    // Sizes run through 1 to 7 bytes, so a skipped file changes the sum. 1428 full rounds of 28
    // bytes plus 1, 2, 3 and 4 for the last four files make 39994.
    for (int i = 0; i < 10000; ++i) writeProbeFile(folder + QStringLiteral("/%1.jpg").arg(i), QByteArray(1 + i % 7, 'x'));
    qint64 expected = 0;
    for (int i = 0; i < 10000; ++i) expected += 1 + i % 7;
    // This is the same path that gave 4000 a moment ago. The folder was deleted and filled again,
    // so a sum kept from before would fail here.
    EXPECT_EQ(SystemCheckProbes::localCaptureStorageBytes(folder), expected);
    QDir(folder).removeRecursively();

    // The home volume's free space is read and known.
    const std::optional<qint64> free = SystemCheckProbes::freeStorageBytes(TestEnvironment::home());
    // Has to stop the test when there is no value, because the next line dereferences it.
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0);
}

// Checks that a sum is never stale: reading a quiet folder repeatedly gives the same answer, and a
// change shows in the very next reading. The folder lies in a temporary directory of its own, so
// no other test touches it.
TEST(SystemCheckProbes, ASettledQueueIsSummedAgainOnceACaptureArrivesOrLeaves) {
    QTemporaryDir home;
    const QString folder = home.filePath("PendingUploads");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeProbeFile(folder + "/A.jpg", QByteArray(1000, 'a'));
    EXPECT_EQ(SystemCheckProbes::localCaptureStorageBytes(folder), 1000);
    // Puts three seconds between the last change and the next readings, so those see a folder that
    // has been quiet for a while. Without the pause only the case of a recently changed folder
    // would be covered.
    QThread::sleep(3);   // the folder settles
    EXPECT_EQ(SystemCheckProbes::localCaptureStorageBytes(folder), 1000);
    EXPECT_EQ(SystemCheckProbes::localCaptureStorageBytes(folder), 1000);
    // A capture arrives the way the queue writes it: complete, under its name.
    QFile::remove(folder + "/B.tmp");
    writeProbeFile(folder + "/B.tmp", QByteArray(500, 'b'));
    ASSERT_TRUE(QFile::rename(folder + "/B.tmp", folder + "/B.jpg"));
    // Read right after the rename, with no pause: 1000 plus the new 500. An answer of 1000 would
    // mean the settled sum had been reused.
    EXPECT_EQ(SystemCheckProbes::localCaptureStorageBytes(folder), 1500);
    QThread::sleep(3);
    EXPECT_EQ(SystemCheckProbes::localCaptureStorageBytes(folder), 1500);
    // Removing a file alters none of the remaining ones, so the change has to be noticed from the
    // folder itself: 1500 less 1000 leaves 500.
    ASSERT_TRUE(QFile::remove(folder + "/A.jpg"));
    EXPECT_EQ(SystemCheckProbes::localCaptureStorageBytes(folder), 500);
}

// The level comes from the energy or charge counters when the full value is usable: 20500000 of
// 100000000 is 20.5, and 1000 of 4000 is 25. Otherwise capacity is taken and clamped to 0 to 100.
// A level that is not a number means no battery. Charging is true when the status says so or when
// a mains supply is online, even if the status reads "Not charging".
TEST(SystemCheckProbes, BatteryFromTheKernelsPowerSupplyTree) {
    const struct {
        const char* name;
        // Some contents end in a newline, as the kernel writes them, and others do not; both have
        // to parse alike.
        QList<std::pair<const char*, const char*>> files;   // path under the root, content
        std::optional<Battery> expected;
    } cases[] = {
        {"a laptop on battery", {{"BAT0/type", "Battery\n"}, {"BAT0/capacity", "64\n"}, {"BAT0/status", "Discharging\n"},
                                 {"AC/type", "Mains\n"}, {"AC/online", "0\n"}}, Battery{64, false}},
        {"energy counters win over capacity", {{"BAT0/type", "Battery"}, {"BAT0/energy_now", "20500000"},
                                               {"BAT0/energy_full", "100000000"}, {"BAT0/capacity", "99"}}, Battery{20.5, false}},
        {"charge counters", {{"BAT1/type", "Battery"}, {"BAT1/charge_now", "1000"}, {"BAT1/charge_full", "4000"},
                             {"BAT1/status", "Charging"}}, Battery{25, true}},
        {"line power makes it charging", {{"BAT0/type", "Battery"}, {"BAT0/capacity", "5"}, {"BAT0/status", "Not charging"},
                                          {"ADP1/type", "Mains"}, {"ADP1/online", "1"}}, Battery{5, true}},
        {"a full energy of 0 falls back to capacity", {{"BAT0/type", "Battery"}, {"BAT0/energy_now", "5"},
                                                       {"BAT0/energy_full", "0"}, {"BAT0/capacity", "40"}}, Battery{40, false}},
        {"a full energy of 0 and nothing else", {{"BAT0/type", "Battery"}, {"BAT0/energy_now", "5"}, {"BAT0/energy_full", "0"}},
         std::nullopt},
        {"150 is clamped", {{"BAT0/type", "Battery"}, {"BAT0/capacity", "150"}}, Battery{100, false}},
        {"-3 is clamped", {{"BAT0/type", "Battery"}, {"BAT0/capacity", "-3"}}, Battery{0, false}},
        {"NaN does not count", {{"BAT0/type", "Battery"}, {"BAT0/capacity", "nan"}}, std::nullopt},
        {"garbage does not count", {{"BAT0/type", "Battery"}, {"BAT0/capacity", "\xff\xfe"}}, std::nullopt},
        {"a mouse's battery does not count", {{"hid-mouse/type", "Battery"}, {"hid-mouse/scope", "Device"},
                                              {"hid-mouse/capacity", "10"}}, std::nullopt},
        {"a desktop", {{"AC/type", "Mains"}, {"AC/online", "1"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Each row gets an empty root of its own, so a supply from an earlier row cannot leak into
        // this one.
        QTemporaryDir root;
        for (const auto& [path, content] : c.files) writeProbeFile(root.filePath(QString::fromUtf8(path)), content);
        const PowerSource::Reading reading = PowerSource::fromSysfs(root.path());
        // The tree counts as answered even in the rows without a battery. That keeps "read, and
        // there is none" apart from "nothing to read", which the check after the loop covers with
        // a missing folder.
        EXPECT_TRUE(reading.answered) << c.name;
        EXPECT_EQ(reading.battery, c.expected) << c.name;
        // With no UPower to ask, the tree answers.
        EXPECT_EQ(PowerSource::internalBattery({QStringLiteral("unix:path=/nonexistent/bus"), root.path(), 500}), c.expected)
            << c.name;
    }
    EXPECT_FALSE(PowerSource::fromSysfs(QStringLiteral("/nonexistent/power_supply")).answered);
}

// Walks one mock through three states in order: no devices, a battery at 20%, then the same
// battery with an adapter. Each step builds on the devices added before it, so the steps cannot be
// reordered.
TEST(SystemCheckProbes, BatteryFromAMockUPowerOnAPrivateBus) {
    // Leaves the test before a MockUPower is built. A missing daemon skips the test, but a mock
    // that does not come up fails it below.
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) GTEST_SKIP() << "no dbus-daemon";
    MockUPower upower;
    ASSERT_TRUE(upower.isReady()) << "python3 -m dbusmock did not come up (scripts/setup installs python3-dbusmock)";
    // A sysfs tree that would say otherwise: UPower answers first.
    QTemporaryDir root;
    writeProbeFile(root.filePath("BAT0/type"), "Battery");
    writeProbeFile(root.filePath("BAT0/capacity"), "99");
    const PowerSource::Options options{upower.address(), root.path(), 3000};

    // No devices: a desktop, "Plugged In".
    EXPECT_TRUE(PowerSource::fromUPower(upower.address(), 3000).answered);
    // UPower has answered that there is no battery, and that answer is final. Falling back to the
    // tree would give 99 here.
    EXPECT_EQ(PowerSource::internalBattery(options), std::nullopt);
    EXPECT_EQ(SystemCheckProbes::battery(PowerSource::internalBattery(options)), SystemCheckStatus::ok("Plugged In"));

    // The C++ types matter, because they decide the D-Bus types sent: 20.0 goes out as a double
    // and qint64 as a 64-bit integer, as the template's method expects. A plain int would not
    // match its signature.
    ASSERT_TRUE(upower.call(QStringLiteral("AddDischargingBattery"),
                            {QStringLiteral("mock_BAT"), QStringLiteral("Mock Battery"), 20.0, qint64(12000)}));
    // The level of 20 is the highest that still warns, so the next check also covers the edge of
    // the rule with a value that came over the bus.
    EXPECT_EQ(PowerSource::internalBattery(options), (Battery{20, false}));
    EXPECT_EQ(SystemCheckProbes::battery(PowerSource::internalBattery(options)),
              SystemCheckStatus::warning("20% (Not Charging)"));

    // Plugging in the adapter makes it charging.
    ASSERT_TRUE(upower.call(QStringLiteral("AddAC"), {QStringLiteral("mock_AC"), QStringLiteral("Mock AC")}));
    // The battery device was not touched and is still a discharging one at 20%. The adapter alone
    // turns the reading to charging, and with it the warning to ok.
    EXPECT_EQ(SystemCheckProbes::battery(PowerSource::internalBattery(options)), SystemCheckStatus::ok("20% (Charging)"));
}
