// The content hub's rules that need no service: its sections, the shared
// text rules, the grid columns and what each card shows of its record.

#include "Content/AiPromptListModel.h"
#include "Content/AttractScreenCreateSheetModel.h"
#include "Content/AttractScreenListModel.h"
#include "Content/ContentAreaViewModel.h"
#include "Content/ContentGridColumns.h"
#include "Content/ContentScreenRules.h"
#include "Content/ContentSection.h"
#include "Content/FilterListModel.h"
#include "Content/StickerSetListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ContentScreenRules;

// Checks rules of the content hub by calling models and free functions directly, with no service
// and no QML scene. Most tests run a table of inputs against one function, and the cases sit at
// the edges where a rule changes its answer. The list models are filled with setItems and then
// read through their roles, as a view would read them. What is fixed here are the texts, sizes and
// fallbacks that the screens show, so a change to one of these rules has to be made here as well.
TEST(ContentSection, FourSectionsInSidebarOrderWithTheirTitles) {
    const QList<ContentSection> expected{ContentSection::aiPrompts, ContentSection::attractScreens,
                                         ContentSection::stickerSets, ContentSection::filters};
    EXPECT_EQ(allContentSections(), expected);
    QStringList titles;
    // The raw value is also the title shown, so renaming a section changes what
    // contentSectionFromRaw accepts.
    for (const ContentSection section : allContentSections()) titles << rawValue(section);
    EXPECT_EQ(titles, (QStringList{"AI Prompts", "Attract Screens", "Sticker Sets", "Color Filters"}));
}

