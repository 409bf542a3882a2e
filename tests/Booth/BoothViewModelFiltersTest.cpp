// Accepting the capture, the colour filter step and the sticker step.

#include "SessionCaptureFixture.h"

#include "AwaitTask.h"

#include "Media/ColorFilterProcessor.h"
#include "Model/RemoteStickerSetData.h"
#include "Service/APIClient.h"
#include "Service/UploadQueue.h"

#include <QSignalSpy>

using namespace SessionCapture;

namespace {

// The id doubles as the display name; the key is what picks the built-in effect in
// ColorFilterProcessor.
RemoteFilter builtinFilter(const QString& id, const QString& key) {
    RemoteFilter f;
    f.id = id;
    f.name = id;
    f.builtinKey = key;
    return f;
}

// Takes the first three built-in keys in the processor's own order, so the list must hold at least
// three. Tests that need fewer filters cut this list with mid.
QList<RemoteFilter> threeFilters() {
    const QStringList keys = ColorFilterProcessor::builtinKeys();
    return {builtinFilter(QStringLiteral("f1"), keys.at(0)), builtinFilter(QStringLiteral("f2"), keys.at(1)),
            builtinFilter(QStringLiteral("f3"), keys.at(2))};
}

}  // namespace

// Puts a model straight into the stage after composing, without a countdown or a camera, so its
// tests begin with acceptPhoto or the steps behind it. It drives the same shared settings object
// as its base, which a test can change before or after building the model.
class SessionReviewTest : public SessionCaptureTest {
protected:
    // A photo session in review with one composed photo.
    BoothViewModel& modelInReview(CaptureMode mode = CaptureMode::photo, UploadQueue* uploads = nullptr) {
        BoothViewModel& m = makeCaptureModel(uploads);
        // start comes first because it begins a new session; the shots, media and stage written
        // after it then belong to that session.
        m.start(mode, true);
        photo = gridShot(0, QSize(400, 300));
        BoothViewModelTestAccess::setCapturedShots(m, {photo});
        m.setCapturedShotsPreview({photo});
        m.setCapturedMedia(CapturedMedia(MediaKind::photo(photo), clockNow));
        // The stage is set last, so that whatever reacts to the change finds the shots and the
        // photo already in place.
        m.setStage(BoothStage::review);
        return m;
    }

    // The untouched picture, kept so that tests can work out the expected filter result or check
    // that pixels did not change.
    QImage photo;
};

TEST_F(SessionReviewTest, AcceptTakesTheFirstMatchingRoute) {
    struct Case {
        const char* name;
        // Runs after the model is already showing its photo, so a case can swap the media or mark
        // the capture as AI as well as change settings.
        std::function<void(BoothSettings&, BoothViewModel&)> setUp;
        BoothStage expectedStage;
        bool photoReplaced;
    };
    const QList<Case> cases{
        {"AI photo: straight on", [](BoothSettings& s, BoothViewModel& m) {
             s.setRemoteFilters(threeFilters());
             m.setIsAiCapture(true);
         }, BoothStage::share, false},
        {"GIF: straight on", [](BoothSettings& s, BoothViewModel& m) {
             s.setRemoteFilters(threeFilters());
             m.setCapturedMedia(CapturedMedia(MediaKind::gif(QByteArray("GIF89a"), QImage()), QDateTime()));
         }, BoothStage::share, true /* the GIF itself */},
        {"black-and-white glam: no filter", [](BoothSettings& s, BoothViewModel&) {
             s.setRemoteFilters(threeFilters());
             s.setGlamFilterEnabled(true);
             RemoteTemplate t = stripTemplate(1, false);
             t.glamBwOnly = true;
             s.setRemoteTemplate(t);
         }, BoothStage::addStickers, false},
        {"two filters: the guest chooses", [](BoothSettings& s, BoothViewModel&) {
             s.setRemoteFilters(threeFilters().mid(0, 2));
         }, BoothStage::chooseFilter, false},
        {"one filter: applied whatever the mode", [](BoothSettings& s, BoothViewModel&) {
             s.setRemoteFilters(threeFilters().mid(0, 1));
         }, BoothStage::addStickers, true},
        {"cycled", [](BoothSettings& s, BoothViewModel&) {
             s.setRemoteFilters(threeFilters());
             s.setFilterMode(QStringLiteral("cycleAutomatically"));
         }, BoothStage::addStickers, true},
        {"cycled without filters", [](BoothSettings& s, BoothViewModel&) {
             s.setFilterMode(QStringLiteral("cycleAutomatically"));
         }, BoothStage::addStickers, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh settings for each case, so filters, template and mode from one row cannot decide
        // the route of the next.
        settings = std::make_unique<BoothSettings>();
        settings->setGlamFilterEnabled(false);
        BoothViewModel& m = modelInReview();
        c.setUp(*settings, m);
        const QUuid before = m.capturedMedia()->id();
        m.acceptPhoto();
        ASSERT_TRUE(waitUntil([&] { return m.stage() == c.expectedStage; }, 5000)) << BoothStageType::name(m.stage()).toStdString();
        // A replaced photo is recognised by its new id. The id is read after setUp, so the GIF put
        // in there counts as the original; that row's flag is cancelled by isPhoto, and its id
        // must stay the same.
        EXPECT_EQ(m.capturedMedia()->id() != before, c.photoReplaced && m.capturedMedia()->isPhoto());
        // The model works on the settings object that the next round replaces, so it has to go
        // first.
        model.reset();
    }
}

TEST_F(SessionReviewTest, CycledFiltersGoRoundAcrossSessionsAndFollowAShrinkingList) {
    settings->setFilterMode(QStringLiteral("cycleAutomatically"));
    settings->setRemoteFilters(threeFilters());
    // The counter belongs to the class and outlives each model, so other tests may have moved it
    // already. Expectations are therefore counted from its present value.
    const qint64 base = BoothViewModel::cycleCounter();
    for (int session = 0; session < 6; ++session) {
        // For the last session the list shrinks to two. With a base of 0 the picks are 0, 1, 2, 0,
        // 1 and then 5 % 2 = 1, so the remainder must be taken with the current length or the
        // index could run past the end.
        if (session == 5) settings->setRemoteFilters(threeFilters().mid(0, 2));
        BoothViewModel& m = modelInReview();
        m.acceptPhoto();
        ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::addStickers; }));
        const QList<RemoteFilter> filters = settings->remoteFilters();
        const RemoteFilter expected = filters.at((base + session) % filters.size());
        // Both pictures are brought to one pixel format, so the comparison is about colours and
        // not about how they are stored.
        const QImage want = ColorFilterProcessor::apply(expected, photo).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(m.capturedMedia()->kind().asPhoto()->image.convertToFormat(QImage::Format_ARGB32), want)
            << "session " << session;
    }
    EXPECT_EQ(BoothViewModel::cycleCounter(), base + 6);
}

