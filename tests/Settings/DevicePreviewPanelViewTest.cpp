// The device preview's view: the screen runs under the bezel by 0.7 % of the
// picture's width, the frame keeps its proportions and widest size, and the
// menus and test photo controls appear where the model says.

#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Media/LiveFrameStore.h"
#include "Settings/DevicePreviewPanelModel.h"

#include <gtest/gtest.h>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>

namespace {

// Loads named fixtures into a real QML view and compares the position, size and visibility of its
// items with what the view's own model reports. Each test makes a LoadedPreview and calls load()
// first, because item() and model() read what load() put into the loader and the fixture. Tests
// over several fixtures make a new LoadedPreview for each name, so nothing carries over from one
// view to the next. Each test ends by expecting that no warnings were collected along the way.
struct LoadedPreview {
    std::unique_ptr<ViewFixture> fixture;
    // Declared after the fixture, so it is destroyed first, while the fixture whose properties the
    // view was given still exists.
    QmlViewLoader loader;
    // Reports a failure with EXPECT and also returns false, since a function that returns bool
    // cannot use ASSERT. Callers wrap the call in ASSERT_TRUE, which stops the test before it
    // looks up items in a view that did not load.
    bool load(const char* name, int width = 620, int height = 900) {
        fixture = ViewFixtures::make(QString::fromLatin1(name));
        EXPECT_TRUE(fixture) << name;
        // EXPECT_TRUE does not leave the function, so this return keeps the next lines from using
        // a null fixture.
        if (!fixture) return false;
        QString error;
        const bool loaded = loader.load(fixture->view, fixture->properties, width, height, &error);
        EXPECT_TRUE(loaded) << error.toStdString();
        return loaded;
    }
    QQuickItem* item(const char* name) const { return loader.item(QString::fromLatin1(name)); }
    // Needs a successful load(), as it goes through the fixture. The result is null when the
    // property is missing or holds another type.
    DevicePreviewPanelModel* model() const {
        return qobject_cast<DevicePreviewPanelModel*>(
            fixture->properties.value(QStringLiteral("givenModel")).value<QObject*>());
    }
};

// Maps through the transforms of all the item's parents, so items at different places in the tree
// can be compared in one coordinate system.
QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

}  // namespace

