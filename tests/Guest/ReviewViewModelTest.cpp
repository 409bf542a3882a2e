// The review screen: its phases and timers, its derived texts and sizes, and
// its layout rules checked on the loaded view.

#include "GuestScreenFixture.h"

#include "Guest/ReviewViewModel.h"
#include "QmlViewLoader.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace std::chrono_literals;

namespace {

// A zero side gives a null image, which the size and layout tests use as their empty picture.
QImage reviewTestImage(int width, int height) {
    if (width == 0 || height == 0) return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x3D, 0x5A, 0x80));
    return image;
}

// Shortens the durations so that a whole run of phases fits in a fraction of a second. With a
// second of 10 ms, a span of two seconds takes 20 ms.
ReviewTiming quickReviewTiming() {
    ReviewTiming timing;
    timing.reviewDuration = 150ms;
    timing.clipLimit = 120ms;
    timing.second = 10ms;
    return timing;
}

}  // namespace

// Adds the setup steps of the review screen to the guest fixture. The order is showPhoto(), then
// makeScreen(), then appear() by the test itself. Since no helper calls appear(), a test can
// attach its signal spies first, or read derived texts and sizes without starting a timer.
class ReviewViewModelTest : public GuestScreenTest {
protected:
    void showPhoto(QSize size = QSize(1920, 1080)) {
        enterStage(BoothStage::review);
        viewModel->setCapturedMedia(
            CapturedMedia(MediaKind::photo(reviewTestImage(size.width(), size.height())), QDateTime::currentDateTimeUtc()));
    }
    // A clip phase needs both the attendant switched on and an after-capture clip; the first test
    // below shows that the switch alone isn't enough. The screen gives no playable address for
    // this clip, so the phase runs without playback and ends by finishClipPhase() or by its limit.
    void withHostClip() {
        settings->setVirtualAttendantEnabled(true);
        settings->setVaAfterCaptureClips({RemoteVaClip{QStringLiteral("after"), QStringLiteral("file:///etc/passwd"),
                                                        std::nullopt}});
    }
    std::unique_ptr<ReviewViewModel> makeScreen() {
        auto screen = std::make_unique<ReviewViewModel>();
        // The timing goes in before appear() can start a timer with the normal durations.
        screen->setTiming(quickReviewTiming());
        screen->setViewModel(viewModel.get());
        return screen;
    }
};

TEST_F(ReviewViewModelTest, WithoutAClipTheReviewAndItsCountdownStartAtOnce) {
    for (const bool hostOn : {false, true}) {
        settings->setVirtualAttendantEnabled(hostOn);  // on, but no after-capture clips
        showPhoto();
        auto screen = makeScreen();
        screen->appear();
        EXPECT_EQ(screen->phase(), ReviewViewModel::Phase::review);
        EXPECT_TRUE(screen->isAutoAdvancePending());
        EXPECT_TRUE(screen->showsCountdownBar());
        // The bar is reset without animation, then fills on the next turn.
        EXPECT_EQ(screen->progress(), 0);
        EXPECT_FALSE(screen->progressAnimated());
        EXPECT_TRUE(waitUntil([&] { return screen->progressAnimated(); }, 1000));
        // The model goes straight to the end value 1 and holds no share of elapsed time in
        // between; progressAnimated tells that the step from 0 is to be animated.
        EXPECT_EQ(screen->progress(), 1);
    }
}

