// The event menu and its host: the groups and rows of the settings
// sections, the preview card's colours and fonts from the record, the
// adaptive columns, which screen each category opens, and the launch road
// through the flow.

#include "Guest/WelcomeScreenEditorModel.h"
#include "Model/EventSettingsSection.h"
#include "Operator/EventMenuGroupListModel.h"
#include "Operator/EventMenuHostModel.h"
#include "Operator/EventMenuViewModel.h"
#include "Operator/PlaceholderSettingsModel.h"
#include "QmlViewLoader.h"
#include "Service/EventStore.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

// The group model is read as the view would read it, through its roles, and each row is checked
// against the table for text, symbol, readiness and the section it leads to.
TEST(EventMenu, GroupsHoldTheirSectionsInOrderWithTheLastRowUndivided) {
    EventMenuViewModel menu;
    // Watches the model for broken rules of the item model interface; in Fatal mode a breach
    // aborts the run instead of only being logged.
    QAbstractItemModelTester tester(menu.groups(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    struct Row {
        const char* title;
        const char* symbol;
        bool ready;
    };
    const QList<QPair<QString, QList<Row>>> expected = {
        {"SET UP",
         {{"Capture Mode", "camera.fill", true},
          {"Print Setup", "printer.fill", true},
          {"Background Removal", "person.crop.rectangle", false},
          {"Camera Settings", "camera.viewfinder", false}}},
        {"EXTRAS",
         {{"Stickers", "face.smiling", false},
          {"Effects", "wand.and.stars", false},
          {"AI Portraits", "sparkles", false}}},
        {"SHARING ADD-ONS",
         {{"Email/SMS", "envelope.fill", false},
          {"Sharing Settings", "square.and.arrow.up", true},
          {"Virtual Attendant", "waveform", false},
          {"Disclaimer", "doc.text", false},
          {"Survey", "list.bullet.clipboard", false}}},
        {"MORE",
         {{"Sharing Status", "chart.bar.fill", false},
          {"Lock PIN", "lock.fill", false},
          {"Account", "person.crop.circle", false},
          {"About", "info.circle", false}}},
    };
    // A wrong count stops the test here, before the loop indexes both lists with the same number.
    ASSERT_EQ(menu.groups()->rowCount(), expected.size());
    for (int g = 0; g < expected.size(); ++g) {
        const QModelIndex at = menu.groups()->index(g);
        EXPECT_EQ(at.data(EventMenuGroupListModel::TitleRole).toString(), expected.at(g).first);
        // Rows are not child items of the model: one role returns them all as a list of maps.
        const QVariantList rows = at.data(EventMenuGroupListModel::RowsRole).toList();
        ASSERT_EQ(rows.size(), expected.at(g).second.size());
        for (int r = 0; r < rows.size(); ++r) {
            const QVariantMap row = rows.at(r).toMap();
            const Row& want = expected.at(g).second.at(r);
            EXPECT_EQ(row.value("title").toString(), QLatin1String(want.title));
            EXPECT_EQ(row.value("systemImage").toString(), QLatin1String(want.symbol));
            EXPECT_EQ(row.value("isImplemented").toBool(), want.ready) << want.title;
            // Only the final row of a group carries the flag, for example index 3 of the four rows
            // under SET UP.
            EXPECT_EQ(row.value("isLast").toBool(), r == rows.size() - 1) << want.title;
            // The number is a position among all sections, not within the group. Capture Mode is
            // the first row of its group but section 1, because the welcome screen is section 0.
            const int section = row.value("section").toInt();
            EXPECT_EQ(title(allCases<EventSettingsSection>().at(section)), QLatin1String(want.title));
        }
    }
    // The groups hold 4 + 3 + 5 + 4 = 16 sections. The welcome screen belongs to none of them and
    // makes the seventeenth.
    EXPECT_FALSE(group(EventSettingsSection::welcomeScreen).has_value());
    EXPECT_EQ(title(EventSettingsSection::welcomeScreen), QStringLiteral("Welcome Screen"));
    EXPECT_EQ(systemImage(EventSettingsSection::welcomeScreen), QStringLiteral("photo.on.rectangle"));
    EXPECT_EQ(allCases<EventSettingsSection>().size(), 17);
}

TEST(EventMenu, EverySectionHasItsSubtitleAndThePlaceholderHeaderShowsIt) {
    using S = EventSettingsSection;
    // The rows must stand in the order of the sections, as the loop uses one index both for the
    // table and as the section number given to the placeholder.
    const struct {
        S section;
        const char* subtitle;
    } table[] = {
        {S::welcomeScreen, "Customize what guests see on the start screen"},
        {S::captureMode, "Choose modes, layout, and capture add-ons"},
        {S::printSetup, "Configure automatic printing"},
        {S::backgroundRemoval, "Remove background using green screen or AI"},
        {S::cameraSettings, "Choose camera, zoom, and rotation"},
        {S::stickers, "Let guests add stickers to their photos"},
        {S::effects, "Filters and beauty mode"},
        {S::aiPortraits, "Transform photos with AI-powered style presets"},
        {S::emailSMS, "Let guests email or text their photos"},
        {S::sharingSettings, "QR code, AirDrop, and cloud sharing options"},
        {S::virtualAttendant, "Lead guests through the experience with video prompts"},
        {S::disclaimer, "Require guests to accept a disclaimer"},
        {S::survey, "Ask guests to answer a survey"},
        {S::sharingStatus, "See how your guests share"},
        {S::lockPin, "Prevent guests from changing event settings"},
        {S::account, "Signed-in account and devices"},
        {S::about, "App version and support"},
    };
    const QList<S> all = allCases<S>();
    // Adding a section without a row here fails at this point, and the loop below cannot run past
    // either list.
    ASSERT_EQ(std::size(table), size_t(all.size()));
    PlaceholderSettingsModel placeholder;
    for (size_t i = 0; i < std::size(table); ++i) {
        EXPECT_EQ(all.at(qsizetype(i)), table[i].section) << "table order is the sections' order";
        EXPECT_EQ(subtitle(table[i].section), QString::fromUtf8(table[i].subtitle))
            << rawValue(table[i].section).toStdString();
        placeholder.setSection(int(i));
        EXPECT_EQ(placeholder.subtitle(), QString::fromUtf8(table[i].subtitle));
    }
    // The first number past the end, 17, is accepted and gives an empty text.
    placeholder.setSection(int(all.size()));
    EXPECT_TRUE(placeholder.subtitle().isEmpty()) << "no section, no subtitle";

    // The stickers placeholder as drawn: title, subtitle and notice.
    QmlViewLoader loader;
    QString error;
    // The view is loaded with only a section number, 5 for the stickers, and has to find its texts
    // from that. A failed load ends the test, since the items below would not exist.
    ASSERT_TRUE(loader.load(QStringLiteral("PlaceholderSettingsView"),
                            {{QStringLiteral("section"), int(all.indexOf(S::stickers))}}, 700, 500, &error))
        << error.toStdString();
    // From here on the name title means this item and hides the function used in the test above.
    QQuickItem* title = loader.item(QStringLiteral("settingsHeaderTitle"));
    QQuickItem* line = loader.item(QStringLiteral("settingsHeaderSubtitle"));
    ASSERT_TRUE(title && line);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Stickers"));
    EXPECT_EQ(line->property("text").toString(), QStringLiteral("Let guests add stickers to their photos"));
    EXPECT_TRUE(line->isVisible());
    // An item can be visible and still have no height, so both are checked.
    EXPECT_GT(line->height(), 0);
    // Mapped to the scene because y alone is relative to the parent, and the two items need not
    // share one.
    EXPECT_GT(line->mapToScene(QPointF(0, 0)).y(), title->mapToScene(QPointF(0, 0)).y()) << "under the title";
}

// The menu model opens nothing itself. It emits a signal with the section number, and leaves it to
// the receiver to pick a real screen or a placeholder.
TEST(EventMenu, EveryChoiceGoesToTheOpenerReadyOrNot) {
    EventMenuViewModel menu;
    QSignalSpy chosen(&menu, &EventMenuViewModel::categorySelected);
    QSignalSpy launched(&menu, &EventMenuViewModel::launchRequested);
    const int about = int(allCases<EventSettingsSection>().indexOf(EventSettingsSection::about));
    // About is not implemented, yet its choice is passed on like the others.
    menu.selectCategory(about);
    menu.selectCategory(menu.welcomeScreenSection());
    // 17 is one past the last section and -1 is below the first. Neither emits, so four calls
    // leave two signals.
    menu.selectCategory(17);
    menu.selectCategory(-1);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), about);
    EXPECT_EQ(chosen.at(1).at(0).toInt(), 0);
    menu.launch();
    EXPECT_EQ(launched.count(), 1);
}

