// The printer store, connection methods and print routing over the real
// user-defaults file.

#include "Core/UserDefaults.h"
#include "Model/BoothSettings.h"
#include "Model/RemoteTemplate.h"
#include "Printing/PrintRouting.h"
#include "Printing/PrintService.h"
#include "Printing/PrinterMethodStore.h"
#include "Printing/PrinterStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Checks what the printer stores and print routing keep in user defaults, how they read it back,
// and which printers, paper and template follow from it. The tests write raw values or use the
// setters, then build a new store object to see what a fresh start would load. The shared
// instances hold their state in memory as well, and routing consults the shared printer and method
// stores when it plans. The fixture therefore resets both memory and keys around each test.
UserDefaults& storesDefaults() { return UserDefaults::standard(); }

// Sets only the id and the size, which is what choosing a template by proportion needs; the other
// fields keep their defaults.
RemoteTemplate storesTemplate(const QString& id, qint64 width, qint64 height) {
    RemoteTemplate value;
    value.id = id;
    value.width = width;
    value.height = height;
    return value;
}

// Leaves the shared stores and the keys they read as a fresh device has them.
class PrinterStoresTest : public ::testing::Test {
protected:
    // The reset runs before a test so that nothing left in the defaults file matters, and again
    // after it because the shared stores live on into later tests.
    void SetUp() override { resetStores(); }
    void TearDown() override { resetStores(); }
    static void resetStores() {
        for (PrinterRole role : allCases<PrinterRole>()) {
            PrinterStore::shared().clear(role);
            PrinterStore::shared().resetCalibration(role);
            PrinterStore::shared().resetPrintOptions(role);
            PrinterStore::shared().setCapabilities(PrinterCapabilities::none(), role);
            PrinterMethodStore::shared().set(PrinterConnectionMethod::airPrint, role);
        }
        // The maps are emptied before the keys are removed, so that a write made by these setters
        // cannot leave a key behind.
        PrintRouting::shared().setEvents({});
        PrintRouting::shared().setMediaOverrides({});
        storesDefaults().remove(QLatin1String(PrintRouting::eventsKey));
        storesDefaults().remove(QLatin1String(PrintRouting::overridesKey));
    }
};

}  // namespace

// Building a PrinterStore is the start meant here: the constructor drops name, service,
// capabilities and print options for each role, in the file as well as in memory, and loads the
// calibrations.
TEST_F(PrinterStoresTest, AStartForgetsThePrintersOfTheLastRunButKeepsCalibrations) {
    for (PrinterRole role : allCases<PrinterRole>()) {
        for (const char* suffix : {"name", "airPrintServiceName", "capabilities", "printOptions"}) {
            storesDefaults().setValue(PrinterStore::key(role, QLatin1String(suffix)), QStringLiteral("left over"));
        }
    }
    PrinterStore::saveCalibration(PrinterCalibration{90, 1, 2, 3, 4, 5, true}, PrinterRole::secondary);
    // The raw JSON names a single field, so loading has to fill the others with their defaults.
    storesDefaults().setData(PrinterStore::key(PrinterRole::main, QStringLiteral("calibration")), "{\"warmth\":10}");

    const PrinterStore store;
    for (PrinterRole role : allCases<PrinterRole>()) {
        EXPECT_FALSE(store.printerName(role));
        EXPECT_FALSE(store.airPrintServiceName(role));
        EXPECT_EQ(store.printOptions(role), PrinterPrintOptions::none());
        EXPECT_EQ(store.capabilities(role), PrinterCapabilities::none());
        for (const char* suffix : {"name", "airPrintServiceName", "capabilities", "printOptions"}) {
            // The keys themselves must be gone; a store that merely ignored them would leave old
            // values in the file.
            EXPECT_FALSE(storesDefaults().contains(PrinterStore::key(role, QLatin1String(suffix)))) << suffix;
        }
    }
    PrinterCalibration warm;
    warm.warmth = 10;
    EXPECT_EQ(store.calibration(PrinterRole::main), warm);
    EXPECT_EQ(store.calibration(PrinterRole::secondary), (PrinterCalibration{90, 1, 2, 3, 4, 5, true}));
}

