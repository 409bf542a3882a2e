/*
 * Turns albums, attract screens, library designs and a user's own templates into picker entries
 * through LibraryEntries and compares the results field by field. Small builders make the inputs,
 * or JSON is parsed into the model types first, so parsing is exercised on the same path. The
 * builders keep no shared state, so the tests can run in whatever order. The last two tests cover
 * the grouping of own layouts: one with hand-written cases, the other with several hundred
 * generated templates checked against a second, plain statement of the rule.
 */
#include "Content/LibraryEntries.h"

#include "Core/Json.h"
#include "Fixtures.h"
#include "Model/AttractLibraryAlbum.h"
#include "Model/LibraryDesign.h"
#include "Model/LibraryLayoutText.h"
#include "Model/RemoteAttractScreen.h"

#include <gtest/gtest.h>

#include <QHash>

#include <algorithm>

namespace library_entries_test {

// The default size is a portrait of 1200 by 1800. Leaving overlayType empty makes the template a
// layout; setting it makes it an overlay, which ownLayouts leaves out.
RemoteTemplate entriesTemplate(const QString& id, const QString& name, qint64 w = 1200, qint64 h = 1800,
                               std::optional<QString> overlayType = std::nullopt) {
    RemoteTemplate t;
    t.id = id;
    t.name = name;
    t.width = w;
    t.height = h;
    t.overlayType = std::move(overlayType);
    return t;
}

// Keeps the order of the entries, so one comparison with a list checks the count, the titles and
// the sorting together.
QStringList entryTitles(const QList<LibraryPickerEntry>& entries) {
    QStringList titles;
    for (const LibraryPickerEntry& entry : entries) titles.append(entry.title);
    return titles;
}

// Keeps the order of the variants, so a comparison also shows that members stay in the order they
// were passed in.
QStringList variantIds(const LibraryPickerEntry& entry) {
    QStringList ids;
    for (const LibraryPickerVariant& variant : entry.variants) ids.append(variant.id);
    return ids;
}

// Passing no category lets a test see the fallback word in the subtitle. With two or more variants
// the album holds both an address that may be loaded and one that may not.
AttractLibraryAlbum entriesAlbum(std::optional<QString> category, int variants) {
    AttractLibraryAlbum album;
    album.id = QStringLiteral("al1");
    album.name = QStringLiteral("Sparkle");
    album.category = std::move(category);
    for (int i = 0; i < variants; ++i) {
        AttractLibraryVariant v;
        v.id = QStringLiteral("av%1").arg(i);
        v.label = QStringLiteral("Portrait %1").arg(i);
        v.width = 1080;
        v.height = 1920;
        // Only variant 0 gets a web address. The later ones point at a local file, which must end
        // up as no address at all in the finished entry.
        v.videoUrl = i == 0 ? QStringLiteral("https://cdn.test/a.mp4") : QStringLiteral("file:///etc/passwd");
        album.variants.append(v);
    }
    return album;
}

}  // namespace library_entries_test

using namespace library_entries_test;

