// The layout library read from the answer's text, its designs parsed and read
// in slices on worker threads: every outcome, records or failure, is the one
// the whole parse and a sequential read give.

#include "Core/Json.h"
#include "Core/JsonSlicedList.h"
#include "JsonEdit.h"
#include "Model/LibraryDesign.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Which optional keys a design has depends on its number, so neighbours differ and a result put in
// the wrong place shows up. Design 0 has a category and a background colour, design 1 has
// categories and a locked image, and design 3 has neither category nor categories but does have
// the colour. No design gets both category and categories, since the first needs an even number
// and the second an odd one.
QJsonObject design(int d) {
    QJsonArray variants;
    for (int v = 0; v < 2; ++v) {
        QJsonArray elements;
        for (int e = 0; e < 3; ++e) {
            QJsonObject element{{"id", QStringLiteral("e-%1-%2-%3").arg(d).arg(v).arg(e)},
                                {"kind", e == 0 ? "photoSlot" : e == 1 ? "text" : "image"},
                                {"x", 10.5 * e}, {"y", 3 * d}, {"opacity", 80}};
            if (e == 0) element.insert("slotIndex", v);
            // The escaped quotes and multi-byte characters sit inside a string on purpose: a
            // reader that cuts the text into designs has to step over \" without taking it for the
            // end of the string.
            if (e == 1) element.insert("text", QStringLiteral("Caf\u00e9 \"%1\" \U0001F389").arg(d));
            if (e == 2 && d % 2) element.insert("locked", true);
            elements.append(element);
        }
        QJsonObject variant{{"id", QStringLiteral("v-%1-%2").arg(d).arg(v)}, {"width", 1200 + 600 * v},
                            {"height", 1800}, {"elements", elements}};
        if (v == 1) variant.insert("label", QStringLiteral("Size %1").arg(v));
        if (d % 3 == 0) variant.insert("backgroundColor", "#FFFFFF");
        variants.append(variant);
    }
    QJsonObject out{{"name", QStringLiteral("Design %1").arg(d)}, {"variants", variants}};
    if (d % 2 == 0) out.insert("category", "Wedding");
    if (d % 4 == 1) out.insert("categories", QJsonArray{"Wedding", "Party"});
    return out;
}

QJsonArray designs(int count) {
    QJsonArray list;
    for (int d = 0; d < count; ++d) list.append(design(d));
    return list;
}

// QJsonObject keeps its keys sorted, so the text always has "categories" before "layouts" and ends
// with "]}", the end of the list and of the answer. The cases below that cut or extend the end of
// the text rely on this.
QJsonObject answer(const QJsonArray& layouts) {
    return QJsonObject{{"categories", QJsonArray{"Wedding", "Party"}}, {"layouts", layouts}};
}

