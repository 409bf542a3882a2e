// The filter chooser: its samples, selection and previews against the real
// colour processor and LUT cache over loopback HTTP, its decisions, its
// layout sizes, and the view loaded in both arrangements.

#include "GuestScreenFixture.h"

#include "Guest/ChooseFilterViewModel.h"
#include "Guest/FilterTileListModel.h"
#include "Media/ColorFilterProcessor.h"
#include "Media/RemoteLUTCache.h"
#include "QmlViewLoader.h"
#include "ScriptedHttpPeer.h"

#include <QAbstractItemModelTester>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QSignalSpy>

namespace {

// A 2-point cube that swaps red and blue.
QByteArray filterSwapCube() {
    // Red varies fastest, then green, then blue, as the cube format orders its entries. Each entry
    // holds its own coordinates in reverse: the second one, r=1 g=0 b=0, is written as "0 0 1", so
    // pure red comes out as pure blue.
    QByteArray text = "LUT_3D_SIZE 2\n";
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r) text += QByteArray::number(b) + ' ' + QByteArray::number(g) + ' ' + QByteArray::number(r) + '\n';
    return text;
}

// One flat colour, so a test can read a pixel anywhere. Red (200) is far above blue (20), which
// makes both a swap and a grey result easy to tell from the untouched shot. A size with a zero
// side gives a null image.
QImage filterTestShot(QSize size = QSize(1600, 1200)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 60, 20));
    return image;
}

// With neither a key nor a cube address the look leaves the picture as it is.
RemoteFilter filterLook(const QString& id, std::optional<QString> builtinKey, std::optional<QString> cubeUrl = {}) {
    return RemoteFilter{id, id.toUpper(), std::move(builtinKey), std::move(cubeUrl)};
}

}  // namespace

// Gives each test a real LUT cache that downloads from a scripted peer, on top of the booth
// session of the base fixture. Tests count the peer's requests to prove what was shared or cached,
// and set lutDelayMs to hold a render open while they act.
class ChooseFilterViewModelTest : public GuestScreenTest {
protected:
    void SetUp() override {
        GuestScreenTest::SetUp();
        // The delay is read when a request comes in, not here, so a test can set it in its body as
        // long as that is before the screen first asks for the cube.
        peer = std::make_unique<ScriptedHttpPeer>([this](const ScriptedHttpPeer::Request&) {
            ScriptedHttpPeer::Answer answer = ScriptedHttpPeer::reply(200, filterSwapCube(), "text/plain");
            answer.delayMs = lutDelayMs;
            return answer;
        });
        luts = std::make_unique<RemoteLUTCache>(&network);
    }
    void TearDown() override {
        // The cache goes first, while the peer it downloads from and the view model of the base
        // fixture still exist.
        luts.reset();
        peer.reset();
        GuestScreenTest::TearDown();
    }

    QString cubeURL() const { return peer->origin() + QStringLiteral("/luts/swap.cube"); }

    // A photo session at the filter step: one shot, the looks given.
    void showPhoto(const QList<RemoteFilter>& looks, QSize size = QSize(1600, 1200)) {
        // The same picture is given twice: the shots preview is what the samples are made from,
        // the captured media is what the large preview is rendered from. Tests that want no
        // samples clear the first afterwards.
        settings->setRemoteFilters(looks);
        enterStage(BoothStage::chooseFilter);
        viewModel->setCapturedShotsPreview({filterTestShot(size)});
        viewModel->setCapturedMedia(CapturedMedia(MediaKind::photo(filterTestShot(size)), QDateTime::currentDateTimeUtc()));
    }
    // The caller owns the screen, and it must go before TearDown because it holds plain pointers
    // to the cache and the view model. A local variable in the test body does that.
    std::unique_ptr<ChooseFilterViewModel> makeScreen() {
        auto screen = std::make_unique<ChooseFilterViewModel>();
        screen->setLUTCache(luts.get());
        screen->setViewModel(viewModel.get());
        return screen;
    }

    int lutDelayMs = 0;
    std::unique_ptr<ScriptedHttpPeer> peer;
    // Declared before the cache, which keeps using it, so it is also destroyed after it.
    QNetworkAccessManager network;
    std::unique_ptr<RemoteLUTCache> luts;
};

