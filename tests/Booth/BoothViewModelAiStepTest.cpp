// The AI step of a session against a scripted peer (answers the stand-in
// never gives, slow answers) and the stand-in service: the sentences of
// every failure, rerolls from the camera shot, and where the AI picture ends
// up (alone, in a layout, in the template, on a card).

#include "BoothServiceModelFixture.h"
#include "SessionCaptureFixture.h"

#include "Model/RemoteAiPrompt.h"
#include "Service/UploadQueue.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>


namespace {

// Plain blue, far from the green of aiStepPictureColour, so one pixel tells whether an image came
// from the camera or from the AI.
QImage aiStepShot() {
    QImage shot(640, 480, QImage::Format_RGB32);
    shot.fill(QColor(40, 120, 200));
    return shot;
}

QByteArray aiStepPng(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The temporary writer is gone at the end of this statement, before the buffer's bytes are
    // returned.
    QImageWriter(&buffer, "png").write(image);
    return buffer.data();
}

// The CRC of a PNG chunk.
quint32 aiStepCrc32(const char* data, qsizetype size) {
    // The CRC-32 that PNG uses: start with all ones, take the low bit first, and invert the result
    // at the end.
    quint32 crc = 0xffffffffu;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero when it isn't, so the
        // polynomial is mixed in only for set bits, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header claims 20000 × 20000 pixels.
QByteArray aiStepHugePng() {
    // The pixel data stays that of an 8 × 8 image, so the file is a few bytes long however large
    // the header says it is.
    QImage tiny(8, 8, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    QByteArray png = aiStepPng(tiny);
    // Signature (8), IHDR length (4), "IHDR" (4), then width and height.
    qToBigEndian<quint32>(20000, png.data() + 16);
    qToBigEndian<quint32>(20000, png.data() + 20);
    // A chunk's CRC covers its type and data but not its length: 4 bytes of "IHDR" and 13 of
    // header, from offset 12. It is stored right after them, at 12 + 17 = 29. With the old CRC a
    // decoder could reject the header as damaged, before the claimed size matters.
    const quint32 crc = aiStepCrc32(png.constData() + 12, 17);
    qToBigEndian<quint32>(crc, png.data() + 29);
    return png;
}

QColor aiStepPictureColour() { return QColor(30, 200, 40); }

// Upright by default, and unlike the 640 × 480 shot in shape, so a result's size also shows which
// image it was made from.
QImage aiStepPicture(QSize size = QSize(600, 800)) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(aiStepPictureColour());
    return picture;
}

// The defaults describe a style that can be rerolled: the guest waits, and no limit of its own is
// given.
RemoteAiPrompt aiStepPrompt(const QString& id, const QString& waitMode = QStringLiteral("wait"),
                            std::optional<qint64> maxRerolls = std::nullopt, const QString& aspect = QString()) {
    RemoteAiPrompt prompt;
    prompt.id = id;
    prompt.name = QStringLiteral("Style");
    prompt.guestWaitMode = waitMode;
    prompt.maxRerolls = maxRerolls;
    prompt.aspectRatio = aspect;
    return prompt;
}

RemoteAiTemplateLayout aiStepLayout(qint64 width, qint64 height) {
    RemoteAiTemplateLayout layout;
    layout.backgroundColor = QStringLiteral("#000000");
    layout.width = width;
    layout.height = height;
    // One slot fills the whole layout, so the composed result has exactly the layout's
    // proportions.
    layout.elements = {RemoteTemplateElement::newPhotoSlot(0, 0, double(width), double(height), 0)};
    return layout;
}

}  // namespace

// Runs the AI step against a peer whose answers each test scripts. The token and event id are set
// here because the step needs an event id before it sends anything; a test that wants another id
// sets it before making its model.
class AiStepPeerTest : public BoothPeerTest {
protected:
    void SetUp() override {
        BoothPeerTest::SetUp();
        // A skip in the base SetUp returns from that function only, so without this check the
        // token would be stored with no secret store running.
        if (IsSkipped()) return;
        storeToken(QStringLiteral("peer-token"));
        settings->setEventServerID(QStringLiteral("evt"));
    }

    // A model whose AI step talks to `peer`, with the shot taken, in the
    // AI step after a failure.
    BoothViewModel& failedAiModel(const ScriptedHttpPeer& peer, const RemoteAiPrompt& prompt) {
        BoothViewModel& m = makeModelFor(QUrl(peer.origin() + QStringLiteral("/api/v1")));
        BoothViewModelTestAccess::setCapturedShots(m, {aiStepShot()});
        m.setIsAiCapture(true);
        m.setSelectedAiPrompt(prompt);
        m.setStage(BoothStage::generatingAiPhoto);
        // The old error makes a retry possible from here and lets a test see it being cleared.
        m.setAiGenerationError(QStringLiteral("an earlier failure"));
        return m;
    }

