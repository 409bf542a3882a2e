/*
 * Feeds small JSON texts to the content records and checks what is read, what a missing member
 * becomes and what throws DecodingError. The reads helper turns that exception into a bool for
 * one-line checks. Where a required member is tested, it is removed from an otherwise valid
 * object, so the missing key is the only possible cause of the failure. The attractScreen text
 * serves both the record's own test and the envelope's, so a change to it affects both.
 */
#include "Model/ContentStoreEnvelopes.h"
#include "Model/RemoteAiPrompt.h"
#include "Model/RemoteAttractScreen.h"
#include "Model/RemoteCustomFont.h"
#include "Model/RemoteFilter.h"
#include "Model/RemoteStickerSetData.h"
#include "Model/RemoteTemplatePack.h"
#include "Model/TemplateCategories.h"

#include "Core/Json.h"
#include "Fixtures.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// T cannot be deduced from the argument, so callers name the record. Only DecodingError counts as
// a refusal; another exception passes through and fails the test.
template <typename T>
bool reads(const char* text) {
    try {
        T::fromJson(Fixtures::parseJson(text));
        return true;
    } catch (const DecodingError&) {
        return false;
    }
}

// The tests rely on what is absent here, backgroundVideoUrl and the element's fontSize, as well as
// on the id "a" and the single element.
constexpr const char* attractScreen = R"({"id":"a","name":"Loop","width":1080,"height":1920,"liveView":false,
    "backgroundColor":"#000000","elements":[{"id":"e","kind":"text","x":10,"y":0,"w":1,"h":1,"rotation":0,
    "opacity":100}]})";

}  // namespace

TEST(ContentRecords, TemplatePacks) {
    // An id alone is enough for a pack summary: the name gets a default, the optional members stay
    // empty and the count is 0.
    const auto pack = RemoteTemplatePack::fromJson(Fixtures::parseJson(R"({"id":"p"})"));
    EXPECT_EQ(pack.name, "Untitled Pack");
    EXPECT_FALSE(pack.category);
    EXPECT_FALSE(pack.coverImageUrl);
    EXPECT_EQ(pack.templateCount, 0);
    // Templates are counted, not decoded, so the string and the number count too and give 3. Null
    // counts as 0, while an object in place of the list is refused.
    EXPECT_EQ(RemoteTemplatePack::fromJson(Fixtures::parseJson(R"({"id":"p","templates":[{"id":"a"},"x",7]})")).templateCount, 3);
    EXPECT_EQ(RemoteTemplatePack::fromJson(Fixtures::parseJson(R"({"id":"p","templates":null})")).templateCount, 0);
    EXPECT_FALSE(reads<RemoteTemplatePack>(R"({"id":"p","templates":{}})"));

    const char* detail = R"({"id":"d","name":"Gold","attractScreenVideos":[{"id":"v","label":"Sparkle",
        "orientation":"portrait","hasText":true,"url":"https://x/v.mp4"}],"startScreenImages":[],
        "captureButtons":[{"id":"c","captureType":"photo","url":"https://x/c.png"}],"overlayVideos":[],
        "templates":[{"id":"t"}]})";
    // The detail record is stricter than the summary: its lists may be empty, but their keys must
    // be there. A template inside it still needs no more than an id and is then named "Untitled".
    const auto d = RemoteTemplatePackDetail::fromJson(Fixtures::parseJson(detail));
    EXPECT_FALSE(d.attractScreenVideos[0].overlayText);
    EXPECT_EQ(d.captureButtons[0].captureType, "photo");
    EXPECT_EQ(d.templates[0].name, "Untitled");

    for (const char* key : {"attractScreenVideos", "startScreenImages", "captureButtons", "overlayVideos",
                            "templates", "name"}) {
        // Parsed afresh on each pass, so removals do not pile up and each key is tested alone. The
        // name is required here, although the summary has a default for it.
        QJsonObject broken = Fixtures::parseJson(detail);
        broken.remove(QString::fromLatin1(key));
        EXPECT_THROW(RemoteTemplatePackDetail::fromJson(broken), DecodingError) << key;
    }
    EXPECT_FALSE(reads<RemoteAttractVideoAsset>(R"({"id":"v","label":"l","orientation":"portrait","url":"u"})"));
}

