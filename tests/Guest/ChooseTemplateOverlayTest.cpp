/*
 * Checks the template chooser from its sums up to its laid-out view. The first tests feed
 * hand-built page designs to the static functions that detect two-up pages and size cards and
 * title. The next ones run the chooser on a booth session: it is given the view model, appears,
 * and then takes one decision, a card or Back, which moves the session's stage. Two tests follow
 * live frames from the webcam and the DSLR into the chooser's frame store, which is fed only
 * between appear() and disappear(). The last loads the view and measures its items against the
 * same card widths.
 */
#include "GuestScreenFixture.h"

#include "BoothSessionFixture.h"
#include "Guest/ChooseTemplateOverlayModel.h"
#include "Media/LiveFrameStore.h"
#include "QmlViewLoader.h"
#include "ScriptedDSLRCamera.h"

#include <QQuickItem>
#include <QTest>

#include <cmath>
#include <limits>

namespace choose_template_test {

// Position and size are in the page's own units, measured from its top left corner.
RemoteTemplateElement slot(double x, double y, double w, double h) {
    RemoteTemplateElement element;
    element.kind = QStringLiteral("photoSlot");
    element.x = x;
    element.y = y;
    element.w = w;
    element.h = h;
    return element;
}

// The id is made from the size alone, so two designs of equal size share an id. Tests that tell
// templates apart by id need different sizes.
RemoteTemplate design(qint64 width, qint64 height, QList<RemoteTemplateElement> elements = {}) {
    RemoteTemplate result;
    result.id = QStringLiteral("T%1x%2").arg(width).arg(height);
    result.width = width;
    result.height = height;
    result.elements = std::move(elements);
    return result;
}

// Two 480 x 360 slots in each half of a 1200 x 1800 page, the right ones
// exactly half a page across from the left ones.
RemoteTemplate portraitStrips() {
    // Each right slot is the left one plus 600, half of 1200, at the same height.
    return design(1200, 1800, {slot(60, 60, 480, 360), slot(60, 460, 480, 360), slot(660, 60, 480, 360),
                               slot(660, 460, 480, 360)});
}

// The same across a landscape page: top half and bottom half.
RemoteTemplate landscapeCopies() {
    // Each lower slot is the upper one plus 600, half of the page's height of 1200.
    return design(1800, 1200, {slot(60, 60, 800, 500), slot(940, 60, 800, 500), slot(60, 660, 800, 500),
                               slot(940, 660, 800, 500)});
}

}  // namespace choose_template_test

using namespace choose_template_test;
using TwoUp = ChooseTemplateOverlayModel::TwoUp;

