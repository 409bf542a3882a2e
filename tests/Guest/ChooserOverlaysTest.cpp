// The AI style and background choosers: their frame rules, their cards,
// the preview walk against a loopback image server through a real image
// cache, and their one decision.

#include "GuestScreenFixture.h"

#include "Fixtures.h"

#include "Guest/ChooserOverlayModel.h"
#include "Media/RemoteImageCache.h"
#include "TestClips.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QSignalSpy>

namespace {

// Fills live settings or the session with prompts and backgrounds, builds a chooser model on them,
// and reads back its cards, its thumbnails and the session's stage. A model starts fetching
// previews when appear() is called and walks the list as it stood at that moment, so the tests set
// their prompts before that call. Thumbnails arrive through the event loop, which is why the tests
// wait rather than read at once. The server's request count tells a download from a picture that
// was already in the cache.
QByteArray chooserTestPng(QSize size) { return Fixtures::pngBytes(size, QColor(40, 140, 90)); }

// A preview of nullopt gives the card no address to fetch; it is passed by value so that it can be
// moved into the prompt.
RemoteAiPrompt chooserPrompt(const QString& id, const QString& aspectRatio, std::optional<QString> preview) {
    RemoteAiPrompt prompt;
    prompt.id = id;
    prompt.name = QStringLiteral("Style ") + id;
    prompt.aspectRatio = aspectRatio;
    prompt.previewImageUrl = std::move(preview);
    return prompt;
}

}  // namespace

class ChooserOverlaysTest : public GuestScreenTest {
protected:
    // The base class makes the settings and the session, so it runs first. The HTML page is served
    // normally but is no picture, which tests a download that succeeds and still yields no
    // thumbnail.
    void SetUp() override {
        GuestScreenTest::SetUp();
        server.add(QStringLiteral("a.png"), chooserTestPng(QSize(210, 280)), "image/png");
        server.add(QStringLiteral("b.png"), chooserTestPng(QSize(373, 280)), "image/png");
        server.add(QStringLiteral("page.html"), QByteArray("<html></html>"), "text/html");
    }
    // Both chooser models take the same three setters, so one template serves them. The default
    // window is wider than it is high, which selects the landscape rules. The model borrows the
    // cache and the session, and both belong to the fixture, which outlives a model local to a
    // test.
    template <class Model>
    std::unique_ptr<Model> makeChooser(QSizeF window = QSizeF(1366, 1024)) {
        auto model = std::make_unique<Model>();
        model->setImageCache(&cache);
        model->setViewModel(viewModel.get());
        model->setWindowSize(window);
        return model;
    }
    QString url(const char* name) const { return server.url(QString::fromLatin1(name)); }
    // A template offering two served backgrounds; the session at the background step.
    void showBackgrounds() {
        // Ids and addresses pair up by position: row 0 is beach with a.png, row 1 is city with
        // b.png. The walk test relies on this order.
        RemoteTemplate design;
        design.id = QStringLiteral("t");
        design.backgrounds = {RemoteTemplateBackground{QStringLiteral("beach"), url("a.png")},
                              RemoteTemplateBackground{QStringLiteral("city"), url("b.png")}};
        settings->setRemoteTemplate(design);
        viewModel->setStage(BoothStage::chooseBackground);
    }

    ClipServer server;
    QNetworkAccessManager network;
    // Declared after the network manager it points to, so it is destroyed first.
    RemoteImageCache cache{RemoteImageCache::Options{}, &network};
};