TEST_F(SessionReviewTest, ATemplatePhotoIsFilteredShotByShotAndLaidIntoTheTemplateAgain) {
    RemoteTemplate t = stripTemplate(1, false);
    t.backgroundColor = QStringLiteral("#FF8000");
    settings->setRemoteTemplate(t);
    BoothViewModel& m = modelInReview();
    const RemoteFilter mono = builtinFilter(QStringLiteral("m"), QStringLiteral("mono"));
    ASSERT_TRUE(ColorFilterProcessor::builtinKeys().contains(QStringLiteral("mono")));
    const std::optional<QImage> filtered = awaitTask(m.filteredComposite(mono, std::nullopt, 300.0));
    ASSERT_TRUE(filtered.has_value());
    // 600 x 1800 drawn with its long side at 300: the template's own orange
    // stays, the shot in the slot turned grey.
    EXPECT_EQ(filtered->size(), QSize(100, 300));
    // The point (2, 2) lies in the margin outside the slot. Filtering the finished composite
    // instead of the single shot would turn this orange grey as well.
    EXPECT_TRUE(sameColour(filtered->pixelColor(2, 2), QColor(255, 128, 0), 10));
    const QColor inSlot = filtered->pixelColor(stripSlotCentre(1, 0, 300.0 / 1800));
    // Grey means equal red, green and blue; a total difference of 6 allows for rounding while
    // scaling.
    EXPECT_LE(std::abs(inSlot.red() - inSlot.green()) + std::abs(inSlot.green() - inSlot.blue()), 6);
}

TEST_F(SessionReviewTest, FilterScreenChoicesActOnceAndOnlyOnTheirScreen) {
    settings->setRemoteFilters(threeFilters());
    BoothViewModel& m = modelInReview();
    m.keepOriginalPhoto();   // not on the filter screen: nothing
    EXPECT_EQ(m.stage(), BoothStage::review);
    m.acceptPhoto();
    ASSERT_EQ(m.stage(), BoothStage::chooseFilter);
    // The spy is set up once the filter screen is showing, so it counts only the changes that the
    // choice brings about.
    QSignalSpy stages(&m, &BoothViewModel::stageChanged);
    m.chooseFilter(threeFilters().at(1));
    m.chooseFilter(threeFilters().at(2));   // a second tap
    m.keepOriginalPhoto();
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::addStickers; }));
    // A second tap that was accepted after all would show up late, so the loop runs on before the
    // changes are counted.
    runEventLoopFor(100);
    EXPECT_EQ(stages.count(), 2);   // composing, then the stickers
    const QImage want = ColorFilterProcessor::apply(threeFilters().at(1), photo).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(m.capturedMedia()->kind().asPhoto()->image.convertToFormat(QImage::Format_ARGB32), want);
}

