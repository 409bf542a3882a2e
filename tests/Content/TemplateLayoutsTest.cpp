// The new-design catalogue: its tables, key texts, slot order and the photo
// slots made of them; and the thumbnail geometry drawn of a canvas.

#include "Content/LayoutThumbGeometry.h"
#include "Content/TemplateLayouts.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace TemplateLayouts;

QList<int> slotCounts(const QList<LayoutVariant>& variants) {
    QList<int> counts;
    for (const LayoutVariant& variant : variants) counts.append(int(variant.rects.size()));
    return counts;
}

TEST(TemplateLayoutsTest, PresetRowsAreTheCataloguesInOrder) {
    const QList<SinglePreset> single{
        {SingleKey::portrait, "Portrait", "Best for iPad booths", 1200, 1800},
        {SingleKey::landscape, "Landscape", "Best for DSLR booths", 1800, 1200},
        {SingleKey::square, "Square", "Best for Virtual booth", 1800, 1800},
    };
    EXPECT_EQ(singleCapture(), single);
    const QList<MultiPreset> multi{
        {MultiKey::twoBySix, "2x6", 600, 1800},
        {MultiKey::fourBySix, "4x6", 1200, 1800},
        {MultiKey::sixBySix, "6x6", 1800, 1800},
    };
    EXPECT_EQ(multiCapture(), multi);
}

TEST(TemplateLayoutsTest, AspectOptionsCoverPortraitAndLandscapeOnly) {
    const QString prints = "This size and aspect ratio is best to use when offering prints.";
    const QString digital = "This size and aspect ratio is best to use when offering digital shares only.";
    const QList<AspectOption> portrait{{QString::fromUtf16(u"4\u00D76"), "2:3 Aspect Ratio", prints, 1200, 1800},
                                       {QString::fromUtf16(u"4.5\u00D76"), "3:4 Aspect Ratio", digital, 1350, 1800}};
    const QList<AspectOption> landscape{{QString::fromUtf16(u"4\u00D76"), "2:3 Aspect Ratio", prints, 1800, 1200},
                                        {QString::fromUtf16(u"4.5\u00D76"), "3:4 Aspect Ratio", digital, 1800, 1350}};
    EXPECT_EQ(aspectOptions().value(SingleKey::portrait), portrait);
    EXPECT_EQ(aspectOptions().value(SingleKey::landscape), landscape);
    EXPECT_FALSE(aspectOptions().contains(SingleKey::square));
    EXPECT_TRUE(aspectOptions().value(SingleKey::square).isEmpty());
}

TEST(TemplateLayoutsTest, LayoutTablesHaveTheirVariantsAndSlots) {
    EXPECT_EQ(slotCounts(layout2x6()), (QList<int>{3, 2, 3, 4, 4, 3, 2}));
    EXPECT_EQ(slotCounts(layout4x6()), (QList<int>{4, 4, 3, 2, 3, 3, 2, 4, 2, 3, 3, 3, 2, 3}));
    EXPECT_EQ(slotCounts(layout6x6()), (QList<int>{4, 3, 2, 3, 2}));
    EXPECT_EQ(&layouts(MultiKey::twoBySix), &layout2x6());
    EXPECT_EQ(&layouts(MultiKey::fourBySix), &layout4x6());
    EXPECT_EQ(&layouts(MultiKey::sixBySix), &layout6x6());

    // Spot checks across the tables, mixed orientations included.
    EXPECT_EQ(layout2x6().at(1), (LayoutVariant{1800, 600, {{40, 60, 480, 480}, {540, 60, 480, 480}}}));
    EXPECT_EQ(layout2x6().at(4).rects.last(), (Rect{1338, 234, 408, 306}));
    EXPECT_EQ(layout4x6().at(5),
              (LayoutVariant{1200, 1800, {{60, 513, 1079, 811}, {62, 1344, 528, 396}, {610, 1344, 528, 396}}}));
    EXPECT_EQ(layout4x6().at(13).rects.first(), (Rect{106, 67, 784, 523}));
    EXPECT_EQ(layout6x6().at(3), (LayoutVariant{1800, 1800, {{910, 63, 827, 827}, {63, 910, 827, 827}, {910, 910, 827, 827}}}));

    // Every slot lies on its canvas, and every 6x6 canvas is square.
    for (const QList<LayoutVariant>* table : {&layout2x6(), &layout4x6(), &layout6x6()})
        for (const LayoutVariant& variant : *table)
            for (const Rect& r : variant.rects) {
                EXPECT_GE(r.x, 0);
                EXPECT_GE(r.y, 0);
                EXPECT_LE(r.x + r.w, variant.width);
                EXPECT_LE(r.y + r.h, variant.height);
            }
    for (const LayoutVariant& variant : layout6x6()) EXPECT_EQ(QSize(variant.width, variant.height), QSize(1800, 1800));
}

