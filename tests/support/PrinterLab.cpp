/*
 * Runs a printer and, as the options ask, an Avahi daemon and a CUPS server, all private to the
 * test, with their files in a temporary folder. start() brings up a D-Bus daemon first, then the
 * daemons, the printer and the two queues; slow steps are launched early and waited for later, so
 * the order there matters. The first step that fails leaves its reason in `m_failure`, and the
 * constructor then stops whatever was running. Child processes other than the bus itself find the
 * bus through the environment makeProcess() gives them.
 */
#include "PrinterLab.h"

#include "Platform/BonjourBrowser.h"

#include <algorithm>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <cups/cups.h>

#include <csignal>
#include <unistd.h>
#include <sys/prctl.h>

namespace {

// The limit for a single wait, not for the whole start, which goes through several.
constexpr int labStartLimitMs = 20000;

QString labFixture(const QString& name) {
    return QStringLiteral(VQ_FIXTURES_DIR "/printer-lab/") + name;
}

// False also when fewer bytes were written than given. The file is closed on return, so a daemon
// started afterwards reads all of it.
bool writeLabFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

// Reads a process's output until it holds `marker`; false when the process
// ends or the deadline passes first. Everything read is kept in `seen`.
bool waitForLabOutput(QProcess& process, const QByteArray& marker, const QDeadlineTimer& deadline, QByteArray& seen) {
    // Reads before looking at the process state, so output written just before the process ended
    // is still searched for the marker.
    for (;;) {
        seen += process.readAll();
        if (seen.contains(marker)) return true;
        if (process.state() == QProcess::NotRunning || deadline.hasExpired()) return false;
        // Waits in slices of 1 to 100 ms, so the state and the deadline are looked at often: with
        // 20000 ms left it waits 100, with 40 left it waits 40.
        process.waitForReadyRead(int(qBound(qint64(1), deadline.remainingTime(), qint64(100))));
    }
}

// The probe closes on return, so the port is free but not reserved, and another program can take
// it before the caller does. Returns 0 when not even the probe could listen.
int freeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

bool acceptsConnections(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(100);
}

// Gives the process 3 seconds to end by itself and 3 more after the kill. An empty pointer is
// fine, which lets stop() run after a start that broke off half way.
void endLabProcess(std::unique_ptr<QProcess>& process) {
    if (!process) return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    process.reset();
}

// A tool of the lab, also where PATH leaves out the administrators' folders.
QString labTool(const char* name) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
    return QStandardPaths::findExecutable(QString::fromLatin1(name), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

// The socket claimed by claimSystemBusAddress(), if any.
QString& claimedBusSocket() {
    static QString socket;
    return socket;
}

}  // namespace

// Chooses the path and puts it into this process's environment; the folder and the socket appear
// only when startBus() runs for a Bonjour lab. Later calls change nothing. The process id keeps
// test processes that run side by side apart.
void PrinterLab::claimSystemBusAddress() {
    QString& socket = claimedBusSocket();
    if (!socket.isEmpty()) return;
    socket = QDir::tempPath() + QStringLiteral("/printer-lab-bus-%1/system_bus_socket").arg(::getpid());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + QFile::encodeName(socket));
}

PrinterLab::PrinterLab() : PrinterLab(Options{}) {}

// stop() leaves `m_failure` alone, so the reason can still be read from a lab that did not start.
PrinterLab::PrinterLab(Options options) : m_options(options) {
    if (!start()) stop();
}

PrinterLab::~PrinterLab() { stop(); }

// One lab for the whole process, made on first use. Only a refused Bonjour leads to a second try,
// without Bonjour and with the reason kept in `m_bonjourUnavailable`; after another failure the
// failed lab itself is returned.
PrinterLab& PrinterLab::shared() {
    static PrinterLab* lab = nullptr;
    if (!lab) {
        lab = new PrinterLab;
        if (lab->bonjourRefused()) {
            // Copied before the delete, since the text belongs to the lab that goes away.
            const QString reason = lab->failure();
            delete lab;
            lab = new PrinterLab(Options{.bonjour = false, .cups = true});
            lab->m_bonjourUnavailable = reason;
        }
        // Runs when the QCoreApplication is destroyed, while Qt can still wait for processes.
        // Clearing `lab` lets a later application in the same process get a new one.
        qAddPostRoutine([] {
            delete lab;
            lab = nullptr;
        });
    }
    return *lab;
}