// A colour that cannot be read as hex falls back to white. The cases are a good value, a colour
// name, five digits and no text at all.
TEST(EventMenu, ThePreviewDrawsTheRecordsColoursAndTextsAsHexReadingGivesThem) {
    BoothEvent event = BoothEvent::make(QStringLiteral("Colours"));
    event.backgroundStartColorHex = QStringLiteral("#12AB34");
    event.backgroundEndColorHex = QStringLiteral("red");
    event.titleColorHex = QStringLiteral("#12345");
    event.subtitleColorHex = QString();
    event.titleFont = BrandFont::monospaced;
    event.startTitle = QString();
    event.startSubtitle = QString();
    // Built after the edits above, so the model sees the finished record.
    EventMenuViewModel menu(event);
    EXPECT_EQ(menu.backgroundStartColor(), QColor(0x12, 0xAB, 0x34));
    // Qt itself would take "red" as a colour name; here it does not count as hex and gives white.
    EXPECT_EQ(menu.backgroundEndColor(), QColor(Qt::white));
    EXPECT_EQ(menu.titleColor(), QColor(Qt::white));
    // rgb() leaves the alpha out, so the fallback colour and the subtitle's opacity are checked
    // apart. The opacity gets a tolerance because QColor does not store it as an exact 0.8.
    EXPECT_EQ(menu.subtitleColor().rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(menu.subtitleColor().alphaF(), 0.8, 0.01);
    // A QFont holds its size in pixels or in points and returns -1 for the one not set, so the
    // test takes whichever is there.
    EXPECT_EQ(menu.titleFont().pixelSize() > 0 ? menu.titleFont().pixelSize() : int(menu.titleFont().pointSizeF()),
              22);
    EXPECT_EQ(menu.titleFont().weight(), QFont::Bold);
    // An empty title stays empty in the preview; no default text takes its place.
    EXPECT_TRUE(menu.startTitle().isEmpty());
}

TEST(EventMenu, GroupCardsFillAdaptiveColumnsOfTwoHundredTwentyToThreeHundredTwenty) {
    struct Case {
        double width;
        int columns;
        double columnWidth;
    };
    // The edges: a width of 200 gives one column narrower than the usual minimum, and 0 gives one
    // column of 220 rather than none. At 1152 five columns would need 1180, so four share 1152 -
    // 60, which is 273 each.
    for (const Case& c : {Case{200, 1, 200}, Case{459, 1, 320}, Case{460, 2, 220}, Case{700, 3, 220},
                          Case{720, 3, 226.66666666666666}, Case{1152, 4, 273}, Case{0, 1, 220}}) {
        EXPECT_EQ(EventMenuViewModel::columnCount(c.width), c.columns) << c.width;
        // The tolerance is for widths such as 680 / 3, which have no exact double.
        EXPECT_NEAR(EventMenuViewModel::columnWidth(c.width), c.columnWidth, 1e-9) << c.width;
    }
}

// The mapping from section to screen is checked first without a host, then the same choices are
// made on a host to see the screen change and come back.
TEST(EventMenuHost, EachCategoryOpensItsScreenAndDoneReturnsToTheMenu) {
    EventStore store;
    const BoothEvent event = store.addEvent(QStringLiteral("Host"));
    EventMenuHostModel host;
    host.setStore(&store);
    host.setEventID(event.id.toString(QUuid::WithoutBraces));
    const QList<EventSettingsSection> sections = allCases<EventSettingsSection>();
    QStringList screens;
    for (int section = 0; section < sections.size(); ++section) screens.append(EventMenuHostModel::screenFor(section));
    EXPECT_EQ(screens.at(0), QStringLiteral("welcomeScreen"));
    EXPECT_EQ(screens.at(1), QStringLiteral("captureMode"));
    EXPECT_EQ(screens.at(2), QStringLiteral("printSetup"));
    EXPECT_EQ(screens.at(9), QStringLiteral("sharingSettings"));
    // Four of the seventeen sections have a screen of their own; the other 13 share this one.
    EXPECT_EQ(screens.count(QStringLiteral("placeholder")), 13);

    EXPECT_EQ(host.screen(), QStringLiteral("menu"));
    host.selectCategory(16);
    EXPECT_EQ(host.screen(), QStringLiteral("placeholder"));
    // As many sections share the placeholder screen, the section number is what tells it which one
    // to show.
    EXPECT_EQ(host.section(), 16);
    PlaceholderSettingsModel placeholder;
    placeholder.setSection(host.section());
    EXPECT_EQ(placeholder.title(), QStringLiteral("About"));
    EXPECT_EQ(placeholder.systemImage(), QStringLiteral("info.circle"));
    EXPECT_EQ(placeholder.notice(), QStringLiteral("Coming in a later phase"));
    host.closeScreen();
    EXPECT_EQ(host.screen(), QStringLiteral("menu"));

    // The welcome editor gets a model of the event; its done and launch come back here.
    host.selectCategory(0);
    // The editor is used through this pointer on the next lines, so a missing one has to end the
    // test.
    ASSERT_NE(host.welcomeEditor(), nullptr);
    EXPECT_EQ(host.welcomeEditor()->name(), QStringLiteral("Host"));
    // Launching from the editor opens the host's launch flow, the same one that the menu leads to.
    host.welcomeEditor()->launch();
    EXPECT_TRUE(host.isShowingLaunchFlow());
    host.closeLaunchFlow();
    // Done also drops the editor: the host returns null afterwards, so a pointer taken before this
    // call must not be used again.
    host.welcomeEditor()->done();
    EXPECT_EQ(host.screen(), QStringLiteral("menu"));
    EXPECT_EQ(host.welcomeEditor(), nullptr);
    // An unknown number is ignored and the screen stays as it was.
    host.selectCategory(99);
    EXPECT_EQ(host.screen(), QStringLiteral("menu"));
}

// Launching has two steps: launch shows the flow, and startFromLaunchFlow hides it and emits the
// record. The record is read from the store at the second step.
TEST(EventMenuHost, TheFlowsStartHidesItThenHandsOverTheStoredRecord) {
    EventStore store;
    BoothEvent event = store.addEvent(QStringLiteral("Start"));
    EventMenuHostModel host;
    host.setStore(&store);
    host.setEventID(event.id.toString(QUuid::WithoutBraces));
    QList<BoothEvent> handed;
    QList<bool> flowShown;
    // The slot runs during the signal, so it notes whether the flow was still showing at that very
    // moment; a check after the call could not tell the order.
    QObject::connect(&host, &EventMenuHostModel::launchRequested, &host, [&](const BoothEvent& e) {
        handed.append(e);
        flowShown.append(host.isShowingLaunchFlow());
    });
    host.launch();
    EXPECT_TRUE(host.isShowingLaunchFlow());
    event.startTitle = QStringLiteral("Edited meanwhile");
    // The edit lands between the two steps. If the host kept the record from the launch, the old
    // title would be handed over.
    store.update(event);
    host.startFromLaunchFlow();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed.at(0).startTitle, QStringLiteral("Edited meanwhile"));
    // One start and one false: the flow was already hidden when the record was handed over.
    EXPECT_EQ(flowShown, QList<bool>{false});

    // An event gone from the store launches nothing.
    store.deleteEvent(event);
    // With the record gone the flow does not open, and a start straight afterwards emits nothing
    // either, so the count stays at one.
    host.launch();
    EXPECT_FALSE(host.isShowingLaunchFlow());
    host.startFromLaunchFlow();
    EXPECT_EQ(handed.size(), 1);
}
