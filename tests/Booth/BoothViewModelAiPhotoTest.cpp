/*
 * Tests retrying a failed AI photo, from the failure to the review stage or the next failure. Each
 * test puts the model by hand into the generatingAiPhoto stage with an error set, then calls
 * retryAiGeneration, which works from the first captured shot, the selected prompt and the event's
 * service id. Answers arrive through the event loop, so the tests wait for a stage or an error to
 * appear.
 */
#include "BoothServiceModelFixture.h"

#include "Model/RemoteAiPrompt.h"

namespace {

RemoteAiPrompt aiPhotoPrompt(const char* id) {
    RemoteAiPrompt prompt;
    prompt.id = QString::fromLatin1(id);
    prompt.name = QStringLiteral("Style");
    return prompt;
}

QImage aiPhotoShot() {
    QImage shot(640, 480, QImage::Format_RGB32);
    shot.fill(QColor(40, 120, 200));
    return shot;
}

}  // namespace

// No shot is ever put into the model, so a retry has nothing to send and the session starts over
// instead of showing another error.
TEST_F(BoothModelTest, RetryWithoutAShotReturnsToTheStartScreen) {
    BoothViewModel& m = makeModel();
    m.setStage(BoothStage::generatingAiPhoto);
    m.setAiGenerationError(QStringLiteral("Model overloaded"));
    m.retryAiGeneration();
    EXPECT_EQ(m.stage(), BoothStage::welcome);
}

TEST_F(BoothServiceTest, RetrySendsTheFirstShotAgainAndTheAnswerBecomesThePhoto) {
    settings->setEventServerID(QStringLiteral("demo-hands-free"));
    BoothViewModel& m = makeServiceModel();
    BoothViewModelTestAccess::setCapturedShots(m, {aiPhotoShot()});

    // A style whose service is busy: the failure's own sentence.
    m.setSelectedAiPrompt(aiPhotoPrompt("ai_demo_busy"));
    m.setStage(BoothStage::generatingAiPhoto);
    // Set so that the retry has something to clear; otherwise the wait below couldn't tell the new
    // failure from the old one.
    m.setAiGenerationError(QStringLiteral("an earlier failure"));
    m.retryAiGeneration();
    EXPECT_FALSE(m.aiGenerationError().has_value());   // the progress column comes back at once
    ASSERT_TRUE(waitUntil([&] { return m.aiGenerationError().has_value(); }, 20000));
    EXPECT_EQ(*m.aiGenerationError(), QStringLiteral("The AI studio is busy right now. Please try again in a minute."));
    EXPECT_EQ(m.stage(), BoothStage::generatingAiPhoto);

    // A working style: the styled picture is the session's photo.
    m.setSelectedAiPrompt(aiPhotoPrompt("ai_renaissance"));
    // The shot was stored once, at the top, so this also shows that a failed attempt doesn't use
    // it up.
    m.retryAiGeneration();
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }, 20000));
    EXPECT_FALSE(m.aiGenerationError().has_value());
    ASSERT_TRUE(m.capturedMedia() && m.capturedMedia()->isPhoto());
    EXPECT_EQ(m.capturedMedia()->previewImage().size(), QSize(640, 480));
    ASSERT_TRUE(m.aiGeneratedImage().has_value());
}

TEST_F(BoothServiceTest, AnAnswerForAnAbandonedSessionChangesNothing) {
    settings->setEventServerID(QStringLiteral("demo-ipad"));
    BoothViewModel& m = makeServiceModel();
    BoothViewModelTestAccess::setCapturedShots(m, {aiPhotoShot()});
    m.setSelectedAiPrompt(aiPhotoPrompt("ai_renaissance"));
    m.setStage(BoothStage::generatingAiPhoto);
    m.setAiGenerationError(QStringLiteral("first failure"));
    m.retryAiGeneration();
    // Cancelled before the event loop runs again, so an answer can only be handled after the
    // session has ended. The wait that follows gives it time to arrive.
    m.cancel();
    runEventLoopFor(1500);
    EXPECT_EQ(m.stage(), BoothStage::welcome);
    EXPECT_FALSE(m.capturedMedia().has_value());
    EXPECT_FALSE(m.aiGenerationError().has_value());
}

TEST_F(BoothModelTest, AnEventWithoutServiceIdOrStyleHasNoAiPhotos) {
    BoothViewModel& m = makeModel();
    BoothViewModelTestAccess::setCapturedShots(m, {aiPhotoShot()});
    m.setStage(BoothStage::generatingAiPhoto);
    m.setAiGenerationError(QStringLiteral("first failure"));
    // The shot is there, but neither an event id nor a prompt was set, so the failure comes
    // without a service to ask.
    m.retryAiGeneration();
    ASSERT_TRUE(waitUntil([&] { return m.aiGenerationError().has_value(); }));
    EXPECT_EQ(*m.aiGenerationError(), QStringLiteral("AI photos aren't available for this event."));
}
