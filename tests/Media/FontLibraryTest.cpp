// The font library: its catalogue and lookups, and loading web fonts and the
// account's uploaded fonts from the stand-in service over loopback HTTPS into
// a temporary fonts folder, with real registration in the font database.

#include "Media/FontFamilyRegistry.h"
#include "Media/FontLibrary.h"
#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/EventStore.h"
#include "Service/HttpTransfer.h"
#include "Service/ServiceTrust.h"
#include "UI/TemplateFontTextModel.h"

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "OfflineStoreFixture.h"
#include "ScriptedHttpPeer.h"
#include "StylesheetPeer.h"
#include "WaitUntil.h"

#include <QBuffer>
#include <QDir>
#include <QNetworkAccessManager>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace font_library_test {

// The check is non-fatal because googletest's ASSERT macros cannot be used in a function that
// returns a value. A font missing from the machine fails the test and yields empty bytes.
QByteArray fontBytes(const char* file) {
    QFile font(QStringLiteral("/usr/share/fonts/truetype/") + QLatin1String(file));
    EXPECT_TRUE(font.open(QIODevice::ReadOnly)) << file;
    return font.readAll();
}

// Hidden and system entries are listed too, so a leftover under a dot name would show up.
// Subfolders are not listed, and a folder that does not exist gives an empty list, which lets
// tests expect "no files" whether or not the library made its folder.
QStringList filesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// --- Catalogue and lookups, with nothing loaded.

TEST(FontLibraryCatalogue, OptionsGroupsAndBuiltInNames) {
    EXPECT_EQ(FontLibrary::systemOptions().size(), 4);
    EXPECT_EQ(FontLibrary::systemOptions().at(3), (FontLibrary::Option{"mono", "Monospace", "System", std::nullopt}));
    const QList<FontLibrary::Option>& web = FontLibrary::googleOptions();
    ASSERT_EQ(web.size(), 39);
    QStringList groups;
    for (const FontLibrary::Option& option : web) {
        EXPECT_EQ(option.googleFamily, option.label) << option.value.toStdString();
        EXPECT_TRUE(option.value.startsWith("gf-"));
        // A group is added when it differs from the one before, not when it is new. Options of one
        // group must therefore stand together: a stray Serif entry among the Display ones would
        // make Serif appear twice and fail the comparison.
        if (groups.isEmpty() || groups.last() != option.group) groups.append(option.group);
    }
    EXPECT_EQ(groups, QStringList({"Sans-serif", "Serif", "Display", "Script", "Monospace"}));
    EXPECT_EQ(web.at(15), (FontLibrary::Option{"gf-playfair", "Playfair Display", "Serif", "Playfair Display"}));
    EXPECT_EQ(web.last().value, "gf-ibm-plex-mono");

    FontLibrary library(QDir::tempPath() + "/unused-fonts");
    const QList<FontLibrary::Option> all = library.allOptions();
    // The 4 system options and the 39 web options; no uploaded font is known before a refresh.
    EXPECT_EQ(all.size(), 43);
    EXPECT_EQ(all.first().value, "system");
    // Rubik is a built-in template name but not an option on offer, which is why the key
    // "gf-rubik" gets the fallback label in the table below.
    EXPECT_TRUE(std::none_of(all.cbegin(), all.cend(), [](const auto& o) { return o.value == "gf-rubik"; }));
    EXPECT_EQ(FontLibrary::templateBuiltinNames(),
              QStringList({"DM Sans", "Baloo 2", "Rubik", "Inter", "Poppins", "Playfair Display", "Bebas Neue",
                           "Pacifico", "Caveat", "Georgia"}));

    // A "custom-" key that matches no known upload still gets a label of its own kind. Other
    // unknown keys, the empty one and a "gf-dyn-" one included, read "System".
    const struct {
        const char* key;
        const char* label;
    } labels[] = {{"gf-playfair", "Playfair Display"}, {"serif", "Serif"},   {"custom-abc", "Custom font"},
                  {"gf-rubik", "System"},              {"gf-dyn-Lobster", "System"}, {"", "System"},
                  {"nonsense", "System"},              {"mono", "Monospace"}};
    for (const auto& c : labels) EXPECT_EQ(library.label(c.key), c.label) << c.key;
}

// A bound belongs to the heavier weight and nothing is rounded: 199.9 is ExtraLight and 200 is
// Light, 399.9 is Light and 400 is Normal, 599 is Medium and not DemiBold. Numbers beyond the
// scale and the infinities take the nearest end, while NaN counts as no value and gives Normal.
// Converting 1e300 or NaN straight to an integer would be undefined behaviour, so these rows guard
// the order of the checks.
TEST(FontLibraryCatalogue, NumericWeights) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::optional<double> value;
        QFont::Weight weight;
    } cases[] = {
        {std::nullopt, QFont::Normal}, {150, QFont::ExtraLight}, {199.9, QFont::ExtraLight}, {-5, QFont::ExtraLight},
        {200, QFont::Light},           {250, QFont::Light},      {350, QFont::Light},       {399.9, QFont::Light},
        {400, QFont::Normal},          {599, QFont::Medium},     {650, QFont::DemiBold},    {700, QFont::Bold},
        {850, QFont::ExtraBold},       {950, QFont::Black},      {1e300, QFont::Black},     {-1e300, QFont::ExtraLight},
        {std::nan(""), QFont::Normal}, {inf, QFont::Black},      {-inf, QFont::ExtraLight},
    };
    // The -1 merely labels a failure of the row without a value; the function itself receives the
    // empty optional.
    for (const auto& c : cases) EXPECT_EQ(FontLibrary::weight(c.value), c.weight) << c.value.value_or(-1);
}

