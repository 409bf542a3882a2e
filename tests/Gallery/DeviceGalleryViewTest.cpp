// The gallery screen offscreen: the lazy grid, the preview over it, the
// station's exit road through the passcode prompt, and the launch button
// covering a window through the full-window presenter.

#include "InlineQmlView.h"
#include "QmlViewLoader.h"
#include "WaitUntil.h"

#include "Gallery/DeviceGalleryViewModel.h"
#include "Gallery/MediaPreviewOverlayModel.h"
#include "Core/UserDefaults.h"
#include "Model/BoothSettings.h"
#include "UI/MacFullWindowPresenter.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

namespace {

using Gallery = DeviceGalleryViewModel;

// Ids count up from "0" in list order, so a test can tell by id which photo was picked. The
// creation time is the same for all of them.
QList<EventMedia> photos(int count) {
    QList<EventMedia> items;
    for (int i = 0; i < count; ++i) {
        EventMedia item;
        item.id = QString::number(i);
        item.mediaType = QStringLiteral("photo");
        // Not an address a tile loads: every tile keeps its fill.
        item.url = QStringLiteral("data:image/jpeg;base64,%1").arg(i);
        item.createdAt = QStringLiteral("2026-06-01T10:00:00Z");
        items.append(item);
    }
    return items;
}

// The source gives the same list on each call, whatever strings it is asked with, and the token is
// fixed, so a gallery built on this needs no service. The lambda holds its own copy of the list,
// which therefore outlives this call.
Gallery::Dependencies listOf(QList<EventMedia> items) {
    Gallery::Dependencies d;
    d.listSource = [items](QString, QString) -> QCoro::Task<QList<EventMedia>> {
        // The captured list belongs to the lambda, not to the coroutine's frame. It is copied
        // before any suspension; a co_await placed above this line would need the lambda to stay
        // alive until the coroutine resumes.
        QList<EventMedia> copy = items;   // co_return moves from what it is given
        co_return copy;
    };
    d.deviceToken = [] { return std::optional<QString>(QStringLiteral("TOKEN")); };
    return d;
}

// A station's gallery of three photos behind the passcode "2468", loaded in a
// 1200 × 800 window with its grid showing.
struct StationGalleryShown {
    // The members are built before this body runs, so the model already exists when the event id
    // and passcode are set and can see them only through its pointer to the settings.
    StationGalleryShown() {
        settings.setEventServerID(QStringLiteral("ev"));
        settings.setSettingsPasscode(QStringLiteral("2468"));
    }
    // Returns an AssertionResult so that the calling test can stop with ASSERT_TRUE and print the
    // reason, either the loader's own error text or the grid that did not come.
    testing::AssertionResult load() {
        QString error;
        if (!loader.load("DeviceGalleryView", {{"model", QVariant::fromValue<QObject*>(&model)}}, 1200, 800, &error))
            return testing::AssertionFailure() << error.toStdString();
        if (!waitUntil([&] { return model.contentState() == "grid"; }))
            return testing::AssertionFailure() << "the grid never showed";
        return testing::AssertionSuccess();
    }
    // The order of these three matters. The model takes the address of the settings, and the view
    // loaded by the loader uses the model, so destruction in reverse order takes down the loader
    // first and the settings last.
    BoothSettings settings;
    Gallery model{&settings, true, QStringLiteral("CODE"), listOf(photos(3))};
    QmlViewLoader loader;
};

// Walks the visual tree depth first and counts the root too if its name matches. The root must not
// be null.
int countNamed(QQuickItem* root, const QString& name) {
    int count = root->objectName() == name ? 1 : 0;
    for (QQuickItem* child : root->childItems()) count += countNamed(child, name);
    return count;
}

// A negative x in the point stands for the item's centre, so a 150 wide tile is hit at x = 75.
// Other points are in the item's own coordinates and are mapped to the scene before the click is
// sent.
void click(QQuickWindow* window, QQuickItem* item, QPointF at = QPointF(-1, -1)) {
    const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
    QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(local).toPoint());
}

}  // namespace