    static bool requestSentTheShot(const ScriptedHttpPeer::Request& request) {
        // The upload is a JPEG, which is lossy, so the centre pixel may be off by up to 12. The
        // null check comes first because an unreadable body has no pixel to look at.
        const QImage sent = QImage::fromData(request.body, "JPEG");
        return !sent.isNull() && SessionCapture::sameColour(sent.pixelColor(sent.width() / 2, sent.height() / 2),
                                                            QColor(40, 120, 200), 12);
    }
};

// The rows fix where a sentence comes from. A 401 gives the signed-out sentence whatever its body
// says; another error status shows the body's "error" text unchanged, markup included, or else a
// sentence with the status number, as for 422 with only a "message". A 200 whose body can't be
// used as an image gives the unreadable sentence.
TEST_F(AiStepPeerTest, EveryAnswerGivesItsSentenceAndKeepsTheStep) {
    const QString unreadable = QStringLiteral("The AI photo came back in a format we couldn't read.");
    const struct {
        const char* label;
        ScriptedHttpPeer::Answer answer;
        QString sentence;
    } rows[] = {
        {"401 with a body", ScriptedHttpPeer::reply(401, R"({"error":"Token expired"})"),
         QStringLiteral("You've been signed out. Please sign in again.")},
        {"500 with an error", ScriptedHttpPeer::reply(500, R"({"error":"<b>Model</b> overloaded"})"),
         QStringLiteral("<b>Model</b> overloaded")},
        {"422 without error", ScriptedHttpPeer::reply(422, R"({"message":"bad photo"})"),
         QStringLiteral("AI photo generation failed (422).")},
        {"503 HTML", ScriptedHttpPeer::reply(503, "<html><body>Down</body></html>", "text/html"),
         QStringLiteral("AI photo generation failed (503).")},
        {"200 empty", ScriptedHttpPeer::reply(200, "", "image/png"), unreadable},
        {"200 not an image", ScriptedHttpPeer::reply(200, "this is not a picture", "image/png"), unreadable},
        {"200 a 20000 x 20000 PNG", ScriptedHttpPeer::reply(200, aiStepHugePng(), "image/png"), unreadable},
        {"no connection", {ScriptedHttpPeer::Action::drop, {}},
         QStringLiteral("Couldn't reach the server. Check your connection and try again.")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Made anew for each row, so its request list holds this row's requests alone.
        ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) { return row.answer; });
        BoothViewModel& m = failedAiModel(peer, aiStepPrompt(QStringLiteral("style")));
        m.retryAiGeneration();
        // Checked before the wait: the old error has to be gone at once, or the wait would end on
        // it.
        EXPECT_FALSE(m.aiGenerationError().has_value());
        ASSERT_TRUE(waitUntil([&] { return m.aiGenerationError().has_value(); }, 20000));
        EXPECT_EQ(*m.aiGenerationError(), row.sentence);
        EXPECT_EQ(m.stage(), BoothStage::generatingAiPhoto);
        EXPECT_FALSE(m.capturedMedia().has_value());
        // The shot outlives the failure, which is what lets the guest try again.
        EXPECT_EQ(m.capturedShots().size(), 1);
        ASSERT_FALSE(peer.requests().isEmpty());
        EXPECT_TRUE(requestSentTheShot(peer.requests().first()));
    }
}