TEST(ChooseTemplateOverlay, TwoUpDetection) {
    RemoteTemplate moved = portraitStrips();
    // Moves the lower right slot by 54 of 1800, too far to match its partner. The next design
    // moves it by 34.2, which still matches, so the tolerance lies between 1.9 % and 3 % of the
    // page.
    moved.elements[3].y += 0.03 * 1800;
    RemoteTemplate nearlyMoved = portraitStrips();
    nearlyMoved.elements[3].y += 0.019 * 1800;
    RemoteTemplate square = design(1200, 1200, {slot(100, 100, 400, 400), slot(700, 100, 400, 400)});
    // Neither slot has a copy 600 further down. They are 880 apart across a page 1800 wide, close
    // to half, but on a landscape page that does not make a left-right pair.
    RemoteTemplate topOnly = design(1800, 1200, {slot(60, 60, 800, 400), slot(940, 60, 800, 400)});
    RemoteTemplate odd = portraitStrips();
    odd.elements.removeLast();
    RemoteTemplate withOtherKinds = portraitStrips();
    // Put first in the list and as wide as the page: if it were counted, there would be five slots
    // and no pairing.
    RemoteTemplateElement text = slot(0, 0, 1200, 200);
    text.kind = QStringLiteral("text");
    withOtherKinds.elements.prepend(text);
    RemoteTemplate noSize = portraitStrips();
    noSize.width = 0;

    const struct {
        const char* name;
        RemoteTemplate design;
        std::optional<TwoUp> expected;
    } cases[] = {
        {"portrait strips", portraitStrips(), TwoUp::leftRight},
        {"landscape copies", landscapeCopies(), TwoUp::topBottom},
        {"one slot moved 3 %", moved, std::nullopt},
        {"one slot moved 1.9 %", nearlyMoved, TwoUp::leftRight},
        {"square split down the middle", square, TwoUp::leftRight},
        {"landscape with slots only on top", topOnly, std::nullopt},
        {"odd slot count", odd, std::nullopt},
        {"single slot", design(1200, 1800, {slot(0, 0, 600, 600)}), std::nullopt},
        {"texts do not count", withOtherKinds, TwoUp::leftRight},
        {"zero width", noSize, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseTemplateOverlayModel::twoUp(c.design), c.expected) << c.name;
}

TEST(ChooseTemplateOverlay, CardWidths) {
    RemoteTemplate halvedPortrait = portraitStrips();
    // A card is 280 high and as wide as the page's proportions ask, kept between 90 and 460.
    // Portrait: 1200 / 1800 * 280 = 186.667. A left-right two-up shows half the page width, so
    // 93.333. A top-bottom one shows half the height: 1800 / 600 * 280 = 840, cut to 460. The last
    // row would overflow if the width were multiplied as a 64-bit integer.
    const struct {
        const char* name;
        RemoteTemplate design;
        double width;
    } cases[] = {
        {"portrait", design(1200, 1800), 186.667},
        {"left-right two-up", halvedPortrait, 93.333},
        {"landscape", design(1800, 1200), 420},
        {"top-bottom two-up, clamped", landscapeCopies(), 460},
        {"very tall", design(100, 1800), 90},
        {"zero width", design(0, 1800), 90},
        {"negative width", design(-500, 1800), 90},
        {"zero height counts as 1", design(1200, 0), 460},
        {"nothing at all", design(0, 0), 90},
        {"huge", design(std::numeric_limits<qint64>::max(), 1), 460},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ChooseTemplateOverlayModel::cardWidth(c.design), c.width, 0.001) << c.name;
    EXPECT_EQ(ChooseTemplateOverlayModel::titleSizeFor(QSizeF(1366, 1024)), 40);
    EXPECT_EQ(ChooseTemplateOverlayModel::titleSizeFor(QSizeF(1024, 1366)), 42);
    // A square window takes the portrait size.
    EXPECT_EQ(ChooseTemplateOverlayModel::titleSizeFor(QSizeF(1000, 1000)), 42);
}

TEST_F(GuestScreenTest, ATapStartsThePhotoSessionWithThatTemplateUnlessTheBoothIsClosed) {
    settings->setRemoteTemplates({design(1200, 1800), landscapeCopies()});
    enterStage(BoothStage::chooseTemplate);
    ChooseTemplateOverlayModel chooser;
    chooser.setViewModel(viewModel.get());
    chooser.appear();
    ASSERT_EQ(chooser.cards().size(), 2);
    // The number 2 stands for a top-bottom two-up. Its thumbnail is 560 high, twice the card's
    // 280, because the card shows only one half of the page.
    EXPECT_EQ(chooser.cards().at(1).toMap().value(QStringLiteral("twoUp")).toInt(), 2);
    EXPECT_EQ(chooser.cards().at(1).toMap().value(QStringLiteral("thumbnailHeight")).toDouble(), 560);

    viewModel->setIsBoothOpen(false);
    chooser.choose(1);
    EXPECT_EQ(viewModel->stage(), BoothStage::chooseTemplate);
    // A refused tap must not leave a template behind in the settings either.
    EXPECT_FALSE(settings->remoteTemplate().has_value());

    viewModel->setIsBoothOpen(true);
    chooser.choose(7);  // no such card
    EXPECT_EQ(viewModel->stage(), BoothStage::chooseTemplate);
    // This tap still works, so neither the tap in the closed booth nor the one on a missing card
    // used up the single decision.
    chooser.choose(1);
    EXPECT_NE(viewModel->stage(), BoothStage::chooseTemplate);
    ASSERT_TRUE(settings->remoteTemplate().has_value());
    EXPECT_EQ(settings->remoteTemplate()->id, landscapeCopies().id);
    EXPECT_EQ(viewModel->activeCaptureMode(), CaptureMode::photo);
    // The decision is taken: Back does nothing more.
    const BoothStage after = viewModel->stage();
    chooser.back();
    EXPECT_EQ(viewModel->stage(), after);
}

TEST_F(GuestScreenTest, BackEndsTheSession) {
    settings->setRemoteTemplates({design(1200, 1800), design(1800, 1200)});
    enterStage(BoothStage::chooseTemplate);
    ChooseTemplateOverlayModel chooser;
    chooser.setViewModel(viewModel.get());
    chooser.appear();
    // No card was chosen before, so the decision is still open and Back takes it.
    chooser.back();
    EXPECT_EQ(viewModel->stage(), BoothStage::welcome);
}

TEST_F(GuestScreenTest, TheWebcamFeedsTheStoreOnlyWhileTheChooserShows) {
    settings->setRemoteTemplates({design(1200, 1800), design(1800, 1200)});
    enterStage(BoothStage::chooseTemplate);
    camera->requestAccessAndConfigure();
    ASSERT_TRUE(waitUntil([&] { return camera->isRunning(); }));

    ChooseTemplateOverlayModel chooser;
    chooser.setViewModel(viewModel.get());
    // The camera is already running, but being given the view model does not start the feed;
    // appear() does.
    EXPECT_TRUE(chooser.liveFrames()->image().isNull());
    chooser.appear();
    ASSERT_TRUE(waitUntil([&] { return !chooser.liveFrames()->image().isNull(); }));
    // Webcam frames are reduced until the longer side is at most 540.
    EXPECT_LE(std::max(chooser.liveFrames()->image().width(), chooser.liveFrames()->image().height()), 540);

    // Hidden: the handler slot is empty, the last frame stays.
    chooser.disappear();
    // Lets a frame that was already on its way land before the store is emptied, so that it is not
    // mistaken for a new one.
    QTest::qWait(50);
    chooser.liveFrames()->setImage(QImage());
    // The camera is still running, so a handler left in place would refill the store in this time.
    QTest::qWait(400);
    EXPECT_TRUE(chooser.liveFrames()->image().isNull());

    // A later chooser sets the handler again.
    ChooseTemplateOverlayModel later;
    later.setViewModel(viewModel.get());
    later.appear();
    EXPECT_TRUE(waitUntil([&] { return !later.liveFrames()->image().isNull(); }));
    later.disappear();
    camera->stop();
}

TEST(ChooseTemplateOverlay, DSLRFramesAreReducedTo640PixelsWide) {
    BoothSessionFixture session;
    QString why;
    // The booth type arrives through the settings, as JSON. The check after it makes sure the
    // session really uses the DSLR, since otherwise the published frames would prove nothing.
    ASSERT_TRUE(session.apply(QJsonObject{{QStringLiteral("settings"), QJsonObject{{QStringLiteral("boothType"),
                                                                                    QStringLiteral("DSLR")}}}},
                              &why))
        << why.toStdString();
    ASSERT_TRUE(session.viewModel().shouldUseTetheredDSLR());
    ChooseTemplateOverlayModel chooser;
    chooser.setViewModel(&session.viewModel());
    chooser.appear();
    // The frame is in the store as soon as this returns, so no waiting is needed. 1920 to 640 is a
    // third, and 1080 / 3 = 360.
    session.dslr().publishFrame(BoothSessionFixture::testPicture(QSize(1920, 1080), Qt::red));
    EXPECT_EQ(chooser.liveFrames()->image().size(), QSize(640, 360));
    // An absent frame keeps the one the store has.
    session.dslr().publishFrame(std::nullopt);
    EXPECT_EQ(chooser.liveFrames()->image().size(), QSize(640, 360));
    chooser.disappear();
    // A different size from the stored frame, so the size alone shows whether it got through after
    // disappear().
    session.dslr().publishFrame(BoothSessionFixture::testPicture(QSize(320, 240), Qt::red));
    EXPECT_EQ(chooser.liveFrames()->image().size(), QSize(640, 360));
}

TEST(ChooseTemplateOverlay, TheViewLaysOutTheCardsOfTheFixture) {
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("ChooseTemplateOverlay"),
                            QmlViewLoader::fixtureProperties(QStringLiteral("ChooseTemplateOverlay")), 1366, 1024,
                            &error))
        << error.toStdString();
    QQuickItem* title = loader.item(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->y(), 66);
    EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), 40);
    QQuickItem* back = loader.item(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->position(), QPointF(32, 32));

    // The widths of a portrait page, a left-right two-up and a landscape page, as in the
    // CardWidths test; the view must not round or stretch them.
    const double widths[] = {186.667, 93.333, 420};
    for (int index = 0; index < 3; ++index) {
        QQuickItem* card = loader.item(QStringLiteral("templateCard%1").arg(index));
        ASSERT_NE(card, nullptr) << index;
        EXPECT_NEAR(card->width(), widths[index], 0.001) << index;
        EXPECT_EQ(card->height(), 280) << index;
    }
    QQuickItem* row = loader.item(QStringLiteral("cardRow"));
    ASSERT_NE(row, nullptr);
    // Three cards fit: the row is centred in the sheet.
    EXPECT_NEAR(row->x() + row->width() / 2, 1366 / 2.0, 0.5);
    QQuickItem* sheet = loader.item(QStringLiteral("templateSheet"));
    ASSERT_NE(sheet, nullptr);
    // The sheet reaches exactly to the bottom edge of the 1024 high window.
    EXPECT_EQ(sheet->y() + sheet->height(), 1024);
    // Comes last, so warnings logged while the view was loaded and measured also fail the test.
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
