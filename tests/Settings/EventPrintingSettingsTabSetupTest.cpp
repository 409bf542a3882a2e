// The printing tab's printer setup on this computer, without printers:
// routing written one field at a time, the per-template paper rows of both
// methods, the paper and quality choices and the manual keyword, and the
// strip-cut warning, all in the real user defaults file.

#include "Core/UserDefaults.h"
#include "Printing/PrintRouting.h"
#include "Printing/PrinterMethodStore.h"
#include "Printing/PrinterStore.h"
#include "Service/EventStore.h"
#include "Settings/EventPrintingSettingsTabModel.h"
#include "Settings/SettingsBodyForm.h"
#include "Settings/SettingsTabController.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Sizes are in 72nds of an inch, so 4×6 is 288 by 432. Without a label the keyword is shown
// instead.
PrinterMediaOption setupMedia(const QString& keyword, double width, double height, const QString& label = {}) {
    return {keyword, label.isEmpty() ? keyword : label, width, height};
}

// Sets just the horizontal place and the photo index; the other fields keep their defaults.
RemoteTemplateElement setupSlot(double x, double w, qint64 index) {
    RemoteTemplateElement e;
    e.kind = QStringLiteral("photoSlot");
    e.x = x;
    e.w = w;
    e.slotIndex = index;
    return e;
}

RemoteTemplate setupTemplate(const QString& id, const QString& name, qint64 width, qint64 height,
                             QList<RemoteTemplateElement> elements = {}) {
    RemoteTemplate t;
    t.id = id;
    t.name = name;
    t.width = width;
    t.height = height;
    t.elements = std::move(elements);
    return t;
}

// The three shapes have width-to-height ratios of 1/3, 1.5 and 2/3. Gala is two equal strips side
// by side: photos 0 and 1 each appear at x 50 and x 650, which is 50 into each 600-wide half. That
// is why the cut warning names it along with the real strip.
QList<RemoteTemplate> demoTemplates() {
    return {setupTemplate(QStringLiteral("strip"), QStringLiteral("Garden Party Strip"), 600, 1800),
            setupTemplate(QStringLiteral("classic"), QStringLiteral("Classic 4x6"), 1800, 1200),
            setupTemplate(QStringLiteral("gala"), QStringLiteral("Gala double"), 1200, 1800,
                          {setupSlot(50, 500, 0), setupSlot(650, 500, 0), setupSlot(50, 500, 1), setupSlot(650, 500, 1)})};
}

// Keeps the order of the row, so the tests check the sequence of the choices as well; a row
// without items gives an empty list.
QStringList itemTitles(const QVariantMap& row) {
    QStringList titles;
    for (const QVariant& item : row.value(QStringLiteral("items")).toList())
        titles << item.toMap().value(QStringLiteral("title")).toString();
    return titles;
}

// sync() first brings the file up to date, then a second QSettings reads the raw bytes, bypassing
// the model and the routing store. A missing key and unreadable JSON both come back as an empty
// object.
QJsonObject storedObject(const char* key) {
    UserDefaults::standard().sync();
    QSettings file(UserDefaults::standard().filePath(), QSettings::IniFormat);
    const QVariant value = file.value(QLatin1String(key));
    return QJsonDocument::fromJson(value.toByteArray()).object();
}

