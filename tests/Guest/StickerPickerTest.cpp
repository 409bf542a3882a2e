// The sticker picker and its placed stickers: the built-in library, the
// source rule and the preload of a set's pictures from the stand-in service,
// the card's geometry, the settling of gestures, and real touch gestures on
// the offscreen window.

#include "GuestScreenFixture.h"
#include "QmlViewLoader.h"
#include "ServiceFixture.h"

#include "Guest/StickerPickerViewModel.h"
#include "Media/RemoteImageCache.h"
#include "Model/PhotoSticker.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

// The pairs keep their order, so the first pair becomes tile row 0; the tests read rows by that
// position. An empty list gives a set that exists but holds no stickers, a case of its own below.
RemoteStickerSetData stickerSet(const QString& id, const QList<std::pair<QString, QString>>& stickers) {
    RemoteStickerSetData set{id, QStringLiteral("Set ") + id, {}};
    for (const auto& [stickerId, url] : stickers) set.stickers.append(RemoteSticker{stickerId, url});
    return set;
}

// Puts a session in the sticker stage with a photo 1200 by 1800 and binds a model to it without
// any QML, so tests call the model and read the result from the session's sticker list. The
// photo's 2:3 shape is what the expected card sizes are worked out from.
class StickerScreenTest : public GuestScreenTest {
protected:
    void SetUp() override {
        // The base fixture goes first: the lines after it already use the session and the stage
        // helper.
        GuestScreenTest::SetUp();
        viewModel->setCapturedMedia(CapturedMedia(MediaKind::photo(QImage(1200, 1800, QImage::Format_RGB32)),
                                                  QDateTime::currentDateTimeUtc()));
        enterStage(BoothStage::addStickers);
        model = std::make_unique<StickerPickerViewModel>();
        model->setViewModel(viewModel.get());
    }
    void TearDown() override {
        // The model was handed a raw pointer to the session, so it is destroyed before the base
        // fixture takes its own state down.
        model.reset();
        GuestScreenTest::TearDown();
    }
    QVariant tileValue(int row, int role) const { return model->tiles()->data(model->tiles()->index(row), role); }
    QVariant placedValue(int row, int role) const { return model->placed()->data(model->placed()->index(row), role); }
    // A missing id throws, so a test stops there instead of comparing against some default record.
    const AppliedSticker& placedRecord(const QString& id) const {
        for (const AppliedSticker& s : viewModel->appliedStickers())
            if (s.id == id) return s;
        throw std::logic_error("sticker not placed");
    }

    std::unique_ptr<StickerPickerViewModel> model;
};

}  // namespace

// The order is checked as well as the content, because other tests address tiles by row, such as
// row 1 for the heart. Comparing UCS-4 values joins surrogate pairs into one code point but keeps
// the variation selector 0xFE0F visible as a second one for heart and star.
TEST(PhotoStickerLibrary, HoldsTheEightEmojiInOrderWithTheirExactCodePoints) {
    const struct {
        const char* id;
        QList<uint> codePoints;
    } expected[] = {{"party-popper", {0x1F389}},   {"heart", {0x2764, 0xFE0F}}, {"star", {0x2B50, 0xFE0F}},
                    {"sunglasses", {0x1F60E}},     {"crown", {0x1F451}},        {"fire", {0x1F525}},
                    {"balloon", {0x1F388}},        {"confetti", {0x1F38A}}};
    const QList<PhotoSticker>& library = PhotoSticker::placeholderLibrary();
    ASSERT_EQ(library.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(library.at(i).id, QString::fromUtf8(expected[i].id));
        EXPECT_EQ(library.at(i).emoji.toUcs4(), expected[i].codePoints) << expected[i].id;
    }
}