// "." and ".." are special as URL path segments: resolving them would make the request address a
// different path. They are tried in both places an id is used, the prompt and the event.
TEST_F(AiStepPeerTest, IdsThatAreNotOnePathSegmentAreNeverSent) {
    // Answers 500 so that a request that did get out would produce another sentence than the
    // expected one, besides appearing in the list checked at the end.
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(500, "{}"); });
    for (const auto& [event, prompt] : QList<std::pair<QString, QString>>{{"evt", "."}, {"evt", ".."}, {"..", "style"}}) {
        SCOPED_TRACE((event + QLatin1Char('/') + prompt).toStdString());
        settings->setEventServerID(event);
        BoothViewModel& m = failedAiModel(peer, aiStepPrompt(prompt));
        m.retryAiGeneration();
        ASSERT_TRUE(waitUntil([&] { return m.aiGenerationError().has_value(); }));
        EXPECT_EQ(*m.aiGenerationError(), QStringLiteral("AI photos aren't available for this event."));
    }
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST_F(AiStepPeerTest, RerollsResendTheCameraShotOncePerTapUpToTheLimit) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) {
        ScriptedHttpPeer::Answer answer = ScriptedHttpPeer::reply(200, aiStepPng(aiStepPicture()), "image/png");
        // Holds each answer back long enough for the second tap to land while the first request is
        // still open.
        answer.delayMs = 400;
        return answer;
    });
    BoothViewModel& m = failedAiModel(peer, aiStepPrompt(QStringLiteral("style")));
    m.retryAiGeneration();
    m.retryAiGeneration();   // a second tap while the first runs
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }, 20000));
    EXPECT_EQ(peer.requests().size(), 1);

    // No maxRerolls: two rerolls, each sending the camera shot, not the AI picture.
    for (int reroll = 1; reroll <= 2; ++reroll) {
        SCOPED_TRACE(reroll);
        ASSERT_TRUE(m.canRerollAiPhoto());
        m.rerollAiPhoto();
        m.rerollAiPhoto();   // ignored: one is under way
        EXPECT_EQ(m.aiRerollsUsed(), reroll);
        EXPECT_EQ(m.stage(), BoothStage::generatingAiPhoto);
        ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }, 20000));
        // One request for the first picture and one per reroll: 2 after the first reroll, 3 after
        // the second. A double tap that got through would make it more.
        ASSERT_EQ(peer.requests().size(), 1 + reroll);
        EXPECT_TRUE(requestSentTheShot(peer.requests().last()));
    }
    // Both rerolls are used up, so a further call must leave the stage and the counter alone.
    EXPECT_FALSE(m.canRerollAiPhoto());
    m.rerollAiPhoto();
    EXPECT_EQ(m.stage(), BoothStage::review);
    EXPECT_EQ(m.aiRerollsUsed(), 2);
}

TEST_F(BoothModelTest, RerollsAreOfferedByWaitModeAndLimit) {
    BoothViewModel& m = makeModel();
    // Without a limit two rerolls are allowed, so 0 or 1 used still offers one and 2 doesn't. A
    // limit of 0 is a real limit, not a missing one, and 5 with 4 used leaves one. Modes other
    // than exactly "wait" offer none, and "Wait" counts as another mode.
    const struct {
        QString waitMode;
        std::optional<qint64> maxRerolls;
        qint64 used;
        bool offered;
    } rows[] = {
        {"wait", std::nullopt, 0, true},  {"wait", std::nullopt, 1, true}, {"wait", std::nullopt, 2, false},
        {"wait", 0, 0, false},            {"wait", 5, 4, true},            {"queue", std::nullopt, 0, false},
        {"", std::nullopt, 0, false},     {"Wait", std::nullopt, 0, false},
    };
    for (const auto& row : rows) {
        // A missing limit appears as -1 in the trace, which keeps it apart from the row whose
        // limit is 0.
        SCOPED_TRACE(row.waitMode.toStdString() + " " + std::to_string(row.maxRerolls.value_or(-1)) + " " +
                     std::to_string(row.used));
        m.setIsAiCapture(true);
        m.setSelectedAiPrompt(aiStepPrompt(QStringLiteral("style"), row.waitMode, row.maxRerolls));
        m.setAiRerollsUsed(row.used);
        EXPECT_EQ(m.canRerollAiPhoto(), row.offered);
    }
    m.setIsAiCapture(false);
    m.setAiRerollsUsed(0);
    EXPECT_FALSE(m.canRerollAiPhoto());
}