// The printer stores and the user defaults are shared by the whole process, so they are cleared
// both before and after each test. The controller is never shown, which leaves the model working
// on local settings alone.
class PrintingSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearAll();
        make(QStringLiteral("evt-1"));
    }
    // The model holds plain pointers to the controller and the routing, so it goes first.
    void TearDown() override {
        model.reset();
        controller.reset();
        clearAll();
    }
    // Rebuilds everything for one event. Tests also call it midway: the new PrintRouting has no
    // memory of earlier edits, so what it returns must come from the stored settings. Without a
    // service ID the event counts as not yet saved to the server.
    void make(std::optional<QString> serviceID) {
        model.reset();
        controller.reset();
        BoothEvent event;
        event.name = QStringLiteral("Gala");
        event.boothType = QStringLiteral("DSLR");
        event.serverID = serviceID;
        // Never shown: nothing is loaded from or sent to the service.
        controller = std::make_unique<SettingsTabController>(SettingsTabKind::printing, &store, event, &form);
        routing = std::make_unique<PrintRouting>();
        model = std::make_unique<EventPrintingSettingsTabModel>(EventPrintingSettingsTabModel::Timing{}, nullptr,
                                                                nullptr, nullptr, routing.get());
        model->setController(controller.get());
        // Assigned by hand because nothing is loaded from the service here.
        model->setAssignedTemplates(demoTemplates());
    }
    // Puts every printer role back to no printer, no capabilities, default options and AirPrint,
    // then drops both routing records. Copies set aside under other keys are not touched, so a
    // test that makes them removes them itself.
    static void clearAll() {
        for (PrinterRole role : allCases<PrinterRole>()) {
            PrinterStore::shared().clear(role);
            PrinterStore::shared().setCapabilities(PrinterCapabilities::none(), role);
            PrinterStore::shared().resetPrintOptions(role);
            PrinterMethodStore::shared().set(PrinterConnectionMethod::airPrint, role);
        }
        UserDefaults::standard().remove(QLatin1String(PrintRouting::eventsKey));
        UserDefaults::standard().remove(QLatin1String(PrintRouting::overridesKey));
    }
    // Stands in for a finished detection on the main printer and replaces what was there before.
    // Tests call it while a model is live, and the model must show the new formats without being
    // rebuilt.
    static void giveMainPrinter(QList<PrinterMediaOption> media, PrinterCapabilitiesSource source,
                                QStringList quality = {}) {
        PrinterCapabilities caps;
        caps.mediaOptions = std::move(media);
        caps.qualityOptions = std::move(quality);
        caps.source = source;
        PrinterStore::shared().setCapabilities(caps, PrinterRole::main);
    }

    // Members are destroyed from the last to the first, so the model goes before the routing,
    // controller, form and store it was built on.
    EventStore store;
    PrintingSettingsForm form;
    std::unique_ptr<SettingsTabController> controller;
    std::unique_ptr<PrintRouting> routing;
    std::unique_ptr<EventPrintingSettingsTabModel> model;
};

}  // namespace

TEST_F(PrintingSetupTest, RoutingIsWrittenOneFieldAtATimeUnderTheEventsServiceID) {
    EXPECT_TRUE(model->secondaryEnabled());
    EXPECT_EQ(model->secondaryMode(), QStringLiteral("backup"));
    EXPECT_FALSE(model->perTemplate());

    // The note needs three things at once: the secondary printer switched on, a mode that needs
    // it, here "copy", and no secondary printer saved. The steps below take them away one at a
    // time.
    model->setSecondaryMode(QStringLiteral("copy"));
    EXPECT_TRUE(model->showsMissingSecondaryNote());
    model->setSecondaryEnabled(false);
    EXPECT_FALSE(model->showsMissingSecondaryNote());
    model->setPerTemplate(true);
    // The record sits under the event's service ID and holds all three fields, so no write dropped
    // an earlier one. Switching the secondary printer off leaves the mode in place.
    const QJsonObject stored = storedObject(PrintRouting::eventsKey).value(QStringLiteral("evt-1")).toObject();
    EXPECT_EQ(stored, (QJsonObject{{"secondaryMode", "copy"}, {"perTemplate", true}, {"secondaryEnabled", false}}));

    // On again: the mode chosen before comes back; a secondary printer ends the note.
    model->setSecondaryEnabled(true);
    EXPECT_EQ(model->secondaryMode(), QStringLiteral("copy"));
    EXPECT_TRUE(model->showsMissingSecondaryNote());
    PrinterStore::shared().save(QStringLiteral("Backup queue"), std::nullopt, PrinterRole::secondary);
    EXPECT_FALSE(model->showsMissingSecondaryNote());

    // Another event keeps its own record; a fresh store reads the file back.
    make(QStringLiteral("evt-2"));
    // evt-2 has no record and so shows the defaults, although evt-1 was changed just before.
    EXPECT_EQ(model->secondaryMode(), QStringLiteral("backup"));
    make(QStringLiteral("evt-1"));
    EXPECT_EQ(model->secondaryMode(), QStringLiteral("copy"));
    EXPECT_TRUE(model->perTemplate());

    model->setSelectedPrinterRole(PrinterRole::secondary);
    EXPECT_TRUE(model->routingOnSecondaryTab());
}

TEST_F(PrintingSetupTest, WithoutAServiceIDTheControlsSpringBackAndNothingIsStored) {
    make(std::nullopt);
    // Each refused change still has to send routingChanged, since a bound switch has already moved
    // and returns only when told to read the value again. Three setters therefore give three
    // signals.
    QSignalSpy changed(model.get(), &EventPrintingSettingsTabModel::routingChanged);
    model->setSecondaryEnabled(false);
    model->setSecondaryMode(QStringLiteral("copy"));
    model->setPerTemplate(true);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(model->secondaryEnabled());
    EXPECT_EQ(model->secondaryMode(), QStringLiteral("backup"));
    // The key must be missing altogether, not just hold an empty record.
    EXPECT_FALSE(UserDefaults::standard().contains(QLatin1String(PrintRouting::eventsKey)));
    EXPECT_FALSE(model->perTemplateSectionShown());
    EXPECT_EQ(model->usbPerTemplateText(),
              QStringLiteral("Save this event to the server first, then its templates will be listed here."));
}