// 5000 photos make the laziness measurable: a grid that built all its tiles would be far over the
// limit of 200.
TEST(DeviceGalleryView, TheGridIsLazyAndATileOpensThePreview) {
    BoothSettings settings;
    settings.setEventServerID(QStringLiteral("ev"));
    Gallery model(&settings, false, std::nullopt, listOf(photos(5000)));
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load("DeviceGalleryView", {{"model", QVariant::fromValue<QObject*>(&model)}}, 1200, 800, &error))
        << error.toStdString();
    ASSERT_TRUE(waitUntil([&] { return model.contentState() == "grid"; }));
    QQuickItem* grid = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (grid = loader.item("galleryGrid")) != nullptr; }));
    // Leaves the grid 50 ms to go on building, so the count is not taken while the first tiles are
    // still being made.
    QTest::qWait(50);
    const int built = countNamed(grid, "galleryTile");
    EXPECT_GT(built, 0);
    EXPECT_LT(built, 200) << "tiles are made only for the rows in view";
    // 7 columns of 150 in 1200 points.
    EXPECT_EQ(grid->property("cellWidth").toDouble(), (1200 - 64 + 14) / 7.0);

    QQuickItem* tile = loader.item("galleryTile");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->width(), 150);
    click(loader.window(), tile);
    // The model has its preview as soon as the click returns, so this needs no wait. The overlay
    // item follows the model later, both when it appears and when it goes, and is waited for.
    ASSERT_NE(model.preview(), nullptr);
    EXPECT_EQ(model.selected()->id, "0");
    ASSERT_TRUE(waitUntil([&] { return loader.item("mediaPreviewOverlay") != nullptr; }));
    model.closePreview();
    EXPECT_TRUE(waitUntil([&] { return loader.item("mediaPreviewOverlay") == nullptr; }, 3000));
}

// Follows one path in order: double click in the corner, prompt, wrong code, right code, admin
// menu, exit. Each stage starts from the state the previous one left.
TEST(DeviceGalleryView, TheStationsExitRoadGoesThroughThePasscode) {
    StationGalleryShown shown;
    ASSERT_TRUE(shown.load());
    Gallery& model = shown.model;
    QmlViewLoader& loader = shown.loader;
    QQuickItem* corner = loader.item("exitCorner");
    ASSERT_TRUE(corner);
    EXPECT_TRUE(corner->isVisible());
    QTest::mouseDClick(loader.window(), Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(waitUntil([&] { return loader.item("passcodeField") != nullptr; }));
    EXPECT_TRUE(model.showExitPrompt());

    QQuickItem* field = loader.item("passcodeField");
    field->forceActiveFocus();
    for (const char c : {'1', '3', '5', '7'}) QTest::keyClick(loader.window(), c);
    // The wrong code is sent with the button and the right one with the Return key, so both ways
    // to submit are covered.
    click(loader.window(), loader.item("unlockButton"));
    ASSERT_TRUE(waitUntil([&] { return loader.item("wrongPasscode") && loader.item("wrongPasscode")->isVisible(); }));
    EXPECT_TRUE(model.showExitPrompt());

    // Emptying the field makes the second code start from nothing, whatever the failed attempt
    // left there. The focus is set again because the click on the button may have moved it.
    field->setProperty("text", QString());
    field->forceActiveFocus();
    for (const char c : {'2', '4', '6', '8'}) QTest::keyClick(loader.window(), c);
    QTest::keyClick(loader.window(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return loader.item("stationAdminMenu") != nullptr; }));
    EXPECT_FALSE(model.showExitPrompt());
    // The exit row's glass, away from its texts, leaves the station.
    QSignalSpy exits(&model, &Gallery::exitRequested);
    QQuickItem* exitRow = loader.item("stationExitRow");
    // The point is 60 in from the row's right edge and 10 down from its top. The signal is counted
    // straight after the click, without a wait.
    click(loader.window(), exitRow, QPointF(exitRow->width() - 60, 10));
    EXPECT_EQ(exits.size(), 1);
    EXPECT_TRUE(waitUntil([&] { return loader.item("stationAdminMenu") == nullptr; }));
}

TEST(DeviceGalleryView, OnlyALongPressOnTheStationHeaderOpensThePasscode) {
    StationGalleryShown shown;
    ASSERT_TRUE(shown.load());
    Gallery& model = shown.model;
    QmlViewLoader& loader = shown.loader;
    QQuickItem* header = loader.item("stationHeader");
    ASSERT_TRUE(header);
    const QPoint middle = header->mapToScene(QPointF(header->width() / 2, header->height() / 2)).toPoint();

    // A tap, even one followed by the two seconds a long press needs, is not one.
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, middle);
    // 2500 ms is longer than the two seconds of a long press, so a timer started by the tap and
    // not stopped by the release would have opened the prompt by now.
    runEventLoopFor(2500);
    EXPECT_FALSE(model.showExitPrompt());
    EXPECT_EQ(loader.item("passcodeField"), nullptr);

    // The button stays down while the wait runs the event loop, and is released only after the
    // prompt was asked for. Releasing earlier would make this a tap.
    QTest::mousePress(loader.window(), Qt::LeftButton, {}, middle);
    EXPECT_TRUE(waitUntil([&] { return model.showExitPrompt(); }, 8000));
    QTest::mouseRelease(loader.window(), Qt::LeftButton, {}, middle);
    EXPECT_TRUE(waitUntil([&] { return loader.item("passcodeField") != nullptr; }));
}

