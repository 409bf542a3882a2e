/*
 * Checks how a template is reduced to a thumbnail: its size is fitted into a space, its elements
 * are laid out at the resulting scale, and the QML view draws them. Most tests stay with plain
 * values, building a design with the two helpers and comparing what fit and layout return. The
 * last one loads the real view and samples grabbed pixels, so it needs waits between a change and
 * the grab. Two tests touch shared state: one writes a user default and removes it again, the
 * other measures a static upload counter by difference.
 */
#include "Core/UserDefaults.h"
#include "Media/LiveFrameStore.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "UI/LiveFrameView.h"
#include "UI/TemplateThumbnailModel.h"

#include <QFontMetricsF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace template_thumbnail_test {

// Position and size are in the design's own units, not thumbnail points. All other fields keep
// their defaults, so a test sets just those it is about.
RemoteTemplateElement thumbnailElement(const char* kind, double x, double y, double w, double h) {
    RemoteTemplateElement element;
    element.kind = QString::fromLatin1(kind);
    element.x = x;
    element.y = y;
    element.w = w;
    element.h = h;
    return element;
}

RemoteTemplate thumbnailDesign(qint64 width, qint64 height, QList<RemoteTemplateElement> elements) {
    RemoteTemplate result;
    result.id = QStringLiteral("thumb");
    result.width = width;
    result.height = height;
    result.elements = std::move(elements);
    return result;
}

// Four different addresses, so that an expected preview shows which picture a slot took.
const QStringList fourPictures = {QStringLiteral("https://example.test/1.jpg"),
                                  QStringLiteral("https://example.test/2.jpg"),
                                  QStringLiteral("https://example.test/3.jpg"),
                                  QStringLiteral("https://example.test/4.jpg")};

}  // namespace template_thumbnail_test

using namespace template_thumbnail_test;

TEST(TemplateThumbnail, FitsTheTemplateIntoTheSpace) {
    const struct {
        double width, height;
        QSizeF space;
        QSizeF fitted;
    } cases[] = {
        {1200, 1800, {300, 300}, {200, 300}},
        {1800, 1200, {300, 300}, {300, 200}},
        {1200, 0, {300, 300}, {300, 0.25}},     // a height below 1 counts as 1
        {1200, 1800, {300, 1}, {1200.0 / 1800, 1}},  // a space at most 1 high: its aspect is its width
        {0, 1800, {300, 300}, {0, 300}},
    };
    for (const auto& c : cases) {
        // A design narrower than the space fills its height: 1200 / 1800 × 300 = 200 wide. A wider
        // one fills the width: 300 / 1.5 = 200 high. The height is the divisor of the aspect,
        // hence its minimum of 1: 1200 / 1 gives 300 / 1200 = 0.25 high. A width of 0 needs no
        // such minimum and stays 0.
        const QSizeF fitted = TemplateThumbnailModel::fit(c.width, c.height, c.space);
        EXPECT_NEAR(fitted.width(), c.fitted.width(), 1e-9) << c.width << "x" << c.height;
        EXPECT_NEAR(fitted.height(), c.fitted.height(), 1e-9) << c.width << "x" << c.height;
    }
}

TEST(TemplateThumbnail, PlacesElementsAtTheScale) {
    // 1200 x 1800 in 300 x 300: a 200 x 300 box, sx = sy = 1/6.
    RemoteTemplateElement photo = thumbnailElement("photoSlot", 120, 60, 600, 300);
    photo.rotation = 10;
    photo.opacity = 50;
    photo.radius = 40;
    RemoteTemplateElement tiny = thumbnailElement("image", 0, 0, -5, 0);
    tiny.src = QStringLiteral("https://example.test/logo.png");
    const RemoteTemplate design = thumbnailDesign(1200, 1800, {photo, tiny});
    const QSizeF fitted = TemplateThumbnailModel::fit(1200, 1800, {300, 300});
    const QList<TemplateThumbnailElement> laid = TemplateThumbnailModel::layout(design, fitted, fourPictures, false);
    // An assertion rather than an expectation, because the lines below index into the list. The
    // result keeps the order of the design's elements.
    ASSERT_EQ(laid.size(), 2);
    // At 1/6 the 120, 60, 600 and 300 of the design become 20, 10, 100 and 50.
    EXPECT_NEAR(laid[0].box.x(), 20, 1e-9);
    EXPECT_NEAR(laid[0].box.y(), 10, 1e-9);
    EXPECT_NEAR(laid[0].box.width(), 100, 1e-9);
    EXPECT_NEAR(laid[0].box.height(), 50, 1e-9);
    // The angle is not scaled, the opacity turns from percent into a fraction, and the radius
    // shrinks with the box.
    EXPECT_EQ(laid[0].rotation, 10);
    EXPECT_EQ(laid[0].opacity, 0.5);
    EXPECT_NEAR(laid[0].radius, 40.0 / 6, 1e-9);
    // A zero or negative size still gets a 1 x 1 box; images rotate too.
    EXPECT_EQ(laid[1].box.size(), QSizeF(1, 1));
    EXPECT_EQ(laid[1].imageUrl, QUrl(QStringLiteral("https://example.test/logo.png")));

    // Radius 40 at sx = 0.25 is 10 points.
    const QList<TemplateThumbnailElement> quarter =
        TemplateThumbnailModel::layout(thumbnailDesign(1200, 1800, {photo}), {300, 450}, {}, false);
    EXPECT_NEAR(quarter[0].radius, 10, 1e-9);
}