TEST_F(PrintingSetupTest, UsbRowsOfferTheSizesThatFitEachTemplate) {
    // No capabilities are given in this test, so the USB sizes below don't come from a detected
    // printer.
    PrinterMethodStore::shared().set(PrinterConnectionMethod::usbD70, PrinterRole::main);
    model->setPerTemplate(true);
    const QVariantList rows = model->templateRows();
    ASSERT_EQ(rows.size(), 3);
    const QString appSetting = QStringLiteral("Printer app setting (4x6)");
    // 1/3, 1.5 and 2/3.
    EXPECT_EQ(itemTitles(rows.at(0).toMap()),
              (QStringList{appSetting, "4x6", "4x6 sheet cut in half (two 2x6 strips)", "6x9"}));
    // 4x6 and 6x9 are both exactly 2:3 and appear in every row. 5x7 is missing here but listed for
    // gala: turned, it is 1.4 against this template's 1.5, off by 0.1, while upright it is 0.714
    // against gala's 0.667, off by under 0.05.
    EXPECT_EQ(itemTitles(rows.at(1).toMap()),
              (QStringList{appSetting, "4x6", "4x6 sheet cut in half (two 2x6 strips)", "6x8 sheet cut in half (two 4x6)", "6x9"}));
    EXPECT_EQ(itemTitles(rows.at(2).toMap()),
              (QStringList{appSetting, "4x6", "4x6 sheet cut in half (two 2x6 strips)", "3.5x5", "5x7",
                           "5x7 sheet cut in half (two 3.5x5)", "6x8 sheet cut in half (two 4x6)", "6x8.5", "6x9"}));
    EXPECT_EQ(rows.at(2).toMap().value("sizeText").toString(), QStringLiteral("1200×1800"));
    EXPECT_EQ(rows.at(2).toMap().value("currentText").toString(), appSetting);

    model->setTemplateMedia(QStringLiteral("gala"), QStringLiteral("w288h432-div2"));
    // The key joins the printer role and the template id with a bar, and the value is the raw
    // keyword, not the label shown in the row.
    EXPECT_EQ(storedObject(PrintRouting::overridesKey), (QJsonObject{{"main|gala", "w288h432-div2"}}));
    EXPECT_EQ(model->templateRows().at(2).toMap().value("currentText").toString(),
              QStringLiteral("4x6 sheet cut in half (two 2x6 strips)"));
    // A keyword the USB table doesn't know shows as the app's setting, raw on AirPrint.
    model->setTemplateMedia(QStringLiteral("classic"), QStringLiteral("na_index-4x6_4x6in"));
    EXPECT_EQ(model->templateRows().at(1).toMap().value("currentText").toString(), appSetting);
    // The method changes how the stored override is shown, not the override itself: the same
    // keyword now appears as it is.
    PrinterMethodStore::shared().set(PrinterConnectionMethod::airPrint, PrinterRole::main);
    EXPECT_EQ(model->templateRows().at(1).toMap().value("currentText").toString(), QStringLiteral("na_index-4x6_4x6in"));
    // The first item removes the override.
    model->setTemplateMedia(QStringLiteral("gala"), QString());
    // Choosing the first item deletes gala's entry instead of storing an empty keyword, and
    // classic's entry stays.
    EXPECT_EQ(storedObject(PrintRouting::overridesKey), (QJsonObject{{"main|classic", "na_index-4x6_4x6in"}}));
    // Off: no rows, overrides kept.
    model->setPerTemplate(false);
    EXPECT_TRUE(model->templateRows().isEmpty());
    // Switching per-template paper off hides the rows but leaves the overrides readable, so
    // switching it on again brings them back.
    EXPECT_EQ(routing->mediaOverride(PrinterRole::main, QStringLiteral("classic")), QStringLiteral("na_index-4x6_4x6in"));
    // Secondary: no USB section.
    model->setSelectedPrinterRole(PrinterRole::secondary);
    EXPECT_FALSE(model->usbPerTemplateSectionShown());
}

