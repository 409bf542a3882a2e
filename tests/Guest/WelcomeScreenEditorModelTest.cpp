// The welcome screen editor's model against a real event store on the test's
// private user defaults file: every edit is one stored write, read back from
// disk; presets, readouts, chips, the read-only event of the web service and
// an id the store does not hold.

#include "Core/UserDefaults.h"
#include "Guest/CaptureRowListModel.h"
#include "Guest/TextElementBinding.h"
#include "Guest/ThemePreset.h"
#include "Guest/ThemePresetListModel.h"
#include "Guest/WelcomeScreenEditorModel.h"
#include "Service/EventStore.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the editor model through its setters and reads each result back from three places: the
// model itself, the event store and the defaults file. The fixture gives each test a new store
// with two events, and the tests build their editors on the first one's id. An edit runs from a
// control or text element through the model into the store, whose change signal then makes the
// editor redraw. Tests that need a state the editor can't produce write to the store directly,
// which also shows that the editor follows changes from outside. The key below is where the store
// keeps its events, so clearing it must come before a store is created.
const QString welcomeEditorEventsKey = QStringLiteral("com.vorquillane.events");

class WelcomeScreenEditorModelTest : public ::testing::Test {
protected:
    // The key is removed before the store is built, because a new EventStore loads whatever list
    // the defaults still hold. In the other order, events left by an earlier test would be in the
    // store too.
    void SetUp() override {
        UserDefaults::standard().remove(welcomeEditorEventsKey);
        store = std::make_unique<EventStore>();
        BoothEvent added = store->addEvent(QStringLiteral("Summer Gala"));
        eventID = added.id;
        // A second record, which no edit may touch.
        other = store->addEvent(QStringLiteral("Winter Ball"));
    }

    // Dereferences the lookup without a check, so the store must be alive and must hold eventID.
    // Tests that destroy the store take their copy first.
    BoothEvent stored() const { return *store->event(eventID); }

    // The record as a fresh read of the defaults file on disk holds it.
    BoothEvent storedOnDisk() const {
        // The shared defaults are synced first, then a second UserDefaults object opens the same
        // path, so the answer comes from the file and not from values the shared object keeps in
        // memory.
        UserDefaults::standard().sync();
        UserDefaults fromDisk(UserDefaults::standard().filePath());
        const QJsonArray list =
            QJsonDocument::fromJson(fromDisk.data(welcomeEditorEventsKey).value_or(QByteArray())).array();
        // A missing key parses as an empty list, so the loop finds nothing and the test is marked
        // as failed. The empty record returned after that only lets the caller run on.
        for (const BoothEvent& event : BoothEvent::listFromJson(list))
            if (event.id == eventID) return event;
        ADD_FAILURE() << "the record is not on disk";
        return {};
    }

    // Changes the record behind the editor's back: it copies the event, lets the caller alter the
    // copy and hands the whole record to the store. It therefore also works for values and events
    // that the editor would refuse to write.
    void setStored(const std::function<void(BoothEvent&)>& change) {
        BoothEvent event = stored();
        change(event);
        store->update(event);
    }

    static QStringList chipKeys(const CaptureRowListModel& chips) {
        QStringList keys;
        for (const CaptureRowEntry& entry : chips.entries()) keys << entry.key;
        return keys;
    }
    // Collects every highlighted row instead of stopping at the first, so a comparison with one
    // expected row also fails when a second row is highlighted by mistake.
    static QList<int> currentPresets(const ThemePresetListModel& presets) {
        QList<int> rows;
        for (int row = 0; row < presets.rowCount(); ++row)
            if (presets.isCurrent(row)) rows << row;
        return rows;
    }

    // Held by pointer so that a test can destroy the store early, either to load a second one from
    // the file or to see how an editor behaves without it.
    std::unique_ptr<EventStore> store;
    QUuid eventID;
    // A copy from the moment of creation. Comparing it with the store's record after an edit shows
    // whether the edit leaked into the wrong event.
    BoothEvent other;
};

