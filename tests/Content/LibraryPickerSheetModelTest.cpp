/*
 * Drives the picker sheet's model without a view: a coroutine loader supplies the library, own
 * designs are put in front of it, and category and search decide which cards the shown model
 * lists. A row number passed to open refers to that filtered list, so it depends on the query set
 * before. Opening a card leads to the detail state, where a variant is selected and handed to one
 * of two callbacks. Most tests start from a sheet whose load has finished; those about loading
 * hold the loader at a gate and release it at a chosen moment.
 */
#include "Content/LibraryPickerSheetModel.h"

#include "AwaitTask.h"
#include "WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QCoro/QCoroSignal>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace library_picker_sheet_test {

// The id is built from the size, for example "t1080x1920", so templates of equal size share an id.
// Tests therefore tell variants apart by the variant's id.
RemoteTemplate pickerTemplate(qint64 w, qint64 h) {
    RemoteTemplate t;
    t.id = QStringLiteral("t%1x%2").arg(w).arg(h);
    t.width = w;
    t.height = h;
    return t;
}

LibraryPickerVariant pickerVariant(const QString& id, qint64 w, qint64 h) {
    LibraryPickerVariant v;
    v.id = id;
    v.label = id;
    v.templateValue = pickerTemplate(w, h);
    return v;
}

// The single variant's id is the entry's id plus "-v", which lets a test see which of the two was
// handed over. The "sub " prefix gives each subtitle a word that no title has, to show that
// subtitles are not searched.
LibraryPickerEntry pickerEntry(const QString& id, const QString& title, bool mine = false,
                               QStringList categories = {}, std::optional<QString> category = std::nullopt) {
    LibraryPickerEntry e;
    e.id = id;
    e.title = title;
    e.subtitle = QStringLiteral("sub ") + title;
    e.mine = mine;
    e.categories = std::move(categories);
    e.category = std::move(category);
    e.variants = {pickerVariant(id + QStringLiteral("-v"), 1080, 1920)};
    return e;
}

// Reads through data and a role, as a view would, so it sees the filtered rows in their shown
// order.
QStringList shownTitles(const LibraryPickerSheetModel& sheet) {
    QStringList titles;
    const LibraryPickerShownModel* shown = sheet.shownModel();
    for (int row = 0; row < shown->rowCount(); ++row)
        titles.append(shown->data(shown->index(row), LibraryPickerShownModel::TitleRole).toString());
    return titles;
}

// Releases a waiting loader.
class LoadGate : public QObject {
    Q_OBJECT
public:
    // Wakes only a loader that is already waiting; an emission before the wait is lost. The sheet
    // must therefore appear before the gate is released.
    void release() { Q_EMIT released(); }
Q_SIGNALS:
    // The body of this signal comes from the .moc file included at the end, which a Q_OBJECT class
    // defined in a .cpp file needs.
    void released();
};

// The lists live in the lambda object and not in the coroutine's frame, so the loader has to stay
// alive until its task has run. With no co_await in the body, the task never waits for anything.
LibraryPickerSheetModel::Loader readyLoader(QList<LibraryPickerEntry> entries, QStringList categories = {}) {
    return [entries, categories]() -> QCoro::Task<LibraryPickerLibrary> {
        co_return LibraryPickerLibrary{entries, categories};
    };
}

// Returns only once the load has ended, so callers can use the rows at once. Calling appear
// instead would start the load and return while it is still running.
std::unique_ptr<LibraryPickerSheetModel> loadedSheet(LibraryPickerSheetModel::Setup setup) {
    auto sheet = std::make_unique<LibraryPickerSheetModel>(std::move(setup));
    awaitTask(sheet->appearAndLoad());
    return sheet;
}

