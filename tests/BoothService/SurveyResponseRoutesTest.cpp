// The running booth's survey answers, straight over HTTP.

#include "DemoServiceTest.h"
#include "ServiceDatabase.h"

#include <QJsonDocument>

namespace {

// Posts survey answers to a running service process over HTTP, then reads the service's stored
// documents to see what was kept. The fixture's post sends a body with the device token, and kept
// lists the stored documents of one kind, so a test can set the reply beside the storage. Accepted
// answers must be stored with their event and time of receipt. Refused ones must leave nothing
// behind, which can only be seen if no earlier answers are in the store.
class SurveyResponseRoutesTest : public DemoServiceTest {
protected:
    // A null token argument falls back to the signed-in one. The check is isNull, not isEmpty, so
    // an empty but non-null string would be sent as it is.
    BoothServiceProcess::Response post(const QString& path, const QByteArray& body, const QString& with = {}) const {
        return service->send("POST", path, body, with.isNull() ? token : with);
    }

    QList<QJsonObject> kept(const QString& kind) const { return serviceDocuments(*service, kind); }
};

}  // namespace

TEST_F(SurveyResponseRoutesTest, AnswersAreKeptAsSentAndAcknowledged) {
    const QByteArray survey = R"({"stage":"pre","sessionId":"S-1","answers":{"q1":"Ada","consent":"true"}})";
    const auto first = post(QStringLiteral("device/events/demo-ipad/survey-responses"), survey);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.json(), (QJsonObject{{"ok", true}}));
    // One entry carries a choice, one an open answer and one only its question id. All three forms
    // are valid, so a skipped question does not spoil the whole post.
    const QByteArray sharing =
        R"({"sessionId":"S-1","answers":[{"questionId":"q1","choice":"Yes"},{"questionId":"q2","openEnded":"Nice"},{"questionId":"q3"}]})";
    EXPECT_EQ(post(QStringLiteral("device/events/demo-ipad/sharing-survey/responses"), sharing).json(),
              (QJsonObject{{"ok", true}}));

    const QList<QJsonObject> surveys = kept(QStringLiteral("survey-response"));
    ASSERT_EQ(surveys.size(), 1);
    // Both sides are compared as parsed objects, so member order and spacing do not matter but a
    // lost or added member does.
    EXPECT_EQ(surveys.first().value("body").toObject(), QJsonDocument::fromJson(survey).object());
    EXPECT_EQ(surveys.first().value("eventId").toString(), "demo-ipad");
    EXPECT_FALSE(surveys.first().value("receivedAt").toString().isEmpty());
    const QList<QJsonObject> shared = kept(QStringLiteral("sharing-survey-response"));
    ASSERT_EQ(shared.size(), 1);
    EXPECT_EQ(shared.first().value("body").toObject(), QJsonDocument::fromJson(sharing).object());
}

TEST_F(SurveyResponseRoutesTest, RefusesWhatIsNotAnAnswer) {
    const struct {
        const char* path;
        const char* body;
        int status;
    } cases[] = {
        {"device/events/demo-ipad/survey-responses", R"({"stage":"during","sessionId":"S","answers":{}})", 400},
        {"device/events/demo-ipad/survey-responses", R"({"stage":"post","answers":{}})", 400},
        {"device/events/demo-ipad/survey-responses", R"({"stage":"post","sessionId":"S","answers":{"q":1}})", 400},
        {"device/events/demo-ipad/survey-responses", R"({"stage":"post","sessionId":"S","answers":[]})", 400},
        {"device/events/demo-ipad/survey-responses", "not json", 400},
        {"device/events/demo-ipad/sharing-survey/responses", R"({"sessionId":"S","answers":[{"choice":"x"}]})", 400},
        {"device/events/demo-ipad/sharing-survey/responses", R"({"sessionId":"S","answers":[{"questionId":"q","choice":3}]})", 400},
        {"device/events/demo-ipad/sharing-survey/responses", R"({"sessionId":"S","answers":{}})", 400},
        {"device/events/nope/survey-responses", R"({"stage":"pre","sessionId":"S","answers":{}})", 404},
        {"device/events/a%2Fb/sharing-survey/responses", R"({"sessionId":"S","answers":[]})", 404},
    };
    for (const auto& c : cases) EXPECT_EQ(post(QString::fromLatin1(c.path), c.body).status, c.status) << c.path << " " << c.body;
    // The body is a valid answer for a known event, so the token is the only reason left for a
    // refusal.
    EXPECT_EQ(post(QStringLiteral("device/events/demo-ipad/survey-responses"),
                   R"({"stage":"pre","sessionId":"S","answers":{}})", QStringLiteral("not-a-token"))
                  .status,
              401);
    // These two checks cover every post above, the 401 included: a route that stored first and
    // refused afterwards would fail here.
    EXPECT_TRUE(kept(QStringLiteral("survey-response")).isEmpty());
    EXPECT_TRUE(kept(QStringLiteral("sharing-survey-response")).isEmpty());
}