TEST_F(WelcomeScreenEditorModelTest, EveryControlWritesItsOneFieldOnceAndTheDiskHoldsIt) {
    WelcomeScreenEditorModel editor(store.get(), eventID);
    const struct {
        const char* control;
        std::function<void()> edit;
        // Makes the same change by hand on a plain record, independently of the editor. Colours
        // are expected as six capital digits with leading zeros: QColor(1, 2, 3) becomes
        // "#010203".
        std::function<void(BoothEvent&)> expected;
    } cases[] = {
        {"title text", [&] { editor.titleElement()->setText(QStringLiteral("Gala Night")); },
         [](BoothEvent& e) { e.startTitle = QStringLiteral("Gala Night"); }},
        {"title colour", [&] { editor.titleElement()->setColor(QColor(0x12, 0xab, 0xef)); },
         [](BoothEvent& e) { e.titleColorHex = QStringLiteral("#12ABEF"); }},
        {"title font", [&] { editor.titleElement()->setFont(2); }, [](BoothEvent& e) { e.titleFont = BrandFont::serif; }},
        {"subtitle text", [&] { editor.subtitleElement()->setText(QString()); },
         [](BoothEvent& e) { e.startSubtitle = QString(); }},
        {"subtitle colour, opacity dropped", [&] { editor.subtitleElement()->setColor(QColor(255, 0, 0, 40)); },
         [](BoothEvent& e) { e.subtitleColorHex = QStringLiteral("#FF0000"); }},
        {"subtitle font", [&] { editor.subtitleElement()->setFont(3); },
         [](BoothEvent& e) { e.subtitleFont = BrandFont::monospaced; }},
        {"start colour", [&] { editor.setBackgroundStartColor(QColor(1, 2, 3)); },
         [](BoothEvent& e) { e.backgroundStartColorHex = QStringLiteral("#010203"); }},
        {"end colour", [&] { editor.setBackgroundEndColor(QColor(0xfe, 0xdc, 0xba)); },
         [](BoothEvent& e) { e.backgroundEndColorHex = QStringLiteral("#FEDCBA"); }},
        {"primary colour", [&] { editor.setPrimaryColor(QColor(0, 0x80, 0)); },
         [](BoothEvent& e) { e.primaryColorHex = QStringLiteral("#008000"); }},
        {"gallery button", [&] { editor.setShowGalleryButton(false); },
         [](BoothEvent& e) { e.showGalleryButton = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // Taken before the edit, from the record as the earlier cases left it, so the edits add
        // up. Since whole records are compared, a control that also altered a second field, or
        // undid an earlier edit, would fail here.
        BoothEvent expected = stored();
        c.expected(expected);
        // The spies are created anew in each round, so their counts start at zero and cover this
        // one edit only.
        QSignalSpy writes(store.get(), &EventStore::eventsChanged);
        QSignalSpy redraws(&editor, &WelcomeScreenEditorModel::changed);
        c.edit();
        EXPECT_EQ(writes.size(), 1);
        // Only a lower bound, unlike the writes: one edit may redraw more than once, but it must
        // reach the store exactly once.
        EXPECT_GE(redraws.size(), 1);
        EXPECT_EQ(stored(), expected);
        EXPECT_EQ(storedOnDisk(), expected);
        EXPECT_EQ(*store->event(other.id), other);
    }
    // A new store reading the file shows every edit.
    const BoothEvent last = stored();
    store.reset();
    EventStore reloaded;
    EXPECT_EQ(reloaded.event(eventID), last);
}

TEST_F(WelcomeScreenEditorModelTest, TypingStoresTheTitleAtEveryKeystroke) {
    WelcomeScreenEditorModel editor(store.get(), eventID);
    QSignalSpy writes(store.get(), &EventStore::eventsChanged);
    QString typed;
    // Each round passes the whole text so far, as a text field does: "G", "Ga", "Gal", "Gala". The
    // file is read inside the loop, so a write that was delayed or merged with the next one would
    // fail at the first letter.
    for (QChar key : QStringLiteral("Gala")) {
        typed += key;
        editor.titleElement()->setText(typed);
        EXPECT_EQ(editor.startTitle(), typed);
        EXPECT_EQ(editor.titleElement()->text(), typed);
        EXPECT_EQ(storedOnDisk().startTitle, typed);
    }
    EXPECT_EQ(writes.size(), 4);

    // A long title is kept whole.
    const QString longTitle(1000, QLatin1Char('W'));
    editor.titleElement()->setText(longTitle);
    EXPECT_EQ(storedOnDisk().startTitle, longTitle);
    EXPECT_EQ(editor.startTitle(), longTitle);
}

TEST_F(WelcomeScreenEditorModelTest, ThePresetIsCurrentOnlyForTheExactTexts) {
    WelcomeScreenEditorModel editor(store.get(), eventID);
    // Watches the preset model while the highlights move and aborts the test if its signals and
    // rows contradict each other. It is declared after the editor, so it is destroyed before the
    // model it observes.
    QAbstractItemModelTester tester(editor.presets(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(editor.presets()->rowCount(), 6);
    EXPECT_EQ(currentPresets(*editor.presets()), QList<int>{0});  // a new record shows "Vantry Blue"

    const struct {
        const char* start;
        const char* end;
        // The rows expected to be highlighted. A preset is matched by the text of both colours,
        // not by the colours they stand for, so at most one row is listed and often none.
        QList<int> current;
        const char* startReadout;
    } cases[] = {
        {"#238bfc", "#000000", {}, "#238BFC"},          // the same colours in lower case: no preset
        {"#1A1A2E", "#000000", {1}, "#1A1A2E"},
        {"#0F2027", "#2193B0", {}, "#0F2027"},          // Ocean upside down
        {"#FFF", "#000000", {}, "#FFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        setStored([&](BoothEvent& e) {
            e.backgroundStartColorHex = QString::fromLatin1(c.start);
            e.backgroundEndColorHex = QString::fromLatin1(c.end);
        });
        EXPECT_EQ(currentPresets(*editor.presets()), c.current);
        EXPECT_EQ(editor.backgroundStartHex(), QString::fromLatin1(c.startReadout));
    }
}

TEST_F(WelcomeScreenEditorModelTest, ChoosingAPresetWritesStartThenEndAndHighlightsOnlyIt) {
    WelcomeScreenEditorModel editor(store.get(), eventID);
    QSignalSpy highlights(editor.presets(), &QAbstractItemModel::dataChanged);
    QList<std::pair<QString, QString>> writes;
    // The slot runs inside the store's signal, so it sees the record exactly as each single write
    // leaves it. That is how the halfway state becomes visible: the new start colour "#FF7E5F" is
    // still paired with the old end colour "#000000".
    QObject::connect(store.get(), &EventStore::eventsChanged, [&] {
        const BoothEvent e = *store->event(eventID);
        writes.append({e.backgroundStartColorHex, e.backgroundEndColorHex});
    });
    editor.choosePreset(2);
    const QList<std::pair<QString, QString>> expected{{QStringLiteral("#FF7E5F"), QStringLiteral("#000000")},
                                                      {QStringLiteral("#FF7E5F"), QStringLiteral("#3D0C02")}};
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(storedOnDisk().backgroundEndColorHex, QStringLiteral("#3D0C02"));
    EXPECT_EQ(currentPresets(*editor.presets()), QList<int>{2});
    EXPECT_EQ(editor.presets()->data(editor.presets()->index(2), ThemePresetListModel::NameRole).toString(),
              QStringLiteral("Sunset"));
    // Only the rows that flipped were reported: Vantry Blue off, Sunset on.
    EXPECT_EQ(highlights.size(), 2);

    // With six presets the valid rows are 0 to 5, so 6 is the first one past the end and -1 lies
    // before the start. Both must be ignored, leaving the count at the two writes made above.
    editor.choosePreset(6);
    editor.choosePreset(-1);
    EXPECT_EQ(writes.size(), 2);
}

TEST_F(WelcomeScreenEditorModelTest, ColourTextsReadAsTheStartScreenReadsThem) {
    WelcomeScreenEditorModel editor(store.get(), eventID);
    const QColor white(Qt::white);
    const struct {
        const char* stored;
        QColor drawn;
        const char* backgroundReadout;  // the stored text in capitals
        // The two readouts differ for malformed text. "zz" can't be read as a colour and is drawn
        // white; the background shows the stored text as "ZZ", while the title shows "#FFFFFF",
        // the colour actually drawn.
        const char* titleReadout;       // derived from the colour
    } cases[] = {
        {"#FFF", white, "#FFF", "#FFFFFF"},
        {"zz", white, "ZZ", "#FFFFFF"},
        {"", white, "", "#FFFFFF"},
        {"#abcdef", QColor(0xab, 0xcd, 0xef), "#ABCDEF", "#ABCDEF"},
        {"##102030#", QColor(0x10, 0x20, 0x30), "##102030#", "#102030"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString text = QString::fromLatin1(c.stored);
        // One text goes into both fields, so a single record shows how the background and the
        // title treat the same input.
        setStored([&](BoothEvent& e) {
            e.backgroundStartColorHex = text;
            e.titleColorHex = text;
        });
        EXPECT_EQ(editor.backgroundStartColor(), c.drawn);
        EXPECT_EQ(editor.backgroundStartHex(), QString::fromLatin1(c.backgroundReadout));
        EXPECT_EQ(editor.titleColor(), c.drawn);
        EXPECT_EQ(editor.titleElement()->color(), c.drawn);
        EXPECT_EQ(editor.titleElement()->hexReadout(), QString::fromLatin1(c.titleReadout));
    }
    // Picking any colour replaces a malformed text with six digits.
    editor.setBackgroundStartColor(QColor(0x33, 0x44, 0x55));
    // The loop ends with "##102030#" stored, so this edit does start from a malformed text.
    EXPECT_EQ(stored().backgroundStartColorHex, QStringLiteral("#334455"));
}

TEST_F(WelcomeScreenEditorModelTest, ChipsFollowTheModesInTheirFixedOrder) {
    WelcomeScreenEditorModel editor(store.get(), eventID);
    QAbstractItemModelTester tester(editor.chips(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(chipKeys(*editor.chips()), QStringList{QStringLiteral("photo")});

    // The modes are listed out of order on purpose: the chips must come out in their own fixed
    // order whatever order is given here.
    setStored([](BoothEvent& e) {
        e.captureModes = {CaptureMode::aiCards, CaptureMode::video, CaptureMode::slowMo360, CaptureMode::photo};
    });
    EXPECT_EQ(chipKeys(*editor.chips()),
              (QStringList{QStringLiteral("photo"), QStringLiteral("slowmo"), QStringLiteral("testimonial"),
                           QStringLiteral("aiCards")}));
    // Refers to an entry in the list instead of copying it, so it is checked before the modes are
    // cleared below.
    const CaptureRowEntry& slowMo = editor.chips()->entries().at(1);
    EXPECT_EQ(slowMo.label, QStringLiteral("360"));
    EXPECT_EQ(slowMo.iconName, QStringLiteral("arrow.triangle.2.circlepath.camera.fill"));

    // No modes means no chips. The single photo chip seen at the start belongs to a new record's
    // modes and is not a fallback for an empty list.
    setStored([](BoothEvent& e) { e.captureModes.clear(); });
    EXPECT_EQ(editor.chips()->rowCount(), 0);
}

TEST_F(WelcomeScreenEditorModelTest, TheFontMenuListsTheFourFontsAndShowsTheRecordsFont) {
    WelcomeScreenEditorModel editor(store.get(), eventID);
    TextElementBinding& title = *editor.titleElement();
    EXPECT_EQ(title.fontTitles(), (QStringList{QStringLiteral("Rounded"), QStringLiteral("System"),
                                               QStringLiteral("Serif"), QStringLiteral("Monospaced")}));
    EXPECT_EQ(title.heading(), QStringLiteral("TITLE"));
    EXPECT_EQ(editor.subtitleElement()->heading(), QStringLiteral("SUBTITLE"));
    EXPECT_EQ(title.fontIndex(), 0);

    // The index counts along fontTitles(), so 2 is "Serif". Choosing it changes the family only:
    // the title stays bold at 40 pixels, and the subtitle keeps its own font at 17.
    title.setFont(2);
    EXPECT_EQ(title.fontIndex(), 2);
    EXPECT_EQ(editor.titleFont().families().value(0), QStringLiteral("serif"));
    EXPECT_EQ(editor.titleFont().pixelSize(), 40);
    EXPECT_EQ(editor.titleFont().weight(), QFont::Bold);
    EXPECT_EQ(editor.subtitleFont().pixelSize(), 17);
    EXPECT_EQ(editor.subtitleFont().weight(), QFont::Normal);

    QSignalSpy writes(store.get(), &EventStore::eventsChanged);
    // Four fonts make 0 to 3 the valid range. An index outside it is dropped without a write, so
    // the serif font chosen above stays.
    title.setFont(4);
    title.setFont(-1);
    EXPECT_EQ(writes.size(), 0);
    EXPECT_EQ(stored().titleFont, BrandFont::serif);
}

TEST_F(WelcomeScreenEditorModelTest, SelectionStartsAtTheBackgroundAndTakesOnlyKnownElements) {
    WelcomeScreenEditorModel editor(store.get(), eventID);
    QSignalSpy selections(&editor, &WelcomeScreenEditorModel::selectedElementChanged);
    EXPECT_EQ(editor.selectedElementName(), QStringLiteral("background"));
    editor.select(QStringLiteral("subtitle"));
    editor.select(QStringLiteral("title"));
    // Names are compared with their case, so "Title" is as unknown as "chip". Of the four calls
    // only the first two change the selection, hence two signals.
    editor.select(QStringLiteral("Title"));
    editor.select(QStringLiteral("chip"));
    EXPECT_EQ(editor.selectedElementName(), QStringLiteral("title"));
    EXPECT_EQ(selections.size(), 2);
}

TEST_F(WelcomeScreenEditorModelTest, BackAndLaunchNeverWriteAndLaunchTakesTheCurrentRecord) {
    WelcomeScreenEditorModel editor(store.get(), eventID);
    editor.titleElement()->setText(QStringLiteral("Just typed"));
    // Created after the title edit, so that edit's own write isn't counted against launch() and
    // done().
    QSignalSpy writes(store.get(), &EventStore::eventsChanged);
    QSignalSpy done(&editor, &WelcomeScreenEditorModel::doneRequested);
    QList<BoothEvent> launched;
    // Keeps a copy of each launched event for comparison with the store. One entry after both
    // calls also shows that done() doesn't launch, just as the single done signal shows that
    // launch() doesn't close the editor.
    QObject::connect(&editor, &WelcomeScreenEditorModel::launchRequested,
                     [&](const BoothEvent& event) { launched.append(event); });
    editor.launch();
    editor.done();
    EXPECT_EQ(writes.size(), 0);
    EXPECT_EQ(done.size(), 1);
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched.first(), stored());
    EXPECT_EQ(launched.first().startTitle, QStringLiteral("Just typed"));
}

TEST_F(WelcomeScreenEditorModelTest, AnEventOfTheWebServiceIsReadOnlyButSelectsAndLaunches) {
    // A server id is all it takes to make the record read-only. It has to be set through the
    // store, since the editor itself offers no way to change it here.
    setStored([](BoothEvent& e) { e.serverID = QStringLiteral("evt_42"); });
    const BoothEvent before = stored();
    WelcomeScreenEditorModel editor(store.get(), eventID);
    EXPECT_TRUE(editor.hasRecord());
    EXPECT_TRUE(editor.managedByDashboard());
    EXPECT_FALSE(editor.inspectorEnabled());

    QSignalSpy writes(store.get(), &EventStore::eventsChanged);
    // The setters are called directly, with no view in between, so the refusal to write must come
    // from the model and not merely from disabled controls.
    editor.titleElement()->setText(QStringLiteral("Changed"));
    editor.choosePreset(3);
    editor.setShowGalleryButton(false);
    editor.subtitleElement()->setFont(1);
    EXPECT_EQ(writes.size(), 0);
    EXPECT_EQ(stored(), before);

    editor.select(QStringLiteral("subtitle"));
    EXPECT_EQ(editor.selectedElementName(), QStringLiteral("subtitle"));
    QSignalSpy launches(&editor, &WelcomeScreenEditorModel::launchRequested);
    editor.launch();
    EXPECT_EQ(launches.size(), 1);
}

TEST_F(WelcomeScreenEditorModelTest, AnIdTheStoreDoesNotHoldShowsTheDefaultsAndOffersNothing) {
    const QList<BoothEvent> before = store->events();
    // Covers a well-formed id that no event has as well as text that is no id at all. Both must
    // end in the same state, without a failure in setEventIDText().
    for (const QString& id : {QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("not-an-id"),
                              QString()}) {
        SCOPED_TRACE(id.toStdString());
        WelcomeScreenEditorModel editor;
        editor.setStore(store.get());
        editor.setEventIDText(id);
        EXPECT_FALSE(editor.hasRecord());
        EXPECT_FALSE(editor.inspectorEnabled());
        EXPECT_FALSE(editor.managedByDashboard());
        EXPECT_EQ(editor.name(), QString());
        EXPECT_EQ(editor.startTitle(), QStringLiteral("Your Title Here"));
        EXPECT_EQ(editor.startSubtitle(), QStringLiteral("Your Subtitle Here"));
        EXPECT_EQ(editor.backgroundStartColor(), QColor(0x23, 0x8b, 0xfc));
        EXPECT_EQ(editor.backgroundEndColor(), QColor(Qt::black));
        EXPECT_EQ(chipKeys(*editor.chips()), QStringList{QStringLiteral("photo")});
        // The defaults shown are those of a new record, "#238BFC" to "#000000", so the first
        // preset is highlighted although no record exists.
        EXPECT_EQ(currentPresets(*editor.presets()), QList<int>{0});

        QSignalSpy launches(&editor, &WelcomeScreenEditorModel::launchRequested);
        // With no record to change, the text must neither show up in the editor nor create an
        // event. Comparing the whole event list afterwards catches both an altered record and an
        // added one.
        editor.titleElement()->setText(QStringLiteral("Lost"));
        editor.choosePreset(4);
        editor.launch();
        EXPECT_EQ(launches.size(), 0);
        EXPECT_EQ(editor.startTitle(), QStringLiteral("Your Title Here"));
        EXPECT_EQ(store->events(), before);
    }
}

TEST_F(WelcomeScreenEditorModelTest, TheEditorFollowsEditsMadeElsewhereAndAStoreItOutlives) {
    auto editor = std::make_unique<WelcomeScreenEditorModel>(store.get(), eventID);
    QSignalSpy redraws(editor.get(), &WelcomeScreenEditorModel::changed);
    QSignalSpy titleRedraws(editor->titleElement(), &TextElementBinding::changed);
    setStored([](BoothEvent& e) { e.name = QStringLiteral("Renamed"); });
    // One change in the store gives exactly one redraw of the editor, and the title element passes
    // it on once. A second connection to the store would show up here as a count of 2.
    EXPECT_EQ(redraws.size(), 1);
    EXPECT_EQ(titleRedraws.size(), 1);
    EXPECT_EQ(editor->name(), QStringLiteral("Renamed"));

    // The editor holds a store it doesn't own. Once that store is gone it must fall back to the
    // defaults, and the edit that follows must be dropped instead of reaching for the destroyed
    // object.
    store.reset();
    EXPECT_FALSE(editor->hasRecord());
    editor->titleElement()->setText(QStringLiteral("No store"));
    EXPECT_EQ(editor->startTitle(), QStringLiteral("Your Title Here"));
}

}  // namespace
