#include "Model/SharingSurveyData.h"

#include "Core/Json.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

namespace {

const SharingSurveyData survey{
    true, "Quick question",
    {{"q1", "Where did you hear about us?", true, {"Friends", "Instagram"}, true},
     {"q2", "Anything else?", false, {}, true}}};

}  // namespace

TEST(SharingSurveyData, JsonForm) {
    EXPECT_EQ(SharingSurveyData::fromJson(survey.toJson()), survey);

    const QJsonObject untitled = SharingSurveyData{false, std::nullopt, {}}.toJson();
    EXPECT_EQ(untitled, Fixtures::parseJson(R"({"enabled":false,"questions":[]})"));

    const auto nullTitle = SharingSurveyData::fromJson(Fixtures::parseJson(R"({"enabled":true,"title":null,"questions":[]})"));
    EXPECT_FALSE(nullTitle.title);
    EXPECT_FALSE(nullTitle.toJson().contains("title"));

    EXPECT_EQ(survey.questions[1].toJson().value("choices"), QJsonArray());
}

TEST(SharingSurveyData, DecodingIsStrict) {
    const char* broken[] = {
        R"({"enabled":true})",
        R"({"questions":[]})",
        R"({"enabled":"true","questions":[]})",
        R"({"enabled":true,"questions":[{"id":"q","text":"t","allowMultipleChoice":false,"choices":[]}]})",
        R"({"enabled":true,"questions":[{"id":"q","text":"t","allowMultipleChoice":false,"choices":[1],"allowOpenEnded":true}]})",
    };
    for (const char* text : broken) EXPECT_THROW(SharingSurveyData::fromJson(Fixtures::parseJson(text)), DecodingError) << text;
}

TEST(SharingSurveyData, OrderMatters) {
    SharingSurveyData reordered = survey;
    std::swap(reordered.questions[0], reordered.questions[1]);
    EXPECT_NE(reordered, survey);
    SharingSurveyData choices = survey;
    std::swap(choices.questions[0].choices[0], choices.questions[0].choices[1]);
    EXPECT_NE(choices, survey);
}
