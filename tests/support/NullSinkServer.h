#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// The PulseAudio server a test plays into and records from: a private one
// with only the null sink "vorquillane_null", as scripts/lib/null-sink.sh
// starts it. Not the one scripts/test shares (PULSE_SERVER) between the test
// processes: a recording there also hears what other tests play. Make it
// before anything in the process asks for an audio device.
class NullSinkServer {
public:
    NullSinkServer();
    ~NullSinkServer();
    bool ready() const { return m_ready; }
    QString log() const;

private:
    QByteArray m_sharedServer;   // PULSE_SERVER before, restored after
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    bool m_ready = false;
};

// What the null sink plays, recorded from its monitor with `parec` as 16-bit
// mono samples at 44.1 kHz.
class NullSinkRecorder {
public:
    static constexpr int sampleRate = 44100;

    // Starts parec; true once its first bytes have come.
    bool start();
    // Stops parec and returns every sample it recorded.
    QList<qint16> stop();
    // Samples recorded so far.
    qsizetype sampleCount() const { return m_bytes.size() / 2; }
    void collect();

    // The power of `frequency` in `samples` (a Goertzel filter), per sample.
    static double power(const QList<qint16>& samples, double frequency);
    // The index of the first sample louder than `threshold`, or -1.
    static qsizetype onset(const QList<qint16>& samples, int threshold = 1000);

private:
    QProcess m_process;
    QByteArray m_bytes;
};
