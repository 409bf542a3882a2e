#include "QmlViewLoader.h"
#include "UI/AppTheme.h"
#include "UI/TemplateIconGeometry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace template_icon_geometry_test {

using Style = TemplateIconGeometry::Style;
using Drawing = TemplateIconItem::Drawing;

RemoteTemplateElement iconElement(const char* kind, double x, double y, double w, double h) {
    RemoteTemplateElement element;
    element.kind = QString::fromLatin1(kind);
    element.x = x;
    element.y = y;
    element.w = w;
    element.h = h;
    return element;
}

RemoteTemplate iconDesign(qint64 width, qint64 height, QList<RemoteTemplateElement> elements) {
    RemoteTemplate design;
    design.id = QStringLiteral("icon");
    design.width = width;
    design.height = height;
    design.elements = std::move(elements);
    return design;
}

TemplateIconItem onlyItem(const RemoteTemplateElement& element, QSizeF canvas, Style style,
                          qint64 width = 100, qint64 height = 100) {
    const QList<TemplateIconItem> items = TemplateIconGeometry::layout(iconDesign(width, height, {element}), canvas, style);
    return items.value(0);
}

}  // namespace template_icon_geometry_test

using namespace template_icon_geometry_test;

TEST(TemplateIconGeometry, BoxesScaleEachAxisAndNeverShrinkBelowOnePoint) {
    const struct {
        qint64 width, height;
        RemoteTemplateElement element;
        QSizeF canvas;
        QRectF box;
    } cases[] = {
        {1200, 1800, iconElement("image", 120, 180, 600, 900), {120, 90}, {12, 9, 60, 45}},
        // A canvas of 0 × 0 (or below) counts as 1 × 1: sx = W, sy = H.
        {0, 0, iconElement("image", 0.5, 0.25, 0.1, 0.5), {200, 100}, {100, 25, 20, 50}},
        {-40, -1, iconElement("image", 1, 1, 1, 1), {10, 20}, {10, 20, 10, 20}},
        {100, 100, iconElement("image", 10, 10, 0, 0), {100, 100}, {10, 10, 1, 1}},
        {100, 100, iconElement("image", 10, 10, -50, 20), {100, 100}, {10, 10, 1, 20}},
        // A canvas far beyond the drawn size still draws at least 1 × 1.
        {qint64(1) << 62, qint64(1) << 62, iconElement("image", 0, 0, 1e6, 1e6), {100, 100}, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        for (Style style : {Style::LayoutIcon, Style::PackPhoto}) {
            const TemplateIconItem item = onlyItem(c.element, c.canvas, style, c.width, c.height);
            EXPECT_NEAR(item.box.x(), c.box.x(), 1e-9) << c.width << "x" << c.height;
            EXPECT_NEAR(item.box.y(), c.box.y(), 1e-9) << c.width << "x" << c.height;
            EXPECT_NEAR(item.box.width(), c.box.width(), 1e-9) << c.width << "x" << c.height;
            EXPECT_NEAR(item.box.height(), c.box.height(), 1e-9) << c.width << "x" << c.height;
        }
    }
}

TEST(TemplateIconGeometry, NonFiniteBoxesDrawNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const RemoteTemplateElement& element :
         {iconElement("photoSlot", nan, 0, 10, 10), iconElement("text", 0, inf, 10, 10),
          iconElement("qr", 0, 0, 1e308, 10), iconElement("image", 0, 0, 10, nan)}) {
        for (Style style : {Style::LayoutIcon, Style::PackPhoto})
            EXPECT_EQ(onlyItem(element, {1e10, 1e10}, style, 1, 1).drawing, Drawing::nothing);
    }
    // A huge element on a huge canvas still scales to a finite box.
    EXPECT_EQ(onlyItem(iconElement("qr", 0, 0, 1e308, 10), {100, 100}, Style::LayoutIcon, qint64(1) << 62, 1).drawing,
              Drawing::qr);
}