TEST(DevicePreviewPanelView, TheScreenRunsUnderTheBezelOnEverySide) {
    for (const char* name : {"preview-start-screen", "preview-disclaimer", "preview-hands-free"}) {
        LoadedPreview preview;
        ASSERT_TRUE(preview.load(name));
        QQuickItem* frame = preview.item("framedPreview");
        QQuickItem* device = preview.item("deviceFrame");
        QQuickItem* screen = preview.item("deviceScreenArea");
        ASSERT_TRUE(frame && device && screen) << name;
        const double w = frame->width();
        EXPECT_LE(w, preview.model()->mockupMaxWidth() + 1e-9) << name;
        EXPECT_NEAR(w / frame->height(), preview.model()->previewAspectRatio(), 1e-6) << name;
        // screenRect is in the frame's own coordinates, so it is moved by the frame's position in
        // the scene. This only shifts it, which is enough as long as the frame itself is not
        // scaled.
        const QRectF hole = device->property("screenRect").toRectF().translated(sceneRect(device).topLeft());
        const QRectF shown = sceneRect(screen);
        // The same distance is used on all four sides, taken from the width alone. A frame 500
        // wide gives 3.5, so the screen is 7 wider and 7 taller than the hole.
        const double overscan = 0.007 * w;
        EXPECT_NEAR(shown.left(), hole.left() - overscan, 0.01) << name;
        EXPECT_NEAR(shown.top(), hole.top() - overscan, 0.01) << name;
        EXPECT_NEAR(shown.right(), hole.right() + overscan, 0.01) << name;
        EXPECT_NEAR(shown.bottom(), hole.bottom() + overscan, 0.01) << name;
        EXPECT_FALSE(device->isEnabled()) << "the picture takes no clicks";
    }
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(DevicePreviewPanelView, MenusAndTestPhotoControlsFollowThePlace) {
    struct Case {
        const char* fixture;
        const char* menu;  // null: no menu
        const char* testPhotoButton;  // null: none
        // Read only for the button that is expected to show, so it has no effect in the rows
        // without one.
        bool enabled;
    };
    const QList<Case> cases = {
        {"preview-info", "previewDeviceMenu", nullptr, false},
        {"preview-mirror", "mirrorMenu", nullptr, false},
        {"preview-ipad-camera", "previewDeviceMenu", "testPhotoButton", false},
        {"preview-dslr-waiting", nullptr, "macTestPhotoButton", false},
        {"preview-dslr-live", nullptr, "macTestPhotoButton", true},
    };
    for (const Case& c : cases) {
        LoadedPreview preview;
        ASSERT_TRUE(preview.load(c.fixture));
        for (const char* menu : {"previewDeviceMenu", "mirrorMenu"}) {
            QQuickItem* item = preview.item(menu);
            // Compared as QByteArray because == on two char pointers would compare addresses, not
            // texts.
            const bool expected = c.menu && QByteArray(c.menu) == menu;
            // A menu that does not exist counts as not visible, so the view may either hide it or
            // not create it.
            EXPECT_EQ(item && item->isVisible(), expected) << c.fixture << " " << menu;
        }
        for (const char* button : {"testPhotoButton", "macTestPhotoButton"}) {
            QQuickItem* item = preview.item(button);
            // Unlike the menus, both buttons have to exist in each view, even where they are
            // hidden.
            ASSERT_TRUE(item) << button;
            const bool expected = c.testPhotoButton && QByteArray(c.testPhotoButton) == button;
            EXPECT_EQ(item->isVisible(), expected) << c.fixture << " " << button;
            if (expected) EXPECT_DOUBLE_EQ(item->opacity(), c.enabled ? 1.0 : 0.5) << c.fixture;
        }
        QQuickItem* header = preview.item("liveViewHeader");
        ASSERT_TRUE(header);
        // In this table the rows without a menu are the two DSLR ones, so they are also the ones
        // that show the header.
        EXPECT_EQ(header->isVisible(), c.menu == nullptr) << "the side card's header";
    }
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

// The side card's live view gets its frames at its own device pixels, and
// follows them when the card is resized.
TEST(DevicePreviewPanelView, TheLiveViewGetsFramesAtItsOwnPixels) {
    LoadedPreview preview;
    ASSERT_TRUE(preview.load("preview-dslr-live"));
    QQuickItem* view = preview.item("previewLiveFrame");
    ASSERT_TRUE(view && view->window());
    // Reads the item and the window at each call, so the same lambda gives the new size after a
    // resize. Parts of a pixel round up: a width of 250.3 at a ratio of 1.5 is 375.45 and needs
    // 376 pixels.
    auto pixels = [view] {
        const qreal ratio = view->window()->effectiveDevicePixelRatio();
        return QSize(int(std::ceil(view->width() * ratio)), int(std::ceil(view->height() * ratio)));
    };
    const LiveFrameStore* store = preview.model()->liveFrames();
    // Frames arrive while the event loop runs, so the size is polled. The size found is printed on
    // failure.
    ASSERT_TRUE(waitUntil([&] { return store->image().size() == pixels(); }))
        << store->image().width() << "x" << store->image().height();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(preview.model()->liveFramePixels(), pixels());

    QQuickItem* panel = preview.item("devicePreviewPanel");
    ASSERT_TRUE(panel);
    panel->setWidth(300);
    // Checked without waiting, so the view's width has to follow the panel's at once, before a new
    // frame arrives.
    EXPECT_LT(view->width(), 300);
    EXPECT_TRUE(waitUntil([&] { return store->image().size() == pixels(); }))
        << store->image().width() << "x" << store->image().height();
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

// A guest screen is laid out at the booth's own size and scaled down by one
// transform from its top-left corner, and takes no input.
TEST(DevicePreviewPanelView, AGuestScreenIsLaidOutAtBoothSizeAndScaledIn) {
    for (const char* name : {"preview-disclaimer", "preview-hands-free", "preview-start-screen"}) {
        LoadedPreview preview;
        ASSERT_TRUE(preview.load(name));
        QQuickItem* canvas = preview.item("previewCanvas");
        QQuickItem* screen = preview.item("deviceScreen");
        ASSERT_TRUE(canvas && screen) << name;
        EXPECT_DOUBLE_EQ(canvas->width(), preview.model()->canvasWidth()) << name;
        EXPECT_DOUBLE_EQ(canvas->height(), preview.model()->canvasHeight()) << name;
        // A canvas 1000 wide shown in a screen 250 wide has a scale of 0.25.
        EXPECT_NEAR(canvas->scale(), screen->width() / canvas->width(), 1e-9) << name;
        EXPECT_EQ(canvas->transformOrigin(), QQuickItem::TopLeft);
        EXPECT_FALSE(canvas->isEnabled()) << "the preview takes no clicks";
        // Checks the result of the scale and its origin together. Scaled about its centre instead,
        // a canvas 1000 wide at 0.25 would start 375 to the right of the screen's edge.
        const QPointF origin = canvas->mapToItem(screen, QPointF(0, 0));
        EXPECT_NEAR(origin.x(), 0, 1e-6);
        EXPECT_NEAR(origin.y(), 0, 1e-6);
    }
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

// The start screen's title, held in a layer by the software renderer, is
// drawn into that layer at the pixels the scaled preview shows, and follows
// the panel's width.
TEST(DevicePreviewPanelView, TheStartScreenTitleLayerHasThePixelsShown) {
    LoadedPreview preview;
    ASSERT_TRUE(preview.load("preview-start-screen"));
    QQuickItem* canvas = preview.item("previewCanvas");
    QQuickItem* title = preview.item("welcomeTitle");
    ASSERT_TRUE(canvas && title);
    // The title's size is in canvas units, so the canvas scale turns it into the size shown.
    auto shown = [&] {
        return QSize(int(std::ceil(title->width() * canvas->scale())), int(std::ceil(title->height() * canvas->scale())));
    };
    // QQmlProperty resolves the dotted name of a grouped property, which QObject::property() does
    // not.
    auto layerSize = [&] { return QQmlProperty::read(title, QStringLiteral("layer.textureSize")).toSize(); };
    // At a scale of 1 the title's own size and the size shown would be equal, and the comparison
    // below could not tell them apart.
    ASSERT_LT(canvas->scale(), 1);
    EXPECT_TRUE(QQmlProperty::read(title, QStringLiteral("layer.enabled")).toBool());
    EXPECT_EQ(layerSize(), shown());

    QQuickItem* panel = preview.item("devicePreviewPanel");
    ASSERT_TRUE(panel);
    // Kept so that the test proves the layer shrank, and not only that two values still agree.
    const QSize before = layerSize();
    panel->setWidth(300);
    EXPECT_LT(layerSize().width(), before.width());
    EXPECT_EQ(layerSize(), shown());
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