// Types are strict, and one bad field discards the whole calibration. A scale of 1000 is accepted
// on its own, yet together with a boolean warmth the result is the identity, not a scale of 1000.
// The value 1e400 is beyond the range of a double and is refused too.
TEST_F(PrinterStoresTest, StoredCalibrationsThatAreNotCalibrationsLoadAsTheIdentity) {
    const QString key = PrinterStore::key(PrinterRole::main, QStringLiteral("calibration"));
    for (const char* stored : {"not json", "[1,2]", "{\"scale\":\"90\"}", "{\"autoCorrect\":1}", "{\"warmth\":true}",
                               "{\"scale\":1000,\"warmth\":true}", "{\"scale\":1e400}"}) {
        storesDefaults().setData(key, stored);
        EXPECT_EQ(PrinterStore().calibration(PrinterRole::main), PrinterCalibration::identity()) << stored;
    }
    // A null counts as a missing field: scale falls back to 100 and warmth to 0, while sharpness
    // keeps its 7.
    storesDefaults().setData(key, "{\"scale\":null,\"warmth\":null,\"sharpness\":7}");
    EXPECT_EQ(PrinterStore().calibration(PrinterRole::main), (PrinterCalibration{100, 0, 0, 0, 0, 7, false}));
    // Numbers no slider can set are still calibrations.
    storesDefaults().setData(key, "{\"scale\":1000,\"horizontalOffset\":-80,\"sharpness\":250}");
    EXPECT_EQ(PrinterStore().calibration(PrinterRole::main), (PrinterCalibration{1000, -80, 0, 0, 0, 250, false}));
}

TEST_F(PrinterStoresTest, AssigningACalibrationStoresItAtOnceAndAStartReadsItBack) {
    PrinterStore& store = PrinterStore::shared();
    QSignalSpy changed(&store, &PrinterStore::secondaryCalibrationChanged);
    PrinterCalibration calibration = store.calibration(PrinterRole::secondary);
    calibration.brightness = 25;
    store.setSecondaryCalibration(calibration);
    EXPECT_EQ(changed.count(), 1);
    // Each PrinterStore() reads the file anew, so this sees what was written and not the shared
    // store's memory. The main role must stay untouched by the secondary's setter.
    EXPECT_EQ(PrinterStore().calibration(PrinterRole::secondary).brightness, 25);
    EXPECT_EQ(PrinterStore().calibration(PrinterRole::main), PrinterCalibration::identity());

    store.resetCalibration(PrinterRole::secondary);
    EXPECT_EQ(PrinterStore().calibration(PrinterRole::secondary), PrinterCalibration::identity());

    PrinterStore::savePrintOptions(PrinterPrintOptions{QStringLiteral("w288h432"), std::nullopt}, PrinterRole::main);
    // A field without a value is left out of the JSON altogether, not written as null.
    EXPECT_EQ(storesDefaults().data(PrinterStore::key(PrinterRole::main, QStringLiteral("printOptions"))),
              QByteArray("{\"mediaKeyword\":\"w288h432\"}"));
    // The static savePrintOptions writes the file only; a store that already exists keeps the
    // options it has in memory.
    EXPECT_EQ(store.printOptions(PrinterRole::main), PrinterPrintOptions::none());
}