TEST_F(ChooseFilterViewModelTest, TheCardFitsThePhotoInTheBoxOfEachArrangement) {
    // In these rows the box is 0.8 of the window height in landscape, and 0.9 of the width in
    // portrait. The portrait height is the window's less 544 (1000 gives 456, 1400 gives 856) but
    // not below 200: 600 would leave 56. A square window counts as portrait. The last row is too
    // narrow for any box width, so the card is empty rather than negative.
    const struct {
        QSizeF window;
        QSize photo;
        bool landscape;
        QSizeF box;
        QSizeF card;
    } cases[] = {
        {{1600, 1000}, {1200, 1800}, true, {870, 800}, {1600.0 / 3, 800}},
        {{1000, 1000}, {1200, 1800}, false, {900, 456}, {304, 456}},
        {{900, 1400}, {1600, 1200}, false, {810, 856}, {810, 607.5}},
        {{500, 600}, {1600, 1200}, false, {450, 200}, {800.0 / 3, 200}},
        {{600, 500}, {1600, 1200}, true, {0, 400}, {0, 0}},
    };
    for (const auto& c : cases) {
        showPhoto({filterLook(QStringLiteral("mono"), QStringLiteral("mono"))}, c.photo);
        auto screen = makeScreen();
        screen->setWindowSize(c.window);
        EXPECT_EQ(screen->isLandscape(), c.landscape) << c.window.width();
        EXPECT_EQ(screen->titleSize(), c.landscape ? 54 : 50);
        EXPECT_NEAR(screen->cardBox().width(), c.box.width(), 1e-9) << c.window.width();
        EXPECT_NEAR(screen->cardBox().height(), c.box.height(), 1e-9) << c.window.width();
        // The card keeps the photo's proportions and touches the box on its tighter side. A 1200 x
        // 1800 photo in 870 x 800 is limited by height: 800 / 1800 * 1200 = 533.33. A 1600 x 1200
        // photo in 810 x 856 is limited by width: 810 * 1200 / 1600 = 607.5.
        EXPECT_NEAR(screen->cardSize().width(), c.card.width(), 1e-9) << c.window.width();
        EXPECT_NEAR(screen->cardSize().height(), c.card.height(), 1e-9) << c.window.width();
    }
}

TEST_F(ChooseFilterViewModelTest, WithoutAStillTheCardTakesTheWholeBoxAndShowsTheCapture) {
    settings->setRemoteFilters({filterLook(QStringLiteral("mono"), QStringLiteral("mono"))});
    enterStage(BoothStage::chooseFilter, CaptureMode::gif);
    // A still of 800 x 0 is a null image, so there are no proportions to fit the card to.
    viewModel->setCapturedMedia(CapturedMedia(MediaKind::gif(QByteArray("GIF89a"), filterTestShot(QSize(800, 0))),
                                              QDateTime::currentDateTimeUtc()));
    auto screen = makeScreen();
    screen->setWindowSize(QSizeF(1600, 1000));
    EXPECT_FALSE(screen->hasDisplayedImage());
    EXPECT_EQ(screen->cardSize(), QSizeF(870, 800));
    EXPECT_EQ(screen->mediaKind(), QStringLiteral("gif"));
    EXPECT_EQ(screen->mediaGifData(), QByteArray("GIF89a"));
    // Without an image the offered size comes back unchanged.
    EXPECT_EQ(screen->padFitSize(300, 200), QSizeF(300, 200));
}

