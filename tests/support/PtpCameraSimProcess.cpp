/*
 * Runs the camera simulator as a child process and learns its address by reading standard output
 * until a complete "ptpip:" line arrives. The other address forms are derived from that one
 * string, and it is cleared whenever the simulator is started or stopped. Start-up problems are
 * recorded as test failures as well as returned.
 */
#include "PtpCameraSimProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Used twice, for the process to start and then afresh for its address, so start() can block for
// up to 60 seconds.
constexpr int ptpSimStartTimeoutMs = 30000;

}  // namespace

PtpCameraSimProcess::PtpCameraSimProcess() : PtpCameraSimProcess(Options{}) {}

PtpCameraSimProcess::PtpCameraSimProcess(Options options)
    : m_options(std::move(options)),
      m_folder(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ptp-camera-sim-XXXXXX"))) {
    start();
}

PtpCameraSimProcess::~PtpCameraSimProcess() { stop(); }

// Both parts are needed: after kill() the address is still set, but the process is no longer
// running.
bool PtpCameraSimProcess::isRunning() const {
    return m_process && m_process->state() == QProcess::Running && !m_address.isEmpty();
}

QString PtpCameraSimProcess::hostAndPort() const {
    return m_address.mid(QStringLiteral("ptpip:").size());
}

// Repeats the port at the end: "ptpip:host:5000" becomes "ptpip:host:5000:5000".
QString PtpCameraSimProcess::gphotoPortPath() const {
    const QString port = m_address.section(QLatin1Char(':'), -1);
    return m_address + QLatin1Char(':') + port;
}

bool PtpCameraSimProcess::start() {
    m_address.clear();
    QStringList arguments{QStringLiteral("--port"), QString::number(m_options.port), QStringLiteral("--profile"),
                          m_options.profile};
    if (!m_options.model.isEmpty()) arguments << QStringLiteral("--model") << m_options.model;
    if (!m_options.script.isEmpty()) {
        const QString path = m_folder->filePath(QStringLiteral("faults.json"));
        QFile file(path);
        // A short write counts as a failure too. The file is closed at the end of this block,
        // before the simulator is started and told to read it.
        if (!file.open(QIODevice::WriteOnly) || file.write(m_options.script) != m_options.script.size()) {
            ADD_FAILURE() << "cannot write the simulator's fault script";
            return false;
        }
        arguments << QStringLiteral("--script") << path;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(QStringLiteral(VQ_PTP_CAMERA_SIM_PATH), arguments);
    if (!m_process->waitForStarted(ptpSimStartTimeoutMs)) {
        ADD_FAILURE() << "camera simulator did not start: " << m_process->errorString().toStdString();
        return false;
    }
    const QDeadlineTimer deadline(ptpSimStartTimeoutMs);
    QByteArray output;
    while (!deadline.hasExpired()) {
        output += m_process->readAllStandardOutput();
        const qsizetype at = output.indexOf("ptpip:");
        // The address counts only once its line break has arrived, since a read can end in the
        // middle of it.
        const qsizetype end = at < 0 ? -1 : output.indexOf('\n', at);
        if (end >= 0) {
            m_address = QString::fromUtf8(output.mid(at, end - at)).trimmed();
            return true;
        }
        // Checked after the output has been read, so an address printed just before an exit is
        // still found.
        if (m_process->state() != QProcess::Running) break;
        // Kept at 1 or more, because a negative time would make Qt wait without limit.
        m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    ADD_FAILURE() << "camera simulator gave no address; stdout: " << output.toStdString()
                  << " stderr: " << m_process->readAllStandardError().toStdString();
    // Comes after the message, which still reads the error output of the process that this
    // deletes.
    stop();
    return false;
}

// Ends the simulator without a chance to clean up and, unlike stop(), keeps the process object and
// the address.
void PtpCameraSimProcess::kill() {
    if (!m_process) return;
    m_process->kill();
    m_process->waitForFinished(5000);
}

// Asks politely first and forces the end after 5 seconds. A second call returns at once, as the
// process is gone by then.
void PtpCameraSimProcess::stop() {
    if (!m_process) return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
    m_address.clear();
}