// The family registry behind the static functions is shared by the whole process and outlives a
// library object. The made-up name "Lobster Test" keeps this test's entry apart from the families
// that the loading tests register.
TEST(FontLibraryCatalogue, LookupsFallBackUntilAFaceIsRegistered) {
    FontLibrary library(QDir::tempPath() + "/unused-fonts");
    const QFont system = QFont();
    // With no face registered for the key, the system families stand in, but the requested size
    // and weight are kept so that text is laid out with them at once.
    const QFont inter = library.keyFont("gf-inter", 24, QFont::Bold);
    EXPECT_EQ(inter.families(), system.families());
    EXPECT_EQ(inter.pixelSize(), 24);
    EXPECT_EQ(inter.weight(), QFont::Bold);
    EXPECT_EQ(library.keyFont("serif", 12, QFont::Normal).families(), QStringList{"serif"});
    EXPECT_EQ(library.keyFont("mono", 12, QFont::Normal).families(), QStringList{"monospace"});

    // No name, an empty name and "system" all mean that there is no template family to look up.
    EXPECT_FALSE(FontLibrary::templateFamily(std::nullopt));
    EXPECT_FALSE(FontLibrary::templateFamily(QString()));
    EXPECT_FALSE(FontLibrary::templateFamily(QStringLiteral("system")));
    // Georgia is passed on under its own name without a registration, unlike the unknown name
    // after it, which falls back to the system families until it is registered.
    EXPECT_EQ(FontLibrary::templateFont(QStringLiteral("Georgia"), 20, QFont::Normal).families(),
              QStringList{"Georgia"});
    EXPECT_EQ(FontLibrary::templateFont(QStringLiteral("Lobster Test"), 20, QFont::Bold).families(), system.families());
    FontLibrary::registerTemplateFamily("Lobster Test", "Lato");
    const QFont lobster = FontLibrary::templateFont(QStringLiteral("Lobster Test"), 20, QFont::Bold);
    EXPECT_EQ(lobster.families(), QStringList{"Lato"});
    EXPECT_EQ(lobster.weight(), QFont::Bold);
}

// Catalogue keys keep readable file names, while the free text after "gf-dyn-" or "custom-" is
// replaced by 64 hex digits. Slashes, dots and a null character therefore cannot reach the file
// system.
TEST(FontLibraryCatalogue, FileNamesOfOutsideTextStayInTheFolder) {
    EXPECT_EQ(FontLibrary::webFontFileName("gf-inter", 700), "gf-inter-700.ttf");
    // The weight is carried as a 64-bit number: 99999999999 is beyond 32 bits and must not wrap to
    // another weight's file name.
    EXPECT_EQ(FontLibrary::webFontFileName("gf-inter", 99999999999), "gf-inter-99999999999.ttf");
    EXPECT_EQ(FontLibrary::uploadedFontFileName("custom-7", "opentype").right(4), ".otf");
    EXPECT_EQ(FontLibrary::uploadedFontFileName("custom-7", "truetype").right(4), ".ttf");
    // The weight part is optional because web font files carry one and uploaded font files do not.
    const QRegularExpression hashed("^(gf-dyn|custom)-[0-9a-f]{64}(-400)?\\.(ttf|otf)$");
    for (const QString& outside : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("/etc/passwd"),
                                   QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), QStringLiteral("..")}) {
        EXPECT_TRUE(hashed.match(FontLibrary::webFontFileName("gf-dyn-" + outside, 400)).hasMatch());
        EXPECT_TRUE(hashed.match(FontLibrary::uploadedFontFileName("custom-" + outside, "truetype")).hasMatch());
    }
    // Two families must not share a file, or the second would be taken as already downloaded and
    // draw in the first one's face.
    EXPECT_NE(FontLibrary::webFontFileName("gf-dyn-A", 400), FontLibrary::webFontFileName("gf-dyn-B", 400));
}

TEST(FontLibraryCatalogue, StylesheetAddressesKeepTheFamilyInOneQueryItem) {
    UserDefaults::standard().setValue("webFontHost", "fonts.example:8443");
    const std::optional<QUrl> playfair = FontLibrary::stylesheetURL("Playfair Display", ":wght@400;700");
    ASSERT_TRUE(playfair);
    EXPECT_EQ(playfair->toString(QUrl::FullyEncoded), "https://fonts.example:8443/css2?family=Playfair+Display:wght@400;700");
    const std::optional<QUrl> odd = FontLibrary::stylesheetURL("a&b=c#d+e", QString());
    ASSERT_TRUE(odd);
    // Left as they are, & would start a second query item, # would cut the query off and + would
    // be read as a space. They become %26, %23 and %2B, whereas a real space is written as +, as
    // in Playfair+Display above.
    EXPECT_EQ(odd->query(QUrl::FullyEncoded), "family=a%26b%3Dc%23d%2Be");
    // Reading the address back the way the peer does must give the original family.
    EXPECT_EQ(StylesheetPeer::familyForm(*odd), "a&b=c#d+e");
    UserDefaults::standard().setValue("webFontHost", "bad host/x?");
    EXPECT_FALSE(FontLibrary::stylesheetURL("Lato", QString()));
    // The setting outlives this test, so the host is put back for the tests that follow.
    UserDefaults::standard().setValue("webFontHost", StylesheetPeer::closedHost());
}

