// The modes tab's id lists in a PATCH of an event: "templateIds" and
// "aiPromptIds" become the event's "templates" and "aiPrompts" records, in
// the order sent, from the account's own records or the event's; anything
// else is refused with 422 and changes nothing.

#include "DemoServiceTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

class ModesChoicesRoutesTest : public DemoServiceTest {
protected:
    BoothServiceProcess::Response patch(const QString& id, const QJsonObject& body) {
        return service->send("PATCH", QStringLiteral("device/events/") + id, QJsonDocument(body).toJson(), token);
    }
    QJsonObject event(const QString& id) {
        return service->send("GET", QStringLiteral("device/events/") + id, {}, token).json().value("event").toObject();
    }
    QStringList listIds(const QString& path, const QString& key) {
        QStringList ids;
        for (const QJsonValue& v : service->send("GET", path, {}, token).json().value(key).toArray())
            ids << v.toObject().value("id").toString();
        return ids;
    }
    static QStringList idsOf(const QJsonArray& records) {
        QStringList ids;
        for (const QJsonValue& v : records) ids << v.toObject().value("id").toString();
        return ids;
    }
};

}  // namespace

TEST_F(ModesChoicesRoutesTest, IdsBecomeTheAccountsRecordsInTheOrderSent) {
    const auto created = service->send("POST", "device/templates", R"({"name":"Second","width":1080,"height":1080})", token);
    ASSERT_EQ(created.status, 200) << created.body.toStdString();
    const QStringList own = listIds("device/templates", "templates");
    const QStringList prompts = listIds("device/ai-prompts", "prompts");
    ASSERT_GE(own.size(), 2);
    ASSERT_GE(prompts.size(), 1);
    const QStringList already = idsOf(event("demo-ipad").value("templates").toArray());
    QStringList chosen{own.at(1), own.at(0)};
    if (!already.isEmpty()) chosen.append(already.first());
    const auto answer = patch("demo-ipad", {{"templateIds", QJsonArray::fromStringList(chosen)},
                                            {"aiPromptIds", QJsonArray{prompts.first()}},
                                            {"countdownSeconds", 4}});
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const QJsonObject stored = event("demo-ipad");
    EXPECT_EQ(idsOf(stored.value("templates").toArray()), chosen);
    EXPECT_EQ(idsOf(stored.value("aiPrompts").toArray()), QStringList{prompts.first()});
    EXPECT_FALSE(stored.contains("templateIds"));
    EXPECT_FALSE(stored.contains("aiPromptIds"));
    EXPECT_EQ(stored.value("countdownSeconds"), 4);
    // An empty list empties the choice.
    ASSERT_EQ(patch("demo-ipad", {{"templateIds", QJsonArray()}}).status, 200);
    EXPECT_TRUE(event("demo-ipad").value("templates").toArray().isEmpty());
}

TEST_F(ModesChoicesRoutesTest, AnUnknownIdOrAWrongKindIsRefusedAndChangesNothing) {
    const QJsonObject before = event("demo-dslr");
    const QJsonObject bodies[] = {
        {{"templateIds", QJsonArray{"../x"}}, {"countdownSeconds", 9}},
        {{"aiPromptIds", QJsonArray{"no-such-prompt"}}, {"countdownSeconds", 9}},
        {{"templateIds", "tpl"}, {"countdownSeconds", 9}},
        {{"templateIds", QJsonArray{7}}, {"countdownSeconds", 9}},
    };
    for (const QJsonObject& body : bodies) {
        const auto answer = patch("demo-dslr", body);
        EXPECT_EQ(answer.status, 422) << QJsonDocument(body).toJson().toStdString();
        EXPECT_FALSE(answer.json().value("error").toString().isEmpty());
    }
    EXPECT_EQ(event("demo-dslr"), before);
}

TEST_F(ModesChoicesRoutesTest, TheShowcasePageNamesTheEventAndAnUnknownOneIsNotFound) {
    const auto page = service->send("GET", "/events/demo-360/showcase");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("Demo: 360 booth"));
    EXPECT_EQ(service->send("GET", "/events/nope/showcase").status, 404);
}