TEST_F(PrintingSetupTest, MainPrinterRowsMatchBothOrientationsAndHideForAnUnsupportedPrinter) {
    // The ratios are 0.667, 0.714 and 0.333, and the roll has no size to compare, so it is offered
    // for every template. Classic, at 1.5, gets 4×6 turned on its side. 5×7 fits none of them
    // here, although the USB rows do offer it for gala.
    giveMainPrinter({setupMedia("w288h432", 288, 432, "4×6"), setupMedia("w360h504", 360, 504, "5×7"),
                     setupMedia("roll", 0, 0, "Roll"), setupMedia("w144h432", 144, 432, "2×6")},
                    PrinterCapabilitiesSource::cupsPPD);
    model->setPerTemplate(true);
    const QVariantList rows = model->templateRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(itemTitles(rows.at(0).toMap()), (QStringList{"Printer default", "Roll", "2×6"}));
    EXPECT_EQ(itemTitles(rows.at(1).toMap()), (QStringList{"Printer default", "4×6", "Roll"}));
    EXPECT_EQ(itemTitles(rows.at(2).toMap()), (QStringList{"Printer default", "4×6", "Roll"}));
    // Stores a format that the row does not offer, as can be left over from other settings.
    model->setTemplateMedia(QStringLiteral("classic"), QStringLiteral("w360h504"));
    // The label comes from all formats, not only the fitting ones.
    EXPECT_EQ(model->templateRows().at(1).toMap().value("currentText").toString(), QStringLiteral("5×7"));

    // An unsupported printer hides the section and empties the rows, but the event's own switch
    // stays on.
    giveMainPrinter({}, PrinterCapabilitiesSource::unsupported);
    EXPECT_FALSE(model->perTemplateSectionShown());
    EXPECT_TRUE(model->templateRows().isEmpty());
    EXPECT_TRUE(model->perTemplate());
}

TEST_F(PrintingSetupTest, PaperChoicesFollowTheDetectedSourceAndTheTemplates) {
    // Never detected.
    EXPECT_EQ(model->paperChoice(), QStringLiteral("none"));
    EXPECT_TRUE(model->paperStatusLine().isEmpty());
    EXPECT_TRUE(model->qualitySectionShown());
    EXPECT_TRUE(model->cutSupportWarning().isEmpty());

    giveMainPrinter({setupMedia("w288h432", 288, 432, "4×6"), setupMedia("w432h432", 432, 432, "6×6")},
                    PrinterCapabilitiesSource::mediaSupportedOnly);
    // Two formats were given, but 6×6 has a ratio of 1, which matches none of the three templates.
    // With one format left there is no list to choose from.
    EXPECT_EQ(model->paperChoice(), QStringLiteral("single"));
    EXPECT_EQ(model->singleFormatLabel(), QStringLiteral("4×6"));
    EXPECT_FALSE(model->showsEnterManually());
    EXPECT_FALSE(model->paperStatusIsError());
    // Neither format is cut, so the warning names the templates made of strips: the real strip and
    // gala with its two halves. Classic is left out.
    EXPECT_TRUE(model->cutSupportWarning().contains(QStringLiteral("(Garden Party Strip, Gala double)")));

    // The "-div2" format is a sheet cut into two strips, and having it is enough to end the
    // warning. The source is the built-in list and not the printer's own, so the status line
    // counts as an error even though there are choices.
    giveMainPrinter({setupMedia("w288h432", 288, 432, "4×6"), setupMedia("w432h288", 432, 288, "6×4"),
                     setupMedia("w288h432-div2", 288, 432, "4×6 (cut as two 2×6 strips)")},
                    PrinterCapabilitiesSource::builtInFallback, {"Fine", "SuperFine", "UltraFine"});
    EXPECT_EQ(model->paperChoice(), QStringLiteral("list"));
    EXPECT_TRUE(model->paperStatusIsError());
    EXPECT_TRUE(model->paperStatusLine().startsWith(QStringLiteral("Couldn't detect this printer's real paper settings")));
    EXPECT_TRUE(model->cutSupportWarning().isEmpty());
    QStringList quality;
    for (const QVariant& row : model->qualityRows()) quality << row.toMap().value("title").toString();
    // Titles are split before inner capitals for reading; the option stored below keeps the raw
    // "SuperFine".
    EXPECT_EQ(quality, (QStringList{"Fine", "Super Fine", "Ultra Fine"}));

    model->choosePaper(QStringLiteral("w432h288"));
    model->chooseQuality(QStringLiteral("SuperFine"));
    EXPECT_EQ(storedObject("vorquillane.printer.main.printOptions"),
              (QJsonObject{{"mediaKeyword", "w432h288"}, {"qualityKeyword", "SuperFine"}}));
    EXPECT_EQ(model->paperSelection(), QStringLiteral("w432h288"));
    EXPECT_TRUE(model->showsUseStandard());
    // Drops the paper and the quality together, not just the paper.
    model->useStandardAirPrint();
    EXPECT_EQ(storedObject("vorquillane.printer.main.printOptions"), QJsonObject{});
    EXPECT_FALSE(model->showsUseStandard());

    giveMainPrinter({}, PrinterCapabilitiesSource::unsupported);
    EXPECT_TRUE(model->paperShowsUnsupportedNote());
    EXPECT_FALSE(model->qualitySectionShown());
    // With no formats there is no cut one either, so the warning is back.
    EXPECT_FALSE(model->cutSupportWarning().isEmpty());
}