// The subtitle is the category, or "Album" when there is none, followed by the number of variants.
// Only a count of exactly 1 takes the singular, so 0 reads "0 designs".
TEST(LibraryEntries, AttractAlbumsCountTheirDesignsAndDrawBlankBlackCanvases) {
    const struct {
        std::optional<QString> category;
        int variants;
        QString subtitle;
    } cases[] = {
        {std::nullopt, 1, "Album \u00B7 1 design"},
        {std::nullopt, 3, "Album \u00B7 3 designs"},
        {QStringLiteral("Wedding"), 0, "Wedding \u00B7 0 designs"},
    };
    for (const auto& c : cases) {
        const LibraryPickerEntry entry = LibraryEntries::attract(entriesAlbum(c.category, c.variants));
        EXPECT_EQ(entry.subtitle, c.subtitle);
        EXPECT_EQ(entry.id, "attract-al1");
        EXPECT_EQ(entry.category, c.category);
        EXPECT_FALSE(entry.mine);
        EXPECT_TRUE(entry.categories.isEmpty());
        // A variant whose address is refused still counts and still appears: three variants in,
        // two of them with local addresses, give three variants out.
        ASSERT_EQ(entry.variants.size(), c.variants);
    }
    const LibraryPickerEntry entry = LibraryEntries::attract(entriesAlbum(std::nullopt, 2));
    const LibraryPickerVariant& first = entry.variants[0];
    EXPECT_EQ(first.label, "Portrait 0");
    EXPECT_EQ(first.templateValue.name, "Sparkle");
    // The canvas mixes two sources: its name comes from the album, while its id and size come from
    // the variant.
    EXPECT_EQ(first.templateValue.id, "av0");
    EXPECT_EQ(first.templateValue.width, 1080);
    EXPECT_EQ(first.templateValue.height, 1920);
    EXPECT_EQ(first.templateValue.backgroundColor, "#000000");
    EXPECT_TRUE(first.templateValue.elements.isEmpty());
    EXPECT_EQ(first.animatedUrl, QUrl(QStringLiteral("https://cdn.test/a.mp4")));
    // The same video serves as animation and as poster source, so no still picture is set.
    EXPECT_EQ(first.posterVideo, first.animatedUrl);
    EXPECT_FALSE(first.posterImage);
    // A local address from an answer is never loaded.
    EXPECT_FALSE(entry.variants[1].animatedUrl);
    EXPECT_FALSE(entry.variants[1].posterVideo);
}

// The first element of kind "image" decides alone. Elements of other kinds before it are skipped,
// but if that first picture has no usable address the poster stays empty and later pictures are
// not tried.
TEST(LibraryEntries, OwnAttractScreensTakeThePosterOfTheirFirstPictureOnly) {
    // The white background is there on purpose: the entry is expected to be black, so a value
    // simply copied from the screen would fail. The %1 takes the element list of each case.
    const char* base = R"({"id":"s1","name":"Lobby","width":1920,"height":1080,"liveView":false,
        "backgroundColor":"#FFFFFF","backgroundVideoUrl":"https://cdn.test/bg.mp4","elements":%1})";
    // In order: no elements, a text element ahead of a usable picture, a first picture without src
    // followed by a usable one, and a picture whose src is a data: address. Only the second case
    // yields a poster.
    const struct {
        const char* elements;
        std::optional<QUrl> poster;
    } cases[] = {
        {"[]", std::nullopt},
        {R"([{"id":"t","kind":"text","x":0,"y":0,"w":1,"h":1,"rotation":0,"opacity":1},
             {"id":"i","kind":"image","x":0,"y":0,"w":1,"h":1,"rotation":0,"opacity":1,"src":"https://cdn.test/p.png"}])",
         QUrl(QStringLiteral("https://cdn.test/p.png"))},
        {R"([{"id":"i","kind":"image","x":0,"y":0,"w":1,"h":1,"rotation":0,"opacity":1},
             {"id":"j","kind":"image","x":0,"y":0,"w":1,"h":1,"rotation":0,"opacity":1,"src":"https://cdn.test/p.png"}])",
         std::nullopt},
        {R"([{"id":"i","kind":"image","x":0,"y":0,"w":1,"h":1,"rotation":0,"opacity":1,"src":"data:image/png;base64,AA=="}])",
         std::nullopt},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(base).arg(QString::fromLatin1(c.elements));
        const RemoteAttractScreen screen = RemoteAttractScreen::fromJson(Json::parseObject(text.toUtf8()));
        const LibraryPickerEntry entry = LibraryEntries::ownAttract(screen);
        EXPECT_EQ(entry.id, "mine-s1");
        EXPECT_EQ(entry.subtitle, "My template");
        EXPECT_TRUE(entry.mine);
        EXPECT_FALSE(entry.category);
        ASSERT_EQ(entry.variants.size(), 1);
        const LibraryPickerVariant& v = entry.variants[0];
        EXPECT_EQ(v.id, "s1");
        EXPECT_EQ(v.label, "Lobby");
        EXPECT_EQ(v.templateValue.width, 1920);
        EXPECT_EQ(v.templateValue.backgroundColor, "#000000");
        EXPECT_EQ(v.posterVideo, QUrl(QStringLiteral("https://cdn.test/bg.mp4")));
        // Both sides are optionals, so an expected empty poster matches only an empty one and not
        // an empty QUrl.
        EXPECT_EQ(v.posterImage, c.poster) << c.elements;
    }
}

