#include "Model/EventReportBodies.h"
#include "Model/RemoteButtonPosition.h"
#include "Model/RemoteCaptureButtonCustomization.h"
#include "Model/RemoteVaClip.h"

#include "Core/Json.h"
#include "Fixtures.h"

#include <QSet>
#include <gtest/gtest.h>

#include <limits>

namespace {

}  // namespace

TEST(EventRecords, ButtonPositionsReadNumbersAsReals) {
    const auto p = RemoteButtonPosition::fromJson(Fixtures::parseJson(R"({"x":0.25,"y":1})"));
    EXPECT_DOUBLE_EQ(p.x, 0.25);
    EXPECT_DOUBLE_EQ(p.y, 1.0);
    EXPECT_EQ(p.toJson(), Fixtures::parseJson(R"({"x":0.25,"y":1.0})"));
    EXPECT_THROW(RemoteButtonPosition::fromJson(Fixtures::parseJson(R"({"x":0.25})")), DecodingError);
    EXPECT_THROW(RemoteButtonPosition::fromJson(Fixtures::parseJson(R"({"x":"0.25","y":1})")), DecodingError);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE((RemoteButtonPosition{nan, 0}) == (RemoteButtonPosition{nan, 0}));
}

TEST(EventRecords, OptionalMembersRoundTripAsAbsent) {
    const auto empty = RemoteCaptureButtonCustomization::fromJson(Fixtures::parseJson(R"({"label":null,"imageUrl":null})"));
    EXPECT_FALSE(empty.label);
    EXPECT_FALSE(empty.imageUrl);
    EXPECT_TRUE(empty.toJson().isEmpty());
    EXPECT_TRUE(RemoteCaptureButtonCustomization::fromJson(QJsonObject{}).toJson().isEmpty());
    EXPECT_THROW(RemoteCaptureButtonCustomization::fromJson(Fixtures::parseJson(R"({"label":3})")), DecodingError);

    const auto clip = RemoteVaClip::fromJson(Fixtures::parseJson(R"({"id":"c1","videoUrl":null,"extra":5})"));
    EXPECT_EQ(clip, (RemoteVaClip{"c1", std::nullopt, std::nullopt}));
    EXPECT_EQ(clip.toJson(), Fixtures::parseJson(R"({"id":"c1"})"));
    EXPECT_THROW(RemoteVaClip::fromJson(Fixtures::parseJson(R"({"videoUrl":"https://a/b.mp4"})")), DecodingError);

    const RemoteVaClip a{"c1", "https://v", "https://a1"};
    const RemoteVaClip b{"c1", "https://v", "https://a2"};
    EXPECT_NE(a, b);
}

TEST(EventRecords, ReportBodies) {
    SurveyResponseBody survey{"post", "S-1", {}};
    EXPECT_EQ(survey.toJson(), Fixtures::parseJson(R"({"stage":"post","sessionId":"S-1","answers":{}})"));
    survey.answers = {{"q1", "true"}, {"q2", "Lisbon"}};
    EXPECT_EQ(survey.toJson().value("answers").toObject(), Fixtures::parseJson(R"({"q1":"true","q2":"Lisbon"})"));

    const SharingSurveyResponseBody sharing{
        "S-2", {{"q1", "Instagram", std::nullopt}, {"q2", std::nullopt, std::nullopt}, {"q3", std::nullopt, " me "}}};
    const QJsonArray answers = sharing.toJson().value("answers").toArray();
    ASSERT_EQ(answers.size(), 3);
    EXPECT_EQ(answers[0].toObject(), Fixtures::parseJson(R"({"questionId":"q1","choice":"Instagram"})"));
    EXPECT_EQ(Fixtures::keysOf(answers[1].toObject()), QSet<QString>{"questionId"});
    EXPECT_EQ(answers[2].toObject().value("openEnded"), " me ");
    EXPECT_EQ(sharing.toJson().value("sessionId"), "S-2");

    EXPECT_EQ(RegisterPrintBody{}.toJson(), Fixtures::parseJson(R"({"count":1})"));

    EXPECT_TRUE(SurveyResponseAck::fromJson(Fixtures::parseJson(R"({"ok":true})")).ok);
    EXPECT_FALSE(RegisterPrintAck::fromJson(Fixtures::parseJson(R"({"ok":false,"note":"x"})")).ok);
    EXPECT_THROW(SurveyResponseAck::fromJson(QJsonObject{}), DecodingError);
    EXPECT_THROW(RegisterPrintAck::fromJson(Fixtures::parseJson(R"({"ok":"true"})")), DecodingError);
}
