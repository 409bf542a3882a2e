// The audio sheet's choices, stored at once, and its previews heard on a real
// sound server's null sink.

#include "Operator/AudioSettingsModel.h"

#include "Core/UserDefaults.h"
#include "Model/DeviceSettings.h"
#include "NullSinkServer.h"
#include "Operator/LanguageSettingsModel.h"
#include "WaitUntil.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <gtest/gtest.h>

// Checks the audio sheet's model with its player replaced and again with its own, and the language
// sheet's model in between. In the first test a callback collects the cues in a list, and the
// stored choices are read back from UserDefaults. The last test leaves the callback out, records
// the null sink and compares the power at each cue's pitch. The choices go through the shared
// DeviceSettings, so a test sets the values it starts from, and the language test ends by choosing
// English.
TEST(AudioSettingsModel, EveryChoiceIsStoredAtOnceAndBadIdsChangeNothing) {
    DeviceSettings& settings = DeviceSettings::shared();
    // The start values differ from the choices made below, so each setter has a real change to
    // store, and beep to off is the one change the spy counts.
    settings.setCountdownSound(SoundCue::beep);
    settings.setShutterSound(SoundCue::click);
    settings.setMicEnabled(true);
    QList<SoundCue> played;
    AudioSettingsModel model(nullptr, [&](SoundCue cue) { played << cue; });
    QSignalSpy countdownChanges(&model, &AudioSettingsModel::countdownSoundChanged);

    model.setCountdownSound(QStringLiteral("off"));
    model.setShutterSound(QStringLiteral("off"));
    model.setMicEnabled(false);
    EXPECT_EQ(model.countdownSound(), QStringLiteral("off"));
    EXPECT_EQ(UserDefaults::standard().value(QLatin1String(DeviceSettings::countdownSoundKey)).toString(),
              QStringLiteral("off"));
    EXPECT_EQ(UserDefaults::standard().value(QLatin1String(DeviceSettings::shutterSoundKey)).toString(),
              QStringLiteral("off"));
    EXPECT_EQ(UserDefaults::standard().value(QLatin1String(DeviceSettings::micEnabledKey)).toString(),
              QStringLiteral("false"));
    EXPECT_EQ(countdownChanges.size(), 1);
    EXPECT_TRUE(played.isEmpty()) << "choosing a cue plays nothing";

    // Off is already chosen, so a bad id that fell back to some other cue would show. "Beep" is a
    // valid id but for its capital, so ids are matched by case, and previewing a bad id must not
    // reach the player.
    for (const char* bad : {"Beep", "", "42", "bell"}) {
        model.setCountdownSound(QString::fromLatin1(bad));
        EXPECT_EQ(model.countdownSound(), QStringLiteral("off")) << bad;
        model.preview(QString::fromLatin1(bad));
    }
    EXPECT_TRUE(played.isEmpty());

    // The rows: Off has no preview; a preview plays its own cue and leaves the choice.
    const QVariantList cues = model.cues();
    // A fatal check, because the loop below indexes rows 0 to 3 and a shorter list would be read
    // past its end.
    ASSERT_EQ(cues.size(), 4);
    const char* ids[] = {"off", "beep", "click", "chime"};
    const char* labels[] = {"Off", "Beep", "Click", "Chime"};
    for (int i = 0; i < 4; ++i) {
        const QVariantMap row = cues[i].toMap();
        EXPECT_EQ(row.value(QStringLiteral("id")).toString(), QString::fromLatin1(ids[i]));
        EXPECT_EQ(row.value(QStringLiteral("label")).toString(), QString::fromLatin1(labels[i]));
        // Only row 0, Off, lacks a preview. It is still previewed on the next line, so the four
        // calls must leave just three cues in the list.
        EXPECT_EQ(row.value(QStringLiteral("hasPreview")).toBool(), i != 0);
        model.preview(QString::fromLatin1(ids[i]));
    }
    EXPECT_EQ(played, (QList<SoundCue>{SoundCue::beep, SoundCue::click, SoundCue::chime}));
    EXPECT_EQ(model.countdownSound(), QStringLiteral("off"));
    EXPECT_EQ(model.shutterSound(), QStringLiteral("off"));
}