// An overlay's id joins category and name with a bar. Its variants are labelled by pixel size, and
// the subtitle counts sizes instead of designs.
TEST(LibraryEntries, OverlaysListTheirSizes) {
    const LibraryDesign framed = LibraryDesign::fromJson(Fixtures::parseJson(
        R"({"name":"Gold","category":"Frames","categories":["Frames","Luxe"],"variants":[
            {"id":"a","width":1080,"height":1920,"movUrl":"https://cdn.test/a.mov","backgroundColor":"transparent"},
            {"id":"b","width":1920,"height":1080,"label":"wide"}]})"));
    const LibraryPickerEntry entry = LibraryEntries::overlay(framed);
    EXPECT_EQ(entry.id, "Frames|Gold");
    EXPECT_EQ(entry.subtitle, "Frames \u00B7 2 sizes");
    EXPECT_EQ(entry.categories, QStringList({"Frames", "Luxe"}));
    EXPECT_EQ(variantIds(entry), QStringList({"a", "b"}));
    EXPECT_EQ(entry.variants[0].label, "1080\u00D71920");
    // This variant carries the label "wide" in its JSON, yet the size is shown: overlays ignore
    // the given label.
    EXPECT_EQ(entry.variants[1].label, "1920\u00D71080");
    EXPECT_EQ(entry.variants[0].animatedUrl, QUrl(QStringLiteral("https://cdn.test/a.mov")));
    // Overlays leave the photo count unset. A stored 0 would fail here, because the check is
    // whether the optional holds a value.
    EXPECT_FALSE(entry.variants[0].photos);
    EXPECT_EQ(entry.variants[0].templateValue.name, "Gold");
    EXPECT_EQ(entry.variants[0].templateValue.backgroundColor, "transparent");

    // Without a category the subtitle falls back to "Overlay", and a design with neither size nor
    // address still gives one countable variant.
    const LibraryPickerEntry bare = LibraryEntries::overlay(
        LibraryDesign::fromJson(Fixtures::parseJson(R"({"name":"Plain","variants":[{"id":"c"}]})")));
    EXPECT_EQ(bare.subtitle, "Overlay \u00B7 1 size");
    EXPECT_TRUE(bare.categories.isEmpty());

    // An own overlay is a single template, so its subtitle gives the size instead of a count, and
    // its id is "mine-" plus the template's id.
    const LibraryPickerEntry own =
        LibraryEntries::ownOverlay(entriesTemplate(QStringLiteral("t7"), QStringLiteral("Mine"), 1080, 1920,
                                                   QStringLiteral("gif")));
    EXPECT_EQ(own.id, "mine-t7");
    EXPECT_EQ(own.subtitle, "My overlay \u00B7 1080\u00D71920");
    EXPECT_TRUE(own.mine);
    ASSERT_EQ(own.variants.size(), 1);
    EXPECT_EQ(own.variants[0].label, "1080\u00D71920");
    // The overlay type has to survive into the variant's template, since it is what tells an
    // overlay from a layout.
    EXPECT_EQ(own.variants[0].templateValue.overlayType, QStringLiteral("gif"));
}