TEST_F(PrintingSetupTest, TheManualKeywordIsTrimmedAndRefusedWhenItCannotTravel) {
    model->toggleManualEntry();
    model->setManualMediaKeyword(QStringLiteral("  w288h432\n"));
    EXPECT_TRUE(model->useManualKeyword());
    // The spaces and the line break around the keyword are gone before it is stored. Success also
    // closes the entry field and empties it.
    EXPECT_EQ(PrinterStore::shared().printOptions(PrinterRole::main).mediaKeyword, QStringLiteral("w288h432"));
    EXPECT_FALSE(model->showManualMediaEntry());
    EXPECT_TRUE(model->manualMediaKeyword().isEmpty());

    // In turn: nothing left after trimming, a line break inside, a tab inside, 256 characters, and
    // 128 letters that take two bytes each in UTF-8. The last is also 256 bytes, so the limit of
    // 255 counts bytes and not characters.
    const QString refused[] = {QStringLiteral("   \n"), QStringLiteral("a\nb"), QStringLiteral("w288\th432"),
                               QString(256, QLatin1Char('w')), QString(128, QChar(0x00E9))};
    for (const QString& text : refused) {
        model->toggleManualEntry();
        model->setManualMediaKeyword(text);
        EXPECT_FALSE(model->useManualKeyword()) << text.toStdString();
        EXPECT_TRUE(model->showManualMediaEntry());
        // The refused text stays exactly as typed, untrimmed, so that it can be corrected.
        EXPECT_EQ(model->manualMediaKeyword(), text);
        // The call flips the entry field, so it is closed here for the next pass to open it again.
        model->toggleManualEntry();
    }
    // None of the refusals touched the keyword stored at the start.
    EXPECT_EQ(PrinterStore::shared().printOptions(PrinterRole::main).mediaKeyword, QStringLiteral("w288h432"));
    // Exactly 255 bytes is still accepted. The entry field is closed at this point, so using the
    // keyword does not depend on its being open.
    model->setManualMediaKeyword(QString(255, QLatin1Char('w')));
    EXPECT_TRUE(model->useManualKeyword());
}

TEST_F(PrintingSetupTest, UnreadableRoutingIsReadAsEmptyAndSetAsideBeforeTheFirstWrite) {
    // Broken JSON, a number where the mode should be text, an array where an object belongs, and a
    // number as a paper override. The middle two are valid JSON, so parsing without an error is
    // not enough to accept a record.
    const std::pair<const char*, QByteArray> stored[] = {
        {PrintRouting::eventsKey, "{not json"},
        {PrintRouting::eventsKey, R"({"evt-1":{"secondaryMode":7}})"},
        {PrintRouting::eventsKey, "[1,2]"},
        {PrintRouting::overridesKey, R"({"main|gala":42})"},
    };
    for (const auto& [key, data] : stored) {
        clearAll();
        UserDefaults::standard().setData(QLatin1String(key), data);
        // The data is put in place first and the routing built afterwards, so the new PrintRouting
        // meets it as it would at a start.
        make(QStringLiteral("evt-1"));
        EXPECT_EQ(model->secondaryMode(), QStringLiteral("backup")) << data.constData();
        EXPECT_TRUE(routing->mediaOverrides().isEmpty());
        // One change goes to the events record and the next to the overrides, so whichever of the
        // two was unreadable gets its first write here.
        model->setSecondaryEnabled(false);
        model->setTemplateMedia(QStringLiteral("gala"), QStringLiteral("w288h432"));
        // The old bytes must survive unchanged under the key with ".unreadable" added, as the
        // write replaces the record itself.
        EXPECT_EQ(UserDefaults::standard().data(QLatin1String(key) + QStringLiteral(".unreadable")), data);
        // clearAll does not remove this copy, and the next pass may use the same key.
        UserDefaults::standard().remove(QLatin1String(key) + QStringLiteral(".unreadable"));
    }
}
