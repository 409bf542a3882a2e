// The filter chooser and the attract screen as loaded views: the sizes and
// places their models decide reach the items, and the attract screen's tap.

#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Model/RemoteAttractScreen.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Loads guest views off the booth at fixed window sizes and checks what the user would see: item
// geometry, drawn colours, a playing GIF and the signal a tap raises. The filter and review views
// take their properties from a named fixture, while the attract screen is handed a design built in
// the test. A failed load ends the test at once, since the later checks depend on the loaded view.
// Whatever settles after loading, such as samples, animation frames and redraws, is polled with
// waitUntil.
TEST(GuestScreensIIViews, TheFilterCardTakesItsSizeInEachArrangement) {
    const struct {
        int width, height;
        const char* form;
        // Both cards are two wide to three high: 1600 / 3 is about 533.3 against a height of 800,
        // and 1200 * 856 / 1800 is about 570.7 against 856.
        QSizeF card;
    } cases[] = {
        {1600, 1000, "landscapeForm", {1600.0 / 3, 800}},
        {900, 1400, "portraitForm", {1200 * 856.0 / 1800, 856}},
    };
    for (const auto& c : cases) {
        // Discards warnings left by earlier work, so that the check at the end of the pass sees
        // only those raised by this arrangement.
        TestEnvironment::takeWarnings();
        const std::unique_ptr<ViewFixture> fixture = ViewFixtures::make(QStringLiteral("filter-portrait-photo"));
        ASSERT_TRUE(fixture);
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(fixture->view, fixture->properties, c.width, c.height, &error)) << error.toStdString();
        QQuickItem* form = loader.item(QString::fromLatin1(c.form));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible()) << c.form;
        // Only the shown form builds its card.
        QQuickItem* card = loader.item(QStringLiteral("filterCard"));
        ASSERT_NE(card, nullptr) << c.form;
        // The layouts place items on whole points.
        EXPECT_NEAR(card->width(), c.card.width(), 1) << c.form;
        EXPECT_NEAR(card->height(), c.card.height(), 1) << c.form;
        // The samples arrive and the first look's ring is drawn.
        EXPECT_TRUE(waitUntil([&] {
            // Looked up afresh on each poll, because the ring may not exist until the samples are
            // in. The border is a grouped property, reached as an object of its own.
            QQuickItem* ring = loader.item(QStringLiteral("filterTileRing"));
            return ring && ring->property("border").value<QObject*>() &&
                   ring->property("border").value<QObject*>()->property("color").value<QColor>() == QColor(Qt::white);
        }));
        EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
    }
}

TEST(GuestScreensIIViews, AttractElementsArePlacedByTheDesignAndATapAnywhereDismisses) {
    RemoteAttractScreen design;
    design.id = QStringLiteral("d");
    design.width = 1080;
    design.height = 1920;
    design.liveView = true;
    RemoteAttractElement element;
    element.id = QStringLiteral("e");
    element.kind = QStringLiteral("text");
    // The place is the element's top left corner in design units, and each axis scales on its own:
    // x by 1200 / 1080 and y by 800 / 1920. So the left edge falls at 600 and the top at 400, and
    // adding half of 111.111 by 41.667 gives the centre 655.556, 420.833 expected below.
    element.x = 540;
    element.y = 960;
    element.w = 100;
    element.h = 100;
    element.rotation = 90;
    element.opacity = 0;   // hidden, yet a tap on its place still dismisses
    element.text = QStringLiteral("Hello");
    design.elements = {element};
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("AttractScreenOverlay"), {{QStringLiteral("screen"), QVariant::fromValue(design)}},
                            1200, 800, &error))
        << error.toStdString();
    QQuickItem* item = loader.item(QStringLiteral("attractElement"));
    ASSERT_NE(item, nullptr);
    // x, y, width and height describe the item before its rotation, so the quarter turn does not
    // swap the expected width and height.
    EXPECT_NEAR(item->x() + item->width() / 2, 655.556, 0.01);
    EXPECT_NEAR(item->y() + item->height() / 2, 420.833, 0.01);
    EXPECT_NEAR(item->width(), 111.111, 0.01);
    EXPECT_NEAR(item->height(), 41.667, 0.01);
    EXPECT_EQ(item->rotation(), 90);
    EXPECT_EQ(item->opacity(), 0);
    EXPECT_FALSE(loader.item(QStringLiteral("attractScreenBackground"))->isVisible());

    // The spy must be connected before the click. Exactly one signal is expected, so a tap handled
    // by both the element and the overlay would fail.
    QSignalSpy dismissed(loader.object(), SIGNAL(dismiss()));
    QTest::mouseClick(loader.window(), Qt::LeftButton, Qt::NoModifier, QPoint(655, 420));
    EXPECT_EQ(dismissed.count(), 1);
}

TEST(GuestScreensIIViews, TheReviewCardPlaysAGifResultFromItsBytes) {
    const std::unique_ptr<ViewFixture> fixture = ViewFixtures::make(QStringLiteral("review-landscape-gif"));
    ASSERT_TRUE(fixture);
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(fixture->view, fixture->properties, 1600, 1000, &error)) << error.toStdString();
    QQuickItem* gif = loader.item(QStringLiteral("previewGifBytes"));
    ASSERT_NE(gif, nullptr);
    // Reaching frame 2 shows that the animation is advancing; a GIF stuck on its first picture
    // would stay at 0.
    EXPECT_TRUE(waitUntil([&] { return gif->property("frameNumber").toInt() >= 2; }, 5000));
    EXPECT_FALSE(loader.item(QStringLiteral("previewStill"))->isVisible());
}

TEST(GuestScreensIIViews, TheAttractElementsRedrawWhenTheDesignChanges) {
    // A block of heavy text, unturned, in the middle of a landscape design the
    // size of the window: its colour is what the grab shows there.
    const auto design = [](const QString& colour) {
        RemoteAttractScreen screen;
        screen.id = colour;
        screen.width = 1200;
        screen.height = 800;
        screen.backgroundColor = QStringLiteral("#000000");
        RemoteAttractElement block;
        block.id = colour;
        block.opacity = 100;
        block.kind = QStringLiteral("text");
        block.x = 400;
        block.y = 300;
        block.w = 400;
        block.h = 200;
        block.text = QStringLiteral("\u2588\u2588\u2588");
        block.fontSize = 150;
        block.color = colour;
        screen.elements = {block};
        return screen;
    };
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("AttractScreenOverlay"),
                            {{QStringLiteral("screen"), QVariant::fromValue(design(QStringLiteral("#FF0000")))}}, 1200,
                            800, &error))
        << error.toStdString();
    // Grabs the window anew on every call. The block spans 400 to 800 across and 300 to 500 down,
    // so 600, 400 is its middle.
    const auto centre = [&] { return loader.grab().pixelColor(600, 400); };
    EXPECT_EQ(centre(), QColor(255, 0, 0));
    // Replaces the whole design on the view already loaded, so only its bindings can bring the new
    // colour to the screen.
    loader.object()->setProperty("screen", QVariant::fromValue(design(QStringLiteral("#00FF00"))));
    EXPECT_TRUE(waitUntil([&] { return centre() == QColor(0, 255, 0); }));
}
