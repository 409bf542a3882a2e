// The content store's records: what each answer accepts and refuses, and
// which keys each body writes.

#include "Model/ContentStoreEnvelopes.h"
#include "Model/ContentStoreRequests.h"
#include "Model/ContentStoreResponses.h"
#include "Model/FilterItem.h"
#include "Model/StickerSet.h"

#include "Core/Json.h"
#include "Fixtures.h"

#include <QJsonArray>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Decode = std::function<void(const QJsonObject&)>;

// Wraps T::fromJson in one common function type, so that records of unrelated types can share a
// table. The decoded record is dropped; only the exception matters.
template <typename T>
Decode decoder() {
    return [](const QJsonObject& object) { T::fromJson(object); };
}

// The json pointer is borrowed, so the text behind it must outlive the table that holds the case.
struct DecodeCase {
    const char* name;
    Decode decode;
    const char* json;
    bool accepted;
};

// A complete prompt from which a test cuts the modelKey member by its exact text; reformatting
// that member would leave the "broken" copy intact.
constexpr const char* prompt = R"({"id":"p","name":"Noir","promptText":"film noir","modelKey":"m","imageSize":"1K",
    "aspectRatio":"1:1","guestWaitMode":"wait"})";
constexpr const char* screen = R"({"id":"a","name":"Loop","width":1080,"height":1920,"liveView":false,
    "backgroundColor":"#000000","elements":[]})";
// The hasText member is cut out in the same way, so its spelling and trailing comma must stay as
// they are.
constexpr const char* variant = R"({"id":"v","label":"Portrait","orientation":"portrait","width":1080,"height":1920,
    "hasText":true,"videoUrl":"https://x/v.mp4"})";

// `templ` with "%1" (and "%2") replaced.
QString with(const char* templ, const char* a, const char* b = nullptr) {
    QString text = QString::fromUtf8(templ);
    // Each occurrence is replaced, which lets a template use "%1" twice. The first text goes in
    // before "%2" is looked for, so it must not contain "%2" itself when a second text is given.
    text.replace(QStringLiteral("%1"), QString::fromUtf8(a));
    if (b) text.replace(QStringLiteral("%2"), QString::fromUtf8(b));
    return text;
}

// Sorted, so expected key lists are written in alphabetical order and do not depend on the order
// in which a body inserts its keys.
QStringList keysOf(const QJsonObject& object) {
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

}  // namespace