QUrl PrinterLab::printerURL() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/ipp/print").arg(m_printerPort));
}

QString PrinterLab::spoolDirectory() const { return m_folder ? m_folder->path() + QStringLiteral("/spool") : QString(); }

// Polls for up to 5 seconds, because the file may turn up after the job was sent. The dash in the
// pattern keeps job 1 from matching "12-photo.jpg". Nothing is found unless the lab was made with
// `keepDocuments`.
std::optional<QByteArray> PrinterLab::spooledDocument(int jobID) const {
    const QDir spool(spoolDirectory());
    QDeadlineTimer deadline(5000);
    do {
        // "<job id>-<job name>.<extension>"; ".prn" is the print command's output.
        for (const QFileInfo& file : spool.entryInfoList({QStringLiteral("%1-*").arg(jobID)}, QDir::Files)) {
            if (file.suffix() == QLatin1String("prn")) continue;
            QFile document(file.filePath());
            if (document.open(QIODevice::ReadOnly)) return document.readAll();
        }
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

QUrl PrinterLab::queueURL(const QString& queue) const {
    return QUrl(QStringLiteral("http://%1/printers/%2").arg(m_cupsServer, queue));
}

// Standard error is merged into the output, so the failure messages built from readAll() include
// it. The bus address is added once startBus() has set it. The death signal set below follows the
// thread that started the process, so a lab started from a short-lived thread would lose its
// processes when that thread ends.
std::unique_ptr<QProcess> PrinterLab::makeProcess() const {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!m_busAddress.isEmpty()) environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_busAddress);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setWorkingDirectory(m_folder->path());
    // Whatever happens to this process, its peers end with it.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    return process;
}

bool PrinterLab::start() {
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/printer-lab-XXXXXX"));
    if (!m_folder->isValid()) {
        m_failure = QStringLiteral("cannot make the lab's folder");
        return false;
    }
    // cupsd's helpers run as "lp" and must reach their folders.
    QFile::setPermissions(m_folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                               QFileDevice::ReadOther | QFileDevice::ExeOther);
    QDir(m_folder->path()).mkpath(QStringLiteral("spool"));

    // Looks for every needed tool before anything is started, so a missing one is reported by name
    // instead of as a timeout.
    QList<const char*> tools{"dbus-daemon", "ippeveprinter"};
    if (m_options.bonjour) tools << "unshare" << "avahi-daemon" << "ip";
    if (m_options.cups) tools << "cupsd" << "lpadmin";
    for (const char* tool : tools) {
        if (labTool(tool).isEmpty()) {
            m_failure = QStringLiteral("%1 is not installed (scripts/setup)").arg(QLatin1String(tool));
            return false;
        }
    }
    // Must come first: makeProcess() can hand on the bus address only after this.
    if (!startBus()) return false;
    // Avahi spends about a second probing its host name, and the printer
    // nearly as long announcing itself; cupsd and its queues are made meanwhile.
    if (m_options.bonjour && !startAvahi()) return false;
    if (m_options.cups && !startCups()) return false;
    if (m_options.bonjour && !waitForAvahi()) return false;
    // Comes after the wait for Avahi, because the printer registers its services there, and before
    // the queues, because they need its port.
    if (!startPrinter()) return false;
    // startQueues() only launches lpadmin, which then works while the advertisement is awaited;
    // finishQueues() collects the results.
    if (m_options.cups) {
        if (!ensureCups()) return false;
        startQueues();
    }
    if (m_options.bonjour && !waitForAdvertisement()) return false;
    return !m_options.cups || finishQueues();
}