TEST(TemplateLayoutsTest, KeysAreBuiltFromTheirExactTextOnly) {
    EXPECT_EQ(allMultiKeys(), (QList<MultiKey>{MultiKey::twoBySix, MultiKey::fourBySix, MultiKey::sixBySix}));
    EXPECT_EQ(allSingleKeys(), (QList<SingleKey>{SingleKey::portrait, SingleKey::landscape, SingleKey::square}));
    for (MultiKey key : allMultiKeys()) EXPECT_EQ(TemplateLayouts::fromRaw<MultiKey>(rawValue(key)), key);
    for (SingleKey key : allSingleKeys()) EXPECT_EQ(TemplateLayouts::fromRaw<SingleKey>(rawValue(key)), key);
    EXPECT_EQ(rawValue(MultiKey::fourBySix), "4x6");
    EXPECT_EQ(rawValue(SingleKey::landscape), "landscape");
    for (const QString& text : {QString::fromUtf16(u"4X6"), QString::fromUtf16(u"4\u00D76"), QString::fromUtf16(u" 4x6"), QString::fromUtf16(u""), QString::fromUtf16(u"portrait")})
        EXPECT_FALSE(TemplateLayouts::fromRaw<MultiKey>(text)) << text.toStdString();
    for (const QString& text : {QString::fromUtf16(u"Portrait"), QString::fromUtf16(u"SQUARE"), QString::fromUtf16(u"4x6"), QString::fromUtf16(u"")})
        EXPECT_FALSE(TemplateLayouts::fromRaw<SingleKey>(text)) << text.toStdString();
}

TEST(TemplateLayoutsTest, PhotoSlotsFollowTheListOrderWithFreshIds) {
    EXPECT_TRUE(photoSlotElements({}).isEmpty());

    const QList<RemoteTemplateElement> whole = photoSlotElements({{0, 0, 1800, 1800}});
    ASSERT_EQ(whole.size(), 1);
    EXPECT_EQ(whole[0].kind, "photoSlot");
    EXPECT_EQ(whole[0].slotIndex, 1);
    EXPECT_EQ(whole[0].shape, "rect");
    EXPECT_EQ(whole[0].radius, 0.0);
    EXPECT_EQ(whole[0].opacity, 100);
    EXPECT_EQ(whole[0].rotation, 0);
    EXPECT_EQ(whole[0].flipH, false);
    EXPECT_EQ(whole[0].flipV, false);
    EXPECT_FALSE(whole[0].locked);
    EXPECT_FALSE(whole[0].text || whole[0].role || whole[0].src || whole[0].qrKind || whole[0].color);

    // Variant 12 of 4x6 lists its top-right slot first: it is slot 1.
    const LayoutVariant& twelfth = layout4x6().at(11);
    const QList<RemoteTemplateElement> first = photoSlotElements(twelfth.rects);
    const QList<RemoteTemplateElement> second = photoSlotElements(twelfth.rects);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(QPointF(first[0].x, first[0].y), QPointF(910, 60));
    QSet<QString> ids;
    for (qsizetype i = 0; i < first.size(); ++i) {
        const Rect& r = twelfth.rects.at(i);
        EXPECT_EQ(first[i].slotIndex, i + 1);
        EXPECT_EQ((Rect{first[i].x, first[i].y, first[i].w, first[i].h}), r);
        EXPECT_EQ((Rect{second[i].x, second[i].y, second[i].w, second[i].h}), r);
        EXPECT_EQ(first[i].id.size(), 36);
        EXPECT_EQ(first[i].id, first[i].id.toUpper());
        ids << first[i].id << second[i].id;
    }
    EXPECT_EQ(ids.size(), 6);
    // Boxes are copied as they are, even past the canvas.
    const QList<RemoteTemplateElement> odd = photoSlotElements({{-10.5, 2.25, 99999, 0}});
    EXPECT_EQ((Rect{odd[0].x, odd[0].y, odd[0].w, odd[0].h}), (Rect{-10.5, 2.25, 99999, 0}));
}