TEST_F(AiStepPeerTest, ThePictureGoesIntoTheAiLayoutTheTemplateOrStandsAlone) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::reply(200, aiStepPng(aiStepPicture()), "image/png");
    });
    // Three slots and both AI layouts, so the aspect alone decides between the rows that use it.
    RemoteTemplate withLayouts = SessionCapture::stripTemplate(3, false);
    withLayouts.aiPortraitLayout = aiStepLayout(400, 600);
    withLayouts.aiLandscapeLayout = aiStepLayout(900, 500);
    // An AI layout wins when the template has one: "landscape" takes 900 × 500 and gives 1800 ×
    // 1000, while "2:3" or an empty aspect takes 400 × 600 and gives 800 × 1200. Without one, the
    // picture goes into a template with a single slot, and with several slots it stays as it came,
    // 600 × 800.
    const struct {
        const char* label;
        std::optional<RemoteTemplate> design;
        QString aspect;
        QSize result;   // composed at twice the design's size
    } rows[] = {
        {"no template", std::nullopt, "landscape", QSize(600, 800)},
        {"several slots, no AI layout", SessionCapture::stripTemplate(3, false), "landscape", QSize(600, 800)},
        {"one slot, no AI layout", SessionCapture::stripTemplate(1, false), "landscape", QSize(1200, 3600)},
        {"landscape layout", withLayouts, "landscape", QSize(1800, 1000)},
        {"portrait layout", withLayouts, "2:3", QSize(800, 1200)},
        {"empty aspect: portrait layout", withLayouts, "", QSize(800, 1200)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        settings->setRemoteTemplate(row.design);
        BoothViewModel& m = failedAiModel(peer, aiStepPrompt(QStringLiteral("style"), "wait", std::nullopt, row.aspect));
        // Put there before the retry so that its removal can be seen: in the row without a
        // template the session must end with no GIF variant.
        m.setGifVariant(CapturedMedia(MediaKind::photo(aiStepShot()), clockNow));
        m.retryAiGeneration();
        ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::review; }, 20000));
        ASSERT_TRUE(m.capturedMedia() && m.capturedMedia()->isPhoto());
        const QImage result = m.capturedMedia()->previewImage();
        EXPECT_EQ(result.size(), row.result);
        if (!row.design) {
            EXPECT_FALSE(m.gifVariant().has_value());
        }
    }
}

// --- on the stand-in service ------------------------------------------------------------

class AiStepServiceTest : public SessionCaptureBase<BoothServiceTest> {};

TEST_F(AiStepServiceTest, AnAiCardSessionIsNeverReviewedAndHoldsThePictureTwice) {
    settings->setEventServerID(QStringLiteral("demo-hands-free"));
    // Leaves the review screen switched on, so that skipping it below is due to the card session
    // and not to this setting.
    settings->setDisableLooksGoodScreen(false);
    deliverShots(1);
    client = std::make_unique<APIClient>(QUrl(service->apiBase()), quickClientTiming(std::chrono::milliseconds(5000)));
    UploadQueue queue(client.get());
    BoothViewModel& cards = makeCaptureModel(&queue, client.get());
    // Collects each stage as it is entered, since a review stage passed through briefly would be
    // missed by looking at the final stage alone.
    QList<BoothStage> stages;
    QObject::connect(&cards, &BoothViewModel::stageChanged, [&] { stages << cards.stage(); });
    cards.startAiCardsCapture(aiStepPrompt(QStringLiteral("ai_renaissance")));
    ASSERT_TRUE(cards.isAiCardsCapture());
    ASSERT_EQ(cards.stage(), BoothStage::readyToStart);
    cards.confirmReadyToStart();
    // Runs the countdown until the one delivered shot is taken; from there the session goes on by
    // itself through the AI step to sharing.
    tickUntilShot(cards);
    ASSERT_TRUE(waitUntil([&] { return cards.stage() == BoothStage::share; }, 30000));
    EXPECT_TRUE(stages.contains(BoothStage::generatingAiPhoto));
    EXPECT_FALSE(stages.contains(BoothStage::review));
    ASSERT_TRUE(cards.capturedMedia() && cards.capturedMedia()->isPhoto());
    const QImage card = cards.capturedMedia()->previewImage();
    // Twice a design of 1800 × 1200, the same doubling as for templates.
    ASSERT_EQ(card.size(), QSize(3600, 2400));
    ASSERT_TRUE(cards.aiGeneratedImage().has_value());
    // Each slot's centre shows the AI picture's centre; the margins are white.
    const QImage& picture = *cards.aiGeneratedImage();
    const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    // The slots start at 39 and 970 across and 39 down, and 395.5 and 561 are half their width and
    // height. Doubled, the centres lie at x = 869 and x = 2731, both at y = 1200.
    for (const double left : {39.0, 970.0})
        EXPECT_TRUE(SessionCapture::sameColour(card.pixelColor(int((left + 395.5) * 2), int((39 + 561) * 2)), middle));
    // Pixel 20 is 10 in the design, inside the margin of 39 that runs before the first slot.
    EXPECT_EQ(card.pixelColor(20, 20), QColor(Qt::white));
    // The first slot ends at 39 + 791 = 830 and the second starts at 970, so 900 falls in the gap
    // between them.
    EXPECT_EQ(card.pixelColor(int(900 * 2), 1200), QColor(Qt::white));
}
