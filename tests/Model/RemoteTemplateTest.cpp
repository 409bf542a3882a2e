/*
 * Checks how templates and their elements are read from JSON, written back, compared and queried
 * for photo slots and a two-up layout. The reading tests feed short literals through
 * Fixtures::parseJson and fromJson, then inspect fields or the object that toJson gives. The
 * layout tests skip JSON and build their input with the small helpers below, which set just the
 * fields those queries are tested on. No state is shared between tests, so they can run in any
 * order.
 */
#include "Model/RemoteTemplate.h"

#include "Core/Json.h"
#include "Fixtures.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Turns a refusal into a bool so that a table can hold good and bad inputs side by side. Only
// DecodingError counts as a refusal; another exception type passes through and fails the calling
// test. The parse sits inside the try as well, so a DecodingError from either step gives false.
bool reads(const char* text) {
    try {
        RemoteTemplate::fromJson(Fixtures::parseJson(text));
        return true;
    } catch (const DecodingError&) {
        return false;
    }
}

// Sets horizontal position and width but leaves y and h at the struct's defaults, since the cases
// below vary only across the canvas. Passing std::nullopt for slotIndex gives a slot without a
// number, which is not the same input as slot 0.
RemoteTemplateElement slot(double x, double w, std::optional<qint64> slotIndex, const char* id = "") {
    RemoteTemplateElement e;
    e.id = QString::fromLatin1(id);
    e.kind = "photoSlot";
    e.x = x;
    e.w = w;
    e.slotIndex = slotIndex;
    return e;
}

// Takes the elements by value and moves them in, so a braced list at the call site is enough.
RemoteTemplate canvas(qint64 width, qint64 height, QList<RemoteTemplateElement> elements) {
    RemoteTemplate t;
    t.id = "t";
    t.width = width;
    t.height = height;
    t.elements = std::move(elements);
    return t;
}

}  // namespace

TEST(RemoteTemplate, OnlyIdIsRequired) {
    const RemoteTemplate t = RemoteTemplate::fromJson(Fixtures::parseJson(R"({"id":"t"})"));
    EXPECT_EQ(t.name, "Untitled");
    EXPECT_EQ(t.width, 1200);
    EXPECT_EQ(t.height, 1800);
    EXPECT_EQ(t.padding, "none");
    EXPECT_FALSE(t.printerBrand);
    EXPECT_FALSE(t.printTwoPerPage);
    EXPECT_EQ(t.backgroundColor, "#FFFFFF");
    EXPECT_TRUE(t.elements.isEmpty());
    // One assertion covers three layouts: it fails if any of them is present, without saying
    // which.
    EXPECT_FALSE(t.aiPortraitLayout || t.gifLandscapeLayout || t.videoPortraitLayout);
    EXPECT_FALSE(t.backgroundRemovalEnabled);
    EXPECT_EQ(t.backgroundRemovalMode, "ai");
    EXPECT_EQ(t.backgroundRemovalSmoothness, 11);
    EXPECT_EQ(t.backgroundRemovalSensitivity, 10);
    EXPECT_EQ(t.backgroundSelectionMode, "cycle");
    EXPECT_FALSE(t.glamEnabled);
    EXPECT_EQ(t.glamIntensity, 50);
    EXPECT_TRUE(t.glamAutoTone);
    EXPECT_FALSE(t.glamBwOnly);

    // An explicit null counts as a missing key here, so the default name comes back and decoding
    // does not fail.
    EXPECT_EQ(RemoteTemplate::fromJson(Fixtures::parseJson(R"({"id":"t","name":null})")).name, "Untitled");
    // The default is true, so a written false must win over it; a reader that took false for "not
    // set" would turn the option back on.
    EXPECT_FALSE(RemoteTemplate::fromJson(Fixtures::parseJson(R"({"id":"t","glamAutoTone":false})")).glamAutoTone);
}