TEST(LayoutThumbGeometryTest, TheBoxKeepsTheCanvasProportionsAtItsLongerSide) {
    struct Case {
        qint64 width, height;
        double maxSize, boxWidth, boxHeight;
    };
    const Case cases[] = {
        {600, 1800, 110, 110.0 / 3, 110},  {1800, 1200, 110, 110, 110 / 1.5}, {1800, 1800, 110, 110, 110},
        {1280, 0, 110, 110, 110.0 / 1280}, {1280, -5, 110, 110, 110.0 / 1280}, {1280, 720, 28, 28, 15.75},
        {720, 720, 28, 28, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.maxSize);
        const QSizeF box = LayoutThumbGeometry::boxSize(c.width, c.height, c.maxSize);
        EXPECT_NEAR(box.width(), c.boxWidth, 1e-9);
        EXPECT_NEAR(box.height(), c.boxHeight, 1e-9);
    }
}

TEST(LayoutThumbGeometryTest, SlotsShowTheirSymbolAndNumberFrom26Points) {
    // A 110-point square box over a 110-pixel canvas: one pixel is one point.
    const QList<LayoutThumbGeometry::Slot> drawn = LayoutThumbGeometry::slotFrames(
        {{0, 0, 26, 40}, {50, 50, 40, 25.9}, {10, 70, 30, 30}}, 110, 110, 110);
    ASSERT_EQ(drawn.size(), 3);
    EXPECT_EQ(drawn[0].frame, QRectF(0, 0, 26, 40));
    EXPECT_TRUE(drawn[0].showsDetail);
    EXPECT_NEAR(drawn[0].iconSize, 9.1, 1e-9);
    EXPECT_EQ(drawn[0].numberText, "#1");
    EXPECT_FALSE(drawn[1].showsDetail);
    EXPECT_EQ(drawn[2].numberText, "#3");

    // Slots scale with the box; tiny ones keep a 5-point symbol size.
    const QList<LayoutThumbGeometry::Slot> strip = LayoutThumbGeometry::slotFrames(layout2x6().at(0).rects, 600, 1800, 110);
    ASSERT_EQ(strip.size(), 3);
    EXPECT_NEAR(strip[1].frame.x(), 60.0 / 600 * 110 / 3, 1e-9);
    EXPECT_NEAR(strip[1].frame.y(), 540.0 / 1800 * 110, 1e-9);
    EXPECT_NEAR(strip[1].frame.width(), 480.0 / 600 * 110 / 3, 1e-9);
    EXPECT_TRUE(strip[1].showsDetail);
    EXPECT_EQ(LayoutThumbGeometry::slotFrames({{0, 0, 1, 1}}, 110, 110, 110).first().iconSize, 5);

    // No slots without a canvas to place them on.
    EXPECT_TRUE(LayoutThumbGeometry::slotFrames({{0, 0, 10, 10}}, 1280, 0, 110).isEmpty());
    EXPECT_TRUE(LayoutThumbGeometry::slotFrames({}, 1280, 720, 110).isEmpty());
}

TEST(LayoutThumbGeometryTest, TheSlotsFollowTheInputsRowByRow) {
    LayoutThumbGeometry geometry;
    LayoutThumbSlotModel& rows = *geometry.slotRows();
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(&geometry, &LayoutThumbGeometry::geometryChanged);
    geometry.setMaxSize(110);
    geometry.setCanvasWidth(1800);
    geometry.setCanvasHeight(1200);
    EXPECT_DOUBLE_EQ(geometry.boxWidth(), 110);
    EXPECT_DOUBLE_EQ(geometry.boxHeight(), 110 / 1.5);
    EXPECT_EQ(rows.rowCount(), 0);

    geometry.setRectsVariant(LayoutThumbGeometry::variantFromRects(layout4x6().at(0).rects));
    ASSERT_EQ(rows.rowCount(), 4);
    const QModelIndex last = rows.index(3);
    EXPECT_EQ(last.data(LayoutThumbSlotModel::NumberTextRole).toString(), "#4");
    EXPECT_TRUE(last.data(LayoutThumbSlotModel::ShowsDetailRole).toBool());
    const QRectF frame = last.data(LayoutThumbSlotModel::FrameRole).toRectF();
    EXPECT_NEAR(frame.x(), 1210.0 / 1800 * 110, 1e-9);
    EXPECT_NEAR(frame.height(), 530.0 / 1200 * (110 / 1.5), 1e-9);

    // The same number of slots: rows change in place, not by a reset.
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy dataChanged(&rows, &QAbstractItemModel::dataChanged);
    geometry.setMaxSize(55);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(dataChanged.size(), 1);
    EXPECT_NEAR(rows.index(3).data(LayoutThumbSlotModel::FrameRole).toRectF().x(), 1210.0 / 1800 * 55, 1e-9);
    EXPECT_FALSE(rows.index(3).data(LayoutThumbSlotModel::ShowsDetailRole).toBool());
    geometry.setCanvasHeight(0);
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_GE(changed.size(), 6);
}

}  // namespace