// Readers hammer one name while this thread writes 2000 entries over 50 names. A lookup may find
// nothing or a whole value, but not a half-written one. Wrong values are counted in an atomic and
// judged after the threads have ended.
TEST(FontLibraryCatalogue, TheRegistryIsReadFromManyThreadsWhileTheGuiThreadWrites) {
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<long> reads{0};
    QList<QThread*> readers;
    for (int i = 0; i < 4; ++i) {
        readers.append(QThread::create([&] {
            while (!stop) {
                const std::optional<QString> found = FontLibrary::templateFamily(QStringLiteral("Threaded 7"));
                // Finding nothing is allowed, since the readers start before "Threaded 7" is first
                // written.
                if (found && !found->startsWith("Face ")) ++wrong;
                ++reads;
            }
        }));
        readers.last()->start();
    }
    // The writes begin once the readers are reading: threads can start late
    // on a busy machine, after a writer that did not wait would be done.
    QDeadlineTimer readersStarted(10000);
    while (reads < 4 && !readersStarted.hasExpired()) QThread::yieldCurrentThread();
    // The names repeat every 50 steps, so existing entries are replaced while they are being read.
    // "Threaded 7" is written at i = 7, 57, 107 and so on up to 1957, the value expected at the
    // end.
    for (int i = 0; i < 2000; ++i) {
        FontLibrary::registerTemplateFamily("Threaded " + QString::number(i % 50), "Face " + QString::number(i));
        if (i % 100 == 0) QThread::yieldCurrentThread();
    }
    // The flag must be set before the waits, or the readers would loop on and wait() would not
    // return. The threads use this function's locals by reference, so they have to be joined
    // before it ends; that is also why no fatal assertion stands between their start and this
    // point.
    stop = true;
    for (QThread* reader : readers) {
        reader->wait();
        delete reader;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(reads, 0);
    EXPECT_EQ(FontLibrary::templateFamily(QStringLiteral("Threaded 7")), "Face 1957");
}

// --- Loading against the stand-in service over HTTPS.

class FontLoadingTest : public OfflineStoreTest {
protected:
    // The service has to run first, because its origin supplies the service address and the web
    // font host. The token is then stored for the library to use, and any station code is cleared,
    // since a code would take precedence over the token and send list requests to the station
    // address.
    void SetUp() override {
        OfflineStoreTest::SetUp();
        service = std::make_unique<BoothServiceProcess>(
            BoothServiceProcess::Options{.demo = true, .tls = true, .accessLog = true});
        ASSERT_TRUE(service->isRunning());
        UserDefaults::standard().setValue("serviceCAFile", BoothServiceProcess::caCertificatePath());
        UserDefaults::standard().setValue("serviceOrigin", service->origin());
        UserDefaults::standard().setValue("webFontHost", QUrl(service->origin()).authority());
        ServiceTrust::install();
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        ASSERT_TRUE(KeychainStore::set(token, "deviceToken"));
        EventStore::clearStationCode();
        ASSERT_TRUE(fonts.isValid());
    }
    // The keychain entry, the station code and the defaults are not tied to the fixture object, so
    // they are undone here by hand. The font host must not go on naming a service that has been
    // stopped.
    void TearDown() override {
        KeychainStore::remove("deviceToken");
        EventStore::clearStationCode();
        service.reset();
        UserDefaults::standard().remove("serviceOrigin");
        UserDefaults::standard().setValue("webFontHost", StylesheetPeer::closedHost());
        OfflineStoreTest::TearDown();
    }

    // GET requests in the access log whose path starts with `prefix`.
    int requests(const QString& prefix) const {
        return service->countRequests(QStringLiteral("GET"), prefix);
    }
    // A subfolder that the test does not create: the library has to make it before it can save a
    // file.
    QString fontsPath() const { return fonts.path() + "/Fonts"; }

    // Uploads a font to the demo account; its id.
    QString upload(const QString& name, const QByteArray& bytes) {
        const BoothServiceProcess::Response answer = service->send("POST", "device/fonts?name=" + name, bytes, token);
        // Non-fatal because the function returns a value. A refused upload leads to an empty id,
        // so callers assert on the id before they build a key from it.
        EXPECT_EQ(answer.status, 201) << answer.body.toStdString();
        return answer.json().value("font").toObject().value("id").toString();
    }

    std::unique_ptr<BoothServiceProcess> service;
    QString token;
    // A fresh folder for each test, removed with the fixture, so no file from another test can
    // pass for an earlier download.
    QTemporaryDir fonts;
};

TEST_F(FontLoadingTest, AWebFontLeavesAFilePerWeightRegisteredAndIsNotDownloadedAgain) {
    FontLibrary library(fontsPath());
    QSignalSpy revisions(&library, &FontLibrary::revisionChanged);
    // The two system keys and the empty key need no loading, and the repeated "gf-lato" must not
    // load twice. That leaves one key to fetch.
    awaitTask(library.prepare({"gf-lato", "serif", "system", "", "gf-lato"}));
    EXPECT_EQ(filesIn(fontsPath()), QStringList({"gf-lato-400.ttf", "gf-lato-700.ttf"}));
    EXPECT_EQ(library.registeredFamily("gf-lato"), "Lato");
    EXPECT_EQ(FontLibrary::templateFamily(QStringLiteral("Lato")), "Lato");
    EXPECT_EQ(library.keyFont("gf-lato", 24, QFont::Bold).families(), QStringList{"Lato"});
    // The revision counts the key that became available, not its files: two weights arrived and it
    // moved by one.
    EXPECT_EQ(library.revision(), 1);
    EXPECT_EQ(revisions.count(), 1);
    EXPECT_TRUE(library.loadingKeys().isEmpty());
    // One stylesheet request (the two-weight form: both weights came); both
    // files fetched.
    EXPECT_EQ(requests("/css2"), 1);
    EXPECT_EQ(requests("/webfonts/"), 2);

    // Registered keys start nothing.
    awaitTask(library.prepare({"gf-lato"}));
    // The count staying at 1 shows that the key was recognised before any request went out.
    EXPECT_EQ(requests("/css2"), 1);

    // A new run over the same folder asks for the stylesheet again but finds
    // the files present.
    FontLibrary nextRun(fontsPath());
    awaitTask(nextRun.prepare({"gf-lato"}));
    EXPECT_EQ(nextRun.registeredFamily("gf-lato"), "Lato");
    EXPECT_EQ(requests("/css2"), 2);
    EXPECT_EQ(requests("/webfonts/"), 2);
}

TEST_F(FontLoadingTest, AOneWeightFamilyIsAskedForAgainInTheBareForm) {
    FontLibrary library(fontsPath());
    // Neither catalogued nor uploaded: the account's list is fetched first.
    awaitTask(library.prepareTemplateFonts({"Lato Thin", "Georgia", "system", ""}));
    // A template name outside the catalogue gets the key "gf-dyn-" plus the name as written,
    // spaces included.
    const QString key = "gf-dyn-Lato Thin";
    ASSERT_TRUE(library.registeredFamily(key));
    EXPECT_TRUE(library.registeredFamily(key)->startsWith("Lato"));
    EXPECT_EQ(FontLibrary::templateFamily(QStringLiteral("Lato Thin")), library.registeredFamily(key));
    EXPECT_EQ(requests("/api/v1/device/fonts"), 1);
    EXPECT_EQ(requests("/css2"), 2);   // the bare form after the weights were refused
    // A single weight means a single file, stored under 400.
    EXPECT_EQ(filesIn(fontsPath()), QStringList{FontLibrary::webFontFileName(key, 400)});
    // The demo account's uploaded fonts arrived with the refresh.
    EXPECT_EQ(library.customOptions().size(), 3);

    // Catalogued and Georgia-only lists make no account request.
    awaitTask(library.prepareTemplateFonts({"Georgia", "Manrope"}));
    EXPECT_EQ(requests("/api/v1/device/fonts"), 1);
    // A catalogued name is loaded under its catalogue key, so no "gf-dyn-" key is made for Manrope
    // and the account need not be asked.
    EXPECT_EQ(library.registeredFamily("gf-manrope"), "Manrope");
}

TEST_F(FontLoadingTest, UploadedFontsLoadByKeyAndByNameAndWoffIsNeverDownloaded) {
    const QString brand = upload("Brand Face.ttf", fontBytes("comfortaa/Comfortaa-Bold.ttf"));
    // A WOFF signature followed by filler. The upload is accepted and listed, so what is tested is
    // the library's own decision not to fetch that format.
    const QString woff = upload("Web Only.woff", QByteArray("wOFF") + QByteArray(200, '\1'));
    ASSERT_FALSE(brand.isEmpty());
    ASSERT_FALSE(woff.isEmpty());
    FontLibrary library(fontsPath());
    EXPECT_EQ(library.label("custom-" + brand), "Custom font");

    // One "custom-" key refreshes the list first, every time.
    awaitTask(library.prepare({"custom-" + brand, "custom-" + woff}));
    // Two uploaded keys in one call share a single refresh of the list.
    EXPECT_EQ(requests("/api/v1/device/fonts"), 1);
    EXPECT_EQ(library.label("custom-" + brand), "Brand Face");
    EXPECT_EQ(library.label("custom-" + woff), "Web Only");
    const QList<FontLibrary::Option> uploaded = library.customOptions();
    // The two uploads above and the three that the demo account already has.
    EXPECT_EQ(uploaded.size(), 5);   // with the demo account's three
    EXPECT_TRUE(uploaded.contains(FontLibrary::Option{"custom-" + brand, "Brand Face", "Uploaded", std::nullopt}));
    // 4 system, 39 web and 5 uploaded options.
    EXPECT_EQ(library.allOptions().size(), 48);
    EXPECT_EQ(library.registeredFamily("custom-" + brand), "Comfortaa");
    // Templates refer to an upload by its name without the extension, and the registry leads from
    // there to the family name inside the file, here Comfortaa.
    EXPECT_EQ(FontLibrary::templateFamily(QStringLiteral("Brand Face")), "Comfortaa");
    EXPECT_FALSE(library.registeredFamily("custom-" + woff));
    // One download for two keys: the WOFF upload stays unregistered without its file being asked
    // for.
    EXPECT_EQ(requests("/media/"), 1);
    EXPECT_EQ(filesIn(fontsPath()), QStringList{FontLibrary::uploadedFontFileName("custom-" + brand, "truetype")});

    awaitTask(library.prepare({"custom-" + woff}));
    // The refresh is repeated although the list is known, while the WOFF file is still left alone.
    EXPECT_EQ(requests("/api/v1/device/fonts"), 2);
    EXPECT_EQ(requests("/media/"), 1);

    // By name from a template: the uploaded font is found after the refresh.
    FontLibrary nextRun(fontsPath());
    awaitTask(nextRun.prepareTemplateFonts({"Brand Face"}));
    EXPECT_EQ(nextRun.registeredFamily("custom-" + brand), "Comfortaa");
    EXPECT_EQ(requests("/media/"), 1);   // the file on disk is registered again
    // The uploaded font is found by its name, so the name is not tried as a web font as well.
    EXPECT_EQ(requests("/css2"), 0);
}

TEST_F(FontLoadingTest, AStationAsksForItsFontsWithItsCodeEvenWithADeviceToken) {
    const BoothServiceProcess::Response events = service->send("GET", "device/events", {}, token);
    // The station code belongs to an event, so the first event of the demo account supplies the id
    // for the request that creates one.
    const QString eventId = events.json().value("events").toArray().first().toObject().value("id").toString();
    ASSERT_FALSE(eventId.isEmpty()) << events.body.toStdString();
    const QString code = service->send("POST", "device/events/" + eventId + "/station-code", {}, token)
                             .json().value("code").toString();
    ASSERT_FALSE(code.isEmpty());
    ASSERT_TRUE(EventStore::setStationCode(code));

    FontLibrary library(fontsPath());
    QSignalSpy options(&library, &FontLibrary::customOptionsChanged);
    awaitTask(library.refreshCustomFonts());
    // Both a code and a token are stored at this point. The counts show that the code decides
    // which address is asked and that the token's address is not tried in addition.
    EXPECT_EQ(requests("/api/v1/station/fonts"), 1);
    EXPECT_EQ(requests("/api/v1/device/fonts"), 0);
    EXPECT_EQ(library.customOptions().size(), 3);
    EXPECT_EQ(options.count(), 1);
    EXPECT_EQ(library.revision(), 1);

    // A code the service does not know: the list stays as it was.
    ASSERT_TRUE(EventStore::setStationCode("WRONGCODE"));
    awaitTask(library.refreshCustomFonts());
    EXPECT_EQ(requests("/api/v1/station/fonts"), 2);
    EXPECT_EQ(library.customOptions().size(), 3);
    EXPECT_EQ(library.revision(), 1);

    // Neither a code nor a token: no request at all.
    EventStore::clearStationCode();
    KeychainStore::remove("deviceToken");
    // Compared with an earlier count instead of zero, because the requests made above fall under
    // the same prefix.
    const int before = requests("/api/v1/");
    awaitTask(library.refreshCustomFonts());
    EXPECT_EQ(requests("/api/v1/"), before);
}

TEST_F(FontLoadingTest, OverlappingPreparesLoadAKeyOnce) {
    FontLibrary library(fontsPath());
    // A QCoro task runs at once until its first suspension. Both keys are therefore marked as
    // loading when the call returns, before the event loop has turned.
    QCoro::Task<> first = library.prepare({"gf-manrope", "gf-lato"});
    EXPECT_EQ(library.loadingKeys(), (QSet<QString>{"gf-manrope", "gf-lato"}));
    // Already loading: the second call starts nothing and ends at once.
    awaitTask(library.prepare({"gf-manrope"}));
    // The second call must not clear a mark that the first call still holds; otherwise a third
    // call could start the same download again.
    EXPECT_TRUE(library.loadingKeys().contains("gf-manrope"));
    awaitTask(std::move(first));
    EXPECT_TRUE(library.loadingKeys().isEmpty());
    EXPECT_EQ(requests("/css2"), 2);
    EXPECT_EQ(library.registeredFamily("gf-manrope"), "Manrope");
    // Two keys were registered in one call, and the revision moved once for each.
    EXPECT_EQ(library.revision(), 2);

    // A "gf-" key outside the catalogue goes through loading and registers nothing.
    awaitTask(library.prepare({"gf-not-catalogued"}));
    EXPECT_TRUE(library.loadingKeys().isEmpty());
    EXPECT_FALSE(library.registeredFamily("gf-not-catalogued"));
    EXPECT_EQ(requests("/css2"), 2);
}

// Setting the family also starts the loading, with no call to prepare here. The model first draws
// with what is installed and changes over once the registry knows the name.
TEST_F(FontLoadingTest, TemplateFontTextDrawsInTheFamilyOnceItIsRegistered) {
    TemplateFontTextModel model;
    QSignalSpy changes(&model, &TemplateFontTextModel::fontChanged);
    model.setSize(30);
    model.setWeight(700);
    model.setFamily("Manrope Light");
    // Installed here, it draws at once in its one face: light, not a
    // thickened bold.
    EXPECT_EQ(model.font().families(), QStringList{"Manrope Light"});
    // The requested 700 gives way because the installed family has a single light face.
    EXPECT_EQ(model.font().weight(), QFont::Light);
    // The registration and the model's reaction are awaited separately, as the model may follow a
    // turn of the event loop later.
    ASSERT_TRUE(waitUntil([&] { return FontLibrary::templateFamily(QStringLiteral("Manrope Light")).has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return model.font().families() != QFont().families(); }));
    EXPECT_TRUE(model.font().families().first().startsWith("Manrope"));
    EXPECT_EQ(model.font().pixelSize(), 30);
    // Three setters and the registration make four changes. It is a lower bound, so further
    // signals do no harm.
    EXPECT_GE(changes.count(), 4);

    model.setFamily("Georgia");
    // Georgia needs no loading, so the new font is there without a wait.
    EXPECT_EQ(model.font().families(), QStringList{"Georgia"});
}

// --- Bad answers, from a scripted stylesheet host and a scripted service.

class FontAnswerTest : public ::testing::Test {
protected:
    // The peer is running before its host is written to the settings. The list refresh that some
    // calls begin with has neither a token nor a station code to use, so the peer's request record
    // holds stylesheet and file requests alone.
    void SetUp() override {
        // No account to ask: refreshing the list makes no request.
        KeychainStore::remove("deviceToken");
        EventStore::clearStationCode();
        ASSERT_TRUE(peer.isRunning());
        ASSERT_TRUE(fonts.isValid());
        UserDefaults::standard().setValue("serviceCAFile", BoothServiceProcess::caCertificatePath());
        UserDefaults::standard().setValue("webFontHost", peer.host());
        ServiceTrust::install();
        peer.files.insert("lato.ttf", {200, fontBytes("lato/Lato-Regular.ttf"), "font/ttf"});
        peer.files.insert("bold.ttf", {200, fontBytes("lato/Lato-Bold.ttf"), "font/ttf"});
        peer.files.insert("junk.ttf", {200, "<html>not a font</html>", "text/html"});
        // A real font body under status 404, so that the status is the sole reason to refuse it.
        // The junk entry above is the reverse: status 200 with a body that is no font.
        peer.files.insert("gone.ttf", {404, fontBytes("lato/Lato-Regular.ttf"), "font/ttf"});
    }
    // The peer goes away with the fixture, so its address must not stay in the settings.
    void TearDown() override { UserDefaults::standard().setValue("webFontHost", StylesheetPeer::closedHost()); }

    // A null weight leaves the font-weight line out altogether. The family is written as 'X'
    // whatever was asked for, so a registered "Lato" can only have come from the font file itself.
    static QByteArray block(const QString& url, const QString& weight = QString()) {
        QString text = "@font-face {\n  font-family: 'X';\n  font-style: normal;\n";
        if (!weight.isNull()) text += "  font-weight: " + weight + ";\n";
        return (text + "  src: url(" + url + ") format('truetype');\n}\n").toUtf8();
    }
    QString file(const char* name) const { return peer.origin() + "/f/" + name; }

    StylesheetPeer peer;
    QTemporaryDir fonts;
};

// A stylesheet answered with an error status is asked for a second time without weights. One that
// arrives but has no usable block is final, so those rows expect one request.
TEST_F(FontAnswerTest, BadStylesheetsRegisterNothingAndOnlyARefusalTriesTheBareForm) {
    struct Case {
        const char* name;
        // Receives the family as requested, with the weights after a colon in the first form and
        // without them in the bare form, so a case can answer the two differently.
        std::function<StylesheetPeer::Answer(const QString&)> css;
        int stylesheetRequests;
        // Suffixes such as "-400.ttf", because the front of the name is a hash that depends on the
        // key.
        QStringList files;             // left in the folder
        bool registered;
        int downloads = 0;
    };
    // The bytes FF and FE cannot occur in UTF-8. The rest of the block is in order and its file
    // exists, so the refusal rests on the encoding alone.
    const QByteArray notUtf8 = block(file("lato.ttf"), "400").replace("'X'", "'\xff\xfe'");
    const Case cases[] = {
        {"no blocks", [](const QString&) { return StylesheetPeer::Answer{200, "body { color: red }"}; }, 1, {}, false},
        {"HTML", [](const QString&) { return StylesheetPeer::Answer{200, "<html><body>Sorry</body></html>", "text/html"}; },
         1, {}, false},
        {"http addresses", [this](const QString&) {
             QString plain = file("lato.ttf");
             // The block is well formed but points to plain http; with no download expected, the
             // address must be rejected before it is fetched.
             plain.replace("https://", "http://");
             return StylesheetPeer::Answer{200, block(plain, "400")};
         }, 1, {}, false},
        {"not UTF-8", [notUtf8](const QString&) { return StylesheetPeer::Answer{200, notUtf8}; }, 1, {}, false},
        {"404 twice", [](const QString&) { return StylesheetPeer::Answer{404, "<html>404</html>", "text/html"}; }, 2, {},
         false},
        {"404 then the bare form", [this](const QString& form) {
             // The weight form contains a colon, as in "Case Family 5:wght@400;700", and the bare
             // form has none.
             if (form.contains(':')) return StylesheetPeer::Answer{400, "no such weights", "text/plain"};
             return StylesheetPeer::Answer{200, block(file("lato.ttf"), "400")};
         }, 2, {"-400.ttf"}, true, 1},
        {"no weight", [this](const QString&) { return StylesheetPeer::Answer{200, block(file("lato.ttf"))}; }, 1,
         {"-400.ttf"}, true, 1},
        {"huge weight", [this](const QString&) { return StylesheetPeer::Answer{200, block(file("lato.ttf"), "99999999999")}; },
         1, {"-99999999999.ttf"}, true, 1},
        {"weight past any whole number", [this](const QString&) {
             // These 23 digits do not fit a 64-bit number, so the weight falls back to 400. The 11
             // digits of the case before do fit and are kept in the file name.
             return StylesheetPeer::Answer{200, block(file("lato.ttf"), "99999999999999999999999")};
         }, 1, {"-400.ttf"}, true, 1},
        {"a body that is no font", [this](const QString&) { return StylesheetPeer::Answer{200, block(file("junk.ttf"), "400")}; },
         1, {}, false, 1},
        {"a font file answered 404", [this](const QString&) { return StylesheetPeer::Answer{200, block(file("gone.ttf"), "400")}; },
         1, {}, false, 1},
        {"two weights, one block twice", [this](const QString&) {
             // The same address and weight listed twice is fetched once, so three blocks make two
             // downloads. The comment in front of the first block must not disturb the parsing.
             return StylesheetPeer::Answer{200, "/* latin-ext */" + block(file("lato.ttf"), "400") + block(file("lato.ttf"), "400") +
                                                    block(file("bold.ttf"), "700")};
         }, 1, {"-400.ttf", "-700.ttf"}, true, 2},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = fonts.path() + "/case" + QString::number(index);
        // The family needs a number of its own because the template registry is shared: a name
        // registered by one case would otherwise still be found in the next. The increment comes
        // after the folder name is built, so both carry the same number.
        const QString family = "Case Family " + QString::number(index++);
        const QString key = "gf-dyn-" + family;
        peer.css = c.css;
        // The peer serves all cases, so its record is emptied before the counts of the next one.
        peer.requests.clear();
        FontLibrary library(folder);
        awaitTask(library.prepare({key}));
        EXPECT_EQ(peer.count("/css2"), c.stylesheetRequests);
        EXPECT_EQ(peer.count("/f/"), c.downloads);
        QStringList expected;
        // Turns "-400.ttf" into "400.ttf", then "400", then the number 400, from which the
        // library's own function builds the hashed name.
        for (const QString& suffix : c.files) expected.append(FontLibrary::webFontFileName(key, suffix.mid(1).chopped(4).toLongLong()));
        EXPECT_EQ(filesIn(folder), expected);
        EXPECT_EQ(library.registeredFamily(key).has_value(), c.registered);
        EXPECT_EQ(FontLibrary::templateFamily(family).has_value(), c.registered);
        // A failed load must not move the revision, which would announce a change that did not
        // happen.
        EXPECT_EQ(library.revision(), c.registered ? 1 : 0);
        if (c.registered) {
            EXPECT_EQ(library.registeredFamily(key), "Lato");
        }
    }

    // A body that was no font left nothing behind: the next load asks again.
    peer.css = [this](const QString&) { return StylesheetPeer::Answer{200, block(file("junk.ttf"), "400")}; };
    peer.requests.clear();
    // Number 9, counted from zero, is the case with a body that is no font, so folder and family
    // are the ones used there. A saved junk file would be found here and the request count would
    // be 0. Inserting a case before it changes the number.
    FontLibrary again(fonts.path() + "/case9");
    awaitTask(again.prepare({"gf-dyn-Case Family 9"}));
    EXPECT_EQ(peer.count("/f/junk.ttf"), 1);
}

TEST_F(FontAnswerTest, FamiliesWithPathCharactersStayInTheFontsFolder) {
    peer.css = [this](const QString&) { return StylesheetPeer::Answer{200, block(file("lato.ttf"), "400")}; };
    // Two levels below the temporary folder, so a name that climbed up one or two levels would
    // still land where the listings below can see it.
    const QString folder = fonts.path() + "/inner/Fonts";
    FontLibrary library(folder);
    // Besides climbing paths and a null character, the last name would add a second family to the
    // query if its & were not encoded.
    const QStringList families = {"../../escape", "a/b", QString("nul") + QChar(0) + "here", "..", "x&family=Lato"};
    // No token and no station code: the list refresh asks nothing.
    awaitTask(library.prepareTemplateFonts(families));
    QStringList asked;
    // The record holds paths without a host; one is put in front so that the address can be parsed
    // and the family read back decoded.
    for (const QString& request : peer.requests)
        if (request.startsWith("/css2")) asked.append(StylesheetPeer::familyForm(QUrl("https://h" + request)));
    for (const QString& family : families) {
        EXPECT_TRUE(asked.contains(family + ":wght@400;700")) << family.toStdString();
        EXPECT_TRUE(library.registeredFamily("gf-dyn-" + family)) << family.toStdString();
    }
    // As many files as families also proves that no two of these names ended up in the same file.
    EXPECT_EQ(filesIn(folder).size(), families.size());
    EXPECT_EQ(filesIn(fonts.path()), QStringList());
    EXPECT_EQ(filesIn(fonts.path() + "/inner"), QStringList());
    EXPECT_EQ(QDir(fonts.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"inner"});
}

class FontListAnswers : public OfflineStoreTest {};

TEST_F(FontListAnswers, BadListsLeaveThePreviousOneAndADuplicateIdKeepsBothOptions) {
    // The peer's handler refers to this variable, so assigning a new text changes the next list
    // answer without a new peer.
    QByteArray listBody;
    int fileRequests = 0;
    QByteArray lastFile;
    ScriptedHttpPeer service([&](const ScriptedHttpPeer::Request& request) {
        if (request.target.startsWith("/files/")) {
            ++fileRequests;
            // All file addresses return the same font, so the target is the one way to tell which
            // list entry was followed.
            lastFile = request.target;
            return ScriptedHttpPeer::reply(200, fontBytes("lato/Lato-Bold.ttf"), "font/ttf");
        }
        return ScriptedHttpPeer::reply(200, listBody);
    });
    UserDefaults::standard().setValue("serviceOrigin", service.origin());
    ASSERT_TRUE(KeychainStore::set("a-token", "deviceToken"));
    QTemporaryDir fonts;
    FontLibrary library(fonts.path());
    auto font = [&](const char* id, const char* name, const char* file, const char* format = "truetype") {
        return QJsonObject{{"id", id}, {"name", name}, {"fileUrl", service.origin() + "/files/" + file}, {"format", format}};
    };
    auto list = [](const QJsonArray& fonts) { return QJsonDocument(QJsonObject{{"fonts", fonts}}).toJson(); };

    listBody = list({font("one", "First", "first.ttf"), font("one", "Again", "again.ttf"), font("two", "Two", "two.ttf")});
    awaitTask(library.refreshCustomFonts());
    ASSERT_EQ(library.customOptions().size(), 3);
    // Both entries with the id "one" stay on offer under the same key, each with its own name.
    EXPECT_EQ(library.customOptions().at(1), (FontLibrary::Option{"custom-one", "Again", "Uploaded", std::nullopt}));
    awaitTask(library.prepare({"custom-one"}));
    EXPECT_EQ(fileRequests, 1);
    // For a doubled id, the first entry's file is the one that is loaded.
    EXPECT_EQ(lastFile, "/files/first.ttf");
    EXPECT_EQ(library.registeredFamily("custom-one"), "Lato");
    // Taken after the refresh and the load, which both may move it, so the loop below can demand
    // that it stands still.
    const qint64 revision = library.revision();

    // In turn: an entry without a file address, an id that is a number, a list that is text, an
    // object without the list, a body that is not JSON, and JSON null. A single bad entry spoils
    // the whole answer.
    const QByteArray bad[] = {
        list({QJsonObject{{"id", "x"}, {"name", "No file"}, {"format", "truetype"}}}),
        list({QJsonObject{{"id", 7}, {"name", "Number id"}, {"fileUrl", "https://h/f"}, {"format", "truetype"}}}),
        QJsonDocument(QJsonObject{{"fonts", "none"}}).toJson(),
        QJsonDocument(QJsonObject{{"other", QJsonArray()}}).toJson(),
        "<html>oops</html>",
        "null",
    };
    for (const QByteArray& body : bad) {
        listBody = body;
        awaitTask(library.refreshCustomFonts());
        EXPECT_EQ(library.customOptions().size(), 3) << body.toStdString();
        EXPECT_EQ(library.revision(), revision) << body.toStdString();
    }

    // Only http(s) addresses are fetched.
    listBody = list({QJsonObject{{"id", "local"}, {"name", "Local"}, {"fileUrl", "file:///etc/passwd"}, {"format", "truetype"}}});
    // The key makes prepare refresh the list first, so this well-formed list replaces the three
    // options with one. Its address is a local file, and the entry is listed but not loaded.
    awaitTask(library.prepare({"custom-local"}));
    EXPECT_EQ(library.customOptions().size(), 1);
    EXPECT_FALSE(library.registeredFamily("custom-local"));
    // The one file is the font loaded for "custom-one" at the start.
    EXPECT_EQ(filesIn(fonts.path()).size(), 1);
    // The stored token and origin would otherwise reach later tests.
    KeychainStore::remove("deviceToken");
    UserDefaults::standard().remove("serviceOrigin");
}

// --- A font answer far beyond the cap, from a loopback peer on a thread of
// its own that writes it in small pieces (so the peer adds no memory of its
// own to this process), measured by the process's peak resident size.

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:").
qint64 statusKiB(const char* field) {
    // A line looks like "VmRSS:   51200 kB"; without the field name and the padding the first word
    // is the number, here 51200. The result is -1 if the file cannot be read or has no such field,
    // so the caller checks for a positive value.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Starts the peak resident size afresh at the current size.
bool resetPeakResident() {
    // On Linux, writing 5 to clear_refs sets the peak, VmHWM, back to the present resident size.
    // Without it, an earlier test's peak would hide or distort the growth to be measured.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Serves one connection at a time on its own thread. The test thread reads the counters meanwhile,
// so they are atomic.
class StreamingFontPeer {
public:
    explicit StreamingFontPeer(qint64 bodySize) : m_bodySize(bodySize) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, which lets the system choose a free one; getsockname then writes
        // the choice back into the same structure.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_listener, 4) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Started last, after the listener and port are in place. If an earlier step fails, no
        // thread runs and the port stays 0, which the test checks.
        m_thread = std::thread([this] { serve(); });
    }
    ~StreamingFontPeer() {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        // The shutdown above wakes a blocked accept, which then fails and ends serve(), so the
        // join can finish. There is nothing to join if the constructor gave up early.
        if (m_thread.joinable()) m_thread.join();
    }
    quint16 port() const { return m_port; }
    // Body bytes the client took before it closed the connection.
    qint64 bodySent() const { return m_sent; }
    int answers() const { return m_answers; }

private:
    void serve() {
        for (;;) {
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0) return;
            char head[4096];
            std::string request;
            // The headers may come in several pieces, so reading goes on until the blank line that
            // ends them. What was asked for is not looked at.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(connection, head, sizeof(head), 0);
                if (got <= 0) break;
                request.append(head, size_t(got));
            }
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: font/ttf\r\nContent-Length: " +
                                       std::to_string(m_bodySize) + "\r\nConnection: close\r\n\r\n";
            ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
            // Counted before the body is written, so one answer does not mean that the transfer
            // has ended.
            ++m_answers;
            // One 64 KiB block is sent again and again. A 30 MiB answer thus costs this process 64
            // KiB on the sending side and does not blur the memory measurement.
            const std::vector<char> chunk(64 * 1024, 'F');
            qint64 sent = 0;
            while (sent < m_bodySize) {
                // The last piece is cut to what remains. MSG_NOSIGNAL turns a connection closed by
                // the client into an error result; the default SIGPIPE would end the whole test
                // program.
                const ssize_t put = ::send(connection, chunk.data(),
                                           size_t(std::min<qint64>(qint64(chunk.size()), m_bodySize - sent)), MSG_NOSIGNAL);
                if (put <= 0) break;
                sent += put;
            }
            // Published once, after the loop, so bodySent() does not move while a body is still
            // being written.
            m_sent = sent;
            ::close(connection);
        }
    }

    qint64 m_bodySize;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<qint64> m_sent{0};
    std::atomic<int> m_answers{0};
    std::thread m_thread;
};