TEST(StickerGeometry, FitsThePhotoAndFallsBackToTheWholeBox) {
    const auto fit = StickerPickerViewModel::padFitSize;
    // The tighter side decides: 500/1800 is less than 500/1200, so the height fills the box and
    // the width becomes about 333.3.
    EXPECT_EQ(fit(QSizeF(1200, 1800), 500, 500), QSizeF(500.0 * 1200 / 1800, 500));
    EXPECT_EQ(fit(QSizeF(100, 50), 400, 400), QSizeF(400, 200));   // scaled up too
    // A photo with a zero side has no usable ratio, so it gets the whole box, just as a missing
    // photo does on the next line.
    EXPECT_EQ(fit(QSizeF(0, 50), 400, 300), QSizeF(400, 300));
    EXPECT_EQ(fit(std::nullopt, 400, 300), QSizeF(400, 300));

    const auto rect = StickerPickerViewModel::aspectFitRect;
    // The content is scaled by 2 to 400 by 200, and the spare 200 points of height are split
    // evenly, which puts the top at 100.
    EXPECT_EQ(rect(QSizeF(200, 100), QSizeF(400, 400)), QRectF(0, 100, 400, 200));
    EXPECT_EQ(rect(QSizeF(100, 200), QSizeF(400, 400)), QRectF(100, 0, 200, 400));
    EXPECT_EQ(rect(QSizeF(0, 0), QSizeF(400, 300)), QRectF(0, 0, 400, 300));
    EXPECT_EQ(rect(QSizeF(100, 100), QSizeF(0, 300)), QRectF(0, 0, 0, 300));

    // Landscape takes 730 points off the width for the column and uses 80 percent of the height,
    // here 870 by 800. Portrait uses 90 percent of the width. The cases below cover the square,
    // the least height and a width that would come out at 700 - 730 = -30.
    EXPECT_EQ(StickerPickerViewModel::cardBox(QSizeF(1600, 1000)), QSizeF(1600 - 730, 800));
    EXPECT_EQ(StickerPickerViewModel::cardBox(QSizeF(1000, 1000)), QSizeF(900, 506));   // a square is portrait
    EXPECT_EQ(StickerPickerViewModel::cardBox(QSizeF(600, 650)), QSizeF(540, 200));     // at least 200 high
    EXPECT_EQ(StickerPickerViewModel::cardBox(QSizeF(700, 600)), QSizeF(0, 480));       // no room: never negative
}

TEST(StickerGeometry, EndedGesturesSettleWithinTheirBounds) {
    // The photo's origin is deliberately not zero: positions are fractions of the photo, so its
    // size alone counts. In the first case 0.5 + 40/400 = 0.6 and 0.5 - 60/600 = 0.4.
    const QRectF photo(100, 50, 400, 600);
    const struct {
        QPointF start, translation, settled;
    } drags[] = {
        {{0.5, 0.5}, {40, -60}, {0.6, 0.4}},
        {{0.5, 0.5}, {1000, 0}, {1, 0.5}},          // past the right edge: on it
        {{0.5, 0.5}, {-1000, -1000}, {0, 0}},
        {{0.5, 0.5}, {std::nan(""), 0}, {0, 0.5}},   // not a number: 0
    };
    for (const auto& d : drags) {
        const QPointF settled = StickerPickerViewModel::positionAfterDrag(d.start, photo, d.translation);
        EXPECT_NEAR(settled.x(), d.settled.x(), 1e-9);
        EXPECT_NEAR(settled.y(), d.settled.y(), 1e-9);
    }
    // With a photo of no size there is nothing to divide by: movement towards the right and bottom
    // lands on 1, no movement lands on 0, and neither infinity nor NaN ends up in a position.
    EXPECT_EQ(StickerPickerViewModel::positionAfterDrag({0.5, 0.5}, QRectF(0, 0, 0, 0), {5, 5}), QPointF(1, 1));
    EXPECT_EQ(StickerPickerViewModel::positionAfterDrag({0.5, 0.5}, QRectF(0, 0, 0, 0), {0, 0}), QPointF(0, 0));
    // A pinch multiplies the scale the sticker already has and the product is held between 0.3 and
    // 3: 1 x 5 and 2 x 2 both stop at 3, 1 x 0.1 stops at 0.3, while 1.5 x 1.2 = 1.8 passes
    // through.
    EXPECT_DOUBLE_EQ(StickerPickerViewModel::scaleAfterPinch(1, 5), 3.0);
    EXPECT_DOUBLE_EQ(StickerPickerViewModel::scaleAfterPinch(1, 0.1), 0.3);
    EXPECT_DOUBLE_EQ(StickerPickerViewModel::scaleAfterPinch(2, 2), 3.0);
    EXPECT_DOUBLE_EQ(StickerPickerViewModel::scaleAfterPinch(1.5, 1.2), 1.8);
    double turned = 0;
    // Five quarter turns add up to 2.5 pi, more than a full circle, so each turn continues from
    // the stored angle.
    for (int i = 0; i < 5; ++i) turned = StickerPickerViewModel::rotationAfterTurn(turned, std::numbers::pi / 2);
    EXPECT_NEAR(turned, 2.5 * std::numbers::pi, 1e-12);   // not wrapped
}