TEST_F(PrinterStoresTest, RolesNamesAndThePrintHub) {
    EXPECT_EQ(fromRaw<PrinterRole>(u"main"), PrinterRole::main);
    EXPECT_EQ(fromRaw<PrinterRole>(u"secondary"), PrinterRole::secondary);
    // Raw role names are matched with their case, so a capital letter gives no role.
    EXPECT_FALSE(fromRaw<PrinterRole>(u"Main"));
    EXPECT_EQ(title(PrinterRole::secondary), "Secondary Printer");

    PrinterStore& store = PrinterStore::shared();
    // The hub is recognised by its service name, where the word may stand in the middle and in
    // capitals. The secondary role has no service name and so is no hub.
    store.save(QStringLiteral("Office Jet"), QStringLiteral("Lobby VORQUILLANE hub"), PrinterRole::main);
    store.save(QStringLiteral("Dye/Sub"), std::nullopt, PrinterRole::secondary);
    EXPECT_TRUE(store.isVorquillanePrintHub(PrinterRole::main));
    EXPECT_FALSE(store.isVorquillanePrintHub(PrinterRole::secondary));
    // The name is one path segment: a space and a slash are escaped.
    EXPECT_EQ(store.ippURL(PrinterRole::main)->toString(QUrl::FullyEncoded),
              "http://localhost:631/printers/Office%20Jet");
    EXPECT_EQ(store.ippURL(PrinterRole::secondary)->toString(QUrl::FullyEncoded),
              "http://localhost:631/printers/Dye%2FSub");

    // Saving without a service name clears the one stored before, so a new queue cannot inherit
    // the old queue's service.
    store.save(QStringLiteral("Office Jet"), std::nullopt, PrinterRole::main);
    EXPECT_FALSE(store.airPrintServiceName(PrinterRole::main));
    // Without an argument clear() empties the main role only, and with the name gone there is no
    // URL either.
    store.clear();
    EXPECT_FALSE(store.printerName(PrinterRole::main));
    EXPECT_FALSE(store.ippURL(PrinterRole::main));
    EXPECT_EQ(store.printerName(PrinterRole::secondary), "Dye/Sub");
}

// Only the exact text "usbD70" selects USB. A missing key, another case or an unknown word loads
// as airPrint.
TEST_F(PrinterStoresTest, ConnectionMethodsLoadExactlyUsbD70AndWriteThrough) {
    const struct {
        std::optional<QString> stored;
        PrinterConnectionMethod loaded;
    } cases[] = {
        {std::nullopt, PrinterConnectionMethod::airPrint},
        {QStringLiteral("usbD70"), PrinterConnectionMethod::usbD70},
        {QStringLiteral("USBD70"), PrinterConnectionMethod::airPrint},
        {QStringLiteral("airPrint"), PrinterConnectionMethod::airPrint},
        {QStringLiteral("bluetooth"), PrinterConnectionMethod::airPrint},
    };
    for (const auto& c : cases) {
        if (c.stored) {
            storesDefaults().setValue(PrinterMethodStore::key(PrinterRole::main), *c.stored);
        } else {
            storesDefaults().remove(PrinterMethodStore::key(PrinterRole::main));
        }
        EXPECT_EQ(PrinterMethodStore().method(PrinterRole::main), c.loaded) << c.stored.value_or("none").toStdString();
    }
    // The key now holds a list instead of a string. Even with "usbD70" as its first entry it has
    // to load as airPrint.
    storesDefaults().setValue(PrinterMethodStore::key(PrinterRole::main), QStringList{"usbD70", "x"});
    EXPECT_EQ(PrinterMethodStore().method(PrinterRole::main), PrinterConnectionMethod::airPrint);

    PrinterMethodStore::shared().set(PrinterConnectionMethod::usbD70, PrinterRole::secondary);
    // The key is spelled out here, so a change in how key() builds it shows up as a failure and
    // not as settings silently lost.
    EXPECT_EQ(storesDefaults().string(QStringLiteral("vorquillane.printer.secondary.method")), "usbD70");
    EXPECT_EQ(PrinterMethodStore().method(PrinterRole::secondary), PrinterConnectionMethod::usbD70);
    // The shared store still has the method set by the fixture's reset; it does not reread the
    // list written to the file above.
    EXPECT_EQ(PrinterMethodStore::shared().method(PrinterRole::main), PrinterConnectionMethod::airPrint);
}