TEST(FontAnswerLimit, AThirtyMebibyteAnswerIsCutAtTheCapAndLeavesNothing) {
    KeychainStore::remove("deviceToken");
    EventStore::clearStationCode();
    QTemporaryDir fonts;
    FontLibrary library(fonts.path());
    constexpr qint64 mebibyte = 1024 * 1024;
    StreamingFontPeer huge(30 * mebibyte);
    StreamingFontPeer small(64 * 1024);
    ASSERT_NE(huge.port(), 0);
    const auto font = [](const StreamingFontPeer& peer, const char* id) {
        // The id becomes the key "custom-cut" and the name "Huge cut", which are looked up at the
        // end to show that neither was registered.
        return RemoteCustomFont{QLatin1String(id), QStringLiteral("Huge %1").arg(QLatin1String(id)),
                                QStringLiteral("http://127.0.0.1:%1/huge.ttf").arg(peer.port()),
                                QStringLiteral("truetype")};
    };
    // The network's own first use (threads, buffers) before the measure: a
    // small answer that is no font.
    EXPECT_FALSE(awaitTask(library.loadUploadedFont(font(small, "warm"))));
    ASSERT_TRUE(waitUntil([&] { return small.answers() == 1; }));

    ASSERT_TRUE(resetPeakResident());
    // Read after the peak was reset, so the difference covers the large answer and not the
    // warm-up.
    const qint64 before = statusKiB("VmRSS:");
    EXPECT_FALSE(awaitTask(library.loadUploadedFont(font(huge, "cut"))));
    const qint64 peak = statusKiB("VmHWM:");
    ASSERT_GT(before, 0);
    // 2048 KiB, or 2 MiB. Collecting the 30 MiB body in memory would exceed this many times over,
    // so the answer has to be streamed and not held.
    EXPECT_LT(peak - before, 2 * 1024) << "KiB of growth while a 30 MiB answer was read";

    // Read no further than the cap: the peer could hand over the cap and
    // what the connection buffers, never the whole answer.
    ASSERT_TRUE(waitUntil([&] { return huge.answers() == 1 && huge.bodySent() > 0; }));
    EXPECT_GT(huge.bodySent(), FontLibrary::fontFileLimit);
    EXPECT_LT(huge.bodySent(), 30 * mebibyte);
    // Nothing kept, nothing registered.
    EXPECT_EQ(filesIn(fonts.path()), QStringList());
    EXPECT_FALSE(library.registeredFamily("custom-cut"));
    EXPECT_FALSE(FontLibrary::templateFamily(QStringLiteral("Huge cut")));
    // Two loads have failed by now, and neither may have announced a change.
    EXPECT_EQ(library.revision(), 0);
}

