// The event list, one event with the live poll's "since", and PATCH merges.

#include "DemoServiceTest.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Both helpers send the inherited token. event() expects a 200, so it suits ids that must exist,
// while patch() hands back the response unchecked because several tests want a 404, 400, 413 or
// 422 from it.
class EventsTest : public DemoServiceTest {
protected:
    // Returns the whole answer, either {"event": ...} or {"unchanged": true}, so callers unwrap
    // "event" themselves. The query is glued on as it stands and must bring its own "?" and
    // percent-encoding. A status other than 200 fails the test without stopping it.
    QJsonObject event(const QString& id, const QString& query = {}) {
        const auto response = service->send("GET", QStringLiteral("device/events/") + id + query, {}, token);
        EXPECT_EQ(response.status, 200) << response.body.toStdString();
        return response.json();
    }

    BoothServiceProcess::Response patch(const QString& id, const QByteArray& body) {
        return service->send("PATCH", QStringLiteral("device/events/") + id, body, token);
    }

};

TEST_F(EventsTest, DemoEventsAreTheFullDocumentAndCoverEveryModeAndBoothType) {
    // Serves as the reference for the set of keys; its values are not compared.
    const QJsonObject fixture = QJsonDocument::fromJson(TestEnvironment::readFixture(QStringLiteral("event-document.json"))).object();
    // Unreadable JSON would give an empty object here, and the key comparison below would then
    // blame the events instead of the fixture.
    ASSERT_FALSE(fixture.isEmpty());

    const auto response = service->send("GET", QStringLiteral("device/events"), {}, token);
    ASSERT_EQ(response.status, 200);
    const QJsonArray events = response.json().value(QStringLiteral("events")).toArray();
    ASSERT_FALSE(events.isEmpty());

    QSet<QString> ids, modes, boothTypes;
    for (const QJsonValue& value : events) {
        const QJsonObject document = value.toObject();
        // QJsonObject::keys() comes back sorted, so the order of members in the answer plays no
        // part. A missing key fails the test and so does an extra one.
        EXPECT_EQ(document.keys(), fixture.keys());
        ids.insert(document.value(QStringLiteral("id")).toString());
        boothTypes.insert(document.value(QStringLiteral("boothType")).toString());
        for (const QJsonValue& mode : document.value(QStringLiteral("captureModes")).toArray()) modes.insert(mode.toString());
        // Media it hands out lives on its own origin.
        const QString cover = document.value(QStringLiteral("coverImageUrl")).toString();
        // An event without a cover gives an empty string, which fails here too.
        EXPECT_TRUE(cover.startsWith(service->origin() + QStringLiteral("/media/"))) << cover.toStdString();
    }
    // The set swallows duplicates, so equal sizes mean that no two events share an id.
    EXPECT_EQ(ids.size(), events.size());
    // The modes are gathered over all events, so no single event has to offer the six. Equality
    // works both ways: a mode that no event covers fails, and so does one not named here.
    EXPECT_EQ(modes, (QSet<QString>{"photo", "gif", "slowmo", "boomerang", "testimonial", "aiCards"}));
    EXPECT_EQ(boothTypes, (QSet<QString>{"iPad", "DSLR", "Mirror", "360", "Virtual", "Webcam"}));
}

