/*
 * Checks the scanner that finds a top-level list in raw JSON text and reports where its brackets
 * and elements lie. elementsOf turns those positions back into text, and one table pairs inputs
 * with the expected pieces.
 */
#include "Core/JsonListSpans.h"

#include <gtest/gtest.h>

namespace {

// The list's elements as written, or "none" when the scanner leaves the
// text to the parser.
QList<QByteArray> elementsOf(const QByteArray& text) {
    const std::optional<JsonListSpans> spans = JsonListSpans::find(text, QLatin1StringView("list"));
    // An empty list gives no elements at all, so "none" keeps a refused text apart from it.
    if (!spans) return {"none"};
    EXPECT_EQ(text.at(spans->open), '[');
    EXPECT_EQ(text.at(spans->close), ']');
    QList<QByteArray> out;
    // end is one past the element's last byte, so the length is end - begin.
    for (const auto& [begin, end] : spans->elements) out.append(text.mid(begin, end - begin));
    return out;
}

TEST(JsonListSpans, FindsTheListsElementsOrLeavesTheTextToTheParser) {
    // 512 levels are accepted as one element; wrapping them in one more bracket makes 513 and is
    // refused.
    const QByteArray deep = QByteArray(512, '[') + QByteArray(512, ']');
    const struct {
        QByteArray text;
        QList<QByteArray> elements;
    } cases[] = {
        {R"({"a":{"list":[9]},"list":[{"x":"]}"}, [2,{}] ,"s\"]",-1.5e3,null],"b":[]})",
         {R"({"x":"]}"})", "[2,{}]", R"("s\"]")", "-1.5e3", "null"}},
        {" {\n\"list\" : [ ] }\n", {}},
        {"{\"list\":[" + deep + "]}", {deep}},
        {"{\"list\":[[" + deep + "]]}", {"none"}},  // deeper than an element is taken apart
        {R"({"list":[1],"list":[2]})", {"none"}},
        {R"({"li\u0073t":[1]})", {"none"}},
        {R"({"a\"b":1,"list":[1]})", {"none"}},
        {R"({"other":[1]})", {"none"}},
        {R"({"list":{}})", {"none"}},
        {R"({"list":"[1]"})", {"none"}},
        {R"({"list":[1,]})", {"none"}},
        {R"({"list":[1 2]})", {"none"}},
        {R"({"list":["open]})", {"none"}},
        {R"({"list":[{"a":1}})", {"none"}},
        {R"([{"list":[1]}])", {"none"}},
        {"{}", {"none"}},
        {"", {"none"}},
    };
    for (const auto& c : cases) EXPECT_EQ(elementsOf(c.text), c.elements) << c.text.left(80).constData();
}

}  // namespace