// Runs the limit itself, 307200 bytes, and one byte more, with the body collected in the outcome
// and with it written to a device. An empty body into a device counts as success.
TEST(FontAnswerLimit, AnAnswerOfTheLimitIsTakenWholeAndOneByteMoreIsRefusedEmpty) {
    constexpr qint64 limit = 300 * 1024;   // past the read buffer, so it is read in pieces
    QByteArray body;
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(200, body, "font/ttf"); });
    QNetworkAccessManager network;
    const struct {
        qint64 size;
        bool sink;
        bool taken;
    } cases[] = {{limit, false, true}, {limit + 1, false, false}, {limit, true, true}, {limit + 1, true, false},
                 {0, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << (c.sink ? " into a sink" : ""));
        // The peer's handler refers to this variable, so it has to be filled before the request is
        // sent.
        body = QByteArray(c.size, 'x');
        // A new buffer for each case, already open for writing, so bytes of the previous case
        // cannot be mistaken for this one's.
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        const HttpOutcome outcome = awaitTask(sendHttpRequest(network, QNetworkRequest(QUrl(peer.origin() + "/f.ttf")),
                                                              "GET", QByteArray(), std::chrono::seconds(20), limit,
                                                              c.sink ? &sink : nullptr));
        EXPECT_EQ(outcome.ok(), c.taken);
        EXPECT_EQ(outcome.failure.has_value(), !c.taken);
        // The body is filled when the answer was taken without a sink. With a sink the bytes are
        // there instead, and a refused answer returns none of what was read: 307201 bytes give 0,
        // not 307200.
        EXPECT_EQ(outcome.body.size(), c.taken && !c.sink ? c.size : 0);
        if (c.taken && !c.sink) EXPECT_EQ(outcome.body, body);
        if (c.sink && c.taken) EXPECT_EQ(sink.data(), body);
        // A refused answer may have left a part in the sink, up to 307200 bytes, so a caller has
        // to look at the outcome before using what was written.
        if (c.sink && !c.taken) EXPECT_LE(sink.data().size(), limit) << "never past the limit";
    }
}

}  // namespace font_library_test