TEST_F(EventsTest, OneEventAndThePollSince) {
    const QJsonObject full = event(QStringLiteral("demo-360"));
    const QJsonObject document = full.value(QStringLiteral("event")).toObject();
    ASSERT_EQ(document.value(QStringLiteral("id")).toString(), QStringLiteral("demo-360"));
    // The document comes wrapped in "event" with no sibling member. A poll can therefore tell a
    // document from "unchanged" by the key alone.
    EXPECT_EQ(full.keys(), QStringList{QStringLiteral("event")});
    const QString updatedAt = document.value(QStringLiteral("updatedAt")).toString();

    // The stamp goes into a query string, so reserved characters are encoded first: a colon
    // becomes %3A, and a plus sign would become %2B instead of being open to reading as a space.
    const QString since = QStringLiteral("?since=") + QString::fromUtf8(QUrl::toPercentEncoding(updatedAt));
    // Asking with exactly the document's own updatedAt must count as unchanged. If the service
    // compared with "at or after", each poll would fetch the full document again.
    EXPECT_EQ(event(QStringLiteral("demo-360"), since), (QJsonObject{{QStringLiteral("unchanged"), true}}));
    EXPECT_TRUE(event(QStringLiteral("demo-360"), QStringLiteral("?since=2001-01-01T00:00:00.000Z"))
                    .contains(QStringLiteral("event")));
    // A "since" that cannot be read is treated like none at all: the status stays 200, which
    // event() checks, and the full document comes back.
    EXPECT_TRUE(event(QStringLiteral("demo-360"), QStringLiteral("?since=not-a-date")).contains(QStringLiteral("event")));

    // A change moves updatedAt on, so the booth's next poll gets the document.
    ASSERT_EQ(patch(QStringLiteral("demo-360"), R"({"startSubtitle":"Step on the platform"})").status, 200);
    // "since" still holds the stamp read before the patch, the same value that answered
    // "unchanged" above.
    const QJsonObject changed = event(QStringLiteral("demo-360"), since);
    EXPECT_EQ(changed.value(QStringLiteral("event")).toObject().value(QStringLiteral("startSubtitle")).toString(),
              QStringLiteral("Step on the platform"));
    // The stamps are compared as text, which matches their order in time as long as both are
    // written in the same format and zone. The new one must be strictly greater, or a booth
    // polling with the old stamp would miss the edit.
    EXPECT_GT(changed.value(QStringLiteral("event")).toObject().value(QStringLiteral("updatedAt")).toString(), updatedAt);
}

TEST_F(EventsTest, WrongIdsAnswer404AndReachNothingElse) {
    // Near misses of real ids: another case, a trailing encoded space, encoded slashes and dots,
    // an encoded question mark that keeps "since=x" inside the id, and quoted text. Each must be
    // looked up as one whole id and match nothing, whether or not it is decoded first.
    for (const QString& id : {QStringLiteral("unknown"), QStringLiteral("DEMO-IPAD"), QStringLiteral("demo-ipad%20"),
                              QStringLiteral("..%2Fdemo-ipad"), QStringLiteral("demo-ipad%2F"), QStringLiteral("%2E%2E"),
                              QStringLiteral("demo-ipad%3Fsince=x"), QStringLiteral("'%20OR%20'1'='1")}) {
        const auto get = service->send("GET", QStringLiteral("device/events/") + id, {}, token);
        EXPECT_EQ(get.status, 404) << id.toStdString();
        EXPECT_EQ(get.json().value(QStringLiteral("code")).toString(), QStringLiteral("not_found")) << id.toStdString();
        // The same id goes through PATCH as well, since reading and writing could resolve it
        // differently.
        EXPECT_EQ(patch(id, R"({"name":"x"})").status, 404) << id.toStdString();
    }
    // Several of the ids resemble demo-ipad. Had one of the patches reached it, its name would now
    // be "x".
    EXPECT_EQ(event(QStringLiteral("demo-ipad")).value(QStringLiteral("event")).toObject().value(QStringLiteral("name")),
              QStringLiteral("Demo: tablet booth"));
}

// Works on its own copy, so the caller's document keeps its updatedAt for the later comparison.
QJsonObject withoutUpdatedAt(QJsonObject document) {
    document.remove(QStringLiteral("updatedAt"));
    return document;
}