TEST(LanguageSettingsModel, TheTitleFollowsTheChoiceAndAnUnknownCodeMarksNoRow) {
    LanguageSettingsModel model;
    QSignalSpy changes(&model, &LanguageSettingsModel::languageCodeChanged);
    model.choose(QStringLiteral("en"));
    EXPECT_EQ(model.title(), QStringLiteral("Language"));
    model.choose(QStringLiteral("es"));
    EXPECT_EQ(model.title(), QStringLiteral("Idioma"));
    EXPECT_TRUE(model.isChosen(QStringLiteral("es")));
    EXPECT_EQ(UserDefaults::standard().value(QLatin1String(DeviceSettings::languageCodeKey)).toString(),
              QStringLiteral("es"));
    model.choose(QStringLiteral("fr"));
    EXPECT_EQ(model.title(), QStringLiteral("Langue"));
    // A code without a row is still accepted as a choice: the title falls back to English and the
    // change signal is sent, as the count of four below shows (en, es, fr, de).
    model.choose(QStringLiteral("de"));
    EXPECT_EQ(model.title(), QStringLiteral("Language"));
    for (const QVariant& row : model.languages())
        EXPECT_FALSE(model.isChosen(row.toMap().value(QStringLiteral("code")).toString()));
    EXPECT_EQ(changes.size(), 4);
    // The code is stored in UserDefaults, so without this the unknown "de" would outlast the test.
    // It comes after the count and is not part of it.
    model.choose(QStringLiteral("en"));
}

TEST(AudioSettingsModel, APreviewSoundsItsCueOnTheNullSink) {
    // Declared before the model, so it is destroyed after it and the sink is there for the model's
    // whole life.
    const NullSinkServer server;
    ASSERT_TRUE(server.ready()) << qPrintable(server.log());
    // A ready server is not enough: Qt must have noticed its output too, or the player would have
    // no device to open.
    ASSERT_TRUE(waitUntil([] { return !QMediaDevices::defaultAudioOutput().isNull(); }, 10000));
    AudioSettingsModel model;   // the tone generator's own player

    // The chime lists no 990 among its silent pitches because that is its own second tone.
    struct Case {
        const char* id;
        double heard;
        QList<double> notHeard;
    } cases[] = {
        {"beep", 880, {660, 990, 1400}},
        {"click", 1400, {660, 880, 990}},
        {"chime", 660, {880, 1400}},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each cue keeps the previous cue's samples out of this measurement.
        NullSinkRecorder recorder;
        ASSERT_TRUE(recorder.start()) << "parec recorded nothing";
        // Counted before the preview, so the wait below asks for half a second of new samples
        // whatever was recorded earlier.
        const qsizetype before = recorder.sampleCount();
        model.preview(QString::fromLatin1(c.id));
        ASSERT_TRUE(waitUntil(
            [&] {
                recorder.collect();
                return recorder.sampleCount() > before + NullSinkRecorder::sampleRate / 2;
            },
            5000));
        const QList<qint16> samples = recorder.stop();
        const qsizetype onset = NullSinkRecorder::onset(samples);
        // A negative onset means silence. Stopping here keeps it from being used as a start
        // position below.
        ASSERT_GE(onset, 0) << c.id << ": nothing was heard";
        // The window closes 40 ms after the onset, well before the chime changes pitch at 90 ms.
        const QList<qint16> tone = samples.mid(onset, NullSinkRecorder::sampleRate / 25);   // 40 ms
        const double heard = NullSinkRecorder::power(tone, c.heard);
        // Comparing two powers from the same window makes the result independent of the volume.
        for (double other : c.notHeard)
            EXPECT_GT(heard, 20 * NullSinkRecorder::power(tone, other)) << c.id << " at " << other << " Hz";
        if (QLatin1String(c.id) == QLatin1String("chime")) {
            // The second tone, 990 Hz, follows the first after 0.09 s.
            const QList<qint16> second = samples.mid(onset + NullSinkRecorder::sampleRate / 10, NullSinkRecorder::sampleRate / 25);
            // This window runs from 100 to 140 ms after the onset, so it starts 10 ms past the
            // change of tone.
            EXPECT_GT(NullSinkRecorder::power(second, 990), 20 * NullSinkRecorder::power(second, 660));
        }
    }
}