TEST(ContentSection, OnlyTheExactTitleMakesASection) {
    // The refused texts are near misses: another case, the name of the enumerator, a trailing
    // space, another spelling and nothing at all. None is corrected or guessed at, and each gives
    // an empty optional.
    const struct {
        const char* raw;
        std::optional<ContentSection> section;
    } cases[] = {
        {"Sticker Sets", ContentSection::stickerSets},
        {"Color Filters", ContentSection::filters},
        {"AI Prompts", ContentSection::aiPrompts},
        {"Attract Screens", ContentSection::attractScreens},
        {"sticker sets", std::nullopt},
        {"STICKER SETS", std::nullopt},
        {"stickerSets", std::nullopt},
        {"Sticker Sets ", std::nullopt},
        {"Colour Filters", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(contentSectionFromRaw(QString::fromUtf8(c.raw)), c.section) << c.raw;
}

TEST(ContentAreaViewModel, StartsOnTheGivenSectionAndChangesOnlyToAnother) {
    ContentAreaViewModel hub(ContentSection::stickerSets);
    EXPECT_EQ(hub.section(), ContentSection::stickerSets);
    EXPECT_EQ(hub.screenName(), "StickerSetsScreen");
    QSignalSpy changed(&hub, &ContentAreaViewModel::sectionChanged);
    // Choosing the section already shown sends no signal. Otherwise pressing the highlighted row
    // would make the view build its screen again.
    hub.select(ContentSection::stickerSets);
    EXPECT_EQ(changed.count(), 0);
    hub.select(ContentSection::filters);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(hub.screenName(), "FiltersScreen");
    // Going back to a section seen earlier is a change like any other, so the count rises from 1
    // to 2.
    hub.select(ContentSection::stickerSets);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(ContentAreaViewModel::screenName(ContentSection::aiPrompts), "AiPromptsScreen");
    EXPECT_EQ(ContentAreaViewModel::screenName(ContentSection::attractScreens), "AttractScreensScreen");
}

TEST(ContentAreaViewModel, OnlyTheFirstScreenTakesTheScreenModelHandedIn) {
    ContentAreaViewModel hub(ContentSection::stickerSets);
    EXPECT_EQ(hub.screenSource(), QUrl(QStringLiteral("qrc:/Vorquillane/StickerSetsScreen.qml")));
    // Plain objects are enough here, because the hub only passes the pointers on and the test
    // compares their identity.
    QObject store, given;
    // The call is more than a getter: the first one uses up the chance to hand in a screen model,
    // so a second call gives a different result.
    const QVariantMap first = hub.takeScreenProperties(&store, &given);
    EXPECT_EQ(first.value(QStringLiteral("store")).value<QObject*>(), &store);
    EXPECT_EQ(first.value(QStringLiteral("screenModel")).value<QObject*>(), &given);

    hub.select(ContentSection::filters);
    EXPECT_EQ(hub.screenSource(), QUrl(QStringLiteral("qrc:/Vorquillane/FiltersScreen.qml")));
    const QVariantMap later = hub.takeScreenProperties(&store, &given);
    EXPECT_EQ(later.value(QStringLiteral("store")).value<QObject*>(), &store);
    EXPECT_FALSE(later.contains(QStringLiteral("screenModel"))) << "a later screen makes its own";

    // With no model to hand in, the key is left out even on the first call, and is not present
    // with a null value.
    ContentAreaViewModel bare;
    EXPECT_EQ(bare.takeScreenProperties(&store, nullptr).keys(), QStringList{QStringLiteral("store")});
}

TEST(ContentAreaViewModel, TheSidebarListsTheSectionsWithTheirSymbols) {
    ContentAreaViewModel hub(ContentSection::aiPrompts);
    ContentSidebarListModel* rows = hub.sidebar();
    // The tester watches the model from here on and aborts the run if the model breaks the rules
    // of QAbstractItemModel.
    QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(rows->rowCount(), 4);
    // The icons are listed in the order of allContentSections, so a new or moved section needs its
    // icon moved along with it.
    const char* icons[] = {"wand.and.stars", "play.rectangle", "face.smiling", "camera.filters"};
    for (int row = 0; row < 4; ++row) {
        const QModelIndex index = rows->index(row);
        EXPECT_EQ(index.data(ContentSidebarListModel::SectionRole).toInt(), int(allContentSections().at(row)));
        EXPECT_EQ(index.data(ContentSidebarListModel::TitleRole).toString(), rawValue(allContentSections().at(row)));
        EXPECT_EQ(index.data(ContentSidebarListModel::IconNameRole).toString(), QLatin1String(icons[row]));
    }
}

// Line breaks and the no-break space stay, which sets this apart from QString::trimmed, as that
// removes every kind of white space. A line break also shields what lies behind it, so "Party\n"
// is returned unchanged.
TEST(ContentScreenRules, OnlySpacesAndTabsAreTrimmed) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"  Party  ", "Party"},
        {"\t Party\t", "Party"},
        {"   ", ""},
        {"\t\t", ""},
        {"Party\n", "Party\n"},
        {"\nParty", "\nParty"},
        {"\n", "\n"},
        {QString::fromUtf16(u"\u00A0Party"), QString::fromUtf16(u"\u00A0Party")},
        {"a b", "a b"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(trimmedBlanks(c.in), c.out) << c.in.toStdString();
}

// Space, tab and line break start a new word, and the rest of each word is made lower case. The x
// in 1x1 stays small because a letter after a digit begins no word.
TEST(ContentScreenRules, AspectRatiosAreCapitalisedWordByWord) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"portrait", "Portrait"},
        {"PORTRAIT", "Portrait"},
        {"square_1x1", "Square_1x1"},
        {"16:9 wide", "16:9 Wide"},
        {"landscape\tWIDE\nx", "Landscape\tWide\nX"},
        {"portrait-3x4", "Portrait-3x4"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(capitalizedWords(c.in), c.out) << c.in.toStdString();
}