bool PrinterLab::startBus() {
    // The Bonjour lab listens where the process's system bus was claimed.
    QString socket = m_folder->path() + QStringLiteral("/system_bus_socket");
    if (m_options.bonjour && !claimedBusSocket().isEmpty()) {
        socket = claimedBusSocket();
        QDir().mkpath(QFileInfo(socket).absolutePath());
        // An earlier lab in this process may have listened at the same claimed path; its socket
        // file must not be in the way.
        QFile::remove(socket);
    }
    // The policy lets any user own any name and call anyone, so Avahi needs no policy file from
    // the system to take its name on this bus.
    const QByteArray config =
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>system</type>\n"
        "  <listen>unix:path=" + socket.toUtf8() + "</listen>\n"
        "  <auth>EXTERNAL</auth>\n"
        "  <policy context=\"default\">\n"
        "    <allow user=\"*\"/>\n"
        "    <allow own=\"*\"/>\n"
        "    <allow send_type=\"method_call\"/>\n"
        "    <allow send_destination=\"*\"/>\n"
        "    <allow receive_sender=\"*\"/>\n"
        "  </policy>\n"
        "</busconfig>\n";
    const QString configPath = m_folder->path() + QStringLiteral("/bus.conf");
    if (!writeLabFile(configPath, config)) {
        m_failure = QStringLiteral("cannot write the bus configuration");
        return false;
    }
    m_bus = makeProcess();
    // The address is read from standard output, so messages on standard error must not mix with
    // it; they are kept for the failure text.
    m_bus->setProcessChannelMode(QProcess::SeparateChannels);
    m_bus->start(labTool("dbus-daemon"), {QStringLiteral("--config-file=") + configPath,
                                                  QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                                  QStringLiteral("--print-address=1")});
    QByteArray seen;
    // The newline shows that the address line has arrived whole.
    if (!waitForLabOutput(*m_bus, "\n", QDeadlineTimer(labStartLimitMs), seen)) {
        m_failure = QStringLiteral("dbus-daemon did not start: ") + QString::fromUtf8(m_bus->readAllStandardError());
        return false;
    }
    m_busAddress = QString::fromUtf8(seen).trimmed();
    // The printer, Avahi and this process's own Bonjour client use this bus.
    if (m_options.bonjour) qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_busAddress.toUtf8());
    return true;
}

// Only writes the configuration and launches the daemon; whether that worked shows in
// waitForAvahi(). Only the loopback interface is allowed, so nothing is announced on the real
// network.
bool PrinterLab::startAvahi() {
    const QByteArray config =
        "[server]\nuse-ipv4=yes\nuse-ipv6=yes\nallow-interfaces=lo\nenable-dbus=yes\n"
        "[wide-area]\nenable-wide-area=no\n"
        "[publish]\npublish-hinfo=no\npublish-workstation=no\n";
    const QString configPath = m_folder->path() + QStringLiteral("/avahi-daemon.conf");
    if (!writeLabFile(configPath, config)) {
        m_failure = QStringLiteral("cannot write the Avahi configuration");
        return false;
    }
    // Its own /run (pid file, socket) and its own loopback with multicast on.
    const QString script = QStringLiteral(
                               "mount -t tmpfs tmpfs /run && '%3' link set lo up multicast on && "
                               "exec '%1' --no-drop-root --no-chroot --no-rlimits -f '%2'")
                               .arg(labTool("avahi-daemon"), configPath, labTool("ip"));
    // `unshare` gives the daemon its own mounts and network, yet the others still reach it,
    // because the bus socket is a file path and not tied to a network namespace. The `exec` in the
    // script puts avahi-daemon in the shell's place, so ending this process ends the daemon
    // itself.
    m_avahi = makeProcess();
    m_avahi->start(labTool("unshare"), {QStringLiteral("-m"), QStringLiteral("-n"), QStringLiteral("--"),
                                               QStringLiteral("sh"), QStringLiteral("-c"), script});
    return true;
}

bool PrinterLab::waitForAvahi() {
    QByteArray seen;
    if (waitForLabOutput(*m_avahi, "Server startup complete", QDeadlineTimer(labStartLimitMs), seen)) return true;
    // Tells a machine that forbids namespaces from a daemon that broke: only the first sets
    // `m_bonjourRefused`, on which shared() falls back to a lab without Bonjour.
    if (seen.contains("unshare failed") || seen.contains("Operation not permitted") ||
        seen.contains("Permission denied")) {
        m_bonjourRefused = true;
        m_failure = QStringLiteral("Bonjour needs its own network namespace and `unshare -m -n` was refused here: ") +
                    QString::fromUtf8(seen).trimmed();
    } else {
        m_failure = QStringLiteral("avahi-daemon did not start: ") + QString::fromUtf8(seen).trimmed();
    }
    return false;
}