// The span is the setting times the length of a second, with a floor of two: -5, 0 and 1 give 2 s,
// and 3 gives 3 s. The 1000000 row makes 1,000,000,000 ms, still below the int maximum of
// 2,147,483,647, so it passes unclamped. The qint64 maximum would overflow if simply multiplied,
// so the limit has to take effect before that.
TEST_F(ReviewViewModelTest, ThePhotoPhaseLastsTheEventsTimeButAtLeastTwoSeconds) {
    const struct {
        qint64 setting;
        std::chrono::milliseconds span;
    } cases[] = {{-5, 2s}, {0, 2s}, {1, 2s}, {2, 2s}, {3, 3s}, {5, 5s}, {1000000, 1000000s}};
    for (const auto& c : cases)
        EXPECT_EQ(ReviewViewModel::photoPhaseSpan(c.setting, 1s), c.span) << c.setting;
    // Beyond what a timer holds, it waits as long as one can.
    EXPECT_EQ(ReviewViewModel::photoPhaseSpan(std::numeric_limits<qint64>::max(), 1s),
              std::chrono::milliseconds(std::numeric_limits<int>::max()));
}

TEST_F(ReviewViewModelTest, TheClipPhaseEndsAtTheFirstOfItsEndATapOrTheLimit) {
    withHostClip();
    enum class Ender { clipEnd, tap, limit };
    for (const Ender ender : {Ender::clipEnd, Ender::tap, Ender::limit}) {
        showPhoto();
        auto screen = makeScreen();
        // Attached before appear(), so that the reset at the start of the review is counted too.
        QSignalSpy progress(screen.get(), &ReviewViewModel::progressChanged);
        screen->appear();
        ASSERT_EQ(screen->phase(), ReviewViewModel::Phase::photo);
        EXPECT_FALSE(screen->isAutoAdvancePending());  // no countdown in the photo phase
        EXPECT_FALSE(screen->showsShotsRow());
        ASSERT_TRUE(waitUntil([&] { return screen->phase() == ReviewViewModel::Phase::clip; }, 2000));
        EXPECT_TRUE(screen->showsClip());
        // A file: address never plays; the limit still ends the clip.
        EXPECT_TRUE(screen->clipVideoURL().isEmpty());
        // The clip's end and a tap take the same call here. In the limit pass nothing is called,
        // and the 120 ms limit has to move the phase on.
        if (ender != Ender::limit) screen->finishClipPhase();
        ASSERT_TRUE(waitUntil([&] { return screen->phase() == ReviewViewModel::Phase::review; }, 2000));
        // The later arrivals (the limit after a tap, a second end) find the
        // review under way and start nothing.
        screen->finishClipPhase();
        // Leaving the clip phase must also stop its limit timer, or the timer would fire during
        // the review.
        EXPECT_FALSE(screen->isPhaseTimerPending());
        EXPECT_TRUE(screen->isAutoAdvancePending());
        // A direct finishClipPhase() can reach the review without the event loop turning, and the
        // fill comes one turn later. Without this step the count could be read too early.
        QCoreApplication::processEvents();
        EXPECT_EQ(progress.count(), 2);  // one reset, then the fill on the next turn
    }
}

// The accept must check the stage or be dropped when the stage changes: a guest who has already
// left for welcome must not have the result accepted after the fact.
TEST_F(ReviewViewModelTest, TheAutomaticAcceptCallsTheControllerOnlyWhileTheStageIsReview) {
    for (const bool stageLeft : {false, true}) {
        showPhoto();
        auto screen = makeScreen();
        QSignalSpy accepted(screen.get(), &ReviewViewModel::acceptCalled);
        screen->appear();
        if (stageLeft) viewModel->setStage(BoothStage::welcome);
        // The pending flag clears in both passes, so it can't tell them apart; the number of
        // acceptCalled signals does.
        EXPECT_TRUE(waitUntil([&] { return !screen->isAutoAdvancePending(); }, 2000));
        QCoreApplication::processEvents();
        EXPECT_EQ(accepted.count(), stageLeft ? 0 : 1);
    }
}