// With no filter the rows are: 0 Zebra party, 1 Garden, 2 Café Wedding, 3 Birthday (.*) bash, 4
// GARDEN gala. Other tests rely on these numbers. The titles hold an accent, pattern characters
// and one word in two spellings, for the search cases.
LibraryPickerSheetModel::Setup browsingSetup() {
    LibraryPickerSheetModel::Setup setup;
    setup.kind = LibraryPickerKind::layout;
    setup.own = {pickerEntry(QStringLiteral("o1"), QStringLiteral("Zebra party"), true),
                 pickerEntry(QStringLiteral("o2"), QStringLiteral("Garden"), true)};
    setup.loadLibrary = readyLoader(
        {pickerEntry(QStringLiteral("l1"), QStringLiteral("Café Wedding"), false, {}, QStringLiteral("Wedding")),
         pickerEntry(QStringLiteral("l2"), QStringLiteral("Birthday (.*) bash"), false,
                     {QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("C")),
         pickerEntry(QStringLiteral("l3"), QStringLiteral("GARDEN gala"), false, {QStringLiteral("Wedding")})},
        {QStringLiteral("Wedding"), QStringLiteral("A")});
    return setup;
}

// Category and search both have to match, and the cards keep their loaded order with own designs
// first.
TEST(LibraryPickerSheetModel, ChipsAndSearchPickTheShownCardsInOrder) {
    const auto sheet = loadedSheet(browsingSetup());
    struct Case {
        const char* category;
        QString search;
        QStringList titles;
    };
    const QString garden = QStringLiteral("Garden");
    // Spaces, tabs and wider blanks around the query are trimmed, but a line break is not, so
    // "garden\n" finds nothing. Case is ignored while accents count, and "(.*" is searched as
    // plain text. Chips match exactly. "C" finds nothing because that entry has a category list,
    // which takes the place of its single category; "Café Wedding" has no list and is found by the
    // single one.
    const QList<Case> cases = {
        {"all", QString(), {"Zebra party", garden, "Café Wedding", "Birthday (.*) bash", "GARDEN gala"}},
        {"all", QStringLiteral("   "), {"Zebra party", garden, "Café Wedding", "Birthday (.*) bash", "GARDEN gala"}},
        {"all", QStringLiteral("  garden\t"), {garden, "GARDEN gala"}},
        {"all", QStringLiteral("GaRdEn"), {garden, "GARDEN gala"}},
        {"all", QStringLiteral("\u00A0garden\u2003"), {garden, "GARDEN gala"}},
        {"all", QStringLiteral("garden\n"), {}},
        {"all", QStringLiteral("cafe"), {}},
        {"all", QStringLiteral("café"), {"Café Wedding"}},
        {"all", QStringLiteral("(.*"), {"Birthday (.*) bash"}},
        {"all", QString(10000, QLatin1Char('a')), {}},
        {"all", QStringLiteral("sub"), {}},  // subtitles are not searched
        {"mine", QString(), {"Zebra party", garden}},
        {"mine", QStringLiteral("zeb"), {"Zebra party"}},
        {"Wedding", QString(), {"Café Wedding", "GARDEN gala"}},
        {"Wedding", QStringLiteral("garden"), {"GARDEN gala"}},
        {"wedding", QString(), {}},
        {"A", QString(), {"Birthday (.*) bash"}},
        {"C", QString(), {}},
    };
    // One sheet goes through every case, so each also checks the change from the previous query.
    for (const Case& c : cases) {
        sheet->setCategory(QString::fromUtf8(c.category));
        sheet->setSearch(c.search);
        // Only 20 letters of the query are printed, because one case searches for 10,000.
        EXPECT_EQ(shownTitles(*sheet), c.titles) << c.category << " / " << c.search.left(20).toStdString();
    }
    sheet->setCategory(QStringLiteral("Wedding"));
    sheet->setSearch(QStringLiteral("nothing"));
    EXPECT_TRUE(sheet->showsMessage());
    // The load succeeded, so the message is about the query and not about the connection.
    EXPECT_EQ(sheet->messageText(), QStringLiteral("No templates match."));

    QStringList chipTexts;
    for (const QVariant& chip : sheet->chips()) chipTexts.append(chip.toMap().value(QStringLiteral("text")).toString());
    // After the two fixed chips come the library's categories in the order it gave them. "B" and
    // "C" appear on an entry but not in that list, so they get no chip.
    EXPECT_EQ(chipTexts, (QStringList{"All", "My templates", "Wedding", "A"}));
}

// Keeping unchanged rows in place matters to a view, which would lose its state for them if the
// model were reset.
TEST(LibraryPickerSheetModel, ANewQueryRemovesAndInsertsOnlyTheRowsThatDiffer) {
    const auto sheet = loadedSheet(browsingSetup());
    LibraryPickerShownModel* shown = sheet->shownModel();
    // Checks the model's consistency on every change and aborts the run on the first violation, so
    // the row signals have to agree with the actual rows.
    QAbstractItemModelTester tester(shown, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The spies are attached after loading, so they count only what the searches below cause.
    QSignalSpy removed(shown, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(shown, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(shown, &QAbstractItemModel::modelReset);

    sheet->setSearch(QStringLiteral("garden"));  // 5 → rows 1 and 4 stay
    ASSERT_EQ(removed.size(), 2);  // "Zebra party", then the run "Café…", "Birthday…"
    // The signal's arguments are parent, first row and last row. Rows are numbered as they stand
    // at that moment: once row 0 is gone, "Garden" is row 0 and the next run to go is rows 1 to 2.
    EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 0);
    EXPECT_EQ(removed.at(1).at(1).toInt(), 1);
    EXPECT_EQ(removed.at(1).at(2).toInt(), 2);
    EXPECT_EQ(inserted.size(), 0);

    sheet->setSearch(QStringLiteral("garden "));  // the same query: nothing
    EXPECT_EQ(removed.size(), 2);
    sheet->setSearch(QString());
    // The two removed runs come back as two insertions, around "Garden" and before "GARDEN gala",
    // which never left.
    EXPECT_EQ(inserted.size(), 2);
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(shown->rowCount(), 5);
}

// The gate is declared before the sheet and so outlives it, and the loader can refer to it for as
// long as the sheet exists.
TEST(LibraryPickerSheetModel, WhileTheLibraryLoadsOnlyTheSpinnerShowsThenAFailureKeepsOwnDesigns) {
    LoadGate gate;
    LibraryPickerSheetModel::Setup setup = browsingSetup();
    setup.loadLibrary = [&gate]() -> QCoro::Task<LibraryPickerLibrary> {
        co_await qCoro(&gate, &LoadGate::released);
        // An exception from the loader is how a failed load is reported. The sheet has to catch it
        // and turn it into the failed state.
        throw std::runtime_error("offline");
    };
    LibraryPickerSheetModel sheet(std::move(setup));
    sheet.appear();
    // appear returns while the loader is still waiting at the gate, so the loading state can be
    // observed here.
    EXPECT_TRUE(sheet.loading());
    EXPECT_FALSE(sheet.showsMessage());
    gate.release();
    // Resuming the loader may take some turns of the event loop, so the test waits for the state
    // instead of reading it straight after the release.
    ASSERT_TRUE(waitUntil([&] { return !sheet.loading(); }));
    EXPECT_TRUE(sheet.failed());
    EXPECT_EQ(shownTitles(sheet), (QStringList{"Zebra party", "Garden"}));
    // Only "All" and "My templates" remain, since the categories would have come with the library.
    EXPECT_EQ(sheet.chips().size(), 2);
    sheet.setCategory(QStringLiteral("Wedding"));
    EXPECT_TRUE(sheet.showsMessage());
    // With no cards to show after a failed load, the message names the connection and not the
    // query.
    EXPECT_EQ(sheet.messageText(), QStringLiteral("Couldn't load the library. Check the connection and try again."));
}

// Covers two ways a load can outlast its purpose: the sheet is no longer showing, or the model has
// been destroyed.
TEST(LibraryPickerSheetModel, ALoadThatEndsAfterTheShowingOrTheModelWritesNothing) {
    LoadGate gate;
    int loads = 0;
    const auto slowLoader = [&gate, &loads]() -> QCoro::Task<LibraryPickerLibrary> {
        // Counted before the wait, so the final count of 2 proves that both loads really started
        // and the checks did not pass for lack of one.
        ++loads;
        co_await qCoro(&gate, &LoadGate::released);
        // Uses none of the captures, so it can still run after the lambda object is gone.
        co_return LibraryPickerLibrary{{pickerEntry(QStringLiteral("late"), QStringLiteral("Late"))}, {}};
    };
    LibraryPickerSheetModel::Setup setup;
    setup.loadLibrary = slowLoader;
    {
        // The setup is copied and not moved, because the second block needs it again with the same
        // loader.
        LibraryPickerSheetModel sheet(setup);
        sheet.appear();
        sheet.disappear();
        gate.release();
        // Gives the resumed loader a chance to finish. Without this the checks below could pass
        // merely because nothing had run yet.
        QCoreApplication::processEvents();
        EXPECT_TRUE(sheet.loading());  // nothing written after the showing ended
        EXPECT_EQ(sheet.shownModel()->rowCount(), 0);
    }
    {
        // Held by pointer so that the model can be destroyed in the middle of its load.
        auto sheet = std::make_unique<LibraryPickerSheetModel>(setup);
        sheet->appear();
        sheet.reset();
        gate.release();  // resumes into a model that is gone: no crash
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(loads, 2);
}

// Combines a large list with an entry that has no variants, which must still be listed, found and
// opened.
TEST(LibraryPickerSheetModel, TenThousandEntriesAndEntriesWithoutVariantsLoad) {
    QList<LibraryPickerEntry> many;
    for (int i = 0; i < 10000; ++i) many.append(pickerEntry(QStringLiteral("e%1").arg(i), QStringLiteral("Design %1").arg(i)));
    LibraryPickerEntry bare = pickerEntry(QStringLiteral("bare"), QStringLiteral("Bare"));
    bare.variants.clear();
    many.append(bare);
    LibraryPickerSheetModel::Setup setup;
    setup.loadLibrary = readyLoader(many);
    const auto sheet = loadedSheet(std::move(setup));
    EXPECT_EQ(sheet->shownModel()->rowCount(), 10001);
    // Numbers stop at 9999, so no longer number starts with these digits and exactly one title
    // matches.
    sheet->setSearch(QStringLiteral("design 9999"));
    EXPECT_EQ(shownTitles(*sheet), QStringList{"Design 9999"});
    sheet->setSearch(QStringLiteral("bare"));
    const QModelIndex row = sheet->shownModel()->index(0);
    EXPECT_FALSE(row.data(LibraryPickerShownModel::HasThumbRole).toBool());
    sheet->open(0);
    // The detail opens even with nothing to select. Selection, pick button and footer then stay
    // off or empty together.
    EXPECT_TRUE(sheet->inDetail());
    EXPECT_FALSE(sheet->hasSelection());
    EXPECT_FALSE(sheet->pickEnabled());
    EXPECT_EQ(sheet->footerTitle(), QString());
}

// The preferred size steers only overlays, both for the variant selected on opening and for the
// warning line.
TEST(LibraryPickerSheetModel, OverlaysOpenOnThePreferredSizeAndSayWhatTheBoothNeeds) {
    LibraryPickerEntry frames = pickerEntry(QStringLiteral("f"), QStringLiteral("Frames"));
    frames.variants = {pickerVariant(QStringLiteral("sq"), 1080, 1080), pickerVariant(QStringLiteral("land"), 1920, 1080),
                       pickerVariant(QStringLiteral("port"), 1080, 1920), pickerVariant(QStringLiteral("port2"), 1080, 1920)};
    for (const LibraryPickerKind kind : {LibraryPickerKind::overlay, LibraryPickerKind::layout, LibraryPickerKind::attract}) {
        LibraryPickerSheetModel::Setup setup;
        setup.kind = kind;
        setup.preferred = QSize(1080, 1920);
        setup.loadLibrary = readyLoader({frames});
        const auto sheet = loadedSheet(std::move(setup));
        sheet->open(0);
        // Two variants have the preferred size and the first one wins, so "port" is expected and
        // not "port2". The other kinds open on their first variant, "sq".
        EXPECT_EQ(sheet->selectedVariantId(), kind == LibraryPickerKind::overlay ? "port" : "sq");
    }

    LibraryPickerSheetModel::Setup setup;
    setup.kind = LibraryPickerKind::overlay;
    setup.preferred = QSize(1080, 1920);
    setup.loadLibrary = readyLoader({frames});
    const auto sheet = loadedSheet(std::move(setup));
    sheet->open(0);
    EXPECT_EQ(sheet->footerTitle(), QStringLiteral("Portrait (1080\u00D71920)"));
    EXPECT_EQ(sheet->warningLine(), QString());
    // A portrait preview is limited to a width of 320, while square and landscape ones may take
    // 640.
    EXPECT_EQ(sheet->previewMaxWidth(), 320);
    EXPECT_EQ(sheet->previewMaxHeight(), 420);
    sheet->selectVariant(0);
    EXPECT_EQ(sheet->footerTitle(), QStringLiteral("Square (1080\u00D71080)"));
    EXPECT_EQ(sheet->warningLine(), QStringLiteral("This booth needs 1080\u00D71920."));
    EXPECT_TRUE(sheet->pickEnabled());  // the warning does not block
    EXPECT_EQ(sheet->previewMaxWidth(), 640);
    sheet->selectVariant(1);
    EXPECT_EQ(sheet->footerTitle(), QStringLiteral("Landscape (1920\u00D71080)"));
    EXPECT_EQ(sheet->previewMaxWidth(), 640);
    EXPECT_EQ(sheet->variants().at(1).toMap().value(QStringLiteral("caption")).toString(), QStringLiteral("1920\u00D71080"));
    sheet->selectVariant(40);  // out of range: the last one
    // Index 40 of four variants ends on index 3, so a row number that is too large neither fails
    // nor clears the selection.
    EXPECT_EQ(sheet->selectedVariantId(), QStringLiteral("port2"));
    // Back keeps the query and chip; opening again picks afresh.
    sheet->back();
    EXPECT_FALSE(sheet->inDetail());
    EXPECT_EQ(sheet->headerTitle(), QStringLiteral("Choose an overlay"));
}

// The footer adds the photo count to the label, with the singular only for 1 and an unset count
// shown as 0. A strip shows half the width in whole pixels: 1201 / 2 gives 600, with the remainder
// dropped.
TEST(LibraryPickerSheetModel, LayoutFootersCountPhotosAndHalveStrips) {
    struct Case {
        std::optional<qint64> photos;
        bool strip;
        qint64 w;
        QString title;
        QString size;
    };
    const QList<Case> cases = {
        {3, false, 1200, "Classic (3 photos)", "1200 \u00D7 1800 px"},
        {1, false, 1200, "Classic (1 photo)", "1200 \u00D7 1800 px"},
        {std::nullopt, false, 1200, "Classic (0 photos)", "1200 \u00D7 1800 px"},
        {4, true, 1201, "Classic (4 photos)", "600 \u00D7 1800 px (one strip, printed twice on a 4\u00D76)"},
    };
    for (const Case& c : cases) {
        LibraryPickerEntry entry = pickerEntry(QStringLiteral("c"), QStringLiteral("Classic"));
        entry.variants.first().label = QStringLiteral("Classic");
        entry.variants.first().photos = c.photos;
        entry.variants.first().strip = c.strip;
        entry.variants.first().templateValue = pickerTemplate(c.w, 1800);
        LibraryPickerSheetModel::Setup setup;
        setup.kind = LibraryPickerKind::layout;
        setup.loadLibrary = readyLoader({entry});
        const auto sheet = loadedSheet(std::move(setup));
        sheet->open(0);
        EXPECT_EQ(sheet->footerTitle(), c.title);
        EXPECT_EQ(sheet->sizeLine(), c.size);
        EXPECT_EQ(sheet->warningLine(), QString());
    }
}

// Own designs and library designs go to different callbacks: the first gets only an id, the second
// the whole variant with its template.
TEST(LibraryPickerSheetModel, ThePickButtonHandsOwnIdsAndWholeLibraryVariants) {
    std::optional<QString> ownPick;
    std::optional<LibraryPickerVariant> libraryPick;
    int closes = 0;
    LibraryPickerSheetModel::Setup setup = browsingSetup();
    // Assigned ids are variant ids, so "l1-v" marks the variant and "l1" would not.
    setup.assignedIds = {QStringLiteral("l1-v")};
    // The callbacks write to the locals above by reference. The sheet is declared after those
    // locals and is therefore destroyed before them.
    setup.onPickOwn = [&](const QString& id) { ownPick = id; };
    setup.onPickLibrary = [&](const LibraryPickerVariant& v) { libraryPick = v; };
    setup.onClose = [&] { ++closes; };
    const auto sheet = loadedSheet(std::move(setup));

    sheet->open(0);  // own "Zebra party"
    EXPECT_EQ(sheet->pickText(), QStringLiteral("Select layout"));
    sheet->pick();
    EXPECT_EQ(ownPick, QStringLiteral("o1-v"));  // the variant's id, not the entry's
    sheet->back();
    sheet->open(2);  // "Café Wedding", already assigned
    EXPECT_EQ(sheet->pickText(), QStringLiteral("Already added"));
    EXPECT_FALSE(sheet->pickEnabled());
    // pick itself has to refuse an assigned design. A disabled button alone would not stop a call
    // like this one.
    sheet->pick();
    EXPECT_FALSE(libraryPick);
    sheet->setBusy(true);
    // The variant is still the assigned one, so this also shows that the busy text takes
    // precedence over "Already added".
    EXPECT_EQ(sheet->pickText(), QStringLiteral("Adding\u2026"));
    EXPECT_FALSE(sheet->closeEnabled());
    // While an addition is running the call does nothing, so the callback count stays 0.
    sheet->close();
    EXPECT_EQ(closes, 0);
    sheet->setBusy(false);
    sheet->back();
    sheet->open(3);
    sheet->pick();
    ASSERT_TRUE(libraryPick);
    EXPECT_EQ(libraryPick->id, QStringLiteral("l2-v"));
    EXPECT_EQ(libraryPick->templateValue.width, 1080);
    sheet->setErrorText(QStringLiteral("Couldn't add this layout. Try again."));
    EXPECT_TRUE(sheet->hasErrorText());
    // An error text does not hold the sheet open: once it is no longer busy, closing works and
    // calls back once.
    sheet->close();
    EXPECT_EQ(closes, 1);
}

// Playing belongs to one row at a time, and starting another row stops the first.
TEST(LibraryPickerSheetModel, OneCardPlaysAtATimeAndOnlyInAnAnimatedSheet) {
    LibraryPickerEntry moving = pickerEntry(QStringLiteral("dup"), QStringLiteral("Moving"));
    moving.variants.first().animatedUrl = QUrl(QStringLiteral("https://cdn.test/a.mov"));
    LibraryPickerEntry still = pickerEntry(QStringLiteral("still"), QStringLiteral("Still"));
    // The repeated id shows that the playing card is tracked by row. Tracking it by id would make
    // both copies play at once.
    const QList<LibraryPickerEntry> entries = {moving, moving, still};  // two share an id
    const auto playing = [](const LibraryPickerSheetModel& sheet) {
        QList<bool> rows;
        for (int row = 0; row < sheet.shownModel()->rowCount(); ++row)
            rows.append(sheet.shownModel()->index(row).data(LibraryPickerShownModel::PlayingRole).toBool());
        return rows;
    };
    // In a sheet that is not animated the same calls must change nothing, so the expected lists
    // use the flag itself where a row would play.
    for (const bool animated : {false, true}) {
        LibraryPickerSheetModel::Setup setup;
        setup.animated = animated;
        setup.loadLibrary = readyLoader(entries);
        const auto sheet = loadedSheet(std::move(setup));
        const LibraryPickerShownModel* shown = sheet->shownModel();
        // A card is playable only if the sheet is animated and its entry has an animated address,
        // so "Still" is not playable in either run.
        EXPECT_EQ(shown->index(0).data(LibraryPickerShownModel::PlayableRole).toBool(), animated);
        EXPECT_FALSE(shown->index(2).data(LibraryPickerShownModel::PlayableRole).toBool());
        sheet->hoverEntered(1);
        EXPECT_EQ(playing(*sheet), (QList<bool>{false, animated, false}));
        // Leaving a card that is not playing must not stop the one that is, as can happen when the
        // pointer moves quickly between cards.
        sheet->hoverExited(0);  // not the playing one
        EXPECT_EQ(playing(*sheet), (QList<bool>{false, animated, false}));
        sheet->togglePlay(0);
        // Row 1 was playing from the hover, so starting row 0 also has to stop row 1.
        EXPECT_EQ(playing(*sheet), (QList<bool>{animated, false, false}));
        sheet->togglePlay(0);
        EXPECT_EQ(playing(*sheet), (QList<bool>{false, false, false}));
    }
}

// A card shows the first variant that is wider than tall, else the first of all, and nothing if
// there are none. Two portraits give 0; with landscapes added at 2 and 3 the answer is 2.
TEST(LibraryPickerSheetModel, CardsShowTheFirstLandscapeVariantAndTheKindTable) {
    LibraryPickerEntry entry = pickerEntry(QStringLiteral("e"), QStringLiteral("E"));
    entry.variants = {pickerVariant(QStringLiteral("p1"), 1080, 1920), pickerVariant(QStringLiteral("p2"), 1200, 1800)};
    EXPECT_EQ(LibraryPickerShownModel::cardVariant(entry), 0);
    entry.variants.append(pickerVariant(QStringLiteral("l"), 1920, 1080));
    entry.variants.append(pickerVariant(QStringLiteral("l2"), 1800, 1200));
    EXPECT_EQ(LibraryPickerShownModel::cardVariant(entry), 2);
    entry.variants.clear();
    EXPECT_EQ(LibraryPickerShownModel::cardVariant(entry), std::nullopt);

    // The style values depend on the kind alone, so they are read here without a sheet.
    const LibraryPickerKindStyle overlay = LibraryPickerKindStyle::of(LibraryPickerKind::overlay);
    const LibraryPickerKindStyle attract = LibraryPickerKindStyle::of(LibraryPickerKind::attract);
    EXPECT_EQ(overlay.gridMinimum, 200);
    EXPECT_EQ(attract.gridMinimum, 150);
    EXPECT_EQ(overlay.previewHeight, 140);
    EXPECT_EQ(attract.previewHeight, 176);
    EXPECT_TRUE(overlay.overPhoto);
    EXPECT_FALSE(attract.overPhoto);
    EXPECT_FALSE(attract.extraLayer);
    EXPECT_TRUE(LibraryPickerKindStyle::of(LibraryPickerKind::layout).extraLayer);
    EXPECT_EQ(attract.pickText, QStringLiteral("Select"));
    EXPECT_EQ(attract.ownChip, QStringLiteral("My templates"));
    EXPECT_EQ(attract.variantListWidth, 300);
    EXPECT_EQ(overlay.variantListWidth, 170);

    LibraryPickerSheetModel::Setup setup;
    // This sheet never appears, so the setup needs no loader for the size calculations.
    LibraryPickerSheetModel sheet(std::move(setup));
    EXPECT_EQ(sheet.columnsFor(200), 1);
    // The numbers fit cards at least 200 wide with 16 between them: 200 + 16 + 200 = 416 holds two
    // columns, and at 415 only one fits.
    EXPECT_EQ(sheet.columnsFor(416), 2);
    EXPECT_EQ(sheet.columnsFor(415), 1);
    // The sheet stops growing at 880 by 680. In a window smaller than that it takes the window's
    // size.
    EXPECT_EQ(LibraryPickerSheetModel::sheetSize(QSizeF(1400, 900)), QSizeF(880, 680));
    EXPECT_EQ(LibraryPickerSheetModel::sheetSize(QSizeF(700, 500)), QSizeF(700, 500));
}

}  // namespace library_picker_sheet_test

#include "LibraryPickerSheetModelTest.moc"