TEST(ContentScreenRules, OnlyWebAddressesAreLoaded) {
    const struct {
        const char* url;
        bool loads;
    } cases[] = {
        {"https://example.com/a.png", true},
        {"http://127.0.0.1:8080/media/x", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"file:/home/a.png", false},
        {"qrc:/Vorquillane/symbols/x.svg", false},
        {"data:image/png;base64,AAAA", false},
        {"not a url", false},
        {"/relative/path.png", false},
        {"https://", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isLoadableImageUrl(QString::fromUtf8(c.url)), c.loads) << c.url;
}

// Folders are dropped and only the text after the last dot goes, so a.b.cube becomes a.b. The kind
// of extension does not matter, and a name without a dot stays whole.
TEST(ContentScreenRules, FilterNamesLoseTheirLastExtension) {
    EXPECT_EQ(nameWithoutExtension("/tmp/Warm Film.cube"), "Warm Film");
    EXPECT_EQ(nameWithoutExtension("/tmp/a.b.cube"), "a.b");
    EXPECT_EQ(nameWithoutExtension("/tmp/plain"), "plain");
    EXPECT_EQ(nameWithoutExtension("/tmp/notes.txt"), "notes");
    // The name is put into the question as typed, with its markup neither removed nor escaped.
    EXPECT_EQ(deleteTitle("Party <b>Props</b>"), "Delete \"Party <b>Props</b>\"?");
    EXPECT_EQ(deleteTitle(""), "Delete \"\"?");
}

TEST(ContentGridColumns, SixteenAfterTheFirstColumnThenEight) {
    // Four columns in 800: 800 - 16 - 8 - 8 = 768, 192 each.
    EXPECT_DOUBLE_EQ(ContentGridColumns::columnWidth(800, 4), 192);
    // Each start is the one before plus the column width and the gap: 0, then 0 + 192 + 16 = 208,
    // then 208 + 192 + 8 = 408, then 608. The last column ends at 608 + 192 = 800, so the row
    // fills the width exactly.
    EXPECT_DOUBLE_EQ(ContentGridColumns::columnX(800, 4, 0), 0);
    EXPECT_DOUBLE_EQ(ContentGridColumns::columnX(800, 4, 1), 208);
    EXPECT_DOUBLE_EQ(ContentGridColumns::columnX(800, 4, 2), 408);
    EXPECT_DOUBLE_EQ(ContentGridColumns::columnX(800, 4, 3), 608);
    EXPECT_DOUBLE_EQ(ContentGridColumns::columnX(800, 4, 3) + 192, 800);
    // Item 6 sits in column 2 of its row, whose cell starts at 400.
    EXPECT_DOUBLE_EQ(ContentGridColumns::cellOffset(800, 4, 6), 8);
    // Three columns in 600: 600 - 16 - 8 = 576, 192 each.
    EXPECT_DOUBLE_EQ(ContentGridColumns::columnWidth(600, 3), 192);
    // 192 + 16 + 192 + 8 = 408, and the third column then ends at 600.
    EXPECT_DOUBLE_EQ(ContentGridColumns::columnX(600, 3, 2), 408);
    // Never narrower than 10.
    EXPECT_DOUBLE_EQ(ContentGridColumns::columnWidth(20, 4), 10);
    // Zero columns must not lead to a division by zero. With 20 for four columns the gaps alone
    // take 32, which would leave a negative width.
    EXPECT_DOUBLE_EQ(ContentGridColumns::columnWidth(0, 0), 10);
}

// Builds a set whose id holds its sticker count, so 12 stickers give ss_12, and sets of different
// sizes can be told apart. All stickers share one address, which lets a test count how often it
// appears.
StickerSet stickerSet(int stickers, bool isLibrary, QString url = QStringLiteral("https://cdn.example/s.png")) {
    StickerSet set;
    set.id = QStringLiteral("ss_%1").arg(stickers);
    set.name = QStringLiteral("Props");
    set.isLibrary = isLibrary;
    for (int i = 0; i < stickers; ++i) set.stickers.append(Sticker{QStringLiteral("st_%1").arg(i), url});
    return set;
}

TEST(StickerSetListModel, TheAddTileComesFirstThenTheSets) {
    StickerSetListModel sets;
    QAbstractItemModelTester tester(&sets, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A model with no sets still has one row, the tile for adding. The set at position i is
    // therefore found in row i + 1.
    EXPECT_EQ(sets.rowCount(), 1);
    EXPECT_TRUE(sets.index(0).data(StickerSetListModel::IsAddTileRole).toBool());
    EXPECT_EQ(sets.index(0).data(StickerSetListModel::PreviewUrlsRole).toStringList().size(), 8);
    sets.setItems({stickerSet(12, true), stickerSet(0, false)});
    ASSERT_EQ(sets.rowCount(), 3);
    const QModelIndex library = sets.index(1);
    EXPECT_FALSE(library.data(StickerSetListModel::IsAddTileRole).toBool());
    EXPECT_EQ(library.data(StickerSetListModel::TitleRole).toString(), "Props (public)");
    EXPECT_EQ(library.data(StickerSetListModel::CountTextRole).toString(), "12 stickers");
    EXPECT_EQ(sets.index(2).data(StickerSetListModel::TitleRole).toString(), "Props");
    EXPECT_EQ(sets.index(2).data(StickerSetListModel::CountTextRole).toString(), "0 stickers");
    // Looks a set up by its id and not by its row, so the add tile does not shift the result. An
    // unknown id gives an empty result, which must be checked before it is used.
    EXPECT_EQ(sets.find("ss_0")->stickers.size(), 0);
    EXPECT_FALSE(sets.find("nope"));
}

TEST(StickerSetListModel, ACardShowsTheFirstEightStickersAndWhiteForTheRest) {
    // Twelve stickers fill the eight cells and the other four are left out of the card, while
    // stickerUrls still returns all twelve.
    const QStringList twelve = StickerSetListModel::previewUrls(stickerSet(12, false));
    EXPECT_EQ(twelve.size(), 8);
    EXPECT_EQ(twelve.count(QStringLiteral("https://cdn.example/s.png")), 8);
    EXPECT_EQ(StickerSetListModel::stickerUrls(stickerSet(12, false)).size(), 12);
    const QStringList three = StickerSetListModel::previewUrls(stickerSet(3, false));
    // Three addresses leave 8 - 3 = 5 empty strings, so the list has eight entries however few
    // stickers there are.
    EXPECT_EQ(three.count(QString()), 5);
    EXPECT_EQ(StickerSetListModel::previewUrls(stickerSet(0, false)), QStringList(8, QString()));
    // An empty or local address is never read: its cell stays white.
    EXPECT_EQ(StickerSetListModel::previewUrls(stickerSet(2, false, "")), QStringList(8, QString()));
    // A refused address becomes an empty string and keeps its place, so positions in this list
    // still match those of the stickers.
    EXPECT_EQ(StickerSetListModel::stickerUrls(stickerSet(2, false, "file:///etc/passwd")), QStringList(2, QString()));
}

TEST(FilterListModel, TheKindFollowsTheCubeAddressOnly) {
    // The three items differ in the members that could decide the kind: only a cube address, only
    // a built-in name, or neither. Having neither still counts as built-in.
    const FilterItem custom{"f1", "Warm", std::nullopt, "https://x/c.cube", false};
    const FilterItem builtIn{"f2", "Mono", "mono", std::nullopt, true};
    const FilterItem bare{"f3", "Bare", std::nullopt, std::nullopt, false};
    EXPECT_EQ(FilterListModel::kindText(custom), "Custom LUT");
    EXPECT_EQ(FilterListModel::kindText(builtIn), "Built-in");
    EXPECT_EQ(FilterListModel::kindText(bare), "Built-in");
    // The suffix comes from the last flag of the item and is independent of the kind text.
    EXPECT_EQ(FilterListModel::title(builtIn), "Mono (public)");
    EXPECT_EQ(FilterListModel::title(custom), "Warm");
}

TEST(AiPromptListModel, TheWandShowsWithoutAnAddressThatIsAUrl) {
    // Two questions are kept apart: whether the text is a URL at all decides about the wand, and
    // whether it may be loaded decides about the address. A file address is a URL that may not be
    // loaded, so it gets neither wand nor image.
    const struct {
        std::optional<QString> preview;
        bool wand;
        QString shown;
    } cases[] = {
        {std::nullopt, true, ""},
        {QString(), true, ""},
        {QStringLiteral("not a url"), true, ""},
        {QStringLiteral("https://cdn.example/p.jpg"), false, "https://cdn.example/p.jpg"},
        // A URL that may not be read: the empty square, not the wand.
        {QStringLiteral("file:///etc/passwd"), false, ""},
    };
    for (const auto& c : cases) {
        RemoteAiPrompt prompt;
        prompt.previewImageUrl = c.preview;
        // The preview is optional, so the failure message needs a substitute text when there is
        // none.
        EXPECT_EQ(AiPromptListModel::showsWand(prompt), c.wand) << c.preview.value_or("none").toStdString();
        EXPECT_EQ(AiPromptListModel::previewUrl(prompt), c.shown) << c.preview.value_or("none").toStdString();
    }
}

TEST(AttractScreenListModel, PreviewsNeverDivideByZero) {
    // A side of zero or less counts as 1 before dividing: 1080 by 0 gives 1080, -5 by 100 gives
    // 0.01, and 0 by 0 gives 1.
    const struct {
        qint64 width;
        qint64 height;
        double aspect;
    } cases[] = {
        {1080, 1920, 1080.0 / 1920}, {2752, 2064, 2752.0 / 2064}, {1080, 0, 1080}, {1080, -5, 1080},
        {0, 1920, 1.0 / 1920},       {-5, 100, 0.01},             {0, 0, 1},
    };
    for (const auto& c : cases) {
        const double aspect = AttractScreenListModel::previewAspect(c.width, c.height);
        EXPECT_DOUBLE_EQ(aspect, c.aspect) << c.width << "x" << c.height;
        const QSizeF box = AttractScreenListModel::previewSize(aspect, 300);
        EXPECT_TRUE(std::isfinite(box.width()) && std::isfinite(box.height()));
        EXPECT_LE(box.width(), 300);
        // The small allowance absorbs floating-point rounding when the height is worked out from
        // the width.
        EXPECT_LE(box.height(), 128.0 + 1e-9);
    }
    // Portrait: the full height, narrow; landscape: wider, cut by the card.
    EXPECT_EQ(AttractScreenListModel::previewSize(1080.0 / 1920, 300), QSizeF(72, 128));
    // The box is limited by the height of 128 or by the width given. An aspect of 4 at full height
    // would be 512 wide, so the width of 300 decides and the height is 300 / 4 = 75. For the
    // portrait case above, 128 * 1080 / 1920 = 72 fits.
    EXPECT_EQ(AttractScreenListModel::previewSize(4, 300), QSizeF(300, 75));
    // With no width to fill, as before a first layout, both sides are zero.
    EXPECT_EQ(AttractScreenListModel::previewSize(1, 0), QSizeF(0, 0));
}

TEST(AttractScreenListModel, ABackgroundThatIsNotSixHexDigitsIsWhite) {
    AttractScreenListModel screens;
    RemoteAttractScreen dark;
    dark.id = "a";
    dark.backgroundColor = "#101820";
    RemoteAttractScreen shortHex;
    shortHex.id = "b";
    shortHex.backgroundColor = "#12";
    // The video text is not a URL, yet the screen counts as having a video: for this role it is
    // enough that an address is set.
    shortHex.backgroundVideoUrl = "anything";
    screens.setItems({dark, shortHex});
    EXPECT_EQ(screens.index(0).data(AttractScreenListModel::PreviewColorRole).value<QColor>(), QColor("#101820"));
    EXPECT_EQ(screens.index(1).data(AttractScreenListModel::PreviewColorRole).value<QColor>(), QColor(Qt::white));
    EXPECT_FALSE(screens.index(0).data(AttractScreenListModel::HasVideoRole).toBool());
    EXPECT_TRUE(screens.index(1).data(AttractScreenListModel::HasVideoRole).toBool());
}

// Only the exact lower-case word "landscape" gives the wide canvas. Any other text here, a
// capitalised one or an empty one included, falls back to portrait, so callers must pass the raw
// value and not the displayed title.
TEST(AttractScreenCreateSheetModel, TheCanvasFollowsTheOrientation) {
    EXPECT_EQ(AttractScreenCreateSheetModel::canvasSize("portrait"), QSize(2064, 2752));
    EXPECT_EQ(AttractScreenCreateSheetModel::canvasSize("landscape"), QSize(2752, 2064));
    EXPECT_EQ(AttractScreenCreateSheetModel::canvasSize("Landscape"), QSize(2064, 2752));
    EXPECT_EQ(AttractScreenCreateSheetModel::canvasSize(""), QSize(2064, 2752));
}

}  // namespace