TEST(ContentRecords, StickersAndFonts) {
    const auto a = RemoteStickerSetData::fromJson(Fixtures::parseJson(R"({"id":"s","name":"A","stickers":[{"id":"1","url":"u"}]})"));
    const auto b = RemoteStickerSetData::fromJson(Fixtures::parseJson(R"({"id":"s","name":"B","stickers":[]})"));
    // Equality goes by id: the two sets differ in name and in stickers.
    EXPECT_EQ(a, b);
    // One sticker without a url refuses the whole set here, unlike StickerSet, which empties its
    // list and is still read.
    EXPECT_FALSE(reads<RemoteStickerSetData>(R"({"id":"s","name":"A","stickers":[{"id":"1"}]})"));
    EXPECT_FALSE(reads<RemoteStickerSetData>(R"({"id":"s","name":"A"})"));

    const auto font = RemoteCustomFont::fromJson(
        Fixtures::parseJson(R"({"id":"f","name":"Brand","fileUrl":"https://x/f.ttf","format":"truetype","size":9})"));
    const QStringList keys = font.toJson().keys();
    // The unknown "size" member is not kept, so it is missing from what is written. Comparing as
    // sets leaves key order out of it.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), (QSet<QString>{"id", "name", "fileUrl", "format"}));
    EXPECT_EQ(RemoteCustomFont::fromJson(font.toJson()), font);
    EXPECT_FALSE(reads<RemoteCustomFont>(R"({"id":"f","name":"Brand","fileUrl":"u"})"));

    const QStringList& categories = TemplateCategories::all();
    // Adding or removing a category means changing this count too.
    EXPECT_EQ(categories.size(), 40);
    EXPECT_EQ(categories.first(), "4th of July");
    EXPECT_EQ(categories.last(), "Winter");
    EXPECT_TRUE(categories.contains(QStringLiteral("Quinceañera")));
}

TEST(ContentRecords, AttractScreens) {
    const auto screen = RemoteAttractScreen::fromJson(Fixtures::parseJson(attractScreen));
    EXPECT_FALSE(screen.backgroundVideoUrl);
    EXPECT_DOUBLE_EQ(screen.elements[0].x, 10.0);
    EXPECT_FALSE(screen.elements[0].fontSize);

    // Each row changes one member of the valid screen; Undefined marks a member to be removed. An
    // optional member may be null but not of the wrong type, and a whole-number member refuses
    // 1080.5.
    const struct {
        const char* member;
        QJsonValue value;
        bool reads;
    } cases[] = {
        {"elements", QJsonArray{}, true},
        {"elements", QJsonValue::Undefined, false},
        {"backgroundVideoUrl", QJsonValue::Null, true},
        {"backgroundVideoUrl", 3, false},
        {"width", 1080.5, false},
        {"liveView", 1, false},
        {"name", QJsonValue::Null, false},
    };
    for (const auto& c : cases) {
        QJsonObject object = Fixtures::parseJson(attractScreen);
        if (c.value.isUndefined())
            object.remove(QString::fromLatin1(c.member));
        else
            object[QString::fromLatin1(c.member)] = c.value;
        // Only whether decoding throws matters, so the record itself is discarded.
        bool decoded = true;
        try {
            RemoteAttractScreen::fromJson(object);
        } catch (const DecodingError&) {
            decoded = false;
        }
        EXPECT_EQ(decoded, c.reads) << c.member;
    }
    // Numbers are not read from text: "10" is refused for x. The next line leaves out rotation
    // alone.
    EXPECT_FALSE(reads<RemoteAttractElement>(R"({"id":"e","kind":"text","x":"10","y":0,"w":1,"h":1,"rotation":0,"opacity":1})"));
    EXPECT_FALSE(reads<RemoteAttractElement>(R"({"id":"e","kind":"text","x":0,"y":0,"w":1,"h":1,"opacity":1})"));
}

TEST(ContentRecords, FiltersAndPrompts) {
    const auto warm = RemoteFilter::fromJson(Fixtures::parseJson(R"({"id":"f","name":"Warm"})"));
    const auto cool = RemoteFilter::fromJson(Fixtures::parseJson(R"({"id":"f","name":"Cool","cubeUrl":"https://x/c.cube"})"));
    // Filters with the same id are equal, even though the names differ and just one has a cube.
    EXPECT_EQ(warm, cool);
    EXPECT_FALSE(warm.builtinKey || warm.cubeUrl);
    EXPECT_FALSE(reads<RemoteFilter>(R"({"id":"f"})"));

    const char* prompt = R"({"id":"p","name":"Comic","promptText":"Draw","modelKey":"m","imageSize":"1024",
        "aspectRatio":"1:1","guestWaitMode":"wait"})";
    const auto p = RemoteAiPrompt::fromJson(Fixtures::parseJson(prompt));
    // The two optional members are absent from the text and stay empty; the loop below shows which
    // ones are required.
    EXPECT_FALSE(p.maxRerolls);
    EXPECT_FALSE(p.previewImageUrl);
    for (const char* key : {"promptText", "modelKey", "imageSize", "aspectRatio", "guestWaitMode"}) {
        QJsonObject broken = Fixtures::parseJson(prompt);
        broken.remove(QString::fromLatin1(key));
        EXPECT_THROW(RemoteAiPrompt::fromJson(broken), DecodingError) << key;
    }
    QJsonObject fractional = Fixtures::parseJson(prompt);
    // Optional does not mean lenient: maxRerolls may be missing, but once present it must be a
    // whole number.
    fractional["maxRerolls"] = 1.5;
    EXPECT_THROW(RemoteAiPrompt::fromJson(fractional), DecodingError);
}

TEST(ContentRecords, EnvelopesHoldTheirRecordUnderTheirOwnKey) {
    const QJsonObject screen = Fixtures::parseJson(attractScreen);
    const auto envelope = ContentStoreAttractScreenEnvelope::fromJson(QJsonObject{{"attractScreen", screen}});
    EXPECT_EQ(envelope.attractScreen.id, "a");
    EXPECT_EQ(envelope.attractScreen.elements.size(), 1);
    // The screen itself is valid, so the wrong key is what fails.
    EXPECT_THROW(ContentStoreAttractScreenEnvelope::fromJson(QJsonObject{{"screen", screen}}), DecodingError);
    EXPECT_THROW(ContentStoreAttractScreenEnvelope::fromJson(QJsonObject{{"attractScreen", QJsonValue::Null}}),
                 DecodingError);

    const QJsonObject prompt = Fixtures::parseJson(R"({"id":"p","name":"Comic","promptText":"Draw","modelKey":"m",
        "imageSize":"1024","aspectRatio":"1:1","guestWaitMode":"Wait","maxRerolls":0})");
    const auto promptEnvelope = ContentStoreAiPromptEnvelope::fromJson(QJsonObject{{"prompt", prompt}});
    EXPECT_EQ(promptEnvelope.prompt.guestWaitMode, "Wait");   // kept as sent
    // Zero is a value of its own, distinct from a missing maxRerolls, which leaves the member
    // empty.
    EXPECT_EQ(promptEnvelope.prompt.maxRerolls, 0);
    EXPECT_THROW(ContentStoreAiPromptEnvelope::fromJson(QJsonObject{{"aiPrompt", prompt}}), DecodingError);
    // One failing field inside fails the envelope, naming the path.
    QJsonObject broken = prompt;
    broken.remove("name");
    try {
        ContentStoreAiPromptEnvelope::fromJson(QJsonObject{{"prompt", broken}});
        // Without this line, a decode that did not throw would let the test pass unnoticed.
        ADD_FAILURE() << "read a prompt without a name";
    } catch (const DecodingError& error) {
        // The path starts with the envelope's key, then the failing member.
        EXPECT_EQ(error.keyPath(), "prompt.name");
    }
}