TEST(RemoteTemplate, StrictWhereItMatters) {
    // One bad value refuses the whole template. In the row with two elements the first needs no
    // id, but the second lacks its kind, and that alone makes the read fail. The two
    // gifPortraitLayout rows differ only in the elements key, which shows that a layout must carry
    // its list even when empty, while a null layout counts as absent. Numbers and booleans given
    // as strings are not converted, and a slotIndex of 1.5 is not rounded.
    const struct {
        const char* json;
        bool reads;
    } cases[] = {
        {R"({})", false},
        {R"({"id":null})", false},
        {R"({"id":"t","width":"1200"})", false},
        {R"({"id":"t","printTwoPerPage":"true"})", false},
        {R"({"id":"t","name":3})", false},
        {R"({"id":"t","elements":[{"kind":"text"},{"id":"a"}]})", false},
        {R"({"id":"t","elements":[{"kind":"qr","x":"10"}]})", false},
        {R"({"id":"t","gifPortraitLayout":{"backgroundColor":"#000000","width":1,"height":1}})", false},
        {R"({"id":"t","gifPortraitLayout":{"backgroundColor":"#000000","width":1,"height":1,"elements":[]}})", true},
        {R"({"id":"t","backgrounds":[{"id":"b"}]})", false},
        {R"({"id":"t","backgrounds":null,"elements":null,"aiPortraitLayout":null})", true},
        {R"({"id":"t","elements":[{"kind":"image","locked":"true"}]})", false},
        {R"({"id":"t","elements":[{"kind":"text","text":3}]})", false},
        {R"({"id":"t","elements":[{"kind":"photoSlot","slotIndex":1.5}]})", false},
    };
    for (const auto& c : cases) EXPECT_EQ(reads(c.json), c.reads) << c.json;

    const RemoteTemplate variant = RemoteTemplate::fromJson(Fixtures::parseJson(
        R"({"id":"t","gifPortraitLayout":{"backgroundColor":"#000000","width":720,"height":1280,"elements":[]}})"));
    ASSERT_TRUE(variant.gifPortraitLayout);
    // An image URL missing from a layout stays unset in the field, and the key stays out of the
    // written object too, so a read and a write do not add it.
    EXPECT_FALSE(variant.gifPortraitLayout->backgroundImageUrl);
    EXPECT_FALSE(variant.gifPortraitLayout->toJson().contains("backgroundImageUrl"));
}

TEST(RemoteTemplate, WritesListsAlwaysAndOptionalsOnlyWhenPresent) {
    const QJsonObject written = RemoteTemplate::fromJson(Fixtures::parseJson(R"({"id":"t"})")).toJson();
    EXPECT_EQ(written.value("elements"), QJsonArray());
    EXPECT_EQ(written.value("backgrounds"), QJsonArray());
    for (const char* key : {"category", "overlayType", "printerBrand", "printerModel", "backgroundImageUrl",
                            "aiPortraitLayout", "aiLandscapeLayout", "gifPortraitLayout", "gifLandscapeLayout",
                            "boomerangPortraitLayout", "boomerangLandscapeLayout", "videoPortraitLayout",
                            "videoLandscapeLayout"})
        EXPECT_FALSE(written.contains(QString::fromLatin1(key))) << key;
    // Pins the full key set: 18 keys are written for a template holding only an id. A key added to
    // toJson must either raise this number or join the optional names listed above.
    EXPECT_EQ(written.size(), 18);

    // A full template survives a write and a read with every field intact.
    const QJsonObject full = Fixtures::parseJson(R"({"id":"t2","name":"Strip","category":"Retro","overlayType":"gif",
        "width":600,"height":1800,"printerBrand":"DNP","printerModel":"DS620","padding":"none",
        "printTwoPerPage":true,"backgroundColor":"transparent","backgroundImageUrl":"https://x/bg.png",
        "elements":[{"id":"e1","kind":"text","text":"Hi","fontFamily":"Lexend","fontSize":20}],
        "videoLandscapeLayout":{"backgroundColor":"#000000","width":1920,"height":1080,"elements":[]},
        "backgroundRemovalEnabled":true,"backgroundRemovalMode":"greenScreen","backgroundRemovalSmoothness":3,
        "backgroundRemovalSensitivity":4,"backgroundSelectionMode":"choose",
        "backgrounds":[{"id":"b","imageUrl":"https://x/b.jpg"}],
        "glamEnabled":true,"glamIntensity":70,"glamAutoTone":false,"glamBwOnly":true})");
    const RemoteTemplate t = RemoteTemplate::fromJson(full);
    const QJsonObject again = t.toJson();
    EXPECT_EQ(again.value("elements").toArray()[0].toObject().value("fontFamily"), "Lexend");
    // Walks the keys of the input, so each given value must come back unchanged. Keys that the
    // writer adds on its own are not seen here; the size check above covers those.
    for (auto it = full.begin(); it != full.end(); ++it) {
        if (it.key() == "elements") continue;  // elements also gain their default box
        EXPECT_EQ(again.value(it.key()), it.value()) << qPrintable(it.key());
    }
}

TEST(RemoteTemplate, SameTemplateMeansSameId) {
    RemoteTemplate a = RemoteTemplate::fromJson(Fixtures::parseJson(R"({"id":"t","name":"A"})"));
    RemoteTemplate b = RemoteTemplate::fromJson(Fixtures::parseJson(R"({"id":"t","name":"B"})"));
    RemoteTemplate c = RemoteTemplate::fromJson(Fixtures::parseJson(R"({"id":"u","name":"A"})"));
    // Equality follows the id alone: a and b differ in name yet match, while c shares a's name but
    // has another id. Code that must notice an edited template cannot rely on this operator.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(RemoteTemplate, PhotoSlotElements) {
    RemoteTemplateElement text;
    text.kind = "text";
    RemoteTemplateElement lowerCase = slot(0, 10, 5, "x");
    lowerCase.kind = "photoslot";
    // The kind is matched with its exact case, so "photoslot" is left out although it has index 5.
    // Of the others, A has index 2, B and D have 0, and C has none and counts as 0. The first
    // element of each index is kept and the result is ordered by index, giving B, then A.
    const RemoteTemplate t = canvas(1200, 1800,
                                    {slot(0, 10, 2, "A"), text, slot(0, 10, 0, "B"), slot(0, 10, std::nullopt, "C"),
                                     slot(0, 10, 0, "D"), lowerCase});
    QStringList ids;
    for (const auto& e : t.photoSlotElements()) ids << e.id;
    EXPECT_EQ(ids, QStringList({"B", "A"}));

    // The same rule with the order turned round: C has no index, counts as 0 and comes first, so
    // B, which really has 0, is the one dropped.
    const RemoteTemplate missingFirst = canvas(1200, 1800, {slot(0, 10, std::nullopt, "C"), slot(0, 10, 0, "B")});
    ids.clear();
    for (const auto& e : missingFirst.photoSlotElements()) ids << e.id;
    EXPECT_EQ(ids, QStringList({"C"}));
}

TEST(RemoteTemplate, TwoUpDesign) {
    // A two-up design needs a canvas taller than wide and exactly two slots in each index group,
    // far enough apart. In the first row the slots start 600 apart on 1200, a share of 0.5, which
    // passes. At 420 of 1200 the share is exactly 0.35, and reaching the limit is not enough. The
    // square row has 900 of 1800, also 0.5, so its shape alone decides. A zero width or a NaN
    // position must give false.
    const struct {
        const char* name;
        RemoteTemplate t;
        bool twoUp;
    } cases[] = {
        {"pair split left and right", canvas(1200, 1800, {slot(0, 500, 0), slot(600, 500, 0)}), true},
        {"groups of one", canvas(1200, 1800, {slot(0, 500, 0), slot(600, 500, 1)}), false},
        {"two pairs", canvas(1200, 1800, {slot(0, 500, 0), slot(600, 500, 0), slot(0, 500, 1), slot(600, 500, 1)}),
         true},
        {"three slots", canvas(1200, 1800, {slot(0, 500, 0), slot(600, 500, 0), slot(0, 500, 1)}), false},
        {"landscape canvas", canvas(1800, 1200, {slot(0, 500, 0), slot(600, 500, 0)}), false},
        {"square canvas", canvas(1800, 1800, {slot(0, 500, 0), slot(900, 500, 0)}), false},
        {"gap exactly 0.35 of width", canvas(1200, 1800, {slot(0, 100, 0), slot(420, 100, 0)}), false},
        {"slots without numbers form one group", canvas(1200, 1800, {slot(0, 500, std::nullopt), slot(600, 500, std::nullopt)}),
         true},
        {"no slots", canvas(1200, 1800, {}), false},
        {"zero width", canvas(0, 1800, {slot(0, 500, 0), slot(600, 500, 0)}), false},
        {"not a number", canvas(1200, 1800, {slot(std::nan(""), 500, 0), slot(600, 500, 0)}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.t.isTwoUpDesign(), c.twoUp) << c.name;
}

TEST(RemoteTemplateElement, ReadingDefaults) {
    const auto image = RemoteTemplateElement::fromJson(Fixtures::parseJson(R"({"kind":"image","opacity":null,"flipH":null})"));
    EXPECT_EQ(image.x, 0);
    EXPECT_EQ(image.y, 0);
    EXPECT_EQ(image.w, 100);
    EXPECT_EQ(image.h, 100);
    EXPECT_EQ(image.rotation, 0);
    EXPECT_EQ(image.opacity, 100);
    EXPECT_FALSE(image.locked);
    EXPECT_FALSE(image.flipH);
    EXPECT_FALSE(image.src || image.slotIndex || image.dataUrl || image.radius);
    // An invented id is a UUID in upper case without braces. QUuid's default text is lower case
    // inside braces and would not match this pattern.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(image.id)
                    .hasMatch())
        << qPrintable(image.id);

    // A missing id is invented anew on every read; a written id is kept.
    const auto first = RemoteTemplateElement::fromJson(Fixtures::parseJson(R"({"kind":"text"})"));
    const auto second = RemoteTemplateElement::fromJson(Fixtures::parseJson(R"({"kind":"text"})"));
    EXPECT_NE(first.id, second.id);
    // Both elements hold the same defaults, so the ids alone make them unequal.
    EXPECT_NE(first, second);
    EXPECT_EQ(RemoteTemplateElement::fromJson(first.toJson()), first);

    // An unknown kind reads and writes unchanged.
    const auto odd = RemoteTemplateElement::fromJson(Fixtures::parseJson(R"({"id":"z","kind":"sparkle","dataUrl":"d"})"));
    EXPECT_EQ(odd.toJson().value("kind"), "sparkle");
    EXPECT_EQ(odd.toJson().value("dataUrl"), "d");
}

TEST(RemoteTemplateElement, EqualityCoversEveryField) {
    // Unlike templates, elements with the same id are still unequal when another field differs.
    // Copying base again before the second change tests each difference on its own.
    const auto base = RemoteTemplateElement::fromJson(Fixtures::parseJson(R"({"id":"a","kind":"photoSlot","radius":0})"));
    auto other = base;
    other.dataUrl = "data:,x";
    EXPECT_NE(base, other);
    other = base;
    // A radius of 0 and no radius are different values, so the comparison must not fold an unset
    // optional into zero.
    other.radius.reset();
    EXPECT_NE(base, other);
}

TEST(RemoteTemplateElement, Factories) {
    const QJsonObject qr = RemoteTemplateElement::newQR(1, 2, 3, 4).toJson();
    EXPECT_EQ(qr.value("qrKind"), "photos");
    // The empty url is written as a key. A missing key would give an undefined value, which does
    // not equal an empty string.
    EXPECT_EQ(qr.value("url"), "");
    EXPECT_FALSE(qr.contains("flipH") || qr.contains("flipV") || qr.contains("src"));

    const QJsonObject text = RemoteTemplateElement::newText(100, 100, 400, 80).toJson();
    // Compares the exact set of keys, so a field of another kind, such as src or slotIndex,
    // slipping into a text element fails here.
    EXPECT_EQ(Fixtures::keysOf(text), (QSet<QString>{"id", "kind", "x", "y", "w", "h", "rotation", "opacity", "locked",
                                           "role", "text", "fontFamily", "fontSize", "fontWeight", "align",
                                           "valign", "lineHeight", "color"}));
    EXPECT_EQ(text.value("fontSize"), 32);
    EXPECT_EQ(text.value("fontWeight"), 600);
    EXPECT_EQ(text.value("lineHeight"), 1.2);

    const auto photo = RemoteTemplateElement::newPhotoSlot(0, 0, 10, 10, 2);
    EXPECT_EQ(photo.shape, "rect");
    // An unset optional does not equal 0.0, so this also proves that the factory fills in the
    // radius.
    EXPECT_EQ(photo.radius, 0.0);
    EXPECT_EQ(photo.slotIndex, 2);
    EXPECT_EQ(photo.flipH, false);
    const auto image = RemoteTemplateElement::newImage(0, 0, 10, 10, "https://x/y.png");
    EXPECT_EQ(image.fit, "cover");
    EXPECT_EQ(image.opacity, 100);
    // Each call invents a new id, so two images made from the same arguments remain separate
    // elements.
    EXPECT_NE(image.id, RemoteTemplateElement::newImage(0, 0, 10, 10, "https://x/y.png").id);
}