TEST_F(SessionReviewTest, StickersStepDownFromTheCentreAndIgnoreBadValues) {
    BoothViewModel& m = modelInReview();
    m.acceptPhoto();
    ASSERT_EQ(m.stage(), BoothStage::addStickers);   // no server id: the emoji stickers
    const QStringList ids{"heart", "star", "fire", "crown", "balloon", "confetti"};
    for (const QString& id : ids) m.toggleSticker(id);
    QList<double> starts;
    for (const AppliedSticker& s : m.appliedStickers()) {
        EXPECT_EQ(s.position.x(), s.position.y());
        starts << s.position.x();
    }
    // Each sticker starts 0.08 further down and right than the one before, up to 0.8. The fifth
    // would land on 0.82 and the sixth on 0.9, so both are held at 0.8.
    EXPECT_EQ(starts, (QList<double>{0.5, 0.58, 0.66, 0.74, 0.8, 0.8}));

    m.toggleSticker(QStringLiteral("star"));
    // The first toggle takes the star off and this one adds it again as a new sticker, so the
    // count is back at 6 but the star is now last.
    m.toggleSticker(QStringLiteral("star"));
    EXPECT_EQ(m.appliedStickers().size(), 6);
    EXPECT_EQ(m.appliedStickers().last().id, QStringLiteral("star"));

    const QList<AppliedSticker> before = m.appliedStickers();
    m.updateSticker(QStringLiteral("nobody"), QPointF(0.1, 0.1), 2.0, 1.0);
    // The position is refused as a whole when one coordinate is not a number: the usable 0.2 is
    // not taken over either. An infinite scale and a rotation that is not a number leave the old
    // values standing.
    m.updateSticker(QStringLiteral("heart"), QPointF(qQNaN(), 0.2), qInf(), qQNaN());
    EXPECT_EQ(m.appliedStickers(), before);
    // An empty optional means "leave as it is", so only the scale changes here.
    m.updateSticker(QStringLiteral("heart"), std::nullopt, 1.5, std::nullopt);
    EXPECT_EQ(m.appliedStickers().first().scale, 1.5);
    EXPECT_EQ(m.appliedStickers().first().position, QPointF(0.5, 0.5));
    EXPECT_EQ(m.appliedStickers().first().rotation, 0.0);
}

TEST_F(SessionReviewTest, FinishingStickersDrawsThePlacedOnesOnce) {
    BoothViewModel& m = modelInReview();
    m.acceptPhoto();
    ASSERT_EQ(m.stage(), BoothStage::addStickers);
    m.toggleSticker(QStringLiteral("crown"));
    m.updateSticker(QStringLiteral("crown"), QPointF(0.25, 0.5), 1.0, 0.0);
    const QUuid before = m.capturedMedia()->id();
    QSignalSpy stages(&m, &BoothViewModel::stageChanged);
    m.finishStickers();
    // The repeated call must not draw the crown a second time or add stage changes, which the
    // count of 2 below confirms.
    m.finishStickers();
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::share; }));
    EXPECT_EQ(stages.count(), 2);   // composing, share
    const QImage stickered = m.capturedMedia()->kind().asPhoto()->image;
    EXPECT_NE(m.capturedMedia()->id(), before);
    // A position of 0.25, 0.5 on the 400 x 300 photo is the pixel (100, 150), the sticker's
    // centre.
    EXPECT_FALSE(sameColour(stickered.pixelColor(100, 150), shotColour(0), 10));   // the crown
    EXPECT_TRUE(sameColour(stickered.pixelColor(330, 150), photo.pixelColor(330, 150), 2));   // elsewhere untouched
}

TEST_F(SessionReviewTest, NoStickersGoStraightOnWithoutComposing) {
    BoothViewModel& m = modelInReview();
    m.acceptPhoto();
    QSignalSpy stages(&m, &BoothViewModel::stageChanged);
    m.finishStickers();
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::share; }));
    // With nothing placed there is no composing stage in between, so a single change leads to
    // sharing.
    EXPECT_EQ(stages.count(), 1);
}

TEST_F(SessionReviewTest, AStickerWhoseImageCannotBeLoadedIsLeftOut) {
    // With a server id the sticker step offers the event's own set instead of the emoji ones.
    settings->setEventServerID(QStringLiteral("evt"));
    RemoteStickerSetData set;
    set.id = QStringLiteral("set");
    set.stickers = {RemoteSticker{QStringLiteral("local"), QStringLiteral("file:///etc/passwd")},
                    RemoteSticker{QStringLiteral("gone"), QStringLiteral("http://127.0.0.1:9/none.png")}};
    settings->setRemoteStickerSet(set);
    // Nothing listens there: the queued photo stays pending.
    APIClient nowhere(QUrl(QStringLiteral("http://127.0.0.1:9/api/v1")));
    UploadQueue uploads(&nowhere);
    BoothViewModel& m = modelInReview(CaptureMode::photo, &uploads);
    m.acceptPhoto();
    ASSERT_EQ(m.stage(), BoothStage::addStickers);
    m.toggleSticker(QStringLiteral("local"));
    m.toggleSticker(QStringLiteral("gone"));
    // Neither picture can be had, one for its file address and one because the connection fails.
    // The step must still finish and hand on the photo without them.
    m.finishStickers();
    ASSERT_TRUE(waitUntil([&] { return m.stage() == BoothStage::share; }));
    // Comparing in a format without alpha keeps the check to the visible colours, which must be
    // those of the original photo.
    EXPECT_EQ(m.capturedMedia()->kind().asPhoto()->image.convertToFormat(QImage::Format_RGB32),
              photo.convertToFormat(QImage::Format_RGB32));
}