TEST_F(ChooseFilterViewModelTest, SamplesAppearTogetherFromTheFirstShotThenTheFirstLookIsSelected) {
    // Holds the cube back long enough for the test to look at the screen while one sample is still
    // missing.
    lutDelayMs = 150;
    showPhoto({filterLook(QStringLiteral("mono"), QStringLiteral("mono")),
               filterLook(QStringLiteral("swap"), QStringLiteral("mono"), cubeURL()),
               filterLook(QStringLiteral("plain"), std::nullopt)});
    auto screen = makeScreen();
    QSignalSpy samples(screen->tiles(), &QAbstractItemModel::dataChanged);
    screen->appear();
    // The built-in look is made at once, but nothing shows before the last.
    EXPECT_TRUE(screen->thumbnails().isEmpty());
    EXPECT_FALSE(screen->selection().has_value());
    ASSERT_TRUE(waitUntil([&] { return screen->selection().has_value(); }));
    EXPECT_EQ(screen->selectedPresetID(), QStringLiteral("mono"));
    ASSERT_EQ(screen->thumbnails().size(), 3);
    // The 1600 x 1200 shot reduced to 180 wide: 180 * 1200 / 1600 = 135.
    for (const QImage& sample : screen->thumbnails()) EXPECT_EQ(sample.size(), QSize(180, 135));
    // The cube wins over the built-in key of the same look; no key: unchanged.
    const QColor swapped = screen->thumbnails().value(QStringLiteral("swap")).pixelColor(90, 60);
    // Only the order of the channels is compared, since the exact values depend on how the cube is
    // interpolated. Unswapped, red would be 200 against 20.
    EXPECT_GT(swapped.blue(), swapped.red());
    EXPECT_EQ(screen->thumbnails().value(QStringLiteral("plain")).pixelColor(90, 60), QColor(200, 60, 20));
    const QColor mono = screen->thumbnails().value(QStringLiteral("mono")).pixelColor(90, 60);
    EXPECT_EQ(mono.red(), mono.blue());
    // The first look's preview follows; the cube's download is shared with its preview later.
    ASSERT_TRUE(waitUntil([&] { return !screen->isRenderingPreview(); }));
    // The preview is rendered at the photo's full size, unlike the samples.
    EXPECT_EQ(screen->displayedImage().size(), QSize(1600, 1200));
    screen->select(QStringLiteral("swap"));
    ASSERT_TRUE(waitUntil([&] { return !screen->isRenderingPreview(); }));
    EXPECT_GT(screen->displayedImage().pixelColor(10, 10).blue(), screen->displayedImage().pixelColor(10, 10).red());
    // The sample and the later preview of the swap look both needed the cube, yet it was fetched
    // once. The other two looks have no address to fetch.
    EXPECT_EQ(peer->requests().size(), 1);
}

TEST_F(ChooseFilterViewModelTest, ALookTappedWhileSamplesAreMadeStaysSelected) {
    // The swap look is listed first and its cube is slow, so the tap on the second look lands
    // before the samples are complete and the automatic choice of the first look is due.
    lutDelayMs = 300;
    showPhoto({filterLook(QStringLiteral("swap"), std::nullopt, cubeURL()),
               filterLook(QStringLiteral("mono"), QStringLiteral("mono"))});
    auto screen = makeScreen();
    screen->appear();
    screen->select(QStringLiteral("mono"));
    ASSERT_TRUE(waitUntil([&] { return screen->thumbnails().size() == 2; }));
    // Leaves time for a late automatic selection, which would put "swap" in place of "mono".
    runEventLoopFor(50);
    EXPECT_EQ(screen->selectedPresetID(), QStringLiteral("mono"));
}

TEST_F(ChooseFilterViewModelTest, TwoQuickTapsShowOnlyTheSecondPreviewAndTheSpinnerWaitsForIt) {
    lutDelayMs = 200;
    showPhoto({filterLook(QStringLiteral("swap"), std::nullopt, cubeURL()),
               filterLook(QStringLiteral("mono"), QStringLiteral("mono"))});
    viewModel->setCapturedShotsPreview({});   // no samples: tiles keep their placeholders
    auto screen = makeScreen();
    QSignalSpy shown(screen.get(), &ChooseFilterViewModel::displayedImageChanged);
    // The spinner as each preview lands. A quick render may land within the
    // tap itself, so the spinner is read when the preview lands, not after.
    QList<bool> spinnerAsShown;
    QObject::connect(screen.get(), &ChooseFilterViewModel::displayedImageChanged, screen.get(),
                     [&] { spinnerAsShown.append(screen->isRenderingPreview()); });
    // appear() is not called, so these taps are the only selections. The first render is stuck
    // waiting for its cube when the second look is chosen.
    screen->select(QStringLiteral("swap"));
    screen->select(QStringLiteral("mono"));
    screen->select(QStringLiteral("mono"));   // the selected tile again: nothing
    ASSERT_TRUE(waitUntil([&] { return !screen->isRenderingPreview(); }));
    // The swap render's cube arrives later still; it must not land.
    runEventLoopFor(400);
    EXPECT_EQ(shown.count(), 1);
    // The image is announced while the spinner is still on, and the spinner stops after it. A
    // single entry also shows that the repeated tap started no second render.
    EXPECT_EQ(spinnerAsShown, QList<bool>{true});
    // Equal red and blue mean the grey look; the swapped picture would have far more blue than
    // red.
    const QColor pixel = screen->displayedImage().pixelColor(10, 10);
    EXPECT_EQ(pixel.red(), pixel.blue());
    EXPECT_TRUE(screen->thumbnails().isEmpty());
}