TEST_F(ChooserOverlaysTest, TitlesAndCardsFollowTheWindowAndTheItems) {
    // The second prompt differs from the first only in its capital L and still becomes a portrait
    // card: the aspect ratio is matched by exact spelling.
    settings->setRemoteAiPrompts({chooserPrompt("1", "landscape", std::nullopt),
                                  chooserPrompt("2", "Landscape", std::nullopt),
                                  chooserPrompt("3", "portrait", std::nullopt)});
    auto ai = makeChooser<ChooseAiTemplateOverlayModel>();
    auto backgrounds = makeChooser<ChooseBackgroundOverlayModel>();
    EXPECT_EQ(ai->titleSize(), 40);
    EXPECT_EQ(backgrounds->titleSize(), 40);
    ai->setWindowSize(QSizeF(1000, 1000));   // a square is portrait
    backgrounds->setWindowSize(QSizeF(1000, 1000));
    // The choosers agree on 40 in landscape but not in portrait, where the style title shrinks and
    // the background title grows.
    EXPECT_EQ(ai->titleSize(), 36);
    EXPECT_EQ(backgrounds->titleSize(), 42);
    EXPECT_EQ(ai->title(), QStringLiteral("Choose your AI photo style"));
    EXPECT_EQ(backgrounds->title(), QStringLiteral("Choose your background"));

    const QList<ChooserCard>& cards = ai->cards()->cards();
    ASSERT_EQ(cards.size(), 3);
    // A 4:3 picture 280 high is 280 × 4 / 3 = 373.3 wide, cut to 373; a 3:4 one is 280 × 3 / 4 =
    // 210.
    EXPECT_EQ(cards.at(0).width, 373);
    EXPECT_EQ(cards.at(0).subtitle, QStringLiteral("Landscape"));
    for (int i : {1, 2}) {
        EXPECT_EQ(cards.at(i).width, 210) << i;
        EXPECT_EQ(cards.at(i).subtitle, QStringLiteral("Portrait")) << i;
    }
    // Three portrait cards: 3 × 210 + 2 × 22 + 2 × 36.
    settings->setRemoteAiPrompts({chooserPrompt("1", "portrait", std::nullopt), chooserPrompt("2", "", std::nullopt),
                                  chooserPrompt("3", "square", std::nullopt)});
    // 630 + 44 + 72 = 746. An empty ratio and "square" count as portrait too, and the row follows
    // the new prompts without the model being set up again.
    EXPECT_EQ(ai->rowWidth(), 746);
    // No template: an empty row.
    EXPECT_EQ(backgrounds->cards()->rowCount(), 0);

    viewModel->showAiTemplatePicker(true);
    EXPECT_EQ(ai->title(), QStringLiteral("Choose your AI card style"));
}

TEST_F(ChooserOverlaysTest, PreviewsArriveInListOrderOneDownloadAtATimeAndOncePerAddress) {
    // Between the two good pictures lie the cases the walk must get past: no address, a repeated
    // address, a file the server was not given, a page that is no image, and a local file.
    settings->setRemoteAiPrompts({chooserPrompt("a", "portrait", url("a.png")),
                                  chooserPrompt("none", "portrait", std::nullopt),
                                  chooserPrompt("again", "portrait", url("a.png")),
                                  chooserPrompt("missing", "portrait", url("missing.png")),
                                  chooserPrompt("page", "portrait", url("page.html")),
                                  chooserPrompt("local", "portrait", QStringLiteral("file:///etc/hostname")),
                                  chooserPrompt("b", "landscape", url("b.png"))});
    auto ai = makeChooser<ChooseAiTemplateOverlayModel>();
    QStringList arrivals;
    QList<int> requestsAtArrival;
    // The request count is noted at the moment of each arrival. Downloads running side by side
    // would already show more than one request when the first card gets its picture.
    QObject::connect(ai->cards(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& row) {
        arrivals << ai->cards()->cards().at(row.row()).id;
        requestsAtArrival << server.requestCount();
    });
    ai->appear();
    // A prompt that joins now is not in the walk.
    QList<RemoteAiPrompt> more = settings->remoteAiPrompts();
    // Uses the address of b, so the picture does reach the cache during this walk, yet the late
    // card must stay without it.
    more << chooserPrompt("late", "portrait", url("b.png"));
    settings->setRemoteAiPrompts(more);
    // The card b is last in the walk, so once it has its picture the earlier entries have been
    // dealt with. The extra 100 ms gives a stray request or arrival time to show up.
    ASSERT_TRUE(waitUntil([&] { return ai->cards()->hasThumbnail(QStringLiteral("b")); }));
    runEventLoopFor(100);
    EXPECT_EQ(arrivals, (QStringList{"a", "again", "b"}));
    EXPECT_EQ(requestsAtArrival, (QList<int>{1, 1, 4}));   // a.png, then missing, page, b.png
    // Seven prompts make four requests: one has no address, one repeats a.png, and the local file
    // does not reach the server.
    EXPECT_EQ(server.requestCount(), 4);
    EXPECT_FALSE(ai->cards()->hasThumbnail(QStringLiteral("late")));
    EXPECT_FALSE(ai->cards()->hasThumbnail(QStringLiteral("missing")));

    // Shown again: what the cache holds comes back without a download.
    auto again = makeChooser<ChooseAiTemplateOverlayModel>();
    again->appear();
    // This model was built after the late prompt joined, so its walk includes it, as the last
    // entry.
    ASSERT_TRUE(waitUntil([&] { return again->cards()->hasThumbnail(QStringLiteral("late")); }));
    EXPECT_TRUE(again->cards()->hasThumbnail(QStringLiteral("a")));
}