// The first button settles the result for this showing. It stops the countdown, and later presses
// of the same or the other button do nothing, so a double tap uses up one retake and not two.
TEST_F(ReviewViewModelTest, AButtonCancelsTheAutomaticAcceptAndMakesOneCall) {
    showPhoto();
    auto screen = makeScreen();
    QSignalSpy accepted(screen.get(), &ReviewViewModel::acceptCalled);
    screen->appear();
    ASSERT_TRUE(screen->canRetake());
    screen->retake();
    EXPECT_FALSE(screen->isAutoAdvancePending());
    EXPECT_EQ(viewModel->stage(), BoothStage::readyToStart);
    EXPECT_EQ(viewModel->retakesUsedThisSession(), 1);
    // A second tap before the screen goes makes no second call.
    screen->retake();
    // The other button is dead as well: after a retake, an accept would act on a result that has
    // been given up.
    screen->accept();
    EXPECT_EQ(viewModel->retakesUsedThisSession(), 1);
    EXPECT_EQ(accepted.count(), 0);
}

TEST_F(ReviewViewModelTest, RemovalEndsEveryTimerBeforeItFires) {
    withHostClip();
    showPhoto();
    auto screen = makeScreen();
    QSignalSpy accepted(screen.get(), &ReviewViewModel::acceptCalled);
    screen->appear();
    screen->disappear();
    EXPECT_FALSE(screen->isPhaseTimerPending());
    // Longer than the clip limit and the review together, 120 + 150 = 270 ms.
    QTest::qWait(300);
    // Still the photo phase, so its own timer didn't fire and the later phases never began.
    EXPECT_EQ(screen->phase(), ReviewViewModel::Phase::photo);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(viewModel->stage(), BoothStage::review);
}

// The media kind picks the accept label, and the mode only splits the video badge: a boomerang
// says BOOMERANG, while video and slowMo360 both say VIDEO. Without media the screen falls back to
// no badge and "Use Photo". These values need just the viewModel, so appear() isn't called.
TEST_F(ReviewViewModelTest, TheResultsKindGivesTheBadgeAndTheAcceptLabel) {
    const QImage preview = reviewTestImage(640, 480);
    const struct {
        CaptureMode mode;
        std::optional<MediaKind> kind;
        const char* badge;
        const char* label;
    } cases[] = {
        {CaptureMode::photo, MediaKind::photo(preview), "", "Use Photo"},
        {CaptureMode::aiCards, MediaKind::photo(preview), "", "Use Photo"},
        {CaptureMode::gif, MediaKind::gif(QByteArray("GIF89a"), preview), "GIF", "Use GIF"},
        {CaptureMode::boomerang, MediaKind::video(QUrl(QStringLiteral("file:///tmp/b.mov")), preview), "BOOMERANG",
         "Use Video"},
        {CaptureMode::video, MediaKind::video(QUrl(QStringLiteral("file:///tmp/v.mov")), preview), "VIDEO",
         "Use Video"},
        {CaptureMode::slowMo360, MediaKind::video(QUrl(QStringLiteral("file:///tmp/s.mov")), preview), "VIDEO",
         "Use Video"},
        {CaptureMode::photo, std::nullopt, "", "Use Photo"},
    };
    for (const auto& c : cases) {
        enterStage(BoothStage::review, c.mode);
        // The media is wrapped in std::optional by hand because the two branches of the
        // conditional need a common type, which a CapturedMedia and nullopt don't have.
        viewModel->setCapturedMedia(c.kind ? std::optional(CapturedMedia(*c.kind, QDateTime::currentDateTimeUtc()))
                                           : std::nullopt);
        auto screen = makeScreen();
        EXPECT_EQ(screen->padTypeBadge(), QLatin1String(c.badge)) << rawValue(c.mode).toStdString();
        EXPECT_EQ(screen->acceptLabel(), QLatin1String(c.label)) << rawValue(c.mode).toStdString();
        // The backdrop follows asPhoto() and not the presence of a preview, which the GIF and
        // video rows carry as well.
        EXPECT_EQ(screen->hasBackdropImage(), c.kind && c.kind->asPhoto());
    }
}