// Launches cupsd without waiting for it. ensureCups() may call this again in the same folder:
// existing folders are kept, the configuration is written anew and another port is chosen.
bool PrinterLab::startCups() {
    const QString root = m_folder->path() + QStringLiteral("/cups");
    QDir folder;
    for (const char* sub : {"root/ppd", "cache", "state", "spool/tmp", "tmp", "log", "bin"}) folder.mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    // The system's helpers plus a "usb" back end, so a queue may name a USB
    // device that is not there.
    for (const char* helpers : {"backend", "daemon", "notifier", "filter", "cgi-bin", "monitor", "driver"}) {
        const QString system = QStringLiteral("/usr/lib/cups/") + QLatin1String(helpers);
        const QString ours = root + QStringLiteral("/bin/") + QLatin1String(helpers);
        folder.mkpath(ours);
        for (const QFileInfo& helper : QDir(system).entryInfoList(QDir::Files | QDir::System))
            QFile::link(helper.filePath(), ours + QLatin1Char('/') + helper.fileName());
    }
    const QString usb = root + QStringLiteral("/bin/backend/usb");
    writeLabFile(usb, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(usb, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                   QFileDevice::ExeOther);

    const QByteArray r = root.toUtf8();
    // Spool, cache, state and logs go under the lab's folder, so the system's own CUPS is left as
    // it is; DataDir and DocumentRoot point to the installed files.
    const QByteArray files = "User lp\nGroup lp\nSystemGroup root\n"
                             "ServerRoot " + r + "/root\nCacheDir " + r + "/cache\nStateDir " + r + "/state\n"
                             "RequestRoot " + r + "/spool\nTempDir " + r + "/tmp\nServerBin " + r + "/bin\n"
                             "DataDir /usr/share/cups\nDocumentRoot /usr/share/cups/doc-root\n"
                             "AccessLog " + r + "/log/access_log\nErrorLog " + r + "/log/error_log\n"
                             "PageLog " + r + "/log/page_log\nFileDevice No\n";
    if (!writeLabFile(root + QStringLiteral("/cups-files.conf"), files)) {
        m_failure = QStringLiteral("cannot write the cupsd configuration");
        return false;
    }
    // Chosen anew on each call, and `m_cupsServer` with it, so queueURL() and lpadmin follow a
    // retry to the new port.
    m_cupsPort = freeLoopbackPort();
    m_cupsServer = QStringLiteral("127.0.0.1:%1").arg(m_cupsPort);
    // Anyone on loopback may do anything: the server lives as long as the test.
    const QByteArray server = "Listen " + m_cupsServer.toUtf8() +
                              "\nBrowsing Off\nDefaultAuthType None\nWebInterface No\nLogLevel warn\n"
                              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    if (!writeLabFile(root + QStringLiteral("/cupsd.conf"), server)) {
        m_failure = QStringLiteral("cannot write the cupsd configuration");
        return false;
    }
    m_cupsd = makeProcess();
    m_cupsd->start(labTool("cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                                             QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    return true;
}

// Up means that the port takes a connection. When cupsd ends or 20 seconds pass, its output and
// its error log are both put into the failure, since cupsd reports most trouble only in the log.
bool PrinterLab::waitForCups() {
    const QDeadlineTimer deadline(labStartLimitMs);
    while (!acceptsConnections(m_cupsPort)) {
        if (m_cupsd->state() == QProcess::NotRunning || deadline.hasExpired()) {
            QFile log(m_folder->path() + QStringLiteral("/cups/log/error_log"));
            log.open(QIODevice::ReadOnly);
            m_failure = QStringLiteral("cupsd did not start: ") + QString::fromUtf8(m_cupsd->readAll()) +
                        QString::fromUtf8(log.readAll());
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

bool PrinterLab::ensureCups() {
    // Another program may take the free port first: then once more on another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0 && !startCups()) return false;
        if (waitForCups()) return true;
        endLabProcess(m_cupsd);
    }
    return false;
}

bool PrinterLab::startPrinter() {
    // With no port yet the printer gets `-p 0` and picks one itself. On a restart it gets the port
    // it had, so printerURL() and the queue pointing at it stay right. `/bin/true` as the print
    // command lets each job succeed without doing anything.
    QStringList arguments{QStringLiteral("-p"), QString::number(std::max(m_printerPort, 0)), QStringLiteral("-c"), QStringLiteral("/bin/true"),
                          QStringLiteral("-d"), spoolDirectory(), QStringLiteral("-a"),
                          labFixture(QStringLiteral("photo-studio.conf"))};
    // Without `-k` the printer deletes a job's file once the job is done, and spooledDocument()
    // would have nothing to read.
    if (m_options.keepDocuments) arguments << QStringLiteral("-k");
    if (!m_options.bonjour) arguments << QStringLiteral("-r") << QStringLiteral("off");
    arguments << printerServiceName();
    m_printer = makeProcess();
    m_printer->start(labTool("ippeveprinter"), arguments);
    // Still the old value here: above 0 only when the printer is being restarted.
    if (m_printerPort > 0) return waitForPrinterPort();
    QByteArray seen;
    static const QRegularExpression listening(QStringLiteral("Listening on port (\\d+)\\."));
    if (!waitForLabOutput(*m_printer, "Listening on port", QDeadlineTimer(labStartLimitMs), seen) ||
        !waitForLabOutput(*m_printer, "\n", QDeadlineTimer(labStartLimitMs), seen)) {
        m_failure = QStringLiteral("ippeveprinter did not start: ") + QString::fromUtf8(seen);
        return false;
    }
    // The pattern ends with the full stop, so half a number is never taken: "Listening on port
    // 8501." gives 8501, while "Listening on port 85" matches nothing, the capture is empty and
    // toInt() gives 0.
    m_printerPort = listening.match(QString::fromUtf8(seen)).captured(1).toInt();
    if (m_printerPort <= 0) {
        m_failure = QStringLiteral("ippeveprinter gave no port: ") + QString::fromUtf8(seen);
        return false;
    }
    return true;
}

// Kills at once, so the printer gets no chance to finish jobs or tidy up. `m_printerPort` is kept
// for restartPrinter().
void PrinterLab::killPrinter() {
    if (!m_printer) return;
    m_printer->kill();
    m_printer->waitForFinished(3000);
    m_printer.reset();
}

bool PrinterLab::restartPrinter() {
    // Waits for the old process to end, since the new one needs the same port.
    killPrinter();
    if (!startPrinter()) return false;
    return !m_options.bonjour || waitForAdvertisement();
}

bool PrinterLab::waitForPrinterPort() {
    // Given its port, the printer does not announce it: it is up once the
    // port takes a connection.
    const QDeadlineTimer deadline(labStartLimitMs);
    // Each round allows 200 ms for the connection and then pauses 50 ms. A printer that has ended
    // stops the loop early, so its output is reported without waiting out the limit.
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(m_printerPort));
        if (probe.waitForConnected(200)) return true;
        if (m_printer->state() == QProcess::NotRunning) break;
        QThread::msleep(50);
    }
    m_failure = QStringLiteral("ippeveprinter did not come back on its port: ") + QString::fromUtf8(m_printer->readAll());
    return false;
}

bool PrinterLab::waitForAdvertisement() {
    // Ready once the printer's secure service can be browsed.
    BonjourBrowser browser;
    bool seenService = false;
    QObject::connect(&browser, &BonjourBrowser::serviceFound, [&seenService](const BonjourServiceRecord& service) {
        if (service.name == printerServiceName()) seenService = true;
    });
    browser.searchForServices(QStringLiteral("_ipps._tcp."), QStringLiteral("local."));
    const QDeadlineTimer deadline(labStartLimitMs);
    while (!seenService && !deadline.hasExpired()) {
        // The browser reports through the event loop, so it has to be run here. Other pending
        // events of this process are handled too, which is how a lpadmin process can be seen to
        // end during this wait.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    if (!seenService) {
        m_failure = QStringLiteral("the printer was not advertised over Bonjour: ") +
                    QString::fromUtf8(m_printer->readAll());
        return false;
    }
    return true;
}

// Needs cupsd to answer and the printer's port to be known. Both commands run side by side; `-h`
// sends them to the lab's server, and `-E` after `-p` enables the queue and lets it accept jobs.
void PrinterLab::startQueues() {
    const auto lpadmin = [this](const QStringList& arguments) {
        auto process = makeProcess();
        process->start(labTool("lpadmin"), QStringList{QStringLiteral("-h"), m_cupsServer} + arguments);
        return process;
    };
    // Names the printer by loopback address, not by its Bonjour name, so this queue also works in
    // a lab without Bonjour. The "everywhere" model is made from what the printer answers, so the
    // printer must be up.
    m_everywhereQueue = lpadmin({QStringLiteral("-p"), everywhereQueue(), QStringLiteral("-E"), QStringLiteral("-v"),
                                 QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(m_printerPort),
                                 QStringLiteral("-m"), QStringLiteral("everywhere")});
    m_ppdQueue = lpadmin({QStringLiteral("-p"), ppdQueue(), QStringLiteral("-E"), QStringLiteral("-v"),
                          QStringLiteral("usb://Maker/Model"), QStringLiteral("-P"),
                          labFixture(QStringLiteral("dye-sub.ppd"))});
}

bool PrinterLab::finishQueues() {
    for (QProcess* process : {m_everywhereQueue.get(), m_ppdQueue.get()}) {
        // It may have ended already, while the Bonjour wait ran the event loop.
        if (process->state() != QProcess::NotRunning) process->waitForFinished(labStartLimitMs);
        // Fails when lpadmin is still running after the limit, crashed, or returned an error; the
        // exit code means something only after a normal exit.
        if (process->state() != QProcess::NotRunning || process->exitStatus() != QProcess::NormalExit ||
            process->exitCode() != 0) {
            m_failure = QStringLiteral("lpadmin failed: ") + QString::fromUtf8(process->readAll());
            return false;
        }
    }
    m_everywhereQueue.reset();
    m_ppdQueue.reset();
    // cupsd makes the IPP Everywhere driver from the printer's attributes in
    // the background; until then the queue is a "Local Raw Printer".
    const QDeadlineTimer deadline(labStartLimitMs);
    while (!everywhereQueueHasItsDriver()) {
        if (deadline.hasExpired()) {
            m_failure = QStringLiteral("cupsd made no driver for the IPP Everywhere queue");
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

bool PrinterLab::everywhereQueueHasItsDriver() const {
    // Closes the connection on every way out. Connecting is given 2 seconds, and a failure only
    // means "not yet", since finishQueues() asks again.
    std::unique_ptr<http_t, decltype(&httpClose)> http(
        httpConnect2("127.0.0.1", m_cupsPort, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 2000, nullptr), &httpClose);
    if (!http) return false;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    const QByteArray uri = queueURL(everywhereQueue()).toString().toUtf8();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-make-and-model");
    // cupsDoRequest() frees the request itself, so only the response needs an owner here.
    std::unique_ptr<ipp_t, decltype(&ippDelete)> response(cupsDoRequest(http.get(), request, "/"), &ippDelete);
    // Without a response or the attribute these calls give null, which counts as no driver yet.
    const char* model =
        ippGetString(ippFindAttribute(response.get(), "printer-make-and-model", IPP_TAG_TEXT), 0, nullptr);
    // Asks for both the name and a PPD file with content: "Local Raw Printer" is not enough, and
    // neither is the right name while the file is still empty or absent.
    return model && QByteArray(model).contains("IPP Everywhere") &&
           QFileInfo(m_folder->path() + QStringLiteral("/cups/root/ppd/") + everywhereQueue() + ".ppd").size() > 0;
}

// Ends the users before what they use: queue commands, printer, cupsd and Avahi, and the bus last.
// The temporary folder stays until the lab is destroyed.
void PrinterLab::stop() {
    endLabProcess(m_everywhereQueue);
    endLabProcess(m_ppdQueue);
    endLabProcess(m_printer);
    endLabProcess(m_cupsd);
    endLabProcess(m_avahi);
    // Worked out before the bus is ended, because endLabProcess() clears `m_bus`. Only a lab that
    // itself listened at the claimed path removes that folder; the claim stays, and startBus()
    // makes the folder again for the next lab.
    const bool claimed = m_bus && m_options.bonjour && !claimedBusSocket().isEmpty();
    endLabProcess(m_bus);
    if (claimed) QDir(QFileInfo(claimedBusSocket()).absolutePath()).removeRecursively();
}