TEST(DeviceGalleryView, ThePasscodePromptTurnsCompactWithTheTouchKeyboardAndKeepsTheEntry) {
    UserDefaults& defaults = UserDefaults::standard();
    // Set before the view loads so that the first layout is the regular one. The defaults are
    // shared by the whole process, which is why the key is removed at the end.
    defaults.setValue(QStringLiteral("touchKeyboard"), false);
    BoothSettings settings;
    settings.setSettingsPasscode(QStringLiteral("2468"));
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load("PasscodePromptView", {{"settings", QVariant::fromValue<QObject*>(&settings)}}, 1200, 800, &error))
        << error.toStdString();
    QQuickItem* field = loader.item("passcodeField");
    QQuickItem* badge = loader.item("passcodeBadge");
    QQuickItem* column = loader.item("passcodeColumn");
    ASSERT_TRUE(field && badge && column);
    field->forceActiveFocus();
    for (const char c : {'1', '3'}) QTest::keyClick(loader.window(), c);

    // The regular layout comes first because its measured height is the base for the compact one.
    // It comes again last to show that the switch back restores the same height.
    const struct {
        bool touchKeyboard;
        bool badge;
        double fieldHeight;
    } layouts[] = {{false, true, 80}, {true, false, 68}, {false, true, 80}};
    double regularHeight = 0;
    for (const auto& l : layouts) {
        defaults.setValue(QStringLiteral("touchKeyboard"), l.touchKeyboard);
        EXPECT_TRUE(waitUntil([&] { return badge->isVisible() == l.badge; })) << l.touchKeyboard;
        EXPECT_EQ(field->height(), l.fieldHeight) << l.touchKeyboard;
        // The entry stays as typed across the switch.
        EXPECT_EQ(field->property("text").toString(), "13") << l.touchKeyboard;
        // Compact: no badge and its 30 above, 12 less field, gaps 20/14/14 instead of 40/20/26.
        // (The column lays its rows out at the next polish.)
        if (l.touchKeyboard) {
            // The fixed parts add up to 80: 30 under the badge, 12 from the field (80 to 68), then
            // 20, 6 and 12 from the gaps (40 to 20, 20 to 14, 26 to 14). The badge's height is
            // read while it is hidden, so it must keep its size then.
            const double expected = regularHeight - (badge->height() + 30 + 12 + 20 + 6 + 12);
            EXPECT_TRUE(waitUntil([&] { return column->height() == expected; }, 3000))
                << column->height() << " instead of " << expected;
        } else {
            ASSERT_TRUE(waitUntil([&] { return column->height() > 0; }, 3000));
            // A regularHeight of 0 means nothing was measured yet, so the comparison is skipped on
            // the first pass and made on the third.
            if (regularHeight > 0) EXPECT_TRUE(waitUntil([&] { return column->height() == regularHeight; }, 3000));
            regularHeight = column->height();
        }
    }
    defaults.remove(QStringLiteral("touchKeyboard"));
}

TEST(DeviceGalleryView, TheDeviceButtonCoversTheWindowAndCloseUncoversIt) {
    InlineQmlView view;
    ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\n"
                            "Item {\n"
                            "  property alias settings: button.settings\n"
                            "  GalleryLaunchButton { id: button; objectName: \"launch\"; width: 80; height: 80\n"
                            "    Rectangle { width: 80; height: 80; color: \"red\" } }\n"
                            "  MacFullWindowHost { anchors.fill: parent }\n"
                            "}",
                            1200, 800));
    BoothSettings settings;
    // The mode is compared with its case: "Device" leaves the presenter empty after a click, and
    // only "device" below opens the gallery.
    settings.setGalleryButtonMode(QStringLiteral("Device"));
    view.object->setProperty("settings", QVariant::fromValue<QObject*>(&settings));
    auto* launch = view.child<QQuickItem>("launch");
    ASSERT_TRUE(launch);
    click(view.window.get(), launch);
    EXPECT_EQ(MacFullWindowPresenter::shared().content(), nullptr);

    settings.setGalleryButtonMode(QStringLiteral("device"));
    click(view.window.get(), launch);
    ASSERT_NE(MacFullWindowPresenter::shared().content(), nullptr);
    auto* gallery = view.object->findChild<QQuickItem*>(QStringLiteral("deviceGalleryView"));
    ASSERT_TRUE(gallery);
    // The gallery fills the whole window through the host item, although the button that opened it
    // is 80 × 80.
    EXPECT_EQ(gallery->size(), QSizeF(1200, 800));
    // A new gallery starts loading again.
    auto* model = gallery->property("model").value<Gallery*>();
    ASSERT_TRUE(model);
    EXPECT_FALSE(model->stationMode());

    auto* back = view.object->findChild<QQuickItem*>(QStringLiteral("galleryBackButton"));
    ASSERT_TRUE(back);
    click(view.window.get(), back);
    // The presenter lets go of its content at once, while the item itself is destroyed later and
    // has to be waited for.
    EXPECT_EQ(MacFullWindowPresenter::shared().content(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return view.object->findChild<QQuickItem*>(QStringLiteral("deviceGalleryView")) == nullptr; }));
}