// The three values of a routing are secondaryMode, perTemplate and secondaryEnabled, and fields
// that are absent or null load as "backup", false and true. The mode "byTemplate" is read as
// "backup" with perTemplate switched on, unless perTemplate is given: with an explicit false the
// result is {"backup", false, true}.
TEST_F(PrinterStoresTest, StoredRoutingsLoadLeniently) {
    using Routing = PrintRouting::EventRouting;
    const struct {
        const char* stored;
        Routing expected;
    } cases[] = {
        {R"({"e":{"secondaryMode":"byTemplate"}})", Routing{QStringLiteral("backup"), true, true}},
        {R"({"e":{"secondaryMode":"byTemplate","perTemplate":false}})", Routing{QStringLiteral("backup"), false, true}},
        {R"({"e":{"perTemplate":true}})", Routing{QStringLiteral("backup"), true, true}},
        {R"({"e":{"secondaryMode":"copy","secondaryEnabled":false}})", Routing{QStringLiteral("copy"), false, false}},
        {R"({"e":{"secondaryMode":null,"perTemplate":null}})", Routing{}},
    };
    for (const auto& c : cases) {
        storesDefaults().setData(QLatin1String(PrintRouting::eventsKey), c.stored);
        EXPECT_EQ(PrintRouting().routing(QStringLiteral("e")), c.expected) << c.stored;
    }
    // Anything unreadable loads as no routings at all.
    for (const char* stored : {"{", "[]", R"({"e":{"perTemplate":"yes"}})", R"({"e":{"secondaryMode":3}})",
                               R"({"ok":{},"e":7})"}) {
        // One bad entry spoils the whole map: in the last text the valid event "ok" is lost along
        // with "e", whose value is a number.
        storesDefaults().setData(QLatin1String(PrintRouting::eventsKey), stored);
        EXPECT_TRUE(PrintRouting().events().isEmpty()) << stored;
    }
    // Overrides follow the same rule, so the 5 under "main|b" also drops the good "main|a". The
    // keys join role and template id with a bar.
    storesDefaults().setData(QLatin1String(PrintRouting::overridesKey), R"({"main|a":"w288h432","main|b":5})");
    EXPECT_TRUE(PrintRouting().mediaOverrides().isEmpty());
    storesDefaults().setData(QLatin1String(PrintRouting::overridesKey), R"({"main|a":"w288h432"})");
    EXPECT_EQ(PrintRouting().mediaOverride(PrinterRole::main, QStringLiteral("a")), "w288h432");
}

TEST_F(PrinterStoresTest, RoutingsAndOverridesAreWrittenWholeAndReadBack) {
    PrintRouting& routing = PrintRouting::shared();
    routing.setRouting({QStringLiteral("copy"), true, false}, QStringLiteral("E1"));
    routing.setMediaOverride(QStringLiteral("w288h432"), PrinterRole::main, QStringLiteral("T1"));
    routing.setMediaOverride(QStringLiteral("w432h648"), PrinterRole::secondary, QStringLiteral("T1"));
    // Setting no paper removes the entry, so the file checked below holds only the secondary
    // role's override.
    routing.setMediaOverride(std::nullopt, PrinterRole::main, QStringLiteral("T1"));
    const PrintRouting reloaded;
    EXPECT_EQ(reloaded.routing(QStringLiteral("E1")), (PrintRouting::EventRouting{QStringLiteral("copy"), true, false}));
    EXPECT_EQ(reloaded.routing(QStringLiteral("other")), PrintRouting::EventRouting{});
    // No event at all and an event never stored both give the default routing.
    EXPECT_EQ(reloaded.routing(std::nullopt), PrintRouting::EventRouting{});
    EXPECT_EQ(storesDefaults().data(QLatin1String(PrintRouting::overridesKey)),
              QByteArray(R"({"secondary|T1":"w432h648"})"));
}

