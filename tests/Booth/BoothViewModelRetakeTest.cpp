/*
 * Fills a model with the state of a capture in progress, calls cancel() and checks that the model
 * is back on the welcome stage with that state cleared. Each field is first given a value that
 * differs from its cleared one, so a field that cancel() leaves alone makes the test fail. The
 * retake count is the exception and has to survive.
 */
#include "BoothModelFixture.h"

TEST_F(BoothModelTest, CancelAbandonsTheSessionOnTheStartScreen) {
    BoothViewModel& m = makeModel();
    const RemoteAiPrompt prompt{.id = QStringLiteral("ai_renaissance"), .name = QStringLiteral("Renaissance")};
    m.setStage(BoothStage::countdown);
    m.setIsReshoot(true);
    m.setReshootTargetIndex(2);
    m.setCurrentShotNumber(3);
    m.setIsAiCapture(true);
    m.setIsAiCardsCapture(true);
    m.setSelectedAiPrompt(prompt);
    m.setAiGenerationError(QStringLiteral("Model overloaded"));
    m.setAiRerollsUsed(1);
    m.setIsPreparingToRecord(true);
    m.setIsFinalizingRecording(true);
    m.setRetakesUsedThisSession(1);
    m.setCapturedMedia(CapturedMedia(MediaKind::photo(QImage(4, 4, QImage::Format_RGB32)), clockNow));
    m.setCapturedShotsPreview({QImage(4, 4, QImage::Format_RGB32)});
    m.setJustCapturedPreview(QImage(4, 4, QImage::Format_RGB32));
    // The shots and the generated image are set through the test access class, while the rest goes
    // through the model's own setters.
    BoothViewModelTestAccess::setCapturedShots(m, {QImage(4, 4, QImage::Format_RGB32)});
    BoothViewModelTestAccess::setAiGeneratedImage(m, QImage(4, 4, QImage::Format_RGB32));

    m.cancel();

    EXPECT_EQ(m.stage(), BoothStage::welcome);
    EXPECT_FALSE(m.isReshoot());
    EXPECT_FALSE(m.reshootTargetIndex().has_value());
    // Shots are numbered from 1, so the cleared value is 1 and not 0.
    EXPECT_EQ(m.currentShotNumber(), 1);
    EXPECT_FALSE(m.isAiCapture());
    EXPECT_FALSE(m.isAiCardsCapture());
    EXPECT_FALSE(m.selectedAiPrompt().has_value());
    EXPECT_FALSE(m.aiGenerationError().has_value());
    EXPECT_EQ(m.aiRerollsUsed(), 0);
    EXPECT_FALSE(m.aiGeneratedImage().has_value());
    EXPECT_FALSE(m.isPreparingToRecord());
    EXPECT_FALSE(m.isFinalizingRecording());
    EXPECT_FALSE(m.capturedMedia().has_value());
    EXPECT_TRUE(m.capturedShots().isEmpty());
    EXPECT_TRUE(m.capturedShotsPreview().isEmpty());
    EXPECT_FALSE(m.justCapturedPreview().has_value());
    // Retakes count for the whole session and stay.
    EXPECT_EQ(m.retakesUsedThisSession(), 1);
    // The line names countdown, so the stage has to be read before it is reset to welcome.
    // Comparing the whole list also shows that one call logs one line.
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: cancel()")),
              QStringList{QStringLiteral("DEBUG: cancel() called, was on stage=countdown, mode=photo")});
}