TEST(TemplateThumbnail, PreviewPicturesAndLiveSlots) {
    // Passing std::nullopt gives a slot without a number, which must be told apart from slot 0 and
    // from a negative number.
    auto slotNumbered = [](std::optional<qint64> index) {
        RemoteTemplateElement element = thumbnailElement("photoSlot", 0, 0, 100, 100);
        element.slotIndex = index;
        return element;
    };
    const RemoteTemplate design =
        thumbnailDesign(400, 400, {slotNumbered(0), slotNumbered(1), slotNumbered(5), slotNumbered(std::nullopt),
                                   slotNumbered(-1)});
    const QList<TemplateThumbnailElement> preview = TemplateThumbnailModel::layout(design, {400, 400}, fourPictures, false);
    // Numbers beyond the last picture wrap round: slot 5 of four pictures takes 5 mod 4 = 1. A
    // slot without a number is treated as slot 0, although it stands fourth in the list, and a
    // negative number gets no picture.
    const QUrl expected[] = {QUrl(fourPictures[0]), QUrl(fourPictures[1]), QUrl(fourPictures[1]), QUrl(fourPictures[0]),
                             QUrl()};
    for (int index = 0; index < 5; ++index) EXPECT_EQ(preview[index].previewUrl, expected[index]) << index;

    // With live frames, or no pictures, or pictures that are not web
    // addresses, only the fill.
    const QStringList unusable = {QStringLiteral("file:///etc/passwd"), QStringLiteral("not a url"),
                                  QStringLiteral("ftp://example.test/a.jpg")};
    // The first pair has usable pictures, so just the live flag can empty its previews. The other
    // two have live off, so there it must be the picture list.
    for (const auto& [pictures, live] : {std::pair{fourPictures, true}, std::pair{QStringList(), false},
                                         std::pair{unusable, false}})
        for (const TemplateThumbnailElement& element : TemplateThumbnailModel::layout(design, {400, 400}, pictures, live))
            EXPECT_TRUE(element.previewUrl.isEmpty());
}

TEST(TemplateThumbnail, TextSizes) {
    RemoteTemplateElement sized = thumbnailElement("text", 0, 0, 1000, 600);
    sized.fontSize = 120;
    sized.align = QStringLiteral("right");
    sized.valign = QStringLiteral("top");
    RemoteTemplateElement small = thumbnailElement("text", 0, 0, 1000, 36);  // 6 points high at 1/6
    // With no font size given, the size follows the box: 600 / 6 = 100 high gives 50, half of it.
    // The small box is 6 high, where half would be 3, but the expected size is 4, so a minimum
    // applies.
    RemoteTemplateElement tall = thumbnailElement("text", 0, 0, 1000, 600);
    tall.color = QStringLiteral("nonsense");
    const QList<TemplateThumbnailElement> laid =
        TemplateThumbnailModel::layout(thumbnailDesign(1200, 1800, {sized, small, tall}), {200, 300}, {}, false);
    // A given font size is scaled like the box: 120 / 6 = 20. The size is also kept as a double,
    // since a font's pixel size is a whole number.
    EXPECT_NEAR(laid[0].textSize, 20, 1e-9);
    EXPECT_EQ(laid[0].font.pixelSize(), 20);
    EXPECT_EQ(laid[0].horizontalAlignment, Qt::AlignRight);
    EXPECT_EQ(laid[0].verticalAlignment, Qt::AlignTop);
    // An element whose colour was never set comes out black here, while one with an unreadable
    // colour name comes out white, as the third element shows.
    EXPECT_EQ(laid[0].color, QColor(Qt::black));
    EXPECT_LT(laid[0].lineSpacing, QFontMetricsF(laid[0].font).lineSpacing());
    // Lines sit closer than the font's own spacing, by 2 at this size of 20. The difference is
    // measured against the same font, so the check does not depend on which font is installed.
    EXPECT_NEAR(QFontMetricsF(laid[0].font).lineSpacing() - laid[0].lineSpacing, 2, 1e-9);
    EXPECT_EQ(laid[1].textSize, 4);
    EXPECT_NEAR(laid[2].textSize, 50, 1e-9);
    EXPECT_EQ(laid[2].horizontalAlignment, Qt::AlignHCenter);
    EXPECT_EQ(laid[2].color, QColor(Qt::white));
}