TEST(TemplateIconGeometry, KindsDrawByStyle) {
    const struct {
        const char* kind;
        Drawing icon;
        Drawing pack;
    } cases[] = {
        {"image", Drawing::image, Drawing::image},
        {"qr", Drawing::qr, Drawing::qr},
        {"text", Drawing::text, Drawing::text},
        {"photoSlot", Drawing::slotPlaceholder, Drawing::slotBadge},
        {"Text", Drawing::fill, Drawing::nothing},
        {"photoslot", Drawing::fill, Drawing::nothing},
        {"", Drawing::fill, Drawing::nothing},
        {"sticker", Drawing::fill, Drawing::nothing},
    };
    for (const auto& c : cases) {
        const RemoteTemplateElement element = iconElement(c.kind, 0, 0, 50, 50);
        EXPECT_EQ(onlyItem(element, {100, 100}, Style::LayoutIcon).drawing, c.icon) << c.kind;
        EXPECT_EQ(onlyItem(element, {100, 100}, Style::PackPhoto).drawing, c.pack) << c.kind;
    }
}

TEST(TemplateIconGeometry, PhotoSlotsShowTheirSizeAndNumberFromTwentySixPoints) {
    // 100 × 100 canvas in 100 × 100 points: a box of w × h points.
    const struct {
        double w, h;
        bool labels;
        double symbol;
    } cases[] = {
        {25.9, 80, false, 9.065},
        {26, 80, true, 9.1},
        {80, 26, true, 9.1},
        {10, 10, false, 5},
        {60.75, 40.2, true, 14.07},
    };
    for (const auto& c : cases) {
        RemoteTemplateElement slot = iconElement("photoSlot", 0, 0, c.w, c.h);
        const TemplateIconItem item = onlyItem(slot, {100, 100}, Style::LayoutIcon);
        EXPECT_EQ(item.showLabels, c.labels) << c.w << "x" << c.h;
        EXPECT_NEAR(item.symbolSide, c.symbol, 1e-9) << c.w << "x" << c.h;
    }
    RemoteTemplateElement odd = iconElement("photoSlot", 0, 0, 600.9, 400.2);
    EXPECT_EQ(onlyItem(odd, {100, 100}, Style::LayoutIcon, 1200, 1800).sizeLabel, "600x400");
    RemoteTemplateElement negative = iconElement("photoSlot", 0, 0, -0.5, 1e20);
    EXPECT_EQ(onlyItem(negative, {100, 100}, Style::LayoutIcon).sizeLabel, "0x100000000000000000000");
}

TEST(TemplateIconGeometry, SlotsAreNumberedByIndexElseByPosition) {
    RemoteTemplateElement zero = iconElement("photoSlot", 0, 0, 50, 50);
    zero.slotIndex = 0;
    RemoteTemplateElement minus = iconElement("photoSlot", 0, 0, 50, 50);
    minus.slotIndex = -1;
    const RemoteTemplate design = iconDesign(100, 100,
        {iconElement("text", 0, 0, 10, 10), zero, iconElement("photoSlot", 0, 0, 50, 50), minus});
    const QList<TemplateIconItem> icon = TemplateIconGeometry::layout(design, {100, 100}, Style::LayoutIcon);
    const QList<TemplateIconItem> pack = TemplateIconGeometry::layout(design, {100, 100}, Style::PackPhoto);
    ASSERT_EQ(icon.size(), 4);
    ASSERT_EQ(pack.size(), 4);
    EXPECT_EQ(icon[1].numberLabel, "#0");
    EXPECT_EQ(icon[2].numberLabel, "#3");
    EXPECT_EQ(icon[3].numberLabel, "#-1");
    EXPECT_EQ(pack[1].numberLabel, "0");
    EXPECT_EQ(pack[2].numberLabel, "3");
}