// Texts are assembled from the valid pieces above, and each is decoded once. One bad entry deep
// inside refuses the whole answer: a variant without hasText fails the library. A sticker set
// whose stickers are not a list is the exception and is accepted.
TEST(ContentStoreRecords, AnswersAcceptAndRefuseAsAWhole) {
    const QString album = with(R"({"id":"al","name":"Glow","variants":[%1]})", variant);
    const QString albumNullCategory = with(R"({"id":"al","name":"Glow","category":null,"variants":[%1]})", variant);
    // The trailing comma is removed along with the member, so the text stays valid JSON and fails
    // for the missing key, not for its syntax.
    const QString variantNoText = QString::fromUtf8(variant).replace(QStringLiteral("\"hasText\":true,"), QString());
    const QString promptNoModel = QString::fromUtf8(prompt).replace(QStringLiteral("\"modelKey\":\"m\","), QString());
    // Kept in named strings because the table stores c_str() pointers into them. The toUtf8()
    // temporary lasts until the end of this statement, which is enough as the helper copies the
    // text.
    const std::string library = with(R"({"albums":[%1],"categories":["Glow"]})", album.toUtf8().constData()).toStdString();
    const std::string libraryNullCategory =
        with(R"({"albums":[%1],"categories":[]})", albumNullCategory.toUtf8().constData()).toStdString();
    const std::string libraryBadVariant =
        with(R"({"albums":[{"id":"al","name":"Glow","variants":[%1]}],"categories":[]})", variantNoText.toUtf8().constData())
            .toStdString();
    // The same prompt twice is accepted, so a repeated id in a list is no reason to refuse it.
    const std::string prompts = with(R"({"prompts":[%1,%1]})", prompt).toStdString();
    // A good prompt comes first and the one without modelKey second, so reading must get past the
    // first entry to fail.
    const std::string promptsBad = with(R"({"prompts":[%1,%2]})", prompt, promptNoModel.toUtf8().constData()).toStdString();
    const std::string screens = with(R"({"attractScreens":[%1]})", screen).toStdString();

    // The rows separate missing, null and wrongly typed members. "ok false" is accepted because
    // decoding reads the flag without judging it; a null cube or category counts as absent,
    // whereas isLibrary, kind and categories have to be there.
    const DecodeCase cases[] = {
        {"ok true", decoder<OKFlag>(), R"({"ok":true})", true},
        {"ok false", decoder<OKFlag>(), R"({"ok":false})", true},
        {"ok missing", decoder<OKFlag>(), R"({"done":true})", false},
        {"ok not Boolean", decoder<OKFlag>(), R"({"ok":"yes"})", false},
        {"error payload", decoder<ErrorPayload>(), R"({"error":"Bad cube."})", true},
        {"error payload without error", decoder<ErrorPayload>(), R"({"message":"Bad cube."})", false},
        {"filter, no look keys", decoder<FilterItem>(), R"({"id":"f","name":"Mono","isLibrary":false})", true},
        {"filter, null cube", decoder<FilterItem>(), R"({"id":"f","name":"Mono","cubeUrl":null,"isLibrary":true})", true},
        {"filter without isLibrary", decoder<FiltersEnvelope>(),
         R"({"filters":[{"id":"a","name":"A","isLibrary":true},{"id":"f","name":"Mono"}]})", false},
        {"filter without name", decoder<FilterItem>(), R"({"id":"f","isLibrary":false})", false},
        {"rename answer without filter", decoder<FilterEnvelope>(), R"({"ok":true})", false},
        {"sticker set without isLibrary", decoder<StickerSetsEnvelope>(),
         R"({"stickerSets":[{"id":"s","name":"S","stickers":[]}]})", false},
        {"sticker set, stickers not a list", decoder<StickerSet>(),
         R"({"id":"s","name":"S","stickers":"many","isLibrary":false})", true},
        {"sticker sets envelope missing", decoder<StickerSetEnvelope>(), R"({"set":{}})", false},
        {"prompts", decoder<ContentStoreAiPromptsEnvelope>(), prompts.c_str(), true},
        {"one prompt without modelKey", decoder<ContentStoreAiPromptsEnvelope>(), promptsBad.c_str(), false},
        {"attract screens", decoder<ContentStoreAttractScreensEnvelope>(), screens.c_str(), true},
        {"attract screens key missing", decoder<ContentStoreAttractScreensEnvelope>(), R"({"screens":[]})", false},
        {"upload answer", decoder<ContentStoreAttractScreenUploadResponse>(), R"({"url":"https://x/a.mp4","kind":"video"})",
         true},
        {"upload answer without kind", decoder<ContentStoreAttractScreenUploadResponse>(), R"({"url":"https://x/a.mp4"})",
         false},
        {"library", decoder<ContentStoreAttractLibraryResponse>(), library.c_str(), true},
        {"library, null category", decoder<ContentStoreAttractLibraryResponse>(), libraryNullCategory.c_str(), true},
        {"library, variant without hasText", decoder<ContentStoreAttractLibraryResponse>(), libraryBadVariant.c_str(),
         false},
        {"library without categories", decoder<ContentStoreAttractLibraryResponse>(), R"({"albums":[]})", false},
        {"templates", decoder<ContentStoreTemplatesEnvelope>(), R"({"templates":[{"id":"t"}]})", true},
        {"one template without id", decoder<ContentStoreTemplatesEnvelope>(), R"({"templates":[{"id":"t"},{"name":"x"}]})",
         false},
        {"template key missing", decoder<ContentStoreTemplateEnvelope>(), R"({"templates":[]})", false},
        {"library page without templates", decoder<ContentStoreLibraryTemplatesEnvelope>(), R"({"nextCursor":"1"})", false},
    };
    for (const DecodeCase& c : cases) {
        // Stays true unless DecodingError is thrown; a different exception is not taken for a
        // refusal. The row's name in the message tells which case failed.
        bool accepted = true;
        try {
            c.decode(Fixtures::parseJson(c.json));
        } catch (const DecodingError&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, c.accepted) << c.name;
    }
}

// Each way one listed sticker fails Sticker::fromJson empties its set's
// list; keys beyond "id" and "url" are ignored.
TEST(ContentStoreRecords, OneBrokenStickerEmptiesItsList) {
    // The texts cover a string, null and an array in place of an object, then objects with a
    // missing or wrongly typed id or url.
    const char* broken[] = {R"("s")", "null", "[]", R"({"url":"u"})", R"({"id":7,"url":"u"})",
                            R"({"id":"2","url":null})", R"({"id":"2","url":["u"]})", R"({"id":"2"})"};
    for (const char* sticker : broken) {
        // Adds the sticker text to the failures reported in this pass, since the checks below look
        // the same for each one.
        SCOPED_TRACE(sticker);
        const QByteArray json =
            QByteArray(R"({"id":"s","name":"S","isLibrary":false,"stickers":[{"id":"1","url":"u1"},)") + sticker + "]}";
        const QJsonObject set = Json::parseObject(json);
        // A good sticker stands before the broken one, so an empty list shows that the good one is
        // dropped too and no partial list is kept.
        EXPECT_TRUE(StickerSet::fromJson(set).stickers.isEmpty());
        // Index 1 is the broken entry, after the good one at index 0. Entries that are not objects
        // cannot be handed to Sticker::fromJson, so the direct check covers just the objects.
        const QJsonValue element = set.value("stickers").toArray().at(1);
        if (element.isObject()) {
            EXPECT_THROW(Sticker::fromJson(element.toObject()), DecodingError);
        }
    }
    // An extra "w" and a different key order do no harm, and both stickers are kept in the order
    // sent.
    const StickerSet kept = StickerSet::fromJson(Fixtures::parseJson(
        R"({"id":"s","name":"S","isLibrary":false,"stickers":[{"id":"1","url":"u1","w":3},{"url":"u2","id":"2"}]})"));
    EXPECT_EQ(kept.stickers, (QList<Sticker>{{"1", "u1"}, {"2", "u2"}}));
}