// A plan is the list of roles to print on, then whether a fallback to the other printer is
// allowed. Disabling the secondary printer gives main without fallback, even in "copy" mode.
// "copy" prints on each role that is ready, and other modes give main with fallback.
TEST_F(PrinterStoresTest, PlansFollowTheEventsSecondaryMode) {
    PrintRouting& routing = PrintRouting::shared();
    routing.setRouting({QStringLiteral("copy"), false, false}, QStringLiteral("off"));
    routing.setRouting({QStringLiteral("copy"), false, true}, QStringLiteral("copy"));
    routing.setRouting({QStringLiteral("Copy"), false, true}, QStringLiteral("oddCase"));
    using Plan = PrintRouting::Plan;
    EXPECT_EQ(routing.plan(std::nullopt, QStringLiteral("t")), (Plan{{PrinterRole::main}, true}));
    EXPECT_EQ(routing.plan(QStringLiteral("unknown"), std::nullopt), (Plan{{PrinterRole::main}, true}));
    EXPECT_EQ(routing.plan(QStringLiteral("off"), std::nullopt), (Plan{{PrinterRole::main}, false}));
    // The mode is compared with its case: "Copy" is not "copy" and is planned like "backup".
    EXPECT_EQ(routing.plan(QStringLiteral("oddCase"), std::nullopt), (Plan{{PrinterRole::main}, true}));
    // "copy" with neither printer ready: the main role, no fallback.
    EXPECT_EQ(routing.plan(QStringLiteral("copy"), std::nullopt), (Plan{{PrinterRole::main}, false}));
    // A USB role is ready without a queue; a named queue the system lacks is not.
    PrinterStore::shared().save(QStringLiteral("No Such Queue"), std::nullopt, PrinterRole::main);
    // Main is on airPrint with a queue the system lacks and secondary is on USB, so the copy goes
    // to the secondary printer alone.
    PrinterMethodStore::shared().set(PrinterConnectionMethod::usbD70, PrinterRole::secondary);
    EXPECT_EQ(routing.plan(QStringLiteral("copy"), std::nullopt), (Plan{{PrinterRole::secondary}, false}));
    // Main becomes ready through its method although the store still names the missing queue. Both
    // roles are then planned, main first.
    PrinterMethodStore::shared().set(PrinterConnectionMethod::usbD70, PrinterRole::main);
    EXPECT_EQ(routing.plan(QStringLiteral("copy"), std::nullopt),
              (Plan{{PrinterRole::main, PrinterRole::secondary}, false}));
}

// A template's paper replaces the stored one only if the role is main, the event has perTemplate
// on and an override exists for that template. The checks below drop these conditions one at a
// time.
TEST_F(PrinterStoresTest, EffectiveOptionsTakeTheMainPrintersTemplatePaperOnlyPerTemplate) {
    PrintRouting& routing = PrintRouting::shared();
    PrinterStore& store = PrinterStore::shared();
    store.setPrintOptions({QStringLiteral("w288h432"), QStringLiteral("Fine")}, PrinterRole::main);
    store.setPrintOptions({QStringLiteral("w432h648"), std::nullopt}, PrinterRole::secondary);
    routing.setMediaOverride(QStringLiteral("w288h432-div2"), PrinterRole::main, QStringLiteral("strip"));
    // This override is stored but must not be used: the last check expects the secondary printer
    // to keep its own w432h648.
    routing.setMediaOverride(QStringLiteral("B7"), PrinterRole::secondary, QStringLiteral("strip"));
    routing.setRouting({QStringLiteral("backup"), true, true}, QStringLiteral("perTemplate"));
    routing.setRouting({QStringLiteral("backup"), false, true}, QStringLiteral("plain"));

    const auto media = [&](PrinterRole role, std::optional<QString> templateID, QString eventID) {
        return routing.effectiveOptions(role, templateID, eventID);
    };
    // Only the paper is replaced; the second option, "Fine", still comes from the printer's stored
    // options.
    EXPECT_EQ(media(PrinterRole::main, QStringLiteral("strip"), QStringLiteral("perTemplate")),
              (PrinterPrintOptions{QStringLiteral("w288h432-div2"), QStringLiteral("Fine")}));
    EXPECT_EQ(media(PrinterRole::main, QStringLiteral("strip"), QStringLiteral("plain")).mediaKeyword, "w288h432");
    EXPECT_EQ(media(PrinterRole::main, QStringLiteral("other"), QStringLiteral("perTemplate")).mediaKeyword, "w288h432");
    EXPECT_EQ(media(PrinterRole::main, std::nullopt, QStringLiteral("perTemplate")).mediaKeyword, "w288h432");
    EXPECT_EQ(media(PrinterRole::secondary, QStringLiteral("strip"), QStringLiteral("perTemplate")).mediaKeyword,
              "w432h648");
}

