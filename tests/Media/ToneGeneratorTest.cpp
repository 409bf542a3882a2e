// The synthesised cue sounds as WAV files.

#include "Media/ToneGenerator.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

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