// The image is scaled by the smaller of the two side ratios. For 1920 x 1080 in 850 x 580 these
// are 0.443 and 0.537, so the width fills the box and the height becomes 1080 * 850 / 1920 =
// 478.125. For 1080 x 1920 the height decides, and the width is 1080 * 580 / 1920 = 326.25.
TEST_F(ReviewViewModelTest, TheCardTakesTheImagesShapeInsideItsBox) {
    const struct {
        QSize image;
        QSizeF box;
        QSizeF card;
    } cases[] = {
        {{1920, 1080}, {850, 580}, {850, 478.125}},
        {{1080, 1920}, {850, 580}, {326.25, 580}},
        {{200, 100}, {850, 580}, {850, 425}},  // a small image is enlarged
        {{0, 0}, {850, 580}, {850, 580}},      // an empty image: the whole box
    };
    for (const auto& c : cases) {
        showPhoto(c.image);
        auto screen = makeScreen();
        const QSizeF card = screen->padFitSize(c.box.width(), c.box.height());
        EXPECT_NEAR(card.width(), c.card.width(), 0.01) << c.image.width() << "x" << c.image.height();
        EXPECT_NEAR(card.height(), c.card.height(), 0.01) << c.image.width() << "x" << c.image.height();
    }
    // No media at all is treated like an empty image: the card takes the whole box.
    viewModel->setCapturedMedia(std::nullopt);
    EXPECT_EQ(makeScreen()->padFitSize(300, 200), QSizeF(300, 200));
}

// From one tile up the width is 100 per tile until the cap, which is 640 for the centered form and
// 400 for the leading one. Four tiles reach the leading cap exactly; seven would need 700 and are
// cut in both forms. An empty strip still has a width of 16.
TEST_F(ReviewViewModelTest, TheFilmStripIsAsWideAsItsTilesUpToItsForm) {
    const struct {
        qsizetype tiles;
        double centered;
        double leading;
    } cases[] = {{0, 16, 16}, {1, 100, 100}, {2, 200, 200}, {4, 400, 400}, {7, 640, 400}, {50, 640, 400}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReviewViewModel::filmStripWidth(c.tiles, true), c.centered) << c.tiles;
        EXPECT_EQ(ReviewViewModel::filmStripWidth(c.tiles, false), c.leading) << c.tiles;
    }
}

// Three conditions must hold together: photo mode, more than one shot, and a retake left. A
// maximum of 0 means no limit, which is why the rows with 0 can still show the strip.
TEST_F(ReviewViewModelTest, TheFilmStripShowsInTheReviewOfAPhotoSessionOfSeveralShotsWhileRetakesRemain) {
    const struct {
        CaptureMode mode;
        int shots;
        qint64 maxRetakes;
        bool shows;
    } cases[] = {{CaptureMode::photo, 1, 0, false},
                 {CaptureMode::photo, 2, 0, true},
                 {CaptureMode::photo, 4, 1, true},
                 {CaptureMode::gif, 4, 0, false},
                 {CaptureMode::photo, 3, 0, true}};
    for (const auto& c : cases) {
        settings->setMaxRetakesPerSession(c.maxRetakes);
        // The row with one retake leaves the counter at 1, so it is cleared for the rows after it.
        viewModel->setRetakesUsedThisSession(0);
        showPhoto();
        // showPhoto() enters the stage without naming a mode, so the mode of the row has to be set
        // after it.
        BoothViewModelTestAccess::setActiveCaptureMode(*viewModel, c.mode);
        viewModel->setCapturedShotsPreview(QList<QImage>(c.shots, reviewTestImage(400, 300)));
        auto screen = makeScreen();
        screen->appear();
        EXPECT_EQ(screen->showsShotsRow(), c.shows) << c.shots;
        // The shots model is filled even when the row is hidden; visibility is decided separately.
        EXPECT_EQ(screen->shots()->rowCount(), c.shots);
        if (c.maxRetakes == 1) {
            // Changed while the screen is showing: the strip and the retake button must follow
            // without another appear().
            viewModel->setRetakesUsedThisSession(1);  // the last retake used: no strip
            EXPECT_FALSE(screen->showsShotsRow());
            EXPECT_FALSE(screen->canRetake());
        }
    }
}