TEST_F(ChooseFilterViewModelTest, ARenderWithoutAnImageStopsTheSpinnerAndKeepsTheCard) {
    settings->setRemoteFilters({filterLook(QStringLiteral("mono"), QStringLiteral("mono")),
                                filterLook(QStringLiteral("warm"), QStringLiteral("warm"))});
    enterStage(BoothStage::chooseFilter, CaptureMode::boomerang);
    // The video comes with a still, but no shots preview is set. The still does not become the
    // displayed image either, as the check below shows.
    viewModel->setCapturedMedia(CapturedMedia(MediaKind::video(QUrl::fromLocalFile("/tmp/x.mov"), filterTestShot()),
                                              QDateTime::currentDateTimeUtc()));
    auto screen = makeScreen();
    screen->appear();
    // No shot to sample: the first look is selected at once.
    ASSERT_TRUE(waitUntil([&] { return screen->selection().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return !screen->isRenderingPreview(); }));
    EXPECT_FALSE(screen->hasDisplayedImage());
    EXPECT_EQ(screen->mediaKind(), QStringLiteral("video"));
    // A look that is no longer listed: selected, but no render and no spinner.
    screen->select(QStringLiteral("gone"));
    EXPECT_FALSE(screen->isRenderingPreview());
}

// Each row acts once on a fresh screen and names the stage that must follow directly, without
// waiting. The settings are passed in so that one row can change the looks between the tap and
// Next.
TEST_F(ChooseFilterViewModelTest, NextAndReshootAreTheScreensOneDecision) {
    const struct {
        const char* name;
        std::function<void(ChooseFilterViewModel&, BoothSettings&)> act;
        BoothStage stageAfter;
    } cases[] = {
        // A look: the controller applies it (composing first).
        {"next with a look", [](ChooseFilterViewModel& s, BoothSettings&) {
             s.select(QStringLiteral("mono"));
             s.commitSelection();
         }, BoothStage::composing},
        // No selection: on without a look (no service id: the sticker step).
        {"next before a selection", [](ChooseFilterViewModel& s, BoothSettings&) { s.commitSelection(); },
         BoothStage::addStickers},
        // The selected look was replaced by a live refresh: on without a look.
        {"next after the looks changed", [](ChooseFilterViewModel& s, BoothSettings& settings) {
             s.select(QStringLiteral("mono"));
             // The new list still has a look with the key "mono", but its id is "other". The
             // selection is matched by id, so it finds nothing to apply.
             settings.setRemoteFilters({filterLook(QStringLiteral("other"), QStringLiteral("mono")),
                                        filterLook(QStringLiteral("more"), QStringLiteral("warm"))});
             s.commitSelection();
         }, BoothStage::addStickers},
        {"reshoot", [](ChooseFilterViewModel& s, BoothSettings&) { s.reshoot(); }, BoothStage::readyToStart},
    };
    for (const auto& c : cases) {
        showPhoto({filterLook(QStringLiteral("mono"), QStringLiteral("mono")),
                   filterLook(QStringLiteral("warm"), QStringLiteral("warm"))});
        auto screen = makeScreen();
        c.act(*screen, *settings);
        EXPECT_EQ(viewModel->stage(), c.stageAfter) << c.name;
        // Later taps find the decision taken.
        viewModel->setStage(BoothStage::chooseFilter);
        screen->commitSelection();
        screen->reshoot();
        EXPECT_EQ(viewModel->stage(), BoothStage::chooseFilter) << c.name;
        ASSERT_TRUE(waitUntil([&] { return viewModel->stage() != BoothStage::composing; }, 5000));
    }
}

TEST_F(ChooseFilterViewModelTest, AScreenThatGoesMidRenderWritesNothingAndCrashesNothing) {
    // The answer takes 200 ms and the screen is destroyed after about 20, so the samples and the
    // preview are both still waiting for the cube.
    lutDelayMs = 200;
    showPhoto({filterLook(QStringLiteral("swap"), std::nullopt, cubeURL()),
               filterLook(QStringLiteral("mono"), QStringLiteral("mono"))});
    {
        auto screen = makeScreen();
        screen->setWindowSize(QSizeF(1600, 1000));
        screen->appear();
        screen->select(QStringLiteral("swap"));
        runEventLoopFor(20);
    }
    // Runs well past the delayed answer, so a callback that still reached for the destroyed screen
    // would have its chance to do so here.
    runEventLoopFor(400);
    EXPECT_EQ(peer->requests().size(), 1);
    // The cube is cached all the same: the next screen does not download again.
    auto again = makeScreen();
    again->appear();
    ASSERT_TRUE(waitUntil([&] { return again->thumbnails().size() == 2; }));
    EXPECT_EQ(peer->requests().size(), 1);
}

