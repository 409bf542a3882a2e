#include "ToneGenerator.h"

#include "Core/DebugLog.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr int toneSampleRate = 44100;
// Sequences up to two seconds are handed to the server in one write; longer
// ones are read from a buffer as the sink asks for them.
constexpr qsizetype maxWrittenWholeBytes = 2 * toneSampleRate * 2;

void appendLittleEndian32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLittleEndian16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

}  // namespace

ToneGenerator::ToneGenerator() = default;

// A sink still running when it is deleted leaves PulseAudio feeding a
// stream that is gone: both are stopped first.
ToneGenerator::~ToneGenerator() {
    for (QAudioSink* sink : {m_player, m_loopingPlayer}) {
        if (!sink) continue;
        sink->disconnect();
        sink->stop();
        delete sink;
    }
}

ToneGenerator& ToneGenerator::shared() {
    static ToneGenerator* instance = new ToneGenerator();
    return *instance;
}

QList<ToneGenerator::Tone> ToneGenerator::cueTones(SoundCue cue) {
    switch (cue) {
    case SoundCue::off: return {};
    case SoundCue::beep: return {{880.0, 0.12}};
    case SoundCue::click: return {{1400.0, 0.045}};
    case SoundCue::chime: return {{660.0, 0.09}, {990.0, 0.14}};
    }
    return {};
}

std::optional<QByteArray> ToneGenerator::wavData(const QList<Tone>& tones, float volume) {
    if (tones.isEmpty()) return std::nullopt;
    QList<qint16> samples;
    for (const auto& [frequency, duration] : tones) {
        if (!std::isfinite(duration) || duration * toneSampleRate > double(std::numeric_limits<qint32>::max()))
            return std::nullopt;
        qint64 count = qint64(duration * toneSampleRate);
        if (count <= 0) count = 1;
        if (samples.size() + count > qint64(std::numeric_limits<qint32>::max()) / 2 - 36) return std::nullopt;
        const qint64 fade = count > 1767 ? 441 : std::max<qint64>(count, 4) / 4;
        // The sine from its phase turned by one sample's angle each step,
        // instead of a sine to work out per sample: a cue is made on the
        // GUI thread whenever it plays.
        const double step = frequency * 6.283185307179586 / toneSampleRate;
        const double turnCos = std::cos(step), turnSin = std::sin(step);
        double phaseCos = 1, phaseSin = 0;
        samples.reserve(samples.size() + count);
        for (qint64 i = 0; i < count; ++i) {
            double envelope = 1;
            if (i < fade) envelope = double(i) / double(fade);
            else if (i > count - fade) envelope = double(count - i) / double(fade);
            const double value = std::clamp(phaseSin * envelope * volume, -1.0, 1.0);
            samples.append(qint16(value * 32767));
            const double nextCos = phaseCos * turnCos - phaseSin * turnSin;
            phaseSin = phaseSin * turnCos + phaseCos * turnSin;
            phaseCos = nextCos;
        }
    }
    const quint32 n = quint32(samples.size());
    QByteArray out;
    out.reserve(44 + 2 * qsizetype(n));
    out.append("RIFF", 4);
    appendLittleEndian32(out, 36 + 2 * n);
    out.append("WAVEfmt ", 8);
    appendLittleEndian32(out, 16);
    appendLittleEndian16(out, 1);
    appendLittleEndian16(out, 1);
    appendLittleEndian32(out, toneSampleRate);
    appendLittleEndian32(out, toneSampleRate * 2);
    appendLittleEndian16(out, 2);
    appendLittleEndian16(out, 16);
    out.append("data", 4);
    appendLittleEndian32(out, 2 * n);
    for (qint16 sample : std::as_const(samples)) appendLittleEndian16(out, quint16(sample));
    return out;
}

QAudioSink* ToneGenerator::startSink(const QByteArray& data, bool looping) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return nullptr;
    QAudioFormat format;
    format.setSampleRate(toneSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) return nullptr;
    auto* sink = new QAudioSink(device, format, this);
    const QByteArray samples = data.mid(44);
    if (!looping && samples.size() <= maxWrittenWholeBytes) {
        // Written whole as soon as the stream is open, as a player of a WAV
        // file does: read from a buffer, the first samples waited for the
        // sink's first feed tick, 20 ms after the stream opened. The stream's
        // target length is the cue itself, so the server, which starts a
        // stream once its buffer is that full, plays it at once.
        sink->setBufferSize(samples.size());
        QIODevice* feed = sink->start();
        if (!feed || feed->write(samples) <= 0) {
            releaseSink(sink);
            return nullptr;
        }
        return sink;
    }
    // A child of the sink, so it outlives the sink's own teardown, which
    // still reads from it.
    auto* buffer = new QBuffer(sink);
    buffer->setData(samples);
    buffer->open(QIODevice::ReadOnly);
    if (looping) {
        // At the end of the buffer it starts again, until stopped.
        connect(sink, &QAudioSink::stateChanged, sink, [sink, buffer](QAudio::State state) {
            if (state == QAudio::IdleState) {
                buffer->seek(0);
                sink->start(buffer);
            }
        });
    }
    sink->start(buffer);
    return sink;
}

void ToneGenerator::releaseSink(QAudioSink* sink) {
    if (!sink) return;
    // Its restart at the end of a loop would otherwise start it again.
    sink->disconnect();
    sink->stop();
    sink->deleteLater();
}

void ToneGenerator::playSequence(const QList<Tone>& tones, float volume) {
    const std::optional<QByteArray> data = wavData(tones, volume);
    if (!data) return;
    if (m_listener) {
        m_listener(tones, volume);
        return;
    }
    QAudioSink* sink = startSink(*data, false);
    if (!sink) {
        DebugLog::log(QStringLiteral("DEBUG: ToneGenerator failed to play: no audio output device"));
        return;
    }
    // Stopped before it goes: a sink deleted while still active or idle
    // left its feed timer reading a stream already closed, which aborted in
    // PulseAudio.
    releaseSink(std::exchange(m_player, sink));
}

void ToneGenerator::playLooping(double frequency, double duration, float volume) {
    const std::optional<QByteArray> data = wavData({{frequency, duration}}, volume);
    if (!data) return;
    if (m_listener) {
        m_listener({{frequency, duration}}, volume);
        return;
    }
    QAudioSink* sink = startSink(*data, true);
    if (!sink) {
        DebugLog::log(QStringLiteral("DEBUG: ToneGenerator failed to start looping tone: no audio output device"));
        return;
    }
    releaseSink(std::exchange(m_loopingPlayer, sink));
}

void ToneGenerator::stopLooping() { releaseSink(std::exchange(m_loopingPlayer, nullptr)); }

void playSoundCue(SoundCue cue) {
    const QList<ToneGenerator::Tone> tones = ToneGenerator::cueTones(cue);
    if (tones.isEmpty()) return;
    ToneGenerator::shared().playSequence(tones, 0.6f);
}
