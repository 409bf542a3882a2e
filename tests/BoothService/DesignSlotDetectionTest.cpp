// The stand-in's slot detection on uploaded designs, straight over HTTP: a
// PNG's see-through holes come back as photo found in reading order with
// their corner radii; a JPEG, a video and an upload without the flag have
// none.

#include "DemoServiceTest.h"
#include "HoledDesign.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

class DesignSlotDetectionTest : public DemoServiceTest {
protected:
    QString createTemplate() const {
        const auto created = service->send("POST", QStringLiteral("device/templates"),
                                           R"({"name":"Holes","width":1200,"height":1800})", token);
        EXPECT_EQ(created.status, 200) << created.body.toStdString();
        return created.json().value("template").toObject().value("id").toString();
    }
    QJsonArray upload(const QByteArray& bytes, const QString& query) const {
        const auto answer =
            service->send("POST", QStringLiteral("device/templates/%1/upload%2").arg(createTemplate(), query), bytes, token);
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        EXPECT_TRUE(answer.json().value("url").toString().startsWith(QStringLiteral("http")));
        return answer.json().value("detectedSlots").toArray();
    }
};

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(DesignSlotDetectionTest, APngsHolesAreItsSlotsInReadingOrderWithTheirCornerRadii) {
    const QJsonArray found = upload(HoledDesign::png(), QStringLiteral("?detectSlots=1"));
    ASSERT_EQ(found.size(), HoledDesign::holes().size());
    for (qsizetype i = 0; i < found.size(); ++i) {
        const QJsonObject slot = found.at(i).toObject();
        const HoledDesign::Hole& hole = HoledDesign::holes().at(i);
        // The drawn edges are smoothed: a pixel either way.
        EXPECT_NEAR(slot.value("x").toDouble(), hole.rect.x(), 1) << i;
        EXPECT_NEAR(slot.value("y").toDouble(), hole.rect.y(), 1) << i;
        EXPECT_NEAR(slot.value("w").toDouble(), hole.rect.width(), 2) << i;
        EXPECT_NEAR(slot.value("h").toDouble(), hole.rect.height(), 2) << i;
        if (hole.radius == 0) EXPECT_EQ(slot.value("radius").toDouble(), 0) << i;
        else EXPECT_NEAR(slot.value("radius").toDouble(), hole.radius, hole.radius * 0.1) << i;
    }
}

TEST_F(DesignSlotDetectionTest, DesignsWithoutHolesOrWithoutTheFlagHaveNoSlots) {
    EXPECT_TRUE(upload(HoledDesign::jpeg(), QStringLiteral("?detectSlots=1")).isEmpty());
    EXPECT_TRUE(upload(HoledDesign::png(), QString()).isEmpty());
    QImage opaque(400, 300, QImage::Format_RGB32);
    opaque.fill(Qt::white);
    EXPECT_TRUE(upload(png(opaque), QStringLiteral("?detectSlots=1")).isEmpty());
}

TEST_F(DesignSlotDetectionTest, HolesUnderOnePercentOfTheCanvasAndCornerTouchesDoNotCount) {
    QImage image(1000, 1000, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const auto clear = [&image](const QRect& rect) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) image.setPixel(x, y, 0);
    };
    clear(QRect(10, 10, 99, 100));     // 9,900 pixels: under 1 %
    clear(QRect(300, 10, 100, 100));   // exactly 1 %
    // Two squares meeting only at a corner are two holes; alpha 31 is a hole.
    clear(QRect(100, 500, 150, 150));
    clear(QRect(250, 650, 150, 150));
    for (int y = 500; y < 650; ++y)
        for (int x = 700; x < 850; ++x) image.setPixel(x, y, qRgba(255, 255, 255, 31));
    // Alpha 32 is not.
    for (int y = 850; y < 990; ++y)
        for (int x = 600; x < 990; ++x) image.setPixel(x, y, qRgba(255, 255, 255, 32));
    const QJsonArray found = upload(png(image), QStringLiteral("?detectSlots=1"));
    ASSERT_EQ(found.size(), 4);
    const double expected[][4] = {{300, 10, 100, 100}, {100, 500, 150, 150}, {700, 500, 150, 150}, {250, 650, 150, 150}};
    for (qsizetype i = 0; i < 4; ++i) {
        const QJsonObject slot = found.at(i).toObject();
        EXPECT_EQ(slot.value("x").toDouble(), expected[i][0]) << i;
        EXPECT_EQ(slot.value("y").toDouble(), expected[i][1]) << i;
        EXPECT_EQ(slot.value("w").toDouble(), expected[i][2]) << i;
        EXPECT_EQ(slot.value("h").toDouble(), expected[i][3]) << i;
        EXPECT_EQ(slot.value("radius").toDouble(), 0) << i;
    }
}

}  // namespace