// Covers three values a layout variant may state itself or have derived for it: its label, its
// photo count and whether it is a strip.
TEST(LibraryEntries, LibraryLayoutsLabelCountAndMarkStrips) {
    // Variant "a" states neither label nor photos, so both are derived. Variant "b" states both,
    // and its stated 0 photos must be kept.
    const LibraryDesign party = LibraryDesign::fromJson(Fixtures::parseJson(
        R"({"name":"Party 2x6","category":"Birthday","variants":[
            {"id":"a","width":1200,"height":1800,"elements":[{"kind":"photoSlot"},{"kind":"photoSlot","slotIndex":1}]},
            {"id":"b","width":1800,"height":1200,"photos":0,"label":"Wide"}]})"));
    const LibraryPickerEntry entry = LibraryEntries::layout(party);
    EXPECT_EQ(entry.subtitle, "Birthday \u00B7 2 templates");
    ASSERT_EQ(entry.variants.size(), 2);
    // Labelled from the size without the name: never the strip form.
    EXPECT_EQ(entry.variants[0].label, "4\u00D76 Portrait");
    // Two slots make two photos: the slot without an index counts as one, and the slot with index
    // 1 as another.
    EXPECT_EQ(entry.variants[0].photos, 2);
    // The design name "Party 2x6" marks the strip even though the size is 1200 by 1800 and the
    // label says 4×6.
    EXPECT_TRUE(entry.variants[0].strip);
    EXPECT_EQ(entry.variants[0].templateValue.name, "Party 2x6");
    EXPECT_EQ(entry.variants[1].label, "Wide");
    EXPECT_EQ(entry.variants[1].photos, 0);
    // The template is named after the variant's own label when it has one, and after the design
    // otherwise, as for variant "a".
    EXPECT_EQ(entry.variants[1].templateValue.name, "Wide");

    // Here the design name says nothing about strips, so each variant's label decides. "2 x 6"
    // with spaces counts, "4x6" does not.
    const LibraryDesign classic = LibraryDesign::fromJson(Fixtures::parseJson(
        R"({"name":"Classic","variants":[{"id":"a","label":"Classic 2 x 6"},{"id":"b","label":"4x6"}]})"));
    const LibraryPickerEntry classicEntry = LibraryEntries::layout(classic);
    EXPECT_EQ(classicEntry.subtitle, "Album \u00B7 2 templates");
    EXPECT_TRUE(classicEntry.variants[0].strip);
    EXPECT_FALSE(classicEntry.variants[1].strip);

    // Only the exact name "Basic" gets the special subtitle. A different case or a trailing space
    // leaves the category in place.
    const struct {
        const char* name;
        QString subtitle;
    } basics[] = {
        {"Basic", "Templates on their own \u00B7 1 template"},
        {"basic", "Essentials \u00B7 1 template"},
        {"Basic ", "Essentials \u00B7 1 template"},
    };
    for (const auto& c : basics) {
        LibraryDesign design = LibraryDesign::fromJson(
            Fixtures::parseJson(R"({"name":"x","category":"Essentials","variants":[{"id":"a"}]})"));
        // The name is set after parsing, so the trailing space reaches the function exactly as
        // written in the case.
        design.name = QString::fromLatin1(c.name);
        EXPECT_EQ(LibraryEntries::layout(design).subtitle, c.subtitle) << c.name;
    }
}