TEST(TemplateThumbnail, SmallFramesAndDemoPhotos) {
    const struct {
        QSize in;
        double maxWidth;
        QSize out;
    } cases[] = {
        {{1920, 1080}, 640, {640, 360}},
        {{320, 240}, 640, {320, 240}},
        {{5000, 3}, 640, {640, 1}},
    };
    // The width is capped and the height follows: 1080 × 640 / 1920 = 360. A picture already
    // narrower than the cap is not enlarged. For 5000 × 3 the height would be 0.384, which is held
    // at 1 so that an image remains.
    for (const auto& c : cases) {
        QImage picture(c.in, QImage::Format_RGB32);
        picture.fill(Qt::green);
        const std::optional<QImage> small = LiveFrameStore::small(picture, c.maxWidth);
        ASSERT_TRUE(small.has_value());
        EXPECT_EQ(small->size(), c.out);
        // Row 0 is sampled because it exists even in the result that is one pixel high.
        EXPECT_EQ(small->pixelColor(small->width() / 2, 0), QColor(Qt::green));
    }
    EXPECT_FALSE(LiveFrameStore::small(QImage(), 640).has_value());

    // The origin ends in a slash on purpose: the addresses expected below have a single slash
    // before the path.
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), QStringLiteral("https://booth.example.test/"));
    EXPECT_EQ(TemplateThumbnailModel::demoPhotoURLs(),
              (QStringList{QStringLiteral("https://booth.example.test/demo-photos/1.jpg"),
                           QStringLiteral("https://booth.example.test/demo-photos/2.jpg"),
                           QStringLiteral("https://booth.example.test/demo-photos/3.jpg"),
                           QStringLiteral("https://booth.example.test/demo-photos/4.jpg")}));
    // The setting is shared, so it must not stay behind for other tests. The check above does not
    // end the test when it fails, so this line is still reached.
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}

TEST(TemplateThumbnail, LiveSlotsShareOneTexturePerFrame) {
    // Declared before the loader, so that it is destroyed after the view that holds a pointer to
    // it.
    LiveFrameStore store;
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("TemplateThumbnailView"),
                            {{QStringLiteral("liveFrames"), QVariant::fromValue(&store)}}, 300, 300, &error))
        << error.toStdString();
    QList<RemoteTemplateElement> photoSlots;
    for (int index = 0; index < 4; ++index) {
        RemoteTemplateElement element = thumbnailElement("photoSlot", 100 + 250 * (index % 2), 100 + 400 * (index / 2), 200, 300);
        // One slot is a circle and the others keep the default shape, so the single upload must
        // serve both.
        element.shape = index == 0 ? std::optional<QString>(QStringLiteral("circle")) : std::nullopt;
        photoSlots.append(element);
    }
    loader.item(QStringLiteral("thumbnailBox"))->parentItem()->setProperty(
        "templateValue", QVariant::fromValue(thumbnailDesign(600, 900, photoSlots)));
    QQuickItem* box = loader.item(QStringLiteral("thumbnailBox"));
    // 600 × 900 in 300 × 300 gives a scale of 1/3 and a 200 × 300 box, centred with (300 - 200) /
    // 2 = 50 on the left.
    EXPECT_EQ(box->size(), QSizeF(200, 300));
    EXPECT_EQ(box->x(), 50);

    // No frame yet: plain black photoSlots.
    QTest::qWait(100);
    QImage grabbed = loader.grab();
    // Slot 1 starts at 350, 100 and is 200 × 300, so its centre is 450, 250. A third of that is
    // 150, 83, and the box's offset of 50 makes 200, 83.
    const QPoint slotCentre(200, 83);  // the second slot's centre
    EXPECT_EQ(grabbed.pixelColor(slotCentre).rgb() & 0xFFFFFF, 0u);

    // The counter is static and may already have counted other views, so only the difference means
    // anything.
    const qint64 before = LiveFrameView::textureUploads();
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(QColor(0, 200, 0));
    store.setImage(frame);
    QTest::qWait(100);
    grabbed = loader.grab();
    // Four slots show the frame, yet it is uploaded once.
    EXPECT_EQ(LiveFrameView::textureUploads() - before, 1);
    EXPECT_EQ(grabbed.pixelColor(slotCentre), QColor(0, 200, 0));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
