// The stand-in's effects and branding members of an event PATCH (ids become
// the event's records), the background removal checks of a template PATCH
// with the events' copies following, and a template's web page, straight
// over HTTP.

#include "DemoServiceTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QByteArray json(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

class EventEffectsRoutesTest : public DemoServiceTest {
protected:
    BoothServiceProcess::Response send(const QByteArray& method, const QString& path, const QByteArray& body = {}) const {
        return service->send(method, path, body, token);
    }
    QJsonObject event(const QString& id) const {
        return send("GET", QStringLiteral("device/events/") + id).json().value("event").toObject();
    }
};

TEST_F(EventEffectsRoutesTest, FilterAndStickerSetIdsBecomeTheEventsRecords) {
    const QString path = QStringLiteral("device/events/demo-ipad");
    ASSERT_EQ(send("PATCH", path,
                   json({{"filterIds", QJsonArray{"flt_demo_noir", "no-such-filter", "flt_demo_warm_cube"}},
                         {"stickerSetId", "ss_wedding_basics"},
                         {"glamFilterEnabled", false}}))
                  .status,
              200);
    QJsonObject after = event("demo-ipad");
    const QJsonArray filters = after.value("filters").toArray();
    ASSERT_EQ(filters.size(), 2) << "the unknown id is dropped";
    EXPECT_EQ(filters.at(0).toObject().value("id"), "flt_demo_noir");
    EXPECT_EQ(filters.at(0).toObject().value("builtinKey"), "noir");
    EXPECT_TRUE(filters.at(1).toObject().value("cubeUrl").toString().endsWith(".cube"));
    EXPECT_EQ(after.value("stickerSet").toObject().value("id"), "ss_wedding_basics");

    // Changed keys alone leave the set; the whole effects body without one
    // removes it; an unknown set is none.
    ASSERT_EQ(send("PATCH", path, json({{"filterIds", QJsonArray{"flt_demo_mono"}}})).status, 200);
    EXPECT_EQ(event("demo-ipad").value("stickerSet").toObject().value("id"), "ss_wedding_basics");
    ASSERT_EQ(send("PATCH", path, json({{"filterIds", QJsonArray{}}, {"glamFilterEnabled", true}})).status, 200);
    after = event("demo-ipad");
    EXPECT_FALSE(after.contains("stickerSet"));
    EXPECT_TRUE(after.value("filters").toArray().isEmpty());
    ASSERT_EQ(send("PATCH", path, json({{"stickerSetId", "../ss"}})).status, 200);
    EXPECT_FALSE(event("demo-ipad").contains("stickerSet"));
}

TEST_F(EventEffectsRoutesTest, TheBrandingBodyWithoutALogoRemovesIt) {
    const QString path = QStringLiteral("device/events/demo-ipad");
    ASSERT_TRUE(event("demo-ipad").contains("galleryLogoUrl"));
    ASSERT_EQ(send("PATCH", path, json({{"galleryHeaderColorHex", "#000000"}})).status, 200);
    EXPECT_TRUE(event("demo-ipad").contains("galleryLogoUrl")) << "one colour alone is not the whole body";
    ASSERT_EQ(send("PATCH", path, json({{"galleryHeaderColorHex", "#000000"}, {"galleryBackgroundColorHex", "#FFFFFF"}})).status,
              200);
    EXPECT_FALSE(event("demo-ipad").contains("galleryLogoUrl"));
}

TEST_F(EventEffectsRoutesTest, BackgroundRemovalMembersAreCheckedAndReachTheEventsCopies) {
    const QString path = QStringLiteral("device/templates/tpl_8f2c41");
    struct Case {
        const char* name;
        QJsonObject body;
        int status;
    };
    const QList<Case> cases = {
        {"the switch as text", {{"backgroundRemovalEnabled", "yes"}}, 400},
        {"the mode as a number", {{"backgroundRemovalMode", 1}}, 400},
        {"a fractional smoothness", {{"backgroundRemovalSmoothness", 2.5}}, 400},
        {"a sensitivity of 21", {{"backgroundRemovalSensitivity", 21}}, 400},
        {"the selection as a flag", {{"backgroundSelectionMode", true}}, 400},
        {"backgrounds as text", {{"backgrounds", "none"}}, 400},
        {"a background without an address", {{"backgrounds", QJsonArray{QJsonObject{{"id", "B"}}}}}, 400},
        {"the six members", {{"backgroundRemovalEnabled", false}, {"backgroundRemovalMode", "greenScreen"},
                             {"backgroundRemovalSmoothness", 20}, {"backgroundRemovalSensitivity", 0},
                             {"backgroundSelectionMode", "choose"},
                             {"backgrounds", QJsonArray{QJsonObject{{"id", "B"}, {"imageUrl", "https://x.test/b.png"}}}}},
         200},
    };
    for (const Case& c : cases) {
        const auto answer = send("PATCH", path, json(c.body));
        EXPECT_EQ(answer.status, c.status) << c.name << " " << answer.body.toStdString();
    }
    for (const char* id : {"demo-ipad", "demo-virtual"}) {
        const QJsonObject copy = event(QString::fromLatin1(id)).value("templates").toArray().at(0).toObject();
        EXPECT_EQ(copy.value("id"), "tpl_8f2c41");
        EXPECT_EQ(copy.value("backgroundRemovalMode"), "greenScreen") << id;
        EXPECT_EQ(copy.value("backgrounds").toArray().size(), 1) << id;
        EXPECT_EQ(copy.value("name"), "Garden Party Strip") << "the rest of the template stays";
    }
}

TEST_F(EventEffectsRoutesTest, ATemplateHasAPlainPageOnTheWebOrigin) {
    const auto page = service->send("GET", QStringLiteral("/templates/tpl_8f2c41"));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.header("Content-Type").startsWith("text/html"));
    EXPECT_TRUE(page.body.contains("Garden Party Strip"));
    EXPECT_EQ(service->send("GET", QStringLiteral("/templates/no-such-template")).status, 404);
}

}  // namespace