// In landscape a wide image gives a 54 title and 70 spacing, while a square, tall or empty one
// gives 62 and 90. A strip raises the spacing to 110 but leaves the title alone, as the last row
// shows with its wide image and 54. The portrait form has its own title size, 56.
TEST_F(ReviewViewModelTest, TheLandscapeFormFollowsTheImagesShapeAndTheStrip) {
    const struct {
        const char* orientation;
        QSize image;
        int shots;
        double title;
        double spacing;
    } cases[] = {
        {"portrait", {1920, 1080}, 1, 56, 70},
        {"landscape", {1920, 1080}, 1, 54, 70},
        {"landscape", {1000, 1000}, 1, 62, 90},
        {"landscape", {1080, 1920}, 1, 62, 90},
        {"Portrait", {0, 0}, 1, 62, 90},       // another case of letters is landscape
        {"", {1920, 1080}, 3, 54, 110},         // with a strip: 110 whatever the image
    };
    for (const auto& c : cases) {
        settings->setScreenOrientation(QString::fromLatin1(c.orientation));
        showPhoto(c.image);
        viewModel->setCapturedShotsPreview(QList<QImage>(c.shots, reviewTestImage(400, 300)));
        auto screen = makeScreen();
        screen->appear();
        // The match is exact, so an empty setting also ends up as landscape.
        EXPECT_EQ(screen->isPortrait(), QLatin1String(c.orientation) == QLatin1String("portrait"));
        EXPECT_EQ(screen->titleSize(), c.title) << c.orientation;
        EXPECT_EQ(screen->landscapeSpacing(), c.spacing) << c.orientation;
        EXPECT_EQ(screen->titleTracking(), screen->isPortrait() ? -1.6 : -1.8);
    }
}