TEST_F(ChooserOverlaysTest, ABigPreviewIsKeptAtTheSizeTheCardsNeedAndAFiftyMegapixelOneIsSkipped) {
    // 8000 × 6250 is exactly 50,000,000 pixels, against 12,000,000 for the other picture. It comes
    // first in the list, so the second card's thumbnail also proves that a skipped picture does
    // not end the walk.
    server.add(QStringLiteral("huge.png"), chooserTestPng(QSize(8000, 6250)), "image/png");
    server.add(QStringLiteral("big.png"), chooserTestPng(QSize(4000, 3000)), "image/png");
    settings->setRemoteAiPrompts({chooserPrompt("huge", "landscape", url("huge.png")),
                                  chooserPrompt("big", "landscape", url("big.png"))});
    auto ai = makeChooser<ChooseAiTemplateOverlayModel>();
    ai->appear();
    ASSERT_TRUE(waitUntil([&] { return ai->cards()->hasThumbnail(QStringLiteral("big")); }, 30000));
    // 4000 × 3000 scaled by 0.3, which keeps the 4:3 shape.
    EXPECT_EQ(ai->cards()->thumbnails().value(QStringLiteral("big")).size(), QSize(1200, 900));
    // Beyond what the image reader decodes: the card keeps its placeholder.
    EXPECT_FALSE(ai->cards()->hasThumbnail(QStringLiteral("huge")));
}

TEST_F(ChooserOverlaysTest, ACardOrBackIsTheOneDecisionAndAClosedBoothTakesNone) {
    settings->setRemoteAiPrompts({chooserPrompt("1", "portrait", std::nullopt), chooserPrompt("2", "portrait", std::nullopt)});
    {
        viewModel->setStage(BoothStage::chooseAiTemplate);
        viewModel->setIsBoothOpen(false);
        auto ai = makeChooser<ChooseAiTemplateOverlayModel>();
        ai->choose(0);
        EXPECT_EQ(viewModel->stage(), BoothStage::chooseAiTemplate);
        EXPECT_FALSE(viewModel->selectedAiPrompt().has_value());
        // The refused tap did not use up the decision: the same model can still choose once the
        // booth is open.
        viewModel->setIsBoothOpen(true);
        ai->choose(1);
        ASSERT_TRUE(viewModel->selectedAiPrompt().has_value());
        EXPECT_EQ(viewModel->selectedAiPrompt()->id, QStringLiteral("2"));
        EXPECT_TRUE(viewModel->isAiCapture());
        // The decision is spent, so neither another card nor back may change the prompt or send
        // the session to welcome.
        ai->choose(0);
        ai->back();
        EXPECT_EQ(viewModel->selectedAiPrompt()->id, QStringLiteral("2"));
        EXPECT_NE(viewModel->stage(), BoothStage::welcome);
        ai->choose(7);   // no such row: nothing
    }
    viewModel->cancel();
    {
        showBackgrounds();
        auto backgrounds = makeChooser<ChooseBackgroundOverlayModel>();
        ASSERT_EQ(backgrounds->cards()->rowCount(), 2);
        EXPECT_EQ(backgrounds->cards()->cards().at(1).width, 190);
        backgrounds->back();
        EXPECT_EQ(viewModel->stage(), BoothStage::welcome);
        // Putting the stage back does not give the model a second decision, since back() already
        // used it.
        viewModel->setStage(BoothStage::chooseBackground);
        backgrounds->choose(1);
        EXPECT_FALSE(viewModel->chosenBackground().has_value());
        EXPECT_EQ(viewModel->stage(), BoothStage::chooseBackground);
    }
}

TEST_F(ChooserOverlaysTest, ABackgroundCardStoresTheChoiceAndTheWalkEndsWithTheScreen) {
    showBackgrounds();
    {
        auto backgrounds = makeChooser<ChooseBackgroundOverlayModel>();
        backgrounds->appear();
        backgrounds->choose(0);
        ASSERT_TRUE(viewModel->chosenBackground().has_value());
        EXPECT_EQ(viewModel->chosenBackground()->id, QStringLiteral("beach"));
    }
    // The screen went with its first download in flight: the walk stops there.
    runEventLoopFor(300);
    EXPECT_LE(server.requestCount(), 2);   // a.png by the walk (and the controller's own fetch of it)
    // b.png is second in the walk, so its absence from the cache shows that the walk did not go on
    // without its model.
    EXPECT_FALSE(cache.cachedImage(url("b.png")).has_value());
}