TEST(ContentStoreRecords, DecodedValues) {
    const FilterItem filter = FilterItem::fromJson(
        Fixtures::parseJson(R"({"id":"f","name":"Warm","builtinKey":null,"cubeUrl":"https://x/w.cube","isLibrary":true})"));
    // The values are given by position: id, name, builtinKey, cubeUrl, isLibrary. The null
    // builtinKey is read as no value, not as an empty text.
    EXPECT_EQ(filter, (FilterItem{"f", "Warm", std::nullopt, QStringLiteral("https://x/w.cube"), true}));

    // A broken sticker list empties that set only; the good set keeps its stickers in order.
    const auto sets = StickerSetsEnvelope::fromJson(Fixtures::parseJson(R"({"stickerSets":[
        {"id":"a","name":"A","stickers":[{"id":"1","url":"u1"},{"id":"2"}],"isLibrary":false},
        {"id":"b","name":"B","stickers":null,"isLibrary":true},
        {"id":"c","name":"C","isLibrary":true},
        {"id":"d","name":"D","stickers":[{"id":"2","url":"u2"},{"id":"1","url":"u1"}],"isLibrary":true}]})"));
    // ASSERT rather than EXPECT, because the lines below index into the list and would go out of
    // range if it were shorter.
    ASSERT_EQ(sets.stickerSets.size(), 4);
    EXPECT_TRUE(sets.stickerSets[0].stickers.isEmpty());
    EXPECT_EQ(sets.stickerSets[0].name, "A");
    EXPECT_TRUE(sets.stickerSets[1].stickers.isEmpty());
    EXPECT_TRUE(sets.stickerSets[2].stickers.isEmpty());
    // The ids come back as 2, then 1, so the order sent is kept and the stickers are not sorted by
    // id.
    EXPECT_EQ(sets.stickerSets[3].stickers, (QList<Sticker>{{"2", "u2"}, {"1", "u1"}}));

    // Shortens the checks below, which differ only in the cursor: missing and null both mean that
    // there is none, while "12" stays a text.
    const auto page = [](const char* json) {
        return ContentStoreLibraryTemplatesEnvelope::fromJson(Fixtures::parseJson(json));
    };
    EXPECT_FALSE(page(R"({"templates":[{"id":"t"}]})").nextCursor);
    EXPECT_FALSE(page(R"({"templates":[{"id":"t"}],"nextCursor":null})").nextCursor);
    EXPECT_EQ(page(R"({"templates":[{"id":"t"}],"nextCursor":"12"})").nextCursor, QStringLiteral("12"));
    // A null cursor leaves the page's own templates untouched.
    EXPECT_EQ(page(R"({"templates":[{"id":"t"}],"nextCursor":null})").templates.size(), 1);

    // The bytes behind constData() belong to a temporary that lives to the end of this full
    // statement, so they remain valid while parseJson reads them.
    const auto library = ContentStoreAttractLibraryResponse::fromJson(Fixtures::parseJson(
        with(R"({"albums":[{"id":"al","name":"Glow","variants":[%1]}],"categories":["Glow","Party"]})", variant).toUtf8().constData()));
    ASSERT_EQ(library.albums.size(), 1);
    EXPECT_FALSE(library.albums[0].category);
    EXPECT_EQ(library.albums[0].variants[0].width, 1080);
    EXPECT_TRUE(library.albums[0].variants[0].hasText);
    EXPECT_EQ(library.categories, (QStringList{"Glow", "Party"}));
}

// Compares the exact key set of each body, so a missing key and an extra one both fail. An
// optional member that is not set is left out, while one that is set is written even when it is
// false or an empty list.
TEST(ContentStoreRecords, BodiesWriteTheirKeys) {
    // The three empty braces leave colour, video and live view unset; the full request sets
    // liveView to false, which must still be written.
    ContentStoreCreateAttractScreenRequest bare{"Idle", "portrait", 1080, 1920, {}, {}, {}};
    ContentStoreCreateAttractScreenRequest full{"Idle", "portrait", 1080, 1920, QStringLiteral("#000000"),
                                                QStringLiteral("https://x/v.mp4"), false};
    // Some rows use blank values on purpose: an empty overlay type and a name of two spaces still
    // produce their keys. The background removal update writes "backgrounds" even when there are
    // none, unlike the stickers of a new set, which may be left out.
    const struct {
        const char* name;
        QJsonObject body;
        QStringList keys;
    } cases[] = {
        {"empty", EmptyEncodable().toJson(), {}},
        {"create template", ContentStoreCreateTemplateRequest{"T", 1200, 1800}.toJson(), {"height", "name", "width"}},
        {"background removal, no backgrounds", ContentStoreTemplateBackgroundRemovalUpdate().toJson(),
         {"backgroundRemovalEnabled", "backgroundRemovalMode", "backgroundRemovalSensitivity",
          "backgroundRemovalSmoothness", "backgroundSelectionMode", "backgrounds"}},
        {"copy overlay", ContentStoreCopyOverlayRequest{"v1", ""}.toJson(), {"copyFromLibraryId", "overlayType"}},
        {"rename", ContentStoreRenameRequest{"  "}.toJson(), {"name"}},
        {"create prompt", ContentStoreCreateAiPromptRequest{"N", "T"}.toJson(), {"name", "promptText"}},
        {"sticker set without stickers", ContentStoreCreateStickerSetRequest{"S", std::nullopt}.toJson(), {"name"}},
        {"sticker set, empty list", ContentStoreCreateStickerSetRequest{"S", QList<Sticker>{}}.toJson(), {"name", "stickers"}},
        {"attract screen, bare", bare.toJson(), {"height", "name", "orientation", "width"}},
        {"attract screen, full", full.toJson(),
         {"backgroundColor", "backgroundVideoUrl", "height", "liveView", "name", "orientation", "width"}},
        {"attract video", ContentStoreUpdateAttractScreenVideoRequest{"u"}.toJson(), {"backgroundVideoUrl"}},
        {"use variant", ContentStoreUseAttractVariantRequest{"v"}.toJson(), {"variantId"}},
    };
    for (const auto& c : cases) EXPECT_EQ(keysOf(c.body), c.keys) << c.name;

    // A missing key would give Undefined, which does not equal an empty array, so this shows that
    // [] is really sent. The next two checks work the same way for an empty sticker list and for
    // false.
    EXPECT_EQ(ContentStoreTemplateBackgroundRemovalUpdate().toJson().value("backgrounds"), QJsonArray());
    EXPECT_EQ(ContentStoreCreateStickerSetRequest({"S", QList<Sticker>{}}).toJson().value("stickers"), QJsonArray());
    EXPECT_EQ(full.toJson().value("liveView"), QJsonValue(false));
    ContentStoreTemplateBackgroundRemovalUpdate update;
    update.backgrounds = {{"b1", "https://x/b1.jpg"}};
    // Spells out the members of one background, because the key check above sees nothing inside
    // the list.
    const QJsonArray expected{QJsonObject{{"id", "b1"}, {"imageUrl", "https://x/b1.jpg"}}};
    EXPECT_EQ(update.toJson().value("backgrounds"), expected);
}

TEST(ContentStoreRecords, FullCanvasImageElement) {
    // The id takes whole seconds and drops the rest: 1766000000999 ms gives 1766000000, where
    // rounding would give 1766000001. Taking away 900 ms below leaves 99 ms of the same second,
    // hence the same id.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'766'000'000'999, Qt::UTC);
    // The element starts at 0,0 and takes the canvas size as its own, so 2064 and 2752 return as w
    // and h. Rotation, opacity and locked are filled in by the factory.
    const auto element = ContentStoreAttractImageElement::fullCanvasImage("https://x/i.png", 2064, 2752, now);
    const QJsonObject expected{{"id", "img-1766000000"}, {"kind", "image"}, {"x", 0},         {"y", 0},
                               {"w", 2064},             {"h", 2752},       {"rotation", 0}, {"opacity", 100},
                               {"locked", false},       {"src", "https://x/i.png"}};
    EXPECT_EQ(element.toJson(), expected);
    // Numbers are whole: written without a fraction.
    EXPECT_EQ(Json::compact(element.toJson()).count(".0"), 0);
    // Two within one second share the id.
    EXPECT_EQ(ContentStoreAttractImageElement::fullCanvasImage("u", 1, 1, now.addMSecs(-900)).id, element.id);
    // The request carries the whole list under "elements" and writes no other key.
    const QJsonObject body = ContentStoreUpdateAttractScreenElementsRequest{{element}}.toJson();
    EXPECT_EQ(keysOf(body), QStringList{"elements"});
    EXPECT_EQ(body.value("elements").toArray().size(), 1);
}