TEST(TemplateIconGeometry, TextSizeAlignmentColourAndCropByStyle) {
    RemoteTemplateElement text = iconElement("text", 0, 0, 80, 20);
    text.fontSize = 300;  // never read
    const struct {
        std::optional<QString> align;
        std::optional<QString> color;
        int alignment;
        QColor drawn;
    } cases[] = {
        {std::nullopt, std::nullopt, Qt::AlignHCenter, QColor(0, 0, 0)},
        {QStringLiteral("left"), QStringLiteral("#FF0000"), Qt::AlignLeft, QColor(255, 0, 0)},
        {QStringLiteral("right"), QStringLiteral("#12GG56"), Qt::AlignRight, QColor(0, 0, 0x12)},
        {QStringLiteral("LEFT"), QStringLiteral("transparent"), Qt::AlignHCenter, QColor(255, 255, 255)},
        {QStringLiteral("justify"), std::nullopt, Qt::AlignHCenter, QColor(0, 0, 0)},
    };
    for (const auto& c : cases) {
        text.align = c.align;
        text.color = c.color;
        const TemplateIconItem icon = onlyItem(text, {100, 100}, Style::LayoutIcon);
        EXPECT_EQ(icon.horizontalAlignment, c.alignment) << c.align.value_or("none").toStdString();
        EXPECT_EQ(icon.color, c.drawn) << c.color.value_or("none").toStdString();
        EXPECT_EQ(onlyItem(text, {100, 100}, Style::PackPhoto).horizontalAlignment, c.alignment);
    }
    // 80 × 20 points: 0.3 × 20 in the icon, 0.6 × 20 in the pack view.
    EXPECT_DOUBLE_EQ(onlyItem(text, {100, 100}, Style::LayoutIcon).textSize, 6);
    EXPECT_DOUBLE_EQ(onlyItem(text, {100, 100}, Style::PackPhoto).textSize, 12);
    EXPECT_TRUE(onlyItem(text, {100, 100}, Style::LayoutIcon).clipText);
    EXPECT_FALSE(onlyItem(text, {100, 100}, Style::PackPhoto).clipText);
    // Tiny boxes keep a 4-point text.
    EXPECT_DOUBLE_EQ(onlyItem(text, {10, 10}, Style::LayoutIcon).textSize, 4);
    EXPECT_DOUBLE_EQ(onlyItem(text, {10, 10}, Style::PackPhoto).textSize, 4);
}

TEST(TemplateIconGeometry, OpacityRotationQrInsetAndBadgeShapeDifferByStyle) {
    RemoteTemplateElement slot = iconElement("photoSlot", 0, 0, 40, 80);
    slot.opacity = 50;
    slot.rotation = 90;
    slot.radius = 25;
    const TemplateIconItem icon = onlyItem(slot, {100, 100}, Style::LayoutIcon);
    const TemplateIconItem pack = onlyItem(slot, {100, 100}, Style::PackPhoto);
    EXPECT_EQ(icon.opacity, 1);
    EXPECT_EQ(icon.rotation, 0);
    EXPECT_EQ(pack.opacity, 0.5);
    EXPECT_EQ(pack.rotation, 90);
    EXPECT_DOUBLE_EQ(pack.cornerRadius, 2.5);
    slot.radius = 90;
    EXPECT_DOUBLE_EQ(onlyItem(slot, {100, 100}, Style::PackPhoto).cornerRadius, 4);
    slot.radius.reset();
    EXPECT_DOUBLE_EQ(onlyItem(slot, {100, 100}, Style::PackPhoto).cornerRadius, 0);
    slot.shape = QStringLiteral("circle");
    EXPECT_TRUE(onlyItem(slot, {100, 100}, Style::PackPhoto).circle);

    // The QR inset comes from the width on all four sides.
    const RemoteTemplateElement qr = iconElement("qr", 0, 0, 40, 30);
    EXPECT_DOUBLE_EQ(onlyItem(qr, {100, 100}, Style::LayoutIcon).symbolSide, 18);  // min(40 - 12, 30 - 12)
    EXPECT_DOUBLE_EQ(onlyItem(qr, {100, 100}, Style::PackPhoto).symbolSide, 22);   // min(40 - 8, 30 - 8)
    EXPECT_DOUBLE_EQ(onlyItem(iconElement("qr", 0, 0, 40, 5), {100, 100}, Style::LayoutIcon).symbolSide, 0);
}