TEST_F(ReviewViewModelTest, ThePortraitCardShrinksWhenTheReviewBeginsWithAStrip) {
    withHostClip();
    // The loaded view makes its own ReviewViewModel, which quickReviewTiming() doesn't reach. Two
    // seconds is the shortest photo phase, and the 5000 ms wait below leaves room for it.
    settings->setDisplayEachPhotoSeconds(2);
    // A tall image makes the height the limiting side: at 696 high it is 391.5 wide, well inside
    // the 800 window, so the card height shows the cap directly.
    showPhoto(QSize(1080, 1920));
    viewModel->setCapturedShotsPreview(QList<QImage>(3, reviewTestImage(1080, 1920)));
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("ReviewView"), {{"viewModel", QVariant::fromValue(viewModel.get())}}, 800,
                            1200, &error))
        << error.toStdString();
    auto* card = loader.item(QStringLiteral("resultCard"));
    ASSERT_TRUE(card);
    // The photo phase: no strip, the card up to 58 % of the height.
    EXPECT_NEAR(card->height(), 1200 * 0.58, 0.5);
    // The check above would let the card exceed its cap by half a pixel; this one holds the upper
    // side to 0.01.
    EXPECT_LE(card->height(), 1200 * 0.58 + 0.01);
    auto* bar = loader.item(QStringLiteral("countdownBar"));
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible());
    // On to the review (the clip is tapped away): the strip, and the card
    // down to 50 %.
    auto* review = loader.object()->findChild<ReviewViewModel*>();
    ASSERT_TRUE(review);
    ASSERT_TRUE(waitUntil([&] { return review->phase() == ReviewViewModel::Phase::clip; }, 5000));
    EXPECT_FALSE(loader.item(QStringLiteral("reviewContent"))->isVisible());
    review->finishClipPhase();
    ASSERT_TRUE(waitUntil([&] { return card->height() <= 600.01; }, 2000));
    // The wait ends at 600 or anything smaller, so this makes sure the card stops at half of 1200
    // and doesn't shrink further.
    EXPECT_NEAR(card->height(), 600, 0.5);
    EXPECT_TRUE(bar->isVisible());
    auto* title = loader.item(QStringLiteral("reviewTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), 56);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

// The form follows the event's orientation and not the window's, so the stacked portrait layout
// has to fit into a height of just 800. The buttons come first: when the strip joins them, the
// card is the part that gives way.
TEST_F(ReviewViewModelTest, APortraitEventInALandscapeWindowKeepsItsButtonsOnScreen) {
    withHostClip();
    settings->setDisplayEachPhotoSeconds(2);
    showPhoto(QSize(1080, 1920));
    viewModel->setCapturedShotsPreview(QList<QImage>(3, reviewTestImage(1080, 1920)));
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("ReviewView"), {{"viewModel", QVariant::fromValue(viewModel.get())}}, 1200,
                            800, &error))
        << error.toStdString();
    // A missing or hidden item counts as off screen. The check covers top and bottom only, since
    // height is what runs short here, and allows 0.01 for rounding.
    const auto onScreen = [&](const char* name) {
        QQuickItem* item = loader.item(QString::fromLatin1(name));
        if (!item || !item->isVisible()) return false;
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return box.top() >= -0.01 && box.bottom() <= 800.01;
    };
    auto* card = loader.item(QStringLiteral("resultCard"));
    ASSERT_TRUE(card);
    // The photo phase fits as it is.
    EXPECT_TRUE(onScreen("acceptButton"));
    EXPECT_TRUE(onScreen("retakeButton"));
    EXPECT_NEAR(card->height(), 800 * 0.58, 0.5);
    // The review with its strip: the card gives up height below its half of
    // the window so that the strip and the buttons stay on screen.
    auto* review = loader.object()->findChild<ReviewViewModel*>();
    ASSERT_TRUE(review);
    ASSERT_TRUE(waitUntil([&] { return review->phase() == ReviewViewModel::Phase::clip; }, 5000));
    review->finishClipPhase();
    // The strip arrives with the review, so waiting for it keeps the checks below from passing on
    // the earlier layout.
    ASSERT_TRUE(waitUntil([&] { return onScreen("filmList"); }, 2000));
    EXPECT_TRUE(onScreen("acceptButton"));
    EXPECT_TRUE(onScreen("retakeButton"));
    EXPECT_TRUE(onScreen("resultCard"));
    // Half the window would be 400; the card has to be more than a pixel below that, which shows
    // it really gave up height for the strip.
    EXPECT_LT(card->height(), 800 * 0.5 - 1);
    // The lower bound catches a card squeezed to almost nothing, which would pass the checks
    // above.
    EXPECT_GT(card->height(), 100);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

// Carries the spacing and title numbers of the landscape rows above through to the loaded view, so
// a binding that ignores the model shows up here. The loader lives inside the loop, which gives
// each image a newly loaded view.
TEST_F(ReviewViewModelTest, TheLandscapeRowSpacesCardAndColumnByTheImage) {
    settings->setScreenOrientation(QStringLiteral("landscape"));
    const struct {
        QSize image;
        double spacing;
        int title;
    } cases[] = {{{1920, 1080}, 70, 54}, {{1000, 1000}, 90, 62}};
    for (const auto& c : cases) {
        showPhoto(c.image);
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("ReviewView"), {{"viewModel", QVariant::fromValue(viewModel.get())}},
                                1600, 1000, &error))
            << error.toStdString();
        auto* row = loader.item(QStringLiteral("landscapeForm"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->property("spacing").toDouble(), c.spacing);
        auto* card = loader.item(QStringLiteral("resultCard"));
        ASSERT_TRUE(card);
        // In a window of 1600 x 1000 these bounds are half the width and 80 % of the height.
        EXPECT_LE(card->width(), 800.01);
        EXPECT_LE(card->height(), 800.01);
        auto* title = loader.item(QStringLiteral("reviewTitle"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), c.title);
    }
    // Read once after the loop, so a QML warning from either load fails the test.
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
