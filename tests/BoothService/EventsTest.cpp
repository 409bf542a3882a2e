// The event list, one event with the live poll's "since", and PATCH merges.

#include "BoothServiceProcess.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class EventsTest : public ::testing::Test {
protected:
    // A fresh service per test: PATCH tests change the documents.
    void SetUp() override {
        service = std::make_unique<BoothServiceProcess>(BoothServiceProcess::Options{.demo = true});
        ASSERT_TRUE(service->isRunning());
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
    }

    QJsonObject event(const QString& id, const QString& query = {}) {
        const auto response = service->send("GET", QStringLiteral("device/events/") + id + query, {}, token);
        EXPECT_EQ(response.status, 200) << response.body.toStdString();
        return response.json();
    }

    BoothServiceProcess::Response patch(const QString& id, const QByteArray& body) {
        return service->send("PATCH", QStringLiteral("device/events/") + id, body, token);
    }

    std::unique_ptr<BoothServiceProcess> service;
    QString token;
};

TEST_F(EventsTest, DemoEventsAreTheFullDocumentAndCoverEveryModeAndBoothType) {
    const QJsonObject fixture = QJsonDocument::fromJson(TestEnvironment::readFixture(QStringLiteral("event-document.json"))).object();
    ASSERT_FALSE(fixture.isEmpty());

    const auto response = service->send("GET", QStringLiteral("device/events"), {}, token);
    ASSERT_EQ(response.status, 200);
    const QJsonArray events = response.json().value(QStringLiteral("events")).toArray();
    ASSERT_FALSE(events.isEmpty());

    QSet<QString> ids, modes, boothTypes;
    for (const QJsonValue& value : events) {
        const QJsonObject document = value.toObject();
        EXPECT_EQ(document.keys(), fixture.keys());
        ids.insert(document.value(QStringLiteral("id")).toString());
        boothTypes.insert(document.value(QStringLiteral("boothType")).toString());
        for (const QJsonValue& mode : document.value(QStringLiteral("captureModes")).toArray()) modes.insert(mode.toString());
        // Media it hands out lives on its own origin.
        const QString cover = document.value(QStringLiteral("coverImageUrl")).toString();
        EXPECT_TRUE(cover.startsWith(service->origin() + QStringLiteral("/media/"))) << cover.toStdString();
    }
    EXPECT_EQ(ids.size(), events.size());
    EXPECT_EQ(modes, (QSet<QString>{"photo", "gif", "slowmo", "boomerang", "testimonial", "aiCards"}));
    EXPECT_EQ(boothTypes, (QSet<QString>{"iPad", "DSLR", "Mirror", "360", "Virtual"}));
}

TEST_F(EventsTest, OneEventAndThePollSince) {
    const QJsonObject full = event(QStringLiteral("demo-360"));
    const QJsonObject document = full.value(QStringLiteral("event")).toObject();
    ASSERT_EQ(document.value(QStringLiteral("id")).toString(), QStringLiteral("demo-360"));
    EXPECT_EQ(full.keys(), QStringList{QStringLiteral("event")});
    const QString updatedAt = document.value(QStringLiteral("updatedAt")).toString();

    const QString since = QStringLiteral("?since=") + QString::fromUtf8(QUrl::toPercentEncoding(updatedAt));
    EXPECT_EQ(event(QStringLiteral("demo-360"), since), (QJsonObject{{QStringLiteral("unchanged"), true}}));
    EXPECT_TRUE(event(QStringLiteral("demo-360"), QStringLiteral("?since=2001-01-01T00:00:00.000Z"))
                    .contains(QStringLiteral("event")));
    EXPECT_TRUE(event(QStringLiteral("demo-360"), QStringLiteral("?since=not-a-date")).contains(QStringLiteral("event")));

    // A change moves updatedAt on, so the booth's next poll gets the document.
    ASSERT_EQ(patch(QStringLiteral("demo-360"), R"({"startSubtitle":"Step on the platform"})").status, 200);
    const QJsonObject changed = event(QStringLiteral("demo-360"), since);
    EXPECT_EQ(changed.value(QStringLiteral("event")).toObject().value(QStringLiteral("startSubtitle")).toString(),
              QStringLiteral("Step on the platform"));
    EXPECT_GT(changed.value(QStringLiteral("event")).toObject().value(QStringLiteral("updatedAt")).toString(), updatedAt);
}

TEST_F(EventsTest, WrongIdsAnswer404AndReachNothingElse) {
    for (const QString& id : {QStringLiteral("unknown"), QStringLiteral("DEMO-IPAD"), QStringLiteral("demo-ipad%20"),
                              QStringLiteral("..%2Fdemo-ipad"), QStringLiteral("demo-ipad%2F"), QStringLiteral("%2E%2E"),
                              QStringLiteral("demo-ipad%3Fsince=x"), QStringLiteral("'%20OR%20'1'='1")}) {
        const auto get = service->send("GET", QStringLiteral("device/events/") + id, {}, token);
        EXPECT_EQ(get.status, 404) << id.toStdString();
        EXPECT_EQ(get.json().value(QStringLiteral("code")).toString(), QStringLiteral("not_found")) << id.toStdString();
        EXPECT_EQ(patch(id, R"({"name":"x"})").status, 404) << id.toStdString();
    }
    EXPECT_EQ(event(QStringLiteral("demo-ipad")).value(QStringLiteral("event")).toObject().value(QStringLiteral("name")),
              QStringLiteral("Demo: tablet booth"));
}

}  // namespace
