#pragma once

#include "Model/SoundCue.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>
#include <utility>

class QAudioSink;

// The booth's sounds, synthesised on the spot: each tone a sine wave with a
// short fade at both ends, the sequence wrapped as a 16-bit mono 44.1 kHz WAV
// and played through a QAudioSink on the default output. With no audio
// device nothing sounds and one debug-log line says so.
//
// GUI thread only. One one-shot player and one looping player are kept; a new
// one replaces the one before.
class ToneGenerator : public QObject {
    Q_OBJECT
public:
    // (frequency in hertz, duration in seconds)
    using Tone = std::pair<double, double>;

    static ToneGenerator& shared();
    ToneGenerator();
    ~ToneGenerator() override;

    void playSequence(const QList<Tone>& tones, float volume);
    void play(double frequency, double duration, float volume) { playSequence({{frequency, duration}}, volume); }
    void playLooping(double frequency, double duration, float volume);
    void stopLooping();

    // The WAV file of a sequence, or nothing for an empty one (or one beyond
    // the format's 32-bit sizes).
    static std::optional<QByteArray> wavData(const QList<Tone>& tones, float volume);
    // The tones of a cue; none for `off`.
    static QList<Tone> cueTones(SoundCue cue);

    // Tests hear what would be played here instead of the speakers.
    using Listener = std::function<void(const QList<Tone>&, float volume)>;
    void setListener(Listener listener) { m_listener = std::move(listener); }

private:
    // A sink playing `data` (its WAV body) from a buffer the sink owns, or
    // null when there is no device.
    QAudioSink* startSink(const QByteArray& data, bool looping);
    // Stops `sink` and deletes it (with its buffer) on a later turn.
    static void releaseSink(QAudioSink* sink);

    QAudioSink* m_player = nullptr;
    QAudioSink* m_loopingPlayer = nullptr;
    Listener m_listener;
};

// The cue's tones at volume 0.6 through ToneGenerator::shared(); `off` plays nothing.
void playSoundCue(SoundCue cue);
