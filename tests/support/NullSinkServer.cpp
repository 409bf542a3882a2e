/*
 * Runs a private PulseAudio daemon with a null sink and records that sink's monitor, so tests can
 * measure what was played without sound hardware. While the server object lives, PULSE_SERVER
 * points at its socket, so the server must be ready before a client or the recorder starts. The
 * recorder's start and stop bracket the sound, and power and onset then examine the samples.
 */
#include "NullSinkServer.h"

#include "WaitUntil.h"

#include <QFileInfo>
#include <QtEndian>

#include <cmath>

NullSinkServer::NullSinkServer() : m_sharedServer(qgetenv("PULSE_SERVER")) {
    const QString socket = m_dir.filePath(QStringLiteral("native"));
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("pulse")));
    m_process->setProcessEnvironment(environment);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(QStringLiteral("pulseaudio"),
                     {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                      QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"),
                      QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                      QStringLiteral("--load=module-null-sink sink_name=vorquillane_null")});
    // Also stops waiting when the daemon exits, so a failed launch does not cost the full 10
    // seconds. The second check tells the two outcomes apart.
    m_ready = waitUntil([&] { return QFileInfo::exists(socket) || m_process->state() == QProcess::NotRunning; },
                        10000) &&
              QFileInfo::exists(socket);
    if (m_ready) qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(socket));
}

NullSinkServer::~NullSinkServer() {
    // An empty saved value is treated as a variable that was not set.
    if (m_sharedServer.isEmpty()) qunsetenv("PULSE_SERVER");
    else qputenv("PULSE_SERVER", m_sharedServer);
    m_process->kill();
    m_process->waitForFinished(5000);
}

QString NullSinkServer::log() const { return m_process ? QString::fromLocal8Bit(m_process->readAll()) : QString(); }

bool NullSinkRecorder::start() {
    m_process.start(QStringLiteral("parec"),
                    {QStringLiteral("-d"), QStringLiteral("vorquillane_null.monitor"), QStringLiteral("--raw"),
                     QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"), QStringLiteral("--channels=1"),
                     QStringLiteral("--latency-msec=5")});
    if (!m_process.waitForStarted(5000)) return false;
    // Waits for actual bytes, since a started process may not be capturing yet and the beginning
    // of a sound could be lost.
    return waitUntil(
        [&] {
            collect();
            return !m_bytes.isEmpty();
        },
        5000);
}

void NullSinkRecorder::collect() { m_bytes += m_process.readAllStandardOutput(); }

QList<qint16> NullSinkRecorder::stop() {
    collect();
    m_process.terminate();
    m_process.waitForFinished(3000);
    // Picks up what parec wrote between the first collection and its exit.
    collect();
    QList<qint16> samples;
    samples.reserve(m_bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < m_bytes.size(); i += 2) samples.append(qFromLittleEndian<qint16>(m_bytes.constData() + i));
    return samples;
}

double NullSinkRecorder::power(const QList<qint16>& samples, double frequency) {
    if (samples.isEmpty()) return 0;
    // The Goertzel recurrence, which measures one frequency without a full transform.
    const double coefficient = 2 * std::cos(2 * M_PI * frequency / sampleRate);
    double previous = 0, beforePrevious = 0;
    for (qint16 sample : samples) {
        const double current = sample / 32768.0 + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // Dividing once by the count still leaves a steady tone's result growing with length, so
    // compare recordings of similar length.
    return power / samples.size();
}

// Returns a sample index: at 44100 samples per second, 4410 means 0.1 s.
qsizetype NullSinkRecorder::onset(const QList<qint16>& samples, int threshold) {
    for (qsizetype i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > threshold) return i;
    return -1;
}
