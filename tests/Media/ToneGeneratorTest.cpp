// The synthesised cue sounds as WAV files, and played on a real sound server.

#include "Media/ToneGenerator.h"

#include "NullSinkServer.h"
#include "WaitUntil.h"

#include <QAudioSink>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The generator's audio outputs once those it let go are deleted.
QList<QAudioSink*> toneGeneratorSinks(ToneGenerator& tones) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return tones.findChildren<QAudioSink*>();
}

quint32 wavField32(const QByteArray& wav, int offset) { return qFromLittleEndian<quint32>(wav.constData() + offset); }
qint16 wavSample(const QByteArray& wav, qsizetype index) {
    return qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * index);
}

}  // namespace

TEST(ToneGenerator, CueFilesHaveTheirSampleCountsAndSizeFields) {
    struct Case {
        SoundCue cue;
        quint32 samples;
    } cases[] = {{SoundCue::beep, 5292}, {SoundCue::click, 1984}, {SoundCue::chime, 3969 + 6174}};
    for (const Case& c : cases) {
        const std::optional<QByteArray> wav = ToneGenerator::wavData(ToneGenerator::cueTones(c.cue), 0.6f);
        ASSERT_TRUE(wav.has_value());
        EXPECT_EQ(wav->size(), 44 + 2 * qsizetype(c.samples));
        EXPECT_EQ(wav->left(4), QByteArray("RIFF"));
        EXPECT_EQ(wavField32(*wav, 4), 36 + 2 * c.samples);
        EXPECT_EQ(wav->mid(8, 8), QByteArray("WAVEfmt "));
        EXPECT_EQ(wavField32(*wav, 24), 44100u);
        EXPECT_EQ(wavField32(*wav, 40), 2 * c.samples);
        EXPECT_EQ(wavSample(*wav, 0), 0);
    }
    // The chime's second tone starts again at phase zero.
    const QByteArray chime = *ToneGenerator::wavData(ToneGenerator::cueTones(SoundCue::chime), 0.6f);
    EXPECT_EQ(wavSample(chime, 3969), 0);
    EXPECT_NE(wavSample(chime, 3970), 0);
    EXPECT_FALSE(ToneGenerator::wavData({}, 1).has_value());
    EXPECT_TRUE(ToneGenerator::cueTones(SoundCue::off).isEmpty());
}

TEST(ToneGenerator, EdgeDurationsAndLoudVolumes) {
    const QByteArray empty = *ToneGenerator::wavData({{440, 0}}, 1);
    EXPECT_EQ(empty.size(), 46);
    EXPECT_EQ(wavField32(empty, 4), 38u);
    EXPECT_EQ(wavField32(empty, 40), 2u);
    EXPECT_EQ(wavSample(empty, 0), 0);
    EXPECT_FALSE(ToneGenerator::wavData({{440, qQNaN()}}, 1).has_value());

    const QByteArray loud = *ToneGenerator::wavData({{1000, 0.1}}, 10);
    qint16 highest = 0, lowest = 0;
    for (qsizetype i = 0; i < (loud.size() - 44) / 2; ++i) {
        highest = std::max(highest, wavSample(loud, i));
        lowest = std::min(lowest, wavSample(loud, i));
    }
    EXPECT_EQ(highest, 32767);
    EXPECT_EQ(lowest, -32767);
}

// A new sequence while one still plays replaces it: the output before is
// stopped and let go (deleting one still running aborted inside PulseAudio),
// and only the newest plays, to its end, without an error. The process
// surviving the test is the point.
TEST(ToneGenerator, SequencesBackToBackOnARealSinkReplaceTheOneStillPlaying) {
    const NullSinkServer server;
    ASSERT_TRUE(server.ready()) << qPrintable(server.log());
    ASSERT_TRUE(waitUntil([] { return !QMediaDevices::defaultAudioOutput().isNull(); }, 10000));

    ToneGenerator tones;
    tones.playSequence(ToneGenerator::cueTones(SoundCue::chime), 0.6f);
    ASSERT_EQ(toneGeneratorSinks(tones).size(), 1);
    QAudioSink* first = toneGeneratorSinks(tones).first();
    ASSERT_TRUE(waitUntil([first] { return first->processedUSecs() > 0; }, 5000)) << "the first chime never played";
    // The second while the first plays, the third before the second has begun.
    tones.playSequence(ToneGenerator::cueTones(SoundCue::chime), 0.6f);
    tones.playSequence(ToneGenerator::cueTones(SoundCue::beep), 0.6f);
    QList<QAudioSink*> sinks = toneGeneratorSinks(tones);
    ASSERT_EQ(sinks.size(), 1);
    QAudioSink* last = sinks.first();
    QList<QAudio::State> states{last->state()};
    QObject::connect(last, &QAudioSink::stateChanged, last, [&states](QAudio::State state) { states << state; });
    // The beep is fed whole to the server, and the output then waits idle.
    ASSERT_TRUE(waitUntil([last] { return last->state() == QAudio::IdleState; }, 5000));
    EXPECT_EQ(states.first(), QAudio::ActiveState);
    EXPECT_EQ(last->error(), QAudio::NoError);

    // A loop replaced by another loop, then stopped: nothing is left sounding.
    tones.playLooping(440, 0.05, 0.5);
    runEventLoopFor(120);
    tones.playLooping(660, 0.05, 0.5);
    runEventLoopFor(120);
    sinks = toneGeneratorSinks(tones);
    ASSERT_EQ(sinks.size(), 2);  // the last sequence's and the loop's
    tones.stopLooping();
    sinks = toneGeneratorSinks(tones);
    ASSERT_EQ(sinks.size(), 1);
    EXPECT_EQ(sinks.first(), last);

    // The generator goes away with a loop sounding and its last output idle
    // (the sinks are stopped before their buffers go).
    tones.playLooping(440, 0.05, 0.5);
    runEventLoopFor(100);
}

// Between the fades a tone is the sine of its frequency, to the last bit of
// a 16-bit sample, to its end.
TEST(ToneGenerator, ATonesSamplesFollowItsSine) {
    for (const double frequency : {440.0, 990.0, 1400.0}) {
        const QByteArray wav = *ToneGenerator::wavData({{frequency, 2.0}}, 0.6f);
        const qsizetype count = (wav.size() - 44) / 2;
        ASSERT_EQ(count, 88200);
        int worst = 0;
        for (qsizetype i = 441; i < count - 441; ++i) {
            const double expected = std::sin(frequency * 6.283185307179586 * double(i) / 44100.0) * double(0.6f) * 32767;
            worst = std::max(worst, std::abs(int(wavSample(wav, i)) - int(std::trunc(expected))));
        }
        EXPECT_LE(worst, 1) << frequency << " Hz";
    }
}