TEST_F(EventsTest, PatchMergesTheMembersItCarries) {
    const QJsonObject before = event(QStringLiteral("demo-ipad")).value(QStringLiteral("event")).toObject();
    // Two members here must not act as edits. The id is accepted because it equals the event's
    // own, and the 1999 updatedAt must give way to a stamp set by the service.
    const auto response = patch(QStringLiteral("demo-ipad"), R"({"startSubtitle":"Smile!","countdownSeconds":5,
        "coverImageUrl":null,"captureModes":["photo"],"updatedAt":"1999-01-01T00:00:00Z","id":"demo-ipad"})");
    ASSERT_EQ(response.status, 200) << response.body.toStdString();
    const QJsonObject answered = response.json().value(QStringLiteral("event")).toObject();
    EXPECT_EQ(answered.value(QStringLiteral("id")).toString(), QStringLiteral("demo-ipad"));

    // Starting from the earlier document means that members the patch does not name are compared
    // as well, so a patch that replaced the document instead of merging would fail.
    QJsonObject expected = before;
    expected.insert(QStringLiteral("startSubtitle"), QStringLiteral("Smile!"));
    expected.insert(QStringLiteral("countdownSeconds"), 5);
    expected.remove(QStringLiteral("coverImageUrl"));   // a null clears the member
    // A list is replaced as a whole; the earlier modes are not joined with the new one.
    expected.insert(QStringLiteral("captureModes"), QJsonArray{QStringLiteral("photo")});
    const QJsonObject after = event(QStringLiteral("demo-ipad")).value(QStringLiteral("event")).toObject();
    // The new stamp cannot be known beforehand, so it is left out here and checked on its own
    // below.
    EXPECT_EQ(withoutUpdatedAt(after), withoutUpdatedAt(expected));
    // The PATCH answer must equal what a later GET gives, updatedAt included, so a client may keep
    // the answer without reading again.
    EXPECT_EQ(after, answered);
    // Had the 1999 stamp from the body been stored, it would sort below the earlier one and fail
    // here.
    EXPECT_GT(after.value(QStringLiteral("updatedAt")).toString(), before.value(QStringLiteral("updatedAt")).toString());

    // Other events are untouched.
    EXPECT_EQ(event(QStringLiteral("demo-dslr")).value(QStringLiteral("event")).toObject().value(QStringLiteral("startSubtitle")),
              before.value(QStringLiteral("startSubtitle")));
}

TEST_F(EventsTest, RefusedPatchesStoreNothing) {
    const QJsonObject before = event(QStringLiteral("demo-mirror"));
    // Bodies that are not a JSON object answer 400, and a readable object with a bad member
    // answers 422. Many rows put a valid startSubtitle beside the bad member, so a service that
    // stored members one by one before refusing would leave "x" behind. The oversized body holds
    // 1100 * 1024 = 1,126,400 letters.
    const struct {
        const char* name;
        QByteArray body;
        int status;
        const char* code;
    } cases[] = {
        {"malformed JSON", R"({"startSubtitle": "x")", 400, "invalid_json"},
        {"not an object", R"(["startSubtitle"])", 400, "invalid_json"},
        {"id changed", R"({"id":"demo-ipad","startSubtitle":"x"})", 422, "invalid_field"},
        {"required member set to null", R"({"startSubtitle":"x","name":null})", 422, "invalid_field"},
        {"integer given as text", R"({"startSubtitle":"x","countdownSeconds":"5"})", 422, "invalid_field"},
        {"boolean given as number", R"({"startSubtitle":"x","printAutomatically":1})", 422, "invalid_field"},
        {"list given as text", R"({"startSubtitle":"x","captureModes":"photo"})", 422, "invalid_field"},
        // Keys a document may lack: the kind table still refuses another kind.
        {"station name given as a number", R"({"sharingStationName":5})", 422, "invalid_field"},
        {"station switch given as text", R"({"sharingStationEnabled":"yes"})", 422, "invalid_field"},
        {"station darkening given as text", R"({"sharingStationDimPercent":"40"})", 422, "invalid_field"},
        // Whole-number keys refuse a fraction, which no later load could read.
        {"sensitivity with a fraction", R"({"slowMoAutoStartSensitivity":50.5})", 422, "invalid_field"},
        {"station logo size with a fraction", R"({"sharingStationLogoSize":80.25})", 422, "invalid_field"},
        {"body over the limit", "{\"startSubtitle\":\"" + QByteArray(1100 * 1024, 'x') + "\"}", 413, "payload_too_large"},
    };
    for (const auto& c : cases) {
        const auto response = patch(QStringLiteral("demo-mirror"), c.body);
        EXPECT_EQ(response.status, c.status) << c.name;
        EXPECT_EQ(response.json().value(QStringLiteral("code")).toString(), QLatin1String(c.code)) << c.name;
        // Besides the code for programs, each refusal must carry a text that is not empty.
        EXPECT_FALSE(response.json().value(QStringLiteral("error")).toString().isEmpty()) << c.name;
    }
    // The comparison includes updatedAt, so a refused patch may not move the stamp either;
    // otherwise polling booths would fetch an unchanged document.
    EXPECT_EQ(event(QStringLiteral("demo-mirror")), before);
}

