// The AI step against the stand-in service with a style that takes its time
// ("standInDelayMs" on the event's prompt): rerolls and retries while an
// answer is awaited, a cancelled session whose answer comes late, and the
// service answering other requests while it holds the AI answer back.

#include "BoothServiceModelFixture.h"

#include "Model/RemoteAiPrompt.h"

#include <QJsonArray>

namespace booth_ai_stand_in_test {

QImage cameraShot() {
    QImage shot(640, 480, QImage::Format_RGB32);
    shot.fill(QColor(40, 120, 200));
    return shot;
}

RemoteAiPrompt style(const QString& id, std::optional<qint64> maxRerolls) {
    RemoteAiPrompt prompt;
    prompt.id = id;
    prompt.name = QStringLiteral("Style");
    prompt.guestWaitMode = QStringLiteral("wait");
    prompt.maxRerolls = maxRerolls;
    return prompt;
}

const QString eventId = QStringLiteral("demo-hands-free");

class AiStandInTest : public BoothPeerTest {
protected:
    void SetUp() override {
        BoothPeerTest::SetUp();
        if (IsSkipped()) return;
        service = std::make_unique<BoothServiceProcess>(BoothServiceProcess::Options{.demo = true, .accessLog = true});
        ASSERT_TRUE(service->isRunning());
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        storeToken(token);
        settings->setEventServerID(eventId);
    }
    void TearDown() override {
        BoothPeerTest::TearDown();
        service.reset();
    }

    // Makes the event's style `promptId` answer after `ms` milliseconds.
    void delayStyle(const QString& promptId, int ms) {
        const QJsonObject event =
            service->send("GET", "device/events/" + eventId, {}, token).json().value("event").toObject();
        QJsonArray prompts = event.value("aiPrompts").toArray();
        bool found = false;
        for (qsizetype i = 0; i < prompts.size(); ++i) {
            QJsonObject prompt = prompts.at(i).toObject();
            if (prompt.value("id").toString() != promptId) continue;
            prompt.insert("standInDelayMs", ms);
            prompts.replace(i, prompt);
            found = true;
        }
        ASSERT_TRUE(found);
        const BoothServiceProcess::Response answer = service->send(
            "PATCH", "device/events/" + eventId, QJsonDocument(QJsonObject{{"aiPrompts", prompts}}).toJson(), token);
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    }

    // The AI answers the service has written so far.
    int answeredGenerations(const QString& promptId) const {
        int count = 0;
        for (const auto& request : service->accessLog())
            count += request.path.endsWith(QStringLiteral("/device/events/%1/ai-prompts/%2/generate").arg(eventId, promptId));
        return count;
    }

    // A model with the camera shot taken, in the AI step after a failure.
    BoothViewModel& failedAiModel(const RemoteAiPrompt& prompt) {
        BoothViewModel& m = makeModelFor(QUrl(service->apiBase()));
        BoothViewModelTestAccess::setCapturedShots(m, {cameraShot()});
        m.setIsAiCapture(true);
        m.setSelectedAiPrompt(prompt);
        m.setStage(BoothStage::generatingAiPhoto);
        m.setAiGenerationError(QStringLiteral("an earlier failure"));
        return m;
    }

    std::unique_ptr<BoothServiceProcess> service;
    QString token;
};

TEST_F(AiStandInTest, WhileTheStyleWorksOtherRequestsAreAnsweredAndTapsAreIgnoredThenRerollsRunToTheLimit) {
    delayStyle(QStringLiteral("ai_renaissance"), 1500);
    BoothViewModel& m = failedAiModel(style(QStringLiteral("ai_renaissance"), 1));
    m.retryAiGeneration();
    m.retryAiGeneration();   // a second tap while the first runs
    ASSERT_EQ(m.stage(), BoothStage::generatingAiPhoto);

    // The service answers other requests while the AI answer is held back.
    const BoothServiceProcess::Response other = service->send("GET", "device/events/" + eventId, {}, token);
    EXPECT_EQ(other.status, 200);
    EXPECT_EQ(m.stage(), BoothStage::generatingAiPhoto);
    EXPECT_FALSE(m.aiGenerationError().has_value());
    EXPECT_EQ(answeredGenerations(QStringLiteral("ai_renaissance")), 0);

    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }, 30000));
    EXPECT_EQ(answeredGenerations(QStringLiteral("ai_renaissance")), 1);
    ASSERT_TRUE(m.aiGeneratedImage().has_value());

    // One reroll: taps while it works are ignored; then none is offered.
    ASSERT_TRUE(m.canRerollAiPhoto());
    m.rerollAiPhoto();
    m.rerollAiPhoto();
    EXPECT_EQ(m.stage(), BoothStage::generatingAiPhoto);
    EXPECT_EQ(m.aiRerollsUsed(), 1);
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }, 30000));
    runEventLoopFor(300);
    EXPECT_EQ(answeredGenerations(QStringLiteral("ai_renaissance")), 2);
    EXPECT_FALSE(m.canRerollAiPhoto());
    m.rerollAiPhoto();
    EXPECT_EQ(m.stage(), BoothStage::review);
}

TEST_F(AiStandInTest, ACancelledSessionIgnoresTheAnswerThatComesLate) {
    // The demo's slow style, as seeded.
    BoothViewModel& m = failedAiModel(style(QStringLiteral("ai_demo_slow"), 2));
    m.retryAiGeneration();
    ASSERT_EQ(m.stage(), BoothStage::generatingAiPhoto);
    // The photo is sent (a small JPEG) well before the guest gives up.
    runEventLoopFor(1500);
    EXPECT_EQ(answeredGenerations("ai_demo_slow"), 0);
    m.cancel();
    EXPECT_EQ(m.stage(), BoothStage::welcome);

    // The answer is written four seconds after it was asked for; the
    // session stays where the cancel left it.
    ASSERT_TRUE(waitUntil([&] { return answeredGenerations("ai_demo_slow") == 1; }, 30000));
    runEventLoopFor(500);
    EXPECT_EQ(m.stage(), BoothStage::welcome);
    EXPECT_FALSE(m.capturedMedia().has_value());
    EXPECT_FALSE(m.aiGeneratedImage().has_value());
    EXPECT_FALSE(m.aiGenerationError().has_value());
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: AI photo dropped")).size(), 1);
}

}  // namespace booth_ai_stand_in_test