// A family is the part of a name before the spaced em dash. Two or more members get an entry of
// their own; a family of one joins the shared entry with the key "Basic", which is titled "My
// templates" and comes last.
TEST(LibraryEntries, OwnLayoutsGroupByFamily) {
    const QString dash = QStringLiteral(" \u2014 ");
    // Filtering comes before grouping. In the square case the 0 by 0 template has equal sides but
    // is dropped because they are not positive. In the trimming case the no-break space is kept,
    // so "Gala" followed by it is a family of one and goes to the shared entry.
    const struct {
        const char* title;
        QList<RemoteTemplate> templates;
        bool squareOnly;
        QStringList titles;
        QList<QStringList> members;
    } cases[] = {
        {"families of one go to Basic, Basic last",
         {entriesTemplate("w1", "Wedding" + dash + "Classic"), entriesTemplate("b1", "Birthday" + dash + "Fun"),
          entriesTemplate("w2", "Wedding" + dash + "Modern")},
         false,
         {"Wedding", "My templates"},
         {{"w1", "w2"}, {"b1"}}},
        {"overlays are left out; square only keeps positive squares",
         {entriesTemplate("s", "Square", 1200, 1200), entriesTemplate("z", "Zero", 0, 0),
          entriesTemplate("r", "Tall"), entriesTemplate("o", "Overlay", 1200, 1200, QStringLiteral("gif"))},
         true,
         {"My templates"},
         {{"s"}}},
        {"without square only every layout stays",
         {entriesTemplate("s", "Square", 1200, 1200), entriesTemplate("z", "Zero", 0, 0),
          entriesTemplate("o", "Overlay", 1200, 1200, QStringLiteral("video"))},
         false,
         {"My templates"},
         {{"s", "z"}}},
        {"trimmed equal names form a group; tabs and spaces only",
         {entriesTemplate("a", " Gala\t"), entriesTemplate("b", "Gala"), entriesTemplate("c", "Gala\u00A0")},
         false,
         {"Gala", "My templates"},
         {{"a", "b"}, {"c"}}},
        {"a family literally named Basic shares the Basic entry",
         {entriesTemplate("a", "Basic" + dash + "One"), entriesTemplate("b", "Solo"),
          entriesTemplate("c", "Basic" + dash + "Two")},
         false,
         {"My templates"},
         {{"a", "b", "c"}}},
        {"keys in code-point order: capitals first, emoji after fullwidth letters",
         {entriesTemplate("1", "alpha" + dash + "1"), entriesTemplate("2", "Zeta" + dash + "1"),
          entriesTemplate("3", "\U0001F600" + dash + "1"), entriesTemplate("4", "\uFF46" + dash + "1"),
          entriesTemplate("5", "alpha" + dash + "2"), entriesTemplate("6", "Zeta" + dash + "2"),
          entriesTemplate("7", "\U0001F600" + dash + "2"), entriesTemplate("8", "\uFF46" + dash + "2")},
         false,
         {"Zeta", "alpha", "\uFF46", "\U0001F600"},
         {{"2", "6"}, {"1", "5"}, {"4", "8"}, {"3", "7"}}},
        {"a name with a hyphen instead of the em dash is one whole name",
         {entriesTemplate("a", "Gala - One"), entriesTemplate("b", "Gala - Two")},
         false,
         {"My templates"},
         {{"a", "b"}}},
        {"nothing taken gives nothing", {entriesTemplate("o", "O", 1, 1, QStringLiteral("gif"))}, false, {}, {}},
    };
    for (const auto& c : cases) {
        const QList<LibraryPickerEntry> entries = LibraryEntries::ownLayouts(c.templates, c.squareOnly);
        EXPECT_EQ(entryTitles(entries), c.titles) << c.title;
        // A different count has already failed the title check above, so the case is skipped here
        // instead of indexing past the end of either list.
        if (entries.size() != c.members.size()) continue;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(variantIds(entries[i]), c.members[i]) << c.title;
            EXPECT_TRUE(entries[i].mine);
            EXPECT_EQ(entries[i].subtitle,
                      QStringLiteral("My templates \u00B7 %1 template%2")
                          .arg(c.members[i].size())
                          .arg(c.members[i].size() == 1 ? "" : "s"))
                << c.title;
        }
    }

    // Two members are needed for "Wedding" to keep its own entry. Both have the default size, so
    // only their names can make the labels differ.
    const QList<LibraryPickerEntry> grouped = LibraryEntries::ownLayouts(
        {entriesTemplate("w1", "Wedding" + dash + "Classic 2x6"), entriesTemplate("w2", "Wedding" + dash + "Modern")},
        false);
    ASSERT_EQ(grouped.size(), 1);
    EXPECT_EQ(grouped[0].id, "mine-Wedding");
    // Own layouts pass their name to the label, so "2x6" gives the strip form here, unlike the
    // library layout above, which is labelled from its size alone.
    EXPECT_EQ(grouped[0].variants[0].label, "2\u00D76 Strip");
    EXPECT_TRUE(grouped[0].variants[0].strip);
    EXPECT_EQ(grouped[0].variants[1].label, "4\u00D76 Portrait");
    EXPECT_FALSE(grouped[0].variants[1].strip);
    // With no elements the count is a real 0, not an unset value as for overlays.
    EXPECT_EQ(grouped[0].variants[1].photos, 0);
    // The id keeps the key "Basic" although the title shown is "My templates".
    EXPECT_EQ(LibraryEntries::ownLayouts({entriesTemplate("b", "Solo")}, false)[0].id, "mine-Basic");
}