TEST_F(EventsTest, HeartbeatAnswersTheAccount) {
    const QJsonObject account{{QStringLiteral("displayName"), QStringLiteral("Demo Booth")},
                              {QStringLiteral("email"), BoothServiceProcess::demoEmail()}};
    // The empty object is accepted too, so the live event and the position are optional.
    for (const QByteArray& body : {QByteArray("{}"), QByteArray(R"({"liveEventId":"demo-ipad"})"),
                                   QByteArray(R"({"liveEventId":"demo-ipad","latitude":48.1,"longitude":11.5})")}) {
        const auto response = service->send("POST", QStringLiteral("device/heartbeat"), body, token);
        EXPECT_EQ(response.status, 200) << body.toStdString();
        // Whole objects are compared, so the answer may hold nothing besides "ok" and the account.
        EXPECT_EQ(response.json(), (QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("account"), account}}));
    }
    // A member of the wrong kind gets 400 here, the same as unreadable JSON, whereas PATCH answers
    // 422 for a wrong kind.
    for (const QByteArray& body : {QByteArray(R"({"liveEventId":5})"), QByteArray(R"({"latitude":"north"})"),
                                   QByteArray("{liveEventId}")}) {
        const auto response = service->send("POST", QStringLiteral("device/heartbeat"), body, token);
        EXPECT_EQ(response.status, 400) << body.toStdString();
        EXPECT_TRUE(response.json().value(QStringLiteral("error")).isString()) << body.toStdString();
    }
}

TEST_F(EventsTest, EditsSurviveARestartAndMediaFollowTheNewOrigin) {
    ASSERT_EQ(patch(QStringLiteral("demo-video"), R"({"startTitle":"Leave a message"})").status, 200);
    ASSERT_TRUE(service->restart());
    // Signs in again so that the requests below do not depend on a token issued before the
    // restart.
    token = service->signInDemoDevice();
    const QJsonObject document = event(QStringLiteral("demo-video")).value(QStringLiteral("event")).toObject();
    EXPECT_EQ(document.value(QStringLiteral("startTitle")).toString(), QStringLiteral("Leave a message"));
    const QString cover = document.value(QStringLiteral("coverImageUrl")).toString();
    // origin() is read after the restart, so an address saved with the earlier origin would fail
    // if the port has changed.
    EXPECT_TRUE(cover.startsWith(service->origin() + QStringLiteral("/media/"))) << cover.toStdString();
    // Fetched by its path and without a token, so hosted media must be readable without signing
    // in.
    EXPECT_EQ(service->send("GET", QUrl(cover).path()).status, 200);
    const auto events = service->send("GET", QStringLiteral("device/events"), {}, token);
    EXPECT_EQ(events.json().value(QStringLiteral("events")).toArray().size(), 11);
}

}  // namespace