TEST(TemplateIconGeometry, PicturesLoadOverHttpOnlyAndThePackViewKeepsProportions) {
    const struct {
        std::optional<QString> src;
        QUrl url;
    } cases[] = {
        {QStringLiteral("https://cdn.test/a.png"), QUrl(QStringLiteral("https://cdn.test/a.png"))},
        {QStringLiteral("file:///etc/passwd"), QUrl()},
        {QStringLiteral("data:image/png;base64,AAAA"), QUrl()},
        {QStringLiteral("not a url"), QUrl()},
        {std::nullopt, QUrl()},
    };
    for (const auto& c : cases) {
        RemoteTemplateElement image = iconElement("image", 0, 0, 10, 10);
        image.src = c.src;
        EXPECT_EQ(onlyItem(image, {100, 100}, Style::LayoutIcon).imageUrl, c.url);
    }

    const RemoteTemplate tall = iconDesign(1200, 1800, {});
    EXPECT_EQ(TemplateIconGeometry::canvasSize(tall, {300, 300}, Style::LayoutIcon), QSizeF(300, 300));
    EXPECT_EQ(TemplateIconGeometry::canvasSize(tall, {300, 300}, Style::PackPhoto), QSizeF(200, 300));
    EXPECT_EQ(TemplateIconGeometry::canvasSize(iconDesign(1800, 0, {}), {300, 300}, Style::PackPhoto),
              QSizeF(300, 300.0 / 1800));
    EXPECT_EQ(TemplateIconGeometry::canvasSize(iconDesign(0, 0, {}), {300, 300}, Style::PackPhoto), QSizeF(0, 300));
}

TEST(TemplateIconGeometry, ThousandsOfElementsLayOutWithoutTrouble) {
    QList<RemoteTemplateElement> many;
    for (int i = 0; i < 5000; ++i) many.append(iconElement(i % 2 ? "photoSlot" : "text", i, i, 10, 10));
    const QList<TemplateIconItem> items =
        TemplateIconGeometry::layout(iconDesign(5000, 5000, many), {120, 120}, Style::LayoutIcon);
    EXPECT_EQ(items.size(), 5000);
    EXPECT_EQ(items.last().numberLabel, "#5000");
}

namespace template_icon_geometry_test {

QVariantMap iconViewProperties() {
    RemoteTemplateElement slot = iconElement("photoSlot", 0, 0, 100, 100);
    slot.opacity = 50;
    slot.rotation = 90;
    RemoteTemplateElement beyond = iconElement("Text", 150, 150, 200, 200);
    RemoteTemplate design = iconDesign(200, 200, {slot, beyond});
    design.backgroundColor = QStringLiteral("transparent");
    return {{QStringLiteral("templateValue"), QVariant::fromValue(design)}};
}

}  // namespace template_icon_geometry_test

TEST(TemplateIconGeometry, TheViewsDrawTransparentAsWhiteCutAtTheEdgeAndTurnOnlyInThePackView) {
    const QColor textSecondary = AppTheme::textSecondary();
    {
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("TemplateLayoutIconView"), iconViewProperties(), 200, 200, &error))
            << error.toStdString();
        QQuickItem* slot = loader.item(QStringLiteral("iconElement0"));
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->opacity(), 1);
        EXPECT_EQ(slot->rotation(), 0);
        const QImage shot = loader.grab();
        ASSERT_FALSE(shot.isNull());
        const qreal dpr = shot.devicePixelRatio();
        // Background: "transparent" is white; the unknown kind is a grey box cut
        // at the canvas edge; the border lies inside the edge.
        EXPECT_EQ(shot.pixelColor(int(120 * dpr), int(20 * dpr)), QColor(Qt::white));
        EXPECT_EQ(shot.pixelColor(int(190 * dpr), int(190 * dpr)), textSecondary);
        EXPECT_EQ(shot.pixelColor(int(199 * dpr), int(180 * dpr)), AppTheme::border());
        EXPECT_EQ(shot.pixelColor(int(50 * dpr), int(90 * dpr)), AppTheme::muted());
    }
    {
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("PackPhotoThumbnailView"), iconViewProperties(), 200, 200, &error))
            << error.toStdString();
        QQuickItem* slot = loader.item(QStringLiteral("iconElement0"));
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->opacity(), 0.5);
        EXPECT_EQ(slot->rotation(), 90);
        EXPECT_FALSE(loader.item(QStringLiteral("iconBorder")));
        const QImage shot = loader.grab();
        const qreal dpr = shot.devicePixelRatio();
        // The unknown kind draws nothing in the pack view: white canvas there.
        EXPECT_EQ(shot.pixelColor(int(190 * dpr), int(190 * dpr)), QColor(Qt::white));
        // The badge at half opacity over white.
        const QColor badge = shot.pixelColor(int(20 * dpr), int(80 * dpr));
        EXPECT_NEAR(badge.red(), (0x29 + 255) / 2, 3);
        EXPECT_NEAR(badge.green(), (0xC7 + 255) / 2, 3);
    }
}