TEST(LibraryEntries, OwnLayoutsOfAVariedAccountMatchTheirGroupingRule) {
    // Families that trim to the same key, one literally named Basic, keys
    // that sort differently by code point than by UTF-16 unit, singletons,
    // overlays, strips and more sizes than any label cache would keep.
    const QString dash = QStringLiteral(" \u2014 ");
    // The empty string is a family too: a name that starts with the dash has nothing before it, so
    // its key is empty and it can form a group with an empty title.
    const QStringList families = {"Wedding",  " Gala\t", "Gala",     "Gala\u00A0", "Basic",
                                  "\U0001F600", "\uFF46",  "alpha",    "Zeta",       ""};
    const QStringList suffixes = {"Classic", "2x6 Strip", "Modern 2 \u00D7 6", "Tall", "Wide"};
    quint32 seed = 12345;
    // A generator with a fixed seed, so each run draws the same sequence. Unsigned arithmetic
    // wraps without harm, and the upper 16 bits are used because the low ones repeat quickly. The
    // result lies in 0 to n - 1, so n must not be 0.
    auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // Keeps the photo count known from how the template was built, so the check does not depend on
    // the counting code under test.
    struct Made {
        RemoteTemplate value;
        int photos;
    };
    QList<Made> made;
    QList<RemoteTemplate> templates;
    for (int i = 0; i < 400; ++i) {
        const quint32 roll = next(10);
        // Rolls 0 and 1 give a plain unique name and roll 2 a unique name that marks a strip,
        // which both end up in the shared entry. Rolls 3 to 9 combine a family with a suffix.
        QString name = roll < 2   ? QStringLiteral("Solo %1").arg(i)
                       : roll < 3 ? QStringLiteral("2x6 alone %1").arg(i)
                                  : families[next(quint32(families.size()))] + dash +
                                        suffixes[next(quint32(suffixes.size()))];
        // Widths run from 300 to 2400 in steps of 300, and about one in five gets 7 more, so sizes
        // that fit no even step occur as well.
        const qint64 w = 300 * (1 + next(8)) + (next(5) == 0 ? 7 : 0);
        // About a third are made square, so enough templates remain for the run that keeps squares
        // only.
        const qint64 h = next(3) == 0 ? w : 300 * (1 + next(8));
        RemoteTemplate t = entriesTemplate(QStringLiteral("t%1").arg(i), name, w, h,
                                           next(9) == 0 ? std::optional<QString>(QStringLiteral("gif")) : std::nullopt);
        const int slotCount = int(next(4));
        for (int s = 0; s < slotCount; ++s) {
            RemoteTemplateElement slot;
            slot.kind = QStringLiteral("photoSlot");
            if (s > 0) slot.slotIndex = s % 2;   // indices 1, 0, 1: one photo more, then none
            t.elements.append(slot);
        }
        // A text element goes into each generated template: it must be carried along but must not
        // raise the photo count.
        RemoteTemplateElement text;
        text.kind = QStringLiteral("text");
        t.elements.append(text);
        // The first slot has no index and counts as a photo of its own. Three slots are unindexed,
        // 1 and 0, which gives 1 + min(2, 2) = 3 photos.
        made.append({t, slotCount == 0 ? 0 : slotCount == 1 ? 1 : 1 + std::min(slotCount - 1, 2)});
        templates.append(t);
    }
    // A family of two whose second member is the last template.
    templates.append(entriesTemplate("last-a", "Zz" + dash + "a"));
    templates.append(entriesTemplate("last-b", "Zz" + dash + "b"));
    // Added in the same order as to the template list, because variants are later compared by
    // position. Neither template has slots, hence 0 photos.
    made.append({templates[templates.size() - 2], 0});
    made.append({templates.last(), 0});

    for (const bool squareOnly : {false, true}) {
        // The rule, written the plain way.
        auto key = [](const QString& name) {
            // Takes the text before the first separator, or the whole name if there is none, then
            // trims spaces and tabs only. For " Gala\t — Classic" that gives "Gala".
            QString head = name.left(name.indexOf(QStringLiteral(" \u2014 ")) < 0
                                         ? name.size()
                                         : name.indexOf(QStringLiteral(" \u2014 ")));
            while (!head.isEmpty() && (head.front() == ' ' || head.front() == '\t')) head.remove(0, 1);
            while (!head.isEmpty() && (head.back() == ' ' || head.back() == '\t')) head.chop(1);
            return head;
        };
        // These pointers lead into made, so made must not grow or shrink from here on.
        QList<const Made*> kept;
        QHash<QString, int> sizes;
        for (const Made& m : made) {
            if (m.value.overlayType) continue;
            if (squareOnly && !(m.value.width > 0 && m.value.width == m.value.height)) continue;
            kept.append(&m);
            // Counted after the filters: a family of several with only one square member is a
            // family of one in the square run and moves to the shared entry.
            ++sizes[key(m.value.name)];
        }
        QStringList keys;
        QHash<QString, QList<const Made*>> members;
        for (const Made* m : kept) {
            // Small families and a family really named "Basic" receive the same key and so merge
            // into one list, in input order.
            const QString k = sizes[key(m->value.name)] >= 2 ? key(m->value.name) : QStringLiteral("Basic");
            if (!members.contains(k)) keys.append(k);
            members[k].append(m);
        }
        // Taken out before sorting and put back at the end, so the shared entry is last whatever
        // the other keys are.
        keys.removeAll(QStringLiteral("Basic"));
        // Plain QString comparison goes by UTF-16 unit and would put U+1F600, whose first unit is
        // D83D, ahead of U+FF46. By code point it comes after.
        std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
            return LibraryEntries::codePointLess(a, b);
        });
        if (members.contains(QStringLiteral("Basic"))) keys.append(QStringLiteral("Basic"));

        const QList<LibraryPickerEntry> entries = LibraryEntries::ownLayouts(templates, squareOnly);
        // Stops the test on a mismatch, since the loop below looks up keys by the entry's index.
        ASSERT_EQ(entries.size(), keys.size()) << squareOnly;
        // Guards the generated data itself: if it became too uniform, the comparison would pass
        // without testing much. The square run has fewer families left.
        ASSERT_GE(entries.size(), squareOnly ? 3 : 9);
        for (qsizetype e = 0; e < entries.size(); ++e) {
            const LibraryPickerEntry& entry = entries[e];
            const QList<const Made*>& expected = members[keys[e]];
            EXPECT_EQ(entry.id, "mine-" + keys[e]);
            EXPECT_EQ(entry.title, keys[e] == "Basic" ? QStringLiteral("My templates") : keys[e]);
            EXPECT_EQ(entry.subtitle, QStringLiteral("My templates \u00B7 %1 template%2")
                                          .arg(expected.size())
                                          .arg(expected.size() == 1 ? "" : "s"));
            EXPECT_TRUE(entry.mine);
            ASSERT_EQ(entry.variants.size(), expected.size()) << keys[e].toStdString();
            for (qsizetype v = 0; v < expected.size(); ++v) {
                const LibraryPickerVariant& variant = entry.variants[v];
                const RemoteTemplate& t = expected[v]->value;
                EXPECT_EQ(variant.id, t.id);
                EXPECT_EQ(variant.templateValue.id, t.id);
                EXPECT_EQ(variant.templateValue.name, t.name);
                EXPECT_EQ(variant.templateValue.elements.size(), t.elements.size());
                // The expected text comes from the same label function, so this checks that the
                // right size and name are passed to it. The wording is pinned by the fixed cases
                // in the earlier tests.
                EXPECT_EQ(variant.label, LibraryLayoutText::layoutSizeLabel(t.width, t.height, t.name)) << t.name.toStdString();
                EXPECT_EQ(variant.strip, LibraryLayoutText::matchesStrip(t.name)) << t.name.toStdString();
                EXPECT_EQ(variant.photos, expected[v]->photos) << t.id.toStdString();
            }
        }
    }
}