TEST_F(StickerScreenTest, TilesToggleAndLandOnTheStepRule) {
    // The testers listen to the models' signals for the rest of the test, so they are attached
    // before the first change; Fatal aborts as soon as a model breaks the item model contract.
    QAbstractItemModelTester tiles(model->tiles(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester placed(model->placed(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_FALSE(model->usesRemoteSet());
    ASSERT_EQ(model->tiles()->rowCount(), 8);
    EXPECT_EQ(tileValue(1, StickerTileListModel::EmojiRole).toString(), QString::fromUtf8("\u2764\uFE0F"));

    // An odd number of toggles leaves the heart placed, and placing it again starts from the
    // defaults: centre, scale 1, no rotation.
    for (int i = 0; i < 3; ++i) model->toggleSticker("heart");   // add, remove, add
    ASSERT_EQ(viewModel->appliedStickers().size(), 1);
    EXPECT_EQ(placedRecord("heart"), (AppliedSticker{"heart", {0.5, 0.5}, 1, 0}));
    EXPECT_TRUE(tileValue(1, StickerTileListModel::IsPlacedRole).toBool());
    EXPECT_EQ(placedValue(0, PlacedStickerListModel::EmojiRole).toString(), QString::fromUtf8("\u2764\uFE0F"));

    // With the heart already there, the balloon is the fifth sticker and lands on 0.8, 0.8.
    for (const char* id : {"star", "fire", "crown", "balloon"}) model->toggleSticker(id);
    EXPECT_EQ(placedRecord("balloon").position, QPointF(0.8, 0.8));
    // Removing the star brings the count back to four, so confetti gets the same spot as the
    // balloon. The place follows the number of stickers present when one is added, and two
    // stickers may share it.
    model->toggleSticker("star");
    model->toggleSticker("confetti");   // four placed before it
    EXPECT_EQ(placedRecord("confetti").position, QPointF(0.8, 0.8));

    // A commit changes only the sticker of that id, in place.
    model->setViewSize(QSizeF(1200, 800));
    // Commits must reach the list as changes to one row: a model reset would make a view rebuild
    // its sticker items, including one still being touched.
    QSignalSpy resets(model->placed(), &QAbstractItemModel::modelReset);
    model->commitPinch("fire", 5);
    model->commitTurn("fire", 0.25);
    // The huge drag to the left is clamped to x = 0, while y keeps the value the sticker was
    // placed with.
    model->commitDrag("fire", model->contentRect(), QPointF(-1e6, 0));
    EXPECT_EQ(placedRecord("fire"), (AppliedSticker{"fire", {0, placedRecord("fire").position.y()}, 3, 0.25}));
    EXPECT_EQ(placedRecord("heart"), (AppliedSticker{"heart", {0.5, 0.5}, 1, 0}));
    EXPECT_EQ(resets.size(), 0);
    // A sticker removed meanwhile takes no write.
    model->toggleSticker("crown");
    const QList<AppliedSticker> before = viewModel->appliedStickers();
    model->commitPinch("crown", 2);
    EXPECT_EQ(viewModel->appliedStickers(), before);
}

TEST_F(StickerScreenTest, AnEmptySetOffersTheEmojiAndASwappedSetIsFollowedAtOnce) {
    // A set without stickers counts as no set, so the eight emoji stay on offer and the party
    // popper can be placed.
    settings->setRemoteStickerSet(stickerSet("empty", {}));
    EXPECT_FALSE(model->usesRemoteSet());
    EXPECT_EQ(model->tiles()->rowCount(), 8);
    model->toggleSticker("party-popper");

    // What makes a set count is that it has stickers, not that their addresses can be loaded, so
    // this one replaces the emoji although neither picture will ever arrive.
    settings->setRemoteStickerSet(stickerSet("b", {{"b1", "file:///etc/hosts"}, {"b2", "not a url"}}));
    EXPECT_TRUE(model->usesRemoteSet());
    ASSERT_EQ(model->tiles()->rowCount(), 2);
    EXPECT_EQ(model->preloadKey(), std::optional<QString>("b"));
    // The old emoji stays placed but draws nothing from the new set.
    EXPECT_EQ(viewModel->appliedStickers().size(), 1);
    EXPECT_TRUE(placedValue(0, PlacedStickerListModel::EmojiRole).toString().isEmpty());
    EXPECT_FALSE(placedValue(0, PlacedStickerListModel::ImageRole).isValid());
    // Pictures that are not http(s) never load: spinners stay.
    ASSERT_TRUE(waitUntil([&] { return !RemoteImageCache::shared().isLoading("not a url"); }));
    // Nothing signals that a load did not happen, so the event loop runs a little longer to let a
    // late result arrive before the spinners are read.
    runEventLoopFor(50);
    EXPECT_TRUE(tileValue(0, StickerTileListModel::IsLoadingRole).toBool());
    EXPECT_TRUE(tileValue(1, StickerTileListModel::IsLoadingRole).toBool());
}

TEST_F(StickerScreenTest, TheCardFollowsTheWindowAndAZeroSizePhotoTakesTheWholeBox) {
    model->setViewSize(QSizeF(1000, 1000));
    EXPECT_FALSE(model->isLandscape());
    // The portrait box is 900 by 506, and the 2:3 photo is limited by the height, giving a card
    // about 337 wide.
    EXPECT_EQ(model->cardSize(), QSizeF(506.0 * 1200 / 1800, 506));
    // One point more width than height is enough to switch to landscape.
    model->setViewSize(QSizeF(1001, 1000));
    EXPECT_TRUE(model->isLandscape());

    // A null image measures 0 by 0, which has no ratio, so the card becomes the full box: 90
    // percent of 600 is 540, with the least height of 200.
    viewModel->setCapturedMedia(CapturedMedia(MediaKind::photo(QImage()), QDateTime::currentDateTimeUtc()));
    model->setViewSize(QSizeF(600, 600));
    EXPECT_EQ(model->cardSize(), QSizeF(540, 200));
    EXPECT_EQ(model->contentRect(), QRectF(0, 0, 540, 200));
    // A landscape window too narrow for the column gives the card no room.
    model->setViewSize(QSizeF(700, 600));
    EXPECT_EQ(model->cardSize(), QSizeF(0, 480));

    viewModel->setCapturedMedia(CapturedMedia(MediaKind::gif(QByteArray(), QImage(400, 400, QImage::Format_RGB32)),
                                              QDateTime::currentDateTimeUtc()));
    EXPECT_EQ(model->captureKind(), "gif");
    // A gif has no still to display here, even though a 400 by 400 image was passed with it.
    EXPECT_FALSE(model->displayedImage());
}

namespace {

// A sticker picker on screen, with one heart placed, and touches on its window.
class StickerGestureTest : public StickerScreenTest {
protected:
    void SetUp() override {
        StickerScreenTest::SetUp();
        touch = QTest::createTouchDevice();
        model->setViewSize(QSizeF(1200, 800));   // the same measures as the view's own model
        loader = std::make_unique<QmlViewLoader>();
        QString error;
        ASSERT_TRUE(loader->load("StickerPickerView", {{"viewModel", QVariant::fromValue(viewModel.get())}}, 1200, 800,
                                &error))
            << error.toStdString();
        // The heart is added through the session rather than this fixture's model, and the view's
        // own model has to pick it up.
        viewModel->toggleSticker("heart");
        // The sticker's item appears some time after the toggle, and stickerCentre() uses the item
        // it looks up without checking for null.
        ASSERT_TRUE(waitUntil([&] { return loader->item("placedSticker_heart") != nullptr; }));
    }
    void TearDown() override {
        // The QML view holds a pointer to the session, so it goes before the fixtures below it
        // release anything.
        loader.reset();
        StickerScreenTest::TearDown();
    }
    // Looked up and mapped afresh on each call, since an earlier gesture may have moved, scaled or
    // turned the sticker.
    QPointF stickerCentre() {
        QQuickItem* hit = loader->item("stickerHitArea");
        return hit->mapToScene(QPointF(hit->width() / 2, hit->height() / 2));
    }
    void settle() { runEventLoopFor(30); }
    // One finger from `from` by `by`, in steps of at most 5 points.
    void drag(QPointF from, QPointF by) {
        // A drag of 6, 5 is about 7.8 points long and takes two moves; the lower limit of 1 sends
        // a move even for a zero distance.
        const int steps = std::max(1, int(std::ceil(std::hypot(by.x(), by.y()) / 5)));
        QTest::touchEvent(loader->window(), touch).press(0, from.toPoint());
        for (int i = 1; i <= steps; ++i) QTest::touchEvent(loader->window(), touch).move(0, (from + by * i / steps).toPoint());
        QTest::touchEvent(loader->window(), touch).release(0, (from + by).toPoint());
        settle();
    }
    // Two fingers on a line through `centre`, `pressRadius` from it; a jump
    // that gets the gesture recognised, then `activeRadius` and `activeAngle`
    // (degrees, clockwise), where the handler takes its reference; then in
    // steps to `endRadius` and `endAngle` while the centre moves by `shift`.
    void pinch(QPointF centre, double pressRadius, double activeRadius, double endRadius, double activeAngle = 0,
               double endAngle = 0, QPointF shift = {}, int steps = 40) {
        // The second finger sits half a turn from the first. As y grows downwards, larger angles
        // run clockwise on screen. Rounding to whole pixels shifts radius and angle slightly, one
        // reason the pinch tests allow tolerances.
        const auto at = [&](double r, double degrees, QPointF c, int finger) {
            const double a = qDegreesToRadians(degrees) + (finger ? std::numbers::pi : 0);
            return (c + QPointF(std::cos(a) * r, std::sin(a) * r)).toPoint();
        };
        // A touch sequence is sent when its temporary object ends with the statement, so chaining
        // both presses puts the two fingers into one event.
        QTest::touchEvent(loader->window(), touch).press(0, at(pressRadius, 0, centre, 0)).press(1, at(pressRadius, 0, centre, 1));
        for (const double r : {activeRadius - 1, activeRadius})
            QTest::touchEvent(loader->window(), touch).move(0, at(r, activeAngle, centre, 0)).move(1, at(r, activeAngle, centre, 1));
        // Radius, angle and centre advance together in equal parts, so a quarter turn in 40 steps
        // moves 2.25 degrees at a time.
        for (int i = 1; i <= steps; ++i) {
            const double t = double(i) / steps;
            const double r = activeRadius + (endRadius - activeRadius) * t;
            const double angle = activeAngle + (endAngle - activeAngle) * t;
            const QPointF c = centre + shift * t;
            QTest::touchEvent(loader->window(), touch).move(0, at(r, angle, c, 0)).move(1, at(r, angle, c, 1));
        }
        const QPointF c = centre + shift;
        // Both fingers lift in the same event, so no event in between leaves a single finger down.
        QTest::touchEvent(loader->window(), touch)
            .release(0, at(endRadius, endAngle, c, 0))
            .release(1, at(endRadius, endAngle, c, 1));
        settle();
    }

    std::unique_ptr<QmlViewLoader> loader;
    QPointingDevice* touch = nullptr;
};

}  // namespace

TEST_F(StickerGestureTest, ADragUnderTenPointsDoesNothingAndALongOneSettlesOnTheEdge) {
    // A copy, not a reference, so the comparison after the drag is against the values from before
    // it.
    const AppliedSticker resting = placedRecord("heart");
    drag(stickerCentre(), QPointF(6, 5));
    EXPECT_EQ(placedRecord("heart"), resting);

    const QRectF photo = model->contentRect();
    // The photo measures about 427 by 640 in this window, so a quarter of its width is some 107
    // points, and the tolerance of 0.03 equals about 13 points.
    drag(stickerCentre(), QPointF(photo.width() * 0.25, 0));
    EXPECT_NEAR(placedRecord("heart").position.x(), 0.75, 0.03);
    EXPECT_NEAR(placedRecord("heart").position.y(), 0.5, 0.02);

    drag(stickerCentre(), QPointF(0, 600));   // far below the photo
    // 600 of 640 points from the middle would give about 1.44; the clamp makes the result exactly
    // 1, so no tolerance is needed.
    EXPECT_DOUBLE_EQ(placedRecord("heart").position.y(), 1.0);
    EXPECT_DOUBLE_EQ(placedRecord("heart").scale, 1.0);
}

TEST_F(StickerGestureTest, PinchesSettleWithinTheScaleBoundsAndTurnsAddUp) {
    // Two quarter turns of the fingers, clockwise on screen: each commits a
    // clockwise turn of about a quarter (Qt's recogniser may miss the first
    // degrees of a turn) and the second adds to the first.
    const double quarter = std::numbers::pi / 2;
    // The fingers jump to 12 degrees to start the gesture and end at 102, so 90 degrees count. The
    // radius stays at 60, which keeps the scale at 1.
    pinch(stickerCentre(), 60, 60, 60, 12, 102);
    const double firstTurn = placedRecord("heart").rotation;
    EXPECT_GT(firstTurn, 0.8 * quarter);
    EXPECT_LE(firstTurn, quarter + 0.03);
    pinch(stickerCentre(), 60, 60, 60, 12, 102);
    EXPECT_GT(placedRecord("heart").rotation - firstTurn, 0.8 * quarter);
    EXPECT_LE(placedRecord("heart").rotation - firstTurn, quarter + 0.03);
    EXPECT_NEAR(placedRecord("heart").position.x(), 0.5, 0.01) << "a turn in place moves nothing";
    EXPECT_NEAR(placedRecord("heart").scale, 1.0, 0.02);

    // A tenth of the size from scale 1, then (placed anew) five times.
    pinch(stickerCentre(), 70, 58, 6);
    EXPECT_DOUBLE_EQ(placedRecord("heart").scale, 0.3);
    // Removing and placing the heart again resets scale and rotation. Without this, five times 0.3
    // would be 1.5 and never reach the upper bound.
    viewModel->toggleSticker("heart");
    viewModel->toggleSticker("heart");
    ASSERT_TRUE(waitUntil([&] { return loader->item("stickerHitArea") != nullptr; }));
    pinch(stickerCentre(), 20, 32, 160);
    EXPECT_DOUBLE_EQ(placedRecord("heart").scale, 3.0);
    EXPECT_DOUBLE_EQ(placedRecord("heart").rotation, 0.0);
}

TEST_F(StickerGestureTest, ADragAndAPinchTogetherCommitBoth) {
    const QRectF photo = model->contentRect();
    // The radius doubles from 42 to 84 while the centre moves a fifth of the photo's width, so one
    // gesture has to commit both a scale near 2 and x near 0.7.
    pinch(stickerCentre(), 30, 42, 84, 0, 0, QPointF(photo.width() * 0.2, 0));
    // The lower limit leaves room for a reference taken a little late: from radius 49, for
    // example, the factor would be 84/49, about 1.71.
    EXPECT_GT(placedRecord("heart").scale, 1.7);
    EXPECT_LE(placedRecord("heart").scale, 2.05);
    EXPECT_NEAR(placedRecord("heart").position.x(), 0.7, 0.03);
    EXPECT_NEAR(placedRecord("heart").position.y(), 0.5, 0.02);
}

TEST_F(StickerScreenTest, StickerPickerViewTakesPortraitForASquareWithAtLeastAHundredPointsMore) {
    const struct {
        int width, height;
        bool landscape;
        double cardHeight;
    } sizes[] = {{1000, 1000, false, 506}, {1001, 1000, true, 800}, {800, 600, true, 480}, {700, 600, true, 480}, {600, 650, false, 200}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.width);
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load("StickerPickerView", {{"viewModel", QVariant::fromValue(viewModel.get())}}, s.width,
                                s.height, &error))
            << error.toStdString();
        EXPECT_EQ(loader.item("stickerLandscape")->isVisible(), s.landscape);
        auto* card = loader.item(s.landscape ? "stickerCardLandscape" : "stickerCardPortrait");
        // The card is the 2:3 photo fitted into its box, so its height is the box's height or 1.5
        // times the box's width, whichever is less. At 1001 by 1000 the width of 271 gives 406.5
        // rather than 800; at 700 by 600 no width is left and the height is 0.
        EXPECT_NEAR(card->height(), std::min(s.cardHeight, std::max(0.0, s.landscape ? s.width - 730.0 : s.width * 0.9) * 1.5), 0.5);
        auto* reshoot = loader.item("stickerReshoot");
        EXPECT_EQ(reshoot->mapToScene(QPointF(0, 0)), QPointF(32, 32));
    }
}

// --- pictures from the stand-in service --------------------------------------------

using StickerServiceTest = ServiceTest;

TEST_F(StickerServiceTest, TheSetsPicturesComeFromTheServiceAndABrokenOneKeepsItsSpinner) {
    const QString picture =
        service->send("GET", "device/events/demo-ipad", {}, token).json().value("event").toObject().value("coverImageUrl").toString();
    ASSERT_TRUE(picture.startsWith(service->origin() + "/media/")) << picture.toStdString();
    BoothSettings settings;
    // A fixed list with a demo camera lets the session be built without camera hardware.
    CameraController camera(std::make_shared<FixedCameraDeviceMonitor>(
        QList<CameraDevice>{CameraDeviceMonitor::demoVideoDevice(QSize(320, 240))}));
    BoothViewModel session(&settings, &camera);
    session.setStage(BoothStage::addStickers);
    settings.setRemoteStickerSet(stickerSet("live", {{"good", picture}, {"broken", service->origin() + "/media/missing.png"}}));
    StickerPickerViewModel model;
    model.setViewModel(&session);
    // Both stickers are placed before the pictures have been waited for, so the placed list has to
    // show a picture that arrives later.
    model.toggleSticker("good");
    model.toggleSticker("broken");
    ASSERT_TRUE(waitUntil([&] { return !model.remoteImages().isEmpty(); }));
    const auto tile = [&](int row, int role) { return model.tiles()->data(model.tiles()->index(row), role); };
    const auto placed = [&](int row, int role) { return model.placed()->data(model.placed()->index(row), role); };
    // Tile rows follow the set and placed rows follow the order of placing; here both put the good
    // picture at 0 and the broken one at 1.
    EXPECT_FALSE(tile(0, StickerTileListModel::IsLoadingRole).toBool());
    EXPECT_FALSE(tile(0, StickerTileListModel::ImageRole).value<QImage>().isNull());
    // The wait above ends with the first picture, so the broken one may still be loading or have
    // failed; its spinner shows in both cases.
    EXPECT_TRUE(tile(1, StickerTileListModel::IsLoadingRole).toBool());
    EXPECT_FALSE(placed(0, PlacedStickerListModel::ImageRole).value<QImage>().isNull());
    EXPECT_FALSE(placed(1, PlacedStickerListModel::ImageRole).isValid()) << "nothing drawn for a broken picture";
    EXPECT_EQ(model.remoteImages().size(), 1);
}