// The order of precedence is the given id, inference if it is switched on, the event's chosen
// template, and last inference over the list if it has at least two entries. With one listed
// template the answer is none, although inferTemplateID itself would return it.
TEST_F(PrinterStoresTest, ThePrintTemplateOfTheSettingsForm) {
    const RemoteTemplate chosen = storesTemplate("C", 1800, 1200);
    const QList<RemoteTemplate> one{storesTemplate("only", 1200, 1800)};
    const QList<RemoteTemplate> two{storesTemplate("P", 1200, 1800), storesTemplate("L", 1800, 1200)};
    const struct {
        const char* name;
        std::optional<QString> given;
        bool infer;
        std::optional<RemoteTemplate> chosen;
        QList<RemoteTemplate> listed;
        std::optional<QString> expected;
    } cases[] = {
        {"a given id wins over inference", QStringLiteral("G"), true, chosen, two, QStringLiteral("G")},
        {"inference on", std::nullopt, true, chosen, two, QStringLiteral("P")},
        {"the event's chosen template", std::nullopt, false, chosen, two, QStringLiteral("C")},
        {"one listed template is not inferred", std::nullopt, false, std::nullopt, one, std::nullopt},
        {"two listed templates are", std::nullopt, false, std::nullopt, two, QStringLiteral("P")},
        {"none at all", std::nullopt, false, std::nullopt, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        // The settings are built anew for each case, so no template carries over from the case
        // before.
        BoothSettings settings;
        settings.setRemoteTemplate(c.chosen);
        settings.setRemoteTemplates(c.listed);
        EXPECT_EQ(PrintService::resolvedTemplateID(QSizeF(1200, 1800), settings, c.given, c.infer), c.expected)
            << c.name;
    }
}

// Inference compares proportions without regard to orientation: 1200x1800 and 1800x1200 both count
// as 1.5, and in a tie the first listed template wins. A single template is returned whatever the
// picture's shape.
TEST_F(PrinterStoresTest, TemplatesAreInferredFromTheirProportions) {
    const QList<RemoteTemplate> portraitAndLandscape{storesTemplate("P", 1200, 1800), storesTemplate("L", 1800, 1200)};
    // For a picture of 150x100, with proportion 1.5, template A at 1.42 is too far off, while 1.43
    // in the next list is accepted, so the limit lies between a gap of 0.07 and 0.08. Template B
    // is there because a lone template would be returned without any comparison.
    const QList<RemoteTemplate> nearMiss{storesTemplate("A", 142, 100), storesTemplate("B", 1, 2)};
    const QList<RemoteTemplate> nearHit{storesTemplate("A", 143, 100), storesTemplate("B", 1, 2)};
    // Templates with a zero or negative side have no usable proportion and are never matched,
    // which also keeps a zero out of the division.
    const QList<RemoteTemplate> unsized{storesTemplate("Z", 0, 100), storesTemplate("Y", 100, -1)};
    const struct {
        QSizeF picture;
        QList<RemoteTemplate> templates;
        std::optional<QString> expected;
    } cases[] = {
        {{1200, 1800}, portraitAndLandscape, QStringLiteral("P")},
        {{150, 100}, nearMiss, std::nullopt},
        {{150, 100}, nearHit, QStringLiteral("A")},
        {{10, 500}, {storesTemplate("only", 1200, 1800)}, QStringLiteral("only")},
        {{10, 500}, {}, std::nullopt},
        {{0, 0}, portraitAndLandscape, QStringLiteral("P")},
        {{0, 0}, {}, std::nullopt},
        {{1200, 1800}, unsized, std::nullopt},
        {{1000, 1000}, portraitAndLandscape, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrintRouting::inferTemplateID(c.picture, c.templates), c.expected)
            << c.picture.width() << "x" << c.picture.height();
    }
    // Equally close templates must agree on their main paper.
    PrintRouting::shared().setMediaOverride(QStringLiteral("w288h432"), PrinterRole::main, QStringLiteral("L"));
    // P and L are equally close, but only L has a paper set for the main printer. Choosing either
    // could print on the wrong paper, so the answer is none.
    EXPECT_FALSE(PrintRouting::inferTemplateID({1200, 1800}, portraitAndLandscape));
    PrintRouting::shared().setMediaOverride(QStringLiteral("w288h432"), PrinterRole::main, QStringLiteral("P"));
    // Now both templates name w288h432, the choice no longer affects the paper, and the first
    // listed one is returned.
    EXPECT_EQ(PrintRouting::inferTemplateID({1200, 1800}, portraitAndLandscape), "P");
}