TEST_F(ChooseFilterViewModelTest, TheBackdropIsMadeOncePerDisplayedImage) {
    showPhoto({filterLook(QStringLiteral("mono"), QStringLiteral("mono")),
               filterLook(QStringLiteral("warm"), QStringLiteral("warm"))});
    // Without samples the first look is selected as soon as the screen appears, so the backdrop
    // changes come from the photo and one preview alone.
    viewModel->setCapturedShotsPreview({});
    auto screen = makeScreen();
    QSignalSpy backdrops(screen.get(), &ChooseFilterViewModel::backdropChanged);
    screen->setWindowSize(QSizeF(1600, 1000));
    screen->appear();
    // The photo's, then the first look's preview; on a busy machine the
    // preview can be shown before the photo's backdrop is done, which is then
    // dropped unseen.
    ASSERT_TRUE(waitUntil([&] { return backdrops.count() >= 1 && !screen->isRenderingPreview(); }));
    // A backdrop still being made after the spinner stops can land in this time, which makes the
    // count below final.
    runEventLoopFor(300);
    const qsizetype made = backdrops.count();
    EXPECT_TRUE(made == 1 || made == 2) << made;
    // An eighth of the window on each side: 1600 / 8 and 1000 / 8.
    EXPECT_EQ(screen->backdrop().size(), QSize(200, 125));
    const QColor blurred = screen->backdrop().pixelColor(100, 60);
    // Grey, so the backdrop left standing belongs to the mono preview and not to the reddish
    // photo.
    EXPECT_EQ(blurred.red(), blurred.blue());
    // A window one pixel higher shows the same image, so no further backdrop may be made.
    screen->setWindowSize(QSizeF(1600, 1001));
    runEventLoopFor(100);
    EXPECT_EQ(backdrops.count(), made);
}

TEST_F(ChooseFilterViewModelTest, TheStripChangesOnlyTheRowsASampleOrSelectionTouches) {
    FilterTileListModel tiles;
    // Checks the model's signals against its rows throughout the test and aborts on a breach, so a
    // wrong row range is caught even where the counts below agree.
    QAbstractItemModelTester tester(&tiles, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&tiles, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&tiles, &QAbstractItemModel::dataChanged);
    // Two looks with one id share its sample and its ring.
    tiles.setLooks({filterLook(QStringLiteral("a"), std::nullopt), filterLook(QStringLiteral("b"), std::nullopt),
                    filterLook(QStringLiteral("a"), QStringLiteral("mono"))});
    EXPECT_EQ(resets.count(), 1);
    tiles.setThumbnails({{QStringLiteral("a"), filterTestShot(QSize(4, 3))}});
    // Rows 0 and 2 carry the id "a". They are not adjacent, so each gets its own signal and row 1
    // is left alone.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(tiles.data(tiles.index(2), FilterTileListModel::HasThumbnailRole).toBool());
    EXPECT_FALSE(tiles.data(tiles.index(1), FilterTileListModel::HasThumbnailRole).toBool());
    tiles.setSelectedID(QStringLiteral("b"));
    // Nothing was selected before, so only row 1 changes: 2 + 1 = 3.
    EXPECT_EQ(changes.count(), 3);
    tiles.setSelectedID(QStringLiteral("a"));
    // Row 1 loses the ring and rows 0 and 2 gain it: 3 + 3 = 6.
    EXPECT_EQ(changes.count(), 6);
    EXPECT_TRUE(tiles.data(tiles.index(0), FilterTileListModel::SelectedRole).toBool());
    EXPECT_FALSE(tiles.data(tiles.index(1), FilterTileListModel::SelectedRole).toBool());
    // The same looks again (a live refresh that changed nothing): no reset.
    tiles.setLooks({filterLook(QStringLiteral("a"), std::nullopt), filterLook(QStringLiteral("b"), std::nullopt),
                    filterLook(QStringLiteral("a"), QStringLiteral("mono"))});
    // The list is built anew with equal contents, so the looks are compared by value. A reset here
    // would make the view rebuild its tiles for nothing.
    EXPECT_EQ(resets.count(), 1);
    tiles.setLooks({filterLook(QStringLiteral("c"), std::nullopt)});
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(tiles.rowCount(), 1);
}