QByteArray text(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Every field of the answer as text (the records compare variants by id).
QString described(const LayoutLibraryResponse& response) {
    // Rebuilds the answer from the decoded records rather than from the input, so that comparing
    // two of these strings compares what was read, including the order of designs, variants and
    // elements.
    QJsonArray layouts;
    for (const LibraryDesign& d : response.layouts) {
        QJsonArray variants;
        for (const LibraryVariant& v : d.variants) {
            QJsonArray elements;
            for (const RemoteTemplateElement& e : v.elements) elements.append(e.toJson());
            variants.append(Json::Writer()
                                .set("id", v.id).set("width", v.width).set("height", v.height)
                                .set("label", v.label).set("photos", v.photos).set("elements", elements)
                                .set("backgroundColor", v.backgroundColor)
                                .set("backgroundImageUrl", v.backgroundImageUrl)
                                .set("movUrl", v.movUrl).set("webmUrl", v.webmUrl)
                                .object());
        }
        layouts.append(Json::Writer()
                           .set("name", d.name).set("category", d.category).set("categories", d.categories)
                           .set("variants", variants)
                           .object());
    }
    return QString::fromUtf8(text(QJsonObject{{"layouts", layouts}, {"categories", QJsonArray::fromStringList(response.categories)}}));
}

// Turns a decode into one comparable string. A success begins with "{" and a failure with
// "failure: ", so the two cannot be confused. Exceptions other than DecodingError pass through and
// fail the test.
template <typename Decode>
QString outcome(Decode decode) {
    try {
        return described(decode());
    } catch (const DecodingError& e) {
        return QStringLiteral("failure: ") + QString::fromUtf8(e.what());
    }
}

QString fromBytes(const QByteArray& bytes) {
    return outcome([&] { return LayoutLibraryResponse::fromBytes(bytes); });
}

// The reference that fromBytes is held against. The parse runs inside the lambda, so a
// DecodingError from the parser becomes a string just like one from the records.
QString wholeParse(const QByteArray& bytes) {
    return outcome([&] { return LayoutLibraryResponse::fromJson(Json::parseObject(bytes)); });
}

TEST(LayoutLibraryFromBytes, EveryLengthReadsAsTheWholeParseInTheAnswersOrder) {
    // The lengths lie just below, at and just above the count that parallelFrom sets, plus empty,
    // single and long lists, so an off-by-one in choosing or cutting slices changes a result.
    const int slice = int(JsonSlicedList::parallelFrom);
    for (int count : {0, 1, slice - 1, slice, slice + 1, 500}) {
        const QJsonObject object = answer(designs(count));
        const QString expected = wholeParse(text(object));
        // Without this check two equal failures would pass as agreement. It also keeps the
        // expected text from being an error message.
        ASSERT_FALSE(expected.startsWith("failure")) << expected.toStdString();
        EXPECT_EQ(fromBytes(text(object)), expected) << count << " designs";
        // The indented form puts spaces and line breaks between the tokens, and must still give
        // the result of the compact text.
        EXPECT_EQ(fromBytes(QJsonDocument(object).toJson(QJsonDocument::Indented)), expected) << count << " designs";
    }
    // Checks the order without the reference: the last of 500 designs must be at index 499.
    EXPECT_EQ(LayoutLibraryResponse::fromBytes(text(answer(designs(500)))).layouts.at(499).name, "Design 499");
}

TEST(LayoutLibraryFromBytes, TheFirstFailingDesignNamesTheFailure) {
    const QJsonArray list = designs(120);
    // Removes the given paths, each relative to its design, from a copy of the list. Each step
    // reads from the copy and not from the original, so two removals in one design would add up.
    const auto broken = [&list](std::initializer_list<std::pair<int, const char*>> at) {
        QJsonArray copy = list;
        for (const auto& [i, path] : at) copy.replace(i, JsonEdit::remove(copy.at(i).toObject(), path));
        return text(answer(copy));
    };
    // Where several designs fail, the lowest index must win, whichever slice finishes first and
    // whatever order the row lists them in: with 118, 40 and 7 broken the failure names 7. Indexes
    // count from the start of the whole list, not of a slice.
    const struct {
        QByteArray text;
        const char* failure;
    } cases[] = {
        {broken({{117, "name"}}), "layouts[117].name: required key is missing"},
        {broken({{118, "name"}, {40, "name"}, {7, "variants.1.id"}}), "layouts[7].variants[1].id: required key is missing"},
        {broken({{41, "name"}, {40, "variants"}}), "layouts[40].variants: required key is missing"},
        {text(JsonEdit::remove(answer(list), "categories")), "categories: required key is missing"},
        {text(JsonEdit::set(answer(list), "layouts.63.variants.0.width", "wide")),
         "layouts[63].variants[0].width: expected an integer, found a text"},
        {text(JsonEdit::set(answer(list), "layouts.99", 5)), "layouts[99]: expected an object"},
    };
    for (const auto& c : cases) {
        // The fixed message comes first, because agreement with the whole parse alone would also
        // hold if both were wrong in the same way.
        EXPECT_EQ(fromBytes(c.text), QStringLiteral("failure: ") + c.failure);
        EXPECT_EQ(fromBytes(c.text), wholeParse(c.text));
    }
}

// Texts the slices cannot take, or should not, read as the whole parse does.
TEST(LayoutLibraryFromBytes, UnusualTextsReadAsTheWholeParse) {
    const QByteArray compact = text(answer(designs(40)));
    const QByteArray layouts = "\"layouts\":";
    // Replaces just the first occurrence. The expectation reports a search text that no longer
    // occurs after a change to design(), which would otherwise leave a case not testing what its
    // label says.
    const auto replaced = [&compact](const QByteArray& what, const QByteArray& with) {
        QByteArray out = compact;
        const qsizetype at = out.indexOf(what);
        EXPECT_GE(at, 0) << what.constData();
        return out.replace(at, what.size(), with);
    };
    const QByteArray firstDesign = text(design(0));
    // Design 3 fails, and design 30 is not JSON.
    QByteArray laterFailure = replaced("\"name\":\"Design 3\"", "\"nom\":\"Design 3\"");
    const QByteArray thirtieth = "\"name\":\"Design 30\"";
    // The answer, the list and the design are three levels, so 1022 nested arrays make 1025, one
    // more than the 1024 that Qt's parser accepts. The later mid(1, 2042) drops the outer pair of
    // brackets from the 2044 bytes, which leaves 1021 arrays and exactly 1024 levels.
    const QByteArray deepValue = QByteArray(1022, '[') + QByteArray(1022, ']');
    // The checks after the loop pick rows by position (0, 3, 4, 13, 14 and 15), so new rows belong
    // at the end, or those numbers must move with them.
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"two lists under one key", replaced(layouts, "\"layouts\":[" + firstDesign + "]," + layouts)},
        {"the list twice, the second empty", compact.left(compact.size() - 1) + ",\"layouts\":[]}"},
        {"categories twice", replaced("\"categories\":", "\"categories\":7,\"categories\":")},
        {"an escaped key after the list", compact.left(compact.size() - 1) + ",\"\\u006cayouts\":[]}"},
        {"an escaped key before the list", replaced(layouts, "\"\\u006cayouts\":[]," + layouts)},
        {"a key with an escape", replaced("\"categories\":", "\"cat\\\"egories\":[],\"categories\":")},
        {"trailing bytes", compact + "x"},
        {"a second document", compact + "{}"},
        {"cut short", compact.left(compact.size() - 2)},
        {"a design not an object", replaced(layouts + "[", layouts + "[3,")},
        {"a design that is a list", replaced(layouts + "[", layouts + "[[],")},
        {"a broken design", replaced("\"name\":\"Design 17\"", "\"name\" \"Design 17\"")},
        {"an extra bracket in a design", replaced("\"name\":\"Design 17\"", "\"name\":\"Design 17\"}")},
        {"a failure before a broken design", laterFailure.replace(laterFailure.indexOf(thirtieth), thirtieth.size(),
                                                                  "\"name\" \"Design 30\"")},
        {"a design deeper than the parser takes", replaced("\"name\":\"Design 9\"", "\"x\":" + deepValue + ",\"name\":\"Design 9\"")},
        {"a design at the parser's depth", replaced("\"name\":\"Design 9\"", "\"x\":" + deepValue.mid(1, 2042) + ",\"name\":\"Design 9\"")},
        {"layouts not a list", QByteArray("{\"layouts\":{},\"categories\":[]}")},
        {"no layouts", QByteArray("{\"categories\":[]}")},
        {"an empty list", QByteArray(" {\"layouts\" : [ ] , \"categories\":[\"A\"]}\n")},
        {"a list at the top", QByteArray("[]")},
        {"nothing", QByteArray()},
    };
    for (const auto& c : cases) EXPECT_EQ(fromBytes(c.text), wholeParse(c.text)) << c.what;

    // The cases above are what they say.
    EXPECT_EQ(wholeParse(cases[0].text), wholeParse(compact)) << "the parser keeps the last of two lists";
    EXPECT_TRUE(wholeParse(cases[3].text) != wholeParse(compact) || wholeParse(cases[4].text) != wholeParse(compact))
        << "an escaped key names the list";
    // Design 3 lacks its name, but the whole parse never gets that far, because the text breaks at
    // design 30. A sliced read that meets design 3 first must still report the syntax error.
    EXPECT_TRUE(wholeParse(cases[13].text).contains("not JSON")) << wholeParse(cases[13].text).toStdString();
    EXPECT_TRUE(wholeParse(cases[14].text).contains("too deeply nested")) << wholeParse(cases[14].text).toStdString();
    // One level less than the row before has to succeed, which shows that the two rows lie on
    // either side of the limit.
    EXPECT_FALSE(wholeParse(cases[15].text).startsWith("failure")) << wholeParse(cases[15].text).toStdString();
}

}  // namespace
