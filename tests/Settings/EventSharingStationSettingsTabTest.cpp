// The sharing-station tab's model inside a real settings editor, against the
// stand-in service: its navigation and switches (one save for a burst of
// flips), the load that sends nothing, the form starting over at every
// showing, the rows' mappings, uploads and removals as the service sees
// them, the kiosk's settings, the web version's address, and the station
// code card (copying the code, failures, the QR code, and a late read that
// never replaces a newer change); then the view: the kiosk sheet with the
// unsaved name and its exit, a very long name, a refused oversized upload,
// and odd answers about the code.

#include "Fixtures.h"
#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "ScriptedHttpPeer.h"
#include "SettingsTabFixture.h"
#include "TestEnvironment.h"

#include "Model/BoothSettings.h"
#include "Service/APIError.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/EventSharingStationSettingsTabModel.h"
#include "UI/AssetUploadRowModel.h"
#include "UI/MacFilePickerModel.h"
#include "UI/MacNavItem.h"

#include <QBuffer>
#include <QClipboard>
#include <QColor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Records what the tab hands to the desktop to open.
class StationOpenedUrls : public QObject {
    Q_OBJECT
public:
    // URL handlers are set for the whole process and find their slot by the name "open", so that
    // slot must keep its name and its QUrl parameter. While this object lives, web addresses are
    // recorded and no browser starts.
    StationOpenedUrls() {
        for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // Gives both schemes back to the desktop, so later tests are not affected by this recorder.
    ~StationOpenedUrls() override {
        for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

// Reads a QR code back from its picture, so a test can compare the address it carries. Gives an
// empty text when no code is found.
QString stationQRText(const QImage& image) {
    // One byte of brightness for each pixel is what the view below is told to expect.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The view borrows the image's memory, so the gray copy has to live until the read is done.
    // The line length is passed because QImage pads its rows to four bytes and a row can be longer
    // than the width.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

// A small real picture, 40 by 24 pixels in one color, encoded in memory so that no file is needed.
QByteArray stationPng(const char* format = "PNG") {
    QImage image(40, 24, QImage::Format_RGB32);
    image.fill(QColor(0x3D, 0x5A, 0x80));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The head of a HEIF still: an ISO "ftyp" box with the "heic" brand.
QByteArray stationHeifHeader() {
    // The literal is split after \x18 because the "f" that follows is a hex digit and would be
    // read into the escape. The length is given, 4 + 8 + 4 + 8 = 24, since the zero bytes would
    // otherwise end the text at its start.
    QByteArray bytes("\x00\x00\x00\x18" "ftypheic" "\x00\x00\x00\x00" "mif1heic", 24);
    bytes += QByteArray(256, '\0');
    return bytes;
}

// Serves two kinds of test: those that drive the tab's model alone through openTab(), and those
// that load the real view with showView(), where the model under test is the one the view created.
class StationTabTest : public SettingsTabTest {
protected:
    // The tabs point to their editors, and the editors to the store, so they are dropped from the
    // user down to the used.
    void TearDown() override {
        tabs.clear();
        editors.clear();
        SettingsTabTest::TearDown();
    }

    // An editor on `event` (through `on`, the fixture's store by default) at
    // its sharing-station tab, shown when `show`.
    EventSettingsViewModel* openEditor(const BoothEvent& event, bool show = true, EventStore* on = nullptr) {
        EventSettingsTiming timing;
        timing.tabs = shortTiming();
        editors.push_back(std::make_unique<EventSettingsViewModel>(timing));
        EventSettingsViewModel* editor = editors.back().get();
        // The event is open and the tab selected before shown() is called, so the first showing is
        // already that of the sharing station. Tests that pass false for `show` start the reads
        // they need by themselves.
        editor->open(on ? on : store.get(), event, {});
        editor->selectTab(SettingsTab::sharingStation);
        if (show) editor->shown();
        return editor;
    }
    // The same, and the tab's model.
    EventSharingStationSettingsTabModel* openTab(const BoothEvent& event, bool show = true, EventStore* on = nullptr) {
        EventSettingsViewModel* editor = openEditor(event, show, on);
        tabs.push_back(std::make_unique<EventSharingStationSettingsTabModel>());
        tabs.back()->setEditor(editor);
        return tabs.back().get();
    }
    // For tests that edit a service event: the load replaces the whole form, so an edit made
    // before its end would be lost. EXPECT_TRUE is used because ASSERT_TRUE cannot leave a
    // function that returns a value.
    EventSharingStationSettingsTabModel* openLoaded(const QString& serverID) {
        EventSharingStationSettingsTabModel* tab = openTab(eventFor(serverID, QStringLiteral("iPad")));
        EXPECT_TRUE(waitUntil([tab] { return !tab->controller()->loading(); }));
        return tab;
    }
    // The server id is what ties an event to the service. Without it the event lives on this
    // computer alone, and the tab has nothing to load or save there. Its name becomes the
    // placeholder "Summer Gala".
    static BoothEvent localEvent() {
        BoothEvent event = eventFor(QStringLiteral("Summer Gala"), QStringLiteral("iPad"));
        event.serverID.reset();
        return event;
    }
    // Waits until the PATCHes of `id` reach `count` and stay there a pause
    // longer than the autosave's.
    bool settlesAt(const QString& id, int count) {
        const QString path = QStringLiteral("device/events/") + id;
        // Gives up when the count is not reached in time. A count that is already too high passes
        // here and is caught by the exact comparison at the end.
        if (!waitUntil([&] { return patchCount(path) >= count; })) return false;
        // The condition is never true, so this is a plain pause of 600 ms with the event loop
        // running, in which a surplus save could still go out. Its result is of no interest.
        waitUntil([] { return false; }, 600);
        return patchCount(path) == count;
    }
    // Changes the stored event past the tab. The PATCH is logged like a save, so tests that count
    // take their starting number after it. A refusal prints the service's answer.
    void patchDocument(const QString& id, const QJsonObject& fields) {
        const auto response = service->send("PATCH", QStringLiteral("device/events/") + id,
                                            QJsonDocument(fields).toJson(QJsonDocument::Compact), token);
        ASSERT_EQ(response.status, 200) << response.body.toStdString();
    }
    // The bytes and the type are taken by value: a coroutine keeps such parameters in its own
    // frame, so they outlive the suspension at co_await. upload() hands back a callable, hence the
    // second pair of parentheses.
    static QCoro::Task<void> runUpload(AssetUploadActions* actions, QByteArray bytes, QString mime) {
        co_await actions->upload()(UploadBody(std::move(bytes)), std::move(mime), std::nullopt);
    }
    // The failure of an upload: its kind and text; none when it succeeded.
    static std::optional<APIError> uploadFailure(AssetUploadActions* actions, QByteArray bytes,
                                                 QString mime = QStringLiteral("image/png")) {
        try {
            // An exception thrown inside the coroutine comes out of awaitTask(). Just APIError is
            // turned into a result; another kind would end the test as a failure.
            awaitTask(runUpload(actions, std::move(bytes), std::move(mime)));
        } catch (const APIError& error) {
            return error;
        }
        return std::nullopt;
    }

    // The tab's view over `editor` in a window of its own; its model is the
    // view's own, as in the app.
    static EventSharingStationSettingsTabModel* showView(QmlViewLoader& loader, EventSettingsViewModel* editor,
                                                         int width = 1200, int height = 900) {
        QString error;
        if (!loader.load(QStringLiteral("EventSharingStationSettingsTab"),
                         {{QStringLiteral("editorModel"), QVariant::fromValue<QObject*>(editor)}}, width, height, &error)) {
            // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is
            // added by hand and null is returned. Callers check for it before they go on.
            ADD_FAILURE() << error.toStdString();
            return nullptr;
        }
        // The view owns this model, so the pointer is good for as long as the loader keeps the
        // view. The cast gives null if the property holds something else.
        return qobject_cast<EventSharingStationSettingsTabModel*>(loader.object()->property("tabModel").value<QObject*>());
    }
    // An item anywhere in the window, the sheets over the view included.
    static QQuickItem* inWindow(QmlViewLoader& loader, const char* name) {
        return itemNamed(loader.window()->contentItem(), name);
    }
    // Clicks at the item's center through the window, so the topmost item at that point receives
    // it. The item must be visible and laid out first, or the click lands elsewhere.
    static void clickItem(QQuickWindow* window, QQuickItem* item) {
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    std::vector<std::unique_ptr<EventSettingsViewModel>> editors;
    std::vector<std::unique_ptr<EventSharingStationSettingsTabModel>> tabs;
};

TEST_F(StationTabTest, NavigationChangesThePanelAndBothSwitchesEditOneField) {
    EventSharingStationSettingsTabModel* tab = openTab(localEvent());
    ASSERT_EQ(tab->navItemList().size(), 2);
    // The row pointers are used to the end of the test, which relies on the rows being updated in
    // place while the section and the switch change.
    const MacNavItem* station = tab->navItemList().at(0);
    const MacNavItem* access = tab->navItemList().at(1);
    EXPECT_EQ(station->itemId(), "Sharing Station");
    EXPECT_EQ(station->title(), "Sharing Station");
    EXPECT_TRUE(station->hasToggle());
    EXPECT_EQ(access->itemId(), "Station access");
    EXPECT_FALSE(access->hasToggle());

    EXPECT_EQ(tab->macSection(), "Sharing Station");
    EXPECT_EQ(tab->title(), "Sharing Station");
    EXPECT_EQ(tab->description(), "Guests search by face on a kiosk and send or print their photos.");
    EXPECT_TRUE(tab->hasHeaderToggle());
    EXPECT_EQ(tab->content(), "station");

    tab->select(QStringLiteral("Station access"));
    EXPECT_EQ(tab->title(), "Station access");
    EXPECT_EQ(tab->description(), "Create the code used to open the kiosk on a device.");
    EXPECT_FALSE(tab->hasHeaderToggle());
    EXPECT_EQ(tab->content(), "access");
    EXPECT_TRUE(station->hasToggle()) << "the navigation row keeps its switch";

    EXPECT_FALSE(station->isOn());
    // The navigation row and the header's setter write the same field of the form, so a change
    // through one must show in the other at once.
    tab->navItemList().at(0)->flip();
    EXPECT_TRUE(tab->stationEnabled());
    EXPECT_TRUE(station->isOn());
    tab->setStationEnabled(false);
    EXPECT_FALSE(station->isOn());
}

TEST_F(StationTabTest, OffAndOnAgainWithinThePauseSendsOneSaveWithTheLastValue) {
    const QString path = QStringLiteral("device/events/demo-ipad");
    EventSharingStationSettingsTabModel* tab = openLoaded(QStringLiteral("demo-ipad"));
    // Zero is the count for the whole log: the demo event has not been patched by the fixture
    // here.
    ASSERT_TRUE(settlesAt(QStringLiteral("demo-ipad"), 0)) << "opening the tab sends nothing";
    // The start value is read, not assumed, so the test holds whichever way the demo event is set.
    const bool start = tab->stationEnabled();
    tab->setStationEnabled(!start);
    ASSERT_TRUE(settlesAt(QStringLiteral("demo-ipad"), 1));

    // The field goes from !start to start and back to !start within one pause. The value ends
    // where the last save left it, yet one more save is sent, so the total goes from 1 to 2 and
    // not to 3.
    tab->navItemList().at(0)->flip();   // back, from the navigation row
    tab->setStationEnabled(!start);     // and again, from the header
    ASSERT_TRUE(settlesAt(QStringLiteral("demo-ipad"), 2));
    const QList<BoothServiceProcess::LoggedRequest> sent = patches(path);
    // A save carries the whole form, not just the switch that changed, so its keys must equal
    // those of the form's own JSON.
    EXPECT_EQ(sorted(sent.last().keys), sorted(tab->form().toJson().keys()));
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-ipad")).value("sharingStationEnabled"), !start);
}

TEST_F(StationTabTest, TheLoadReplacesTheWholeFormAndEveryShowingStartsFromTheDefaults) {
    // Values the tab's own controls would not produce, a dim of 95 percent and a font called
    // "default" among them, so the load is tested with what another writer may have stored.
    patchDocument(QStringLiteral("demo-ipad"), {{"sharingStationName", "Gala kiosk"},
                                               {"sharingStationHeaderMode", ""},
                                               {"sharingStationDimPercent", 95},
                                               {"sharingStationNameFont", "default"}});
    // Taken after the fixture's PATCH, so that one does not count as the tab saving its load back.
    const int before = patchCount(QStringLiteral("device/events/demo-ipad"));
    EventSharingStationSettingsTabModel* tab = openLoaded(QStringLiteral("demo-ipad"));
    const SharingStationSettingsUpdate loaded = tab->form();
    EXPECT_EQ(loaded.sharingStationName, QStringLiteral("Gala kiosk"));
    // The form keeps the stored value as it came; how it is understood is decided where the rows
    // ask what to show.
    EXPECT_EQ(loaded.sharingStationHeaderMode, "");
    EXPECT_EQ(tab->dimPercentText(), "95%") << "a value from outside the slider's range shows as it is";
    EXPECT_EQ(tab->fontShown(), "system");
    // An unknown header mode hides nothing.
    EXPECT_TRUE(tab->showsLogoSize());
    EXPECT_TRUE(tab->showsNameSize());
    EXPECT_TRUE(tab->showsNameColor());
    ASSERT_TRUE(settlesAt(QStringLiteral("demo-ipad"), before)) << "a load is not saved back";

    // Kept on this computer: nothing to load, and each showing starts over.
    EventSharingStationSettingsTabModel* local = openTab(localEvent());
    EventSettingsViewModel* editor = local->editor();
    local->setName(QStringLiteral("Unsaved"));
    EXPECT_EQ(local->nameText(), "Unsaved");
    // Leaving the tab and coming back is a new showing. A local event has no document to load, so
    // the form ends up equal to a freshly made one and the typed name is gone.
    editor->selectTab(SettingsTab::camera);
    editor->selectTab(SettingsTab::sharingStation);
    EXPECT_EQ(local->form(), SharingStationSettingsUpdate());
    EXPECT_FALSE(local->hasWebVersion());
}

TEST_F(StationTabTest, RowsMapTheFormBothWays) {
    EventSharingStationSettingsTabModel* tab = openTab(localEvent());
    // Name: absent shows "", the event's name is the placeholder, emptied stores "".
    EXPECT_EQ(tab->nameText(), "");
    EXPECT_EQ(tab->namePlaceholder(), "Summer Gala");
    // A letter is typed and deleted again. The field then holds an empty text and is not absent,
    // so its key stays in the JSON and the service learns that the name was cleared.
    tab->setName(QStringLiteral("K"));
    tab->setName(QString());
    EXPECT_EQ(tab->form().sharingStationName, QString());
    EXPECT_TRUE(tab->form().toJson().contains("sharingStationName"));
    // Font: "default" shows as the System entry; choosing it stores "system".
    EXPECT_EQ(tab->fontShown(), "system");
    // The picker already shows "system" for the default, but choosing it writes that value, so the
    // form now states the choice outright.
    tab->setFont(QStringLiteral("system"));
    EXPECT_EQ(tab->form().sharingStationNameFont, "system");
    tab->setFont(QStringLiteral("gf-roboto"));
    EXPECT_EQ(tab->fontShown(), "gf-roboto");

    const struct {
        const char* mode;
        bool logoSize, nameSize, nameColor;
    } modes[] = {{"both", true, true, true}, {"logo", true, false, false}, {"text", false, true, true}, {"Text", true, true, true}};
    // "Text" with a capital is not the mode "text": the comparison minds the case, and an unknown
    // mode shows the three rows instead of hiding one.
    for (const auto& m : modes) {
        tab->setHeaderMode(QString::fromLatin1(m.mode));
        EXPECT_EQ(tab->showsLogoSize(), m.logoSize) << m.mode;
        EXPECT_EQ(tab->showsNameSize(), m.nameSize) << m.mode;
        EXPECT_EQ(tab->showsNameColor(), m.nameColor) << m.mode;
    }

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rows run in order and build on each other. Fractions are cut toward zero: 44.99 gives
    // 44, and -0.9 gives 0 where rounding down would give -1. Infinity leaves the 250 set just
    // before, and 1e300, far beyond an int, leaves the 16. After NaN the text still reads "0%".
    const struct {
        void (EventSharingStationSettingsTabModel::*set)(double);
        QString (EventSharingStationSettingsTabModel::*text)() const;
        double given;
        const char* shown;
    } sliders[] = {
        {&EventSharingStationSettingsTabModel::setDimPercent, &EventSharingStationSettingsTabModel::dimPercentText, 90, "90%"},
        {&EventSharingStationSettingsTabModel::setDimPercent, &EventSharingStationSettingsTabModel::dimPercentText, 44.99, "44%"},
        {&EventSharingStationSettingsTabModel::setDimPercent, &EventSharingStationSettingsTabModel::dimPercentText, -0.9, "0%"},
        {&EventSharingStationSettingsTabModel::setDimPercent, &EventSharingStationSettingsTabModel::dimPercentText, nan, "0%"},
        {&EventSharingStationSettingsTabModel::setLogoSize, &EventSharingStationSettingsTabModel::logoSizeText, 250, "250 px"},
        {&EventSharingStationSettingsTabModel::setLogoSize, &EventSharingStationSettingsTabModel::logoSizeText,
         std::numeric_limits<double>::infinity(), "250 px"},
        {&EventSharingStationSettingsTabModel::setNameSize, &EventSharingStationSettingsTabModel::nameSizeText, 16.7, "16 px"},
        {&EventSharingStationSettingsTabModel::setNameSize, &EventSharingStationSettingsTabModel::nameSizeText, 1e300, "16 px"},
    };
    // The tables hold pointers to member functions, so one loop can call different setters and
    // check each against its own text.
    for (const auto& s : sliders) {
        (tab->*s.set)(s.given);
        EXPECT_EQ((tab->*s.text)(), QString::fromLatin1(s.shown)) << s.given;
    }

    tab->setMediaTypes(QStringLiteral("gif"));
    tab->setCaptureMode(QStringLiteral("original"));
    tab->setNameColor(QStringLiteral("#F4D35E"));
    const SharingStationSettingsUpdate b = tab->form();
    EXPECT_EQ(b.sharingStationMediaTypes, "gif");
    EXPECT_EQ(b.sharingStationCaptureMode, "original");
    EXPECT_EQ(b.sharingStationNameColor, "#F4D35E");
}

TEST_F(StationTabTest, TheKioskGetsAFreshCopyOfTheUnsavedFormEachLaunch) {
    EventSharingStationSettingsTabModel* tab = openTab(localEvent());
    tab->setName(QStringLiteral("Unsaved <b>kiosk</b>"));
    tab->setHeaderMode(QStringLiteral("text"));
    tab->setDimPercent(45);
    tab->setMediaTypes(QStringLiteral("photo"));
    tab->setCaptureMode(QStringLiteral("branded"));
    tab->setNameColor(QStringLiteral("red"));
    tab->setStationEnabled(true);
    // Launching builds a settings object from the form as it stands, with no save in between. That
    // is how the kiosk can show values the service has not seen.
    tab->launchStation();
    ASSERT_TRUE(tab->stationOpen());
    // The kiosk's settings are an object apart from the form, so what is set in the tab reaches
    // them at a launch.
    BoothSettings* first = tab->stationSettingsObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sharingStationName(), QStringLiteral("Unsaved <b>kiosk</b>"));
    EXPECT_EQ(first->sharingStationLogoUrl(), std::nullopt);
    EXPECT_EQ(first->sharingStationHeaderMode(), "text");
    EXPECT_EQ(first->sharingStationDimPercent(), 45);
    EXPECT_EQ(first->sharingStationMediaTypes(), "photo");
    EXPECT_EQ(first->sharingStationCaptureMode(), "branded");
    EXPECT_EQ(first->sharingStationNameColor(), "red");
    EXPECT_FALSE(first->sharingStationEnabled()) << "the switch is not the kiosk's";
    tab->exitStation();
    EXPECT_FALSE(tab->stationOpen());

    // Emptied texts reach the kiosk as absent.
    tab->setName(QString());
    AssetUploadActions* logo = tab->logoActions();
    // remove() returns a callable that starts the task, hence the double parentheses. The removal
    // stores an empty text in the form and not an absent value.
    awaitTask(logo->remove()());
    EXPECT_EQ(tab->form().sharingStationLogoUrl, QString());
    tab->launchStation();
    BoothSettings* second = tab->stationSettingsObject();
    // A launch after an exit must not hand out the earlier object. The old pointer is compared,
    // not read, since the object may be gone by now.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->sharingStationName(), std::nullopt);
    EXPECT_EQ(second->sharingStationLogoUrl(), std::nullopt);
}

TEST_F(StationTabTest, UploadsStoreTheServicesAddressAndARemovalSendsAnEmptyText) {
    const QString path = QStringLiteral("device/events/demo-ipad");
    EventSharingStationSettingsTabModel* tab = openLoaded(QStringLiteral("demo-ipad"));
    // Later counts are given relative to this one, as one save is expected after each successful
    // change: + 1 for the logo, + 2 for the background, + 3 for the removal.
    const int start = patchCount(path);

    // A successful upload writes the address from the service's answer into the form. That is an
    // ordinary edit, so the autosave follows after its pause.
    ASSERT_EQ(uploadFailure(tab->logoActions(), stationPng()), std::nullopt);
    const QString logo = tab->logoUrl();
    EXPECT_TRUE(logo.startsWith(service->origin())) << logo.toStdString();
    ASSERT_TRUE(settlesAt(QStringLiteral("demo-ipad"), start + 1));
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-ipad")).value("sharingStationLogoUrl").toString(), logo);

    // A HEIF still is stored as an image.
    ASSERT_EQ(uploadFailure(tab->backgroundActions(), stationHeifHeader(), QStringLiteral("image/heic")), std::nullopt);
    const QString background = tab->backgroundUrl();
    // The stored address is absolute, so its path is cut out for the request. Fetching it shows
    // that the file is really served and kept the type it was sent with.
    const auto fetched = service->send("GET", QUrl(background).path());
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.header("Content-Type"), "image/heic");
    ASSERT_TRUE(settlesAt(QStringLiteral("demo-ipad"), start + 2));

    // Refusals: the field keeps its value and nothing is saved.
    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {{"empty", QByteArray()}, {"text named png", QByteArray("just some words, not a picture")}};
    for (const auto& r : refused) {
        const std::optional<APIError> failure = uploadFailure(tab->logoActions(), r.bytes);
        ASSERT_TRUE(failure.has_value()) << r.name;
        // The kind tells that the service answered with a refusal, and that the request did not
        // fail on its way.
        EXPECT_EQ(failure->kind(), APIError::Kind::server) << r.name;
        EXPECT_EQ(tab->logoUrl(), logo) << r.name;
    }
    ASSERT_TRUE(settlesAt(QStringLiteral("demo-ipad"), start + 2));

    awaitTask(tab->logoActions()->remove()());
    EXPECT_EQ(tab->form().sharingStationLogoUrl, QString());
    ASSERT_TRUE(settlesAt(QStringLiteral("demo-ipad"), start + 3));
    EXPECT_TRUE(patches(path).last().keys.contains("sharingStationLogoUrl"));
    const QJsonObject stored = serviceEvent(QStringLiteral("demo-ipad"));
    // The key has to be present with an empty text. This differs from the sharing tab, whose
    // cleared texts are sent as null and vanish from the stored event.
    ASSERT_TRUE(stored.contains("sharingStationLogoUrl"));
    EXPECT_EQ(stored.value("sharingStationLogoUrl"), "");

    // Kept on this computer: no request, no error, nothing written.
    const int requests = int(service->accessLog().size());
    EventSharingStationSettingsTabModel* local = openTab(localEvent());
    // No failure is reported although nothing was uploaded, so the check on the form below is
    // needed to tell this from a success.
    EXPECT_EQ(uploadFailure(local->logoActions(), stationPng()), std::nullopt);
    EXPECT_EQ(local->form().sharingStationLogoUrl, std::nullopt);
    EXPECT_EQ(int(service->accessLog().size()), requests);
}

TEST_F(StationTabTest, ARefusedSaveOfAPastEventShowsTheServicesMessage) {
    EventSharingStationSettingsTabModel* tab = openLoaded(QStringLiteral("demo-past"));
    // Flipping the value guarantees a real change, whatever the event holds, and so a save for the
    // service to refuse.
    tab->setStationEnabled(!tab->stationEnabled());
    SettingsTabController* controller = tab->controller();
    ASSERT_TRUE(waitUntil([controller] { return controller->hasError(); }));
    EXPECT_FALSE(controller->errorText().isEmpty());
    // The general sentence would mean that the service's own explanation had been dropped on the
    // way.
    EXPECT_NE(controller->errorText(), settingsSaveFailureText());
}

TEST_F(StationTabTest, CopyCopiesTheCodeNotItsDisplayAndTheQRCodeCarriesTheAddress) {
    EventSharingStationSettingsTabModel* tab = openLoaded(QStringLiteral("demo-ipad"));
    tab->select(QStringLiteral("Station access"));
    // No view is loaded here, so the read that a visible section would start is made by hand.
    awaitTask(tab->loadStationCode());
    EXPECT_FALSE(tab->hasCode());
    EXPECT_EQ(tab->shownCode(), "No code yet");

    // true asks for a new code, also when there is one already; false, further down, turns the
    // code off.
    awaitTask(tab->changeStationCode(true));
    ASSERT_TRUE(tab->hasCode());
    // A copy, because the next change replaces the value inside the model while the old code is
    // still needed for comparison.
    const StationCodeInfo code = *tab->stationCode();
    // The three parts are optional and are dereferenced below, so the test stops here if one is
    // absent.
    ASSERT_TRUE(code.code && code.display && code.url);
    EXPECT_NE(*code.code, *code.display);
    EXPECT_EQ(tab->shownCode(), *code.display);
    EXPECT_FALSE(tab->stationCodeBusy());
    EXPECT_EQ(tab->stationCodeError(), std::nullopt);

    // Puts a known other text on the clipboard first, so that finding the code there can come from
    // the copy alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    tab->copyStationCode();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *code.code);

    const QImage qr = tab->qrImage().value<QImage>();
    ASSERT_FALSE(qr.isNull());
    EXPECT_EQ(qr.width(), 320);
    // Decoding the picture checks what a guest's phone would read, which the size alone could not
    // tell.
    EXPECT_EQ(stationQRText(qr), *code.url);

    // "Generate new code" replaces it without asking.
    awaitTask(tab->changeStationCode(true));
    ASSERT_TRUE(tab->hasCode());
    EXPECT_NE(*tab->stationCode()->code, *code.code);

    // Read again when the section comes back.
    const StationCodeInfo replaced = *tab->stationCode();
    // Drops the code from the model alone; the service still has it. The read that follows must
    // bring back the same code, display and address.
    tab->setStationCode(std::nullopt);
    awaitTask(tab->loadStationCode());
    EXPECT_EQ(tab->stationCode(), replaced);

    awaitTask(tab->changeStationCode(false));
    EXPECT_FALSE(tab->hasCode());
    EXPECT_EQ(tab->shownCode(), "No code yet");
    // With no code the copy must leave the clipboard as it is, and not overwrite it with the "No
    // code yet" that the card shows.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    tab->copyStationCode();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept") << "nothing to copy without a code";
}

TEST_F(StationTabTest, AFailedTurnOffKeepsTheCodeAndAFailedReadShowsNone) {
    EventSharingStationSettingsTabModel* tab = openLoaded(QStringLiteral("demo-ipad"));
    awaitTask(tab->changeStationCode(true));
    ASSERT_TRUE(tab->hasCode());
    // Kept as the whole optional, so code, display and address are compared in one step after the
    // failure.
    const std::optional<StationCodeInfo> code = tab->stationCode();

    // From here on each request fails. The code itself is still valid at the service, so a failed
    // turn-off must not make it disappear from the card.
    service->stop();
    awaitTask(tab->changeStationCode(false));
    EXPECT_EQ(tab->stationCode(), code);
    EXPECT_EQ(tab->stationCodeError(), QStringLiteral("Couldn't update the station code. Try again."));
    EXPECT_FALSE(tab->stationCodeBusy());

    // A failed read says nothing and leaves no code.
    awaitTask(tab->loadStationCode());
    EXPECT_FALSE(tab->hasCode());
    EXPECT_EQ(tab->shownCode(), "No code yet");
    // The sentence is still that of the failed turn-off: the read neither adds one of its own nor
    // clears it.
    EXPECT_EQ(tab->stationCodeError(), QStringLiteral("Couldn't update the station code. Try again."));

    // Kept on this computer: nothing happens.
    EventSharingStationSettingsTabModel* local = openTab(localEvent());
    // Without a server id there is no code to ask for, so the call ends with no code, no error and
    // no request to wait for.
    awaitTask(local->changeStationCode(true));
    EXPECT_FALSE(local->hasCode());
    EXPECT_EQ(local->stationCodeError(), std::nullopt);
}

TEST_F(StationTabTest, ALateReadNeverReplacesTheAnswerOfANewerChange) {
    // A slow service: the read of the code answers well after the change.
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request& request) {
        if (!request.target.endsWith("/station-code")) return ScriptedHttpPeer::reply(404, R"({"error":"Not found"})");
        // Reads are held back by 600 ms while a change is answered at once, so the older request
        // gets its answer last. The two codes differ, which shows whose answer the tab kept.
        if (request.method == "GET") {
            ScriptedHttpPeer::Answer answer = ScriptedHttpPeer::reply(
                200, R"({"code":"OLDCODE1","display":"OLDC-ODE1","url":"https://example.test/old"})");
            answer.delayMs = 600;
            return answer;
        }
        return ScriptedHttpPeer::reply(200, R"({"code":"NEWCODE1","display":"NEWC-ODE1","url":"https://example.test/new"})");
    });
    APIClient slowClient(QUrl(peer.origin() + QStringLiteral("/api/v1")), fastTiming());
    // The automatic sync is set to 60,000 ms, longer than the test runs, so it sends nothing to a
    // peer that knows just the station code.
    EventStore slowStore(EventStore::Options{.client = &slowClient, .autoSyncInterval = std::chrono::milliseconds(60000)});
    EventSharingStationSettingsTabModel* tab = openTab(eventFor(QStringLiteral("evt_slow"), QStringLiteral("iPad")), false,
                                                       &slowStore);

    // A QCoro task starts running when it is called, so the read is already on its way before the
    // change begins. It is kept in a variable and awaited later.
    QCoro::Task<void> read = tab->loadStationCode();
    // The peer gives the new code to whatever is not a GET, so even a turn-off leaves a code here.
    // Just the order of the answers matters in this test.
    awaitTask(tab->changeStationCode(false));
    ASSERT_EQ(tab->stationCode()->code, QStringLiteral("NEWCODE1"));
    // A task can be moved but not copied. Once it has ended the late answer has been handled, and
    // the check below shows that it was discarded.
    awaitTask(std::move(read));
    EXPECT_EQ(tab->stationCode()->code, QStringLiteral("NEWCODE1"));
    QGuiApplication::clipboard()->clear();
    tab->copyStationCode();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "NEWCODE1");

    // A read sent after that answer is taken as usual.
    awaitTask(tab->loadStationCode());
    // Just the overtaken read is ignored. One started after the change replaces the code again,
    // even though the peer still answers with the old one.
    EXPECT_EQ(tab->stationCode()->code, QStringLiteral("OLDCODE1"));
}

TEST_F(StationTabTest, TheWebVersionOpensTheEventsIdAsOneSegment) {
    // Must exist before the first call of openWebVersion(), which would otherwise open a browser
    // on the machine running the tests.
    StationOpenedUrls opened;
    // Characters that would end the path segment are escaped: "/" as %2F, "?" as %3F, "#" as %23.
    // In "a b%2F" the percent sign itself becomes %25, giving %252F, so the id is not mistaken for
    // one already escaped. An id of ".." would step up a level in the path, so it gets no address.
    const struct {
        const char* id;
        const char* path;   // empty: no web version
    } cases[] = {
        {"demo-ipad", "/events/demo-ipad/sharing-station"},
        {"ev/1?x#y", "/events/ev%2F1%3Fx%23y/sharing-station"},
        {"a b%2F", "/events/a%20b%252F/sharing-station"},
        {"..", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        opened.urls.clear();
        // The tab is not shown, as the address is built from the event's id alone and most of
        // these ids are unknown to the service.
        EventSharingStationSettingsTabModel* tab = openTab(eventFor(QString::fromLatin1(c.id), QStringLiteral("iPad")), false);
        tab->openWebVersion();
        if (QByteArray(c.path).isEmpty()) {
            EXPECT_FALSE(tab->hasWebVersion());
            EXPECT_TRUE(opened.urls.isEmpty());
            continue;
        }
        EXPECT_TRUE(tab->hasWebVersion());
        ASSERT_EQ(opened.urls.size(), 1);
        // Compared fully encoded, because a more readable form of a QUrl may turn %20 back into a
        // space and hide a difference.
        EXPECT_EQ(opened.urls.first().toString(QUrl::FullyEncoded), service->origin() + QString::fromLatin1(c.path));
    }
    EventSharingStationSettingsTabModel* local = openTab(localEvent(), false);
    EXPECT_FALSE(local->hasWebVersion());

    // The stand-in's page names nothing of the event; an unknown id is 404.
    const auto page = service->send("GET", QStringLiteral("/events/demo-ipad/sharing-station"));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.header("Content-Type").startsWith("text/html"));
    EXPECT_FALSE(page.body.contains("Demo: tablet booth"));
    EXPECT_EQ(service->send("GET", QStringLiteral("/events/nope/sharing-station")).status, 404);
}


TEST_F(StationTabTest, TheKioskSheetShowsTheUnsavedNameAndItsExitClosesIt) {
    BoothEvent event = eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad"));
    // The passcode is set on the event given to the editor. The kiosk will ask for it at the exit,
    // and the test types these four digits.
    event.settingsPasscode = QStringLiteral("2468");
    // The loader is local to the test, so the view is gone before TearDown() drops the editor it
    // points to.
    QmlViewLoader loader;
    EventSharingStationSettingsTabModel* tab = showView(loader, openEditor(event));
    ASSERT_TRUE(tab);
    // The edits below have to come after the load, which replaces the whole form.
    ASSERT_TRUE(waitUntil([tab] { return !tab->controller()->loading(); }));
    const QString name = QStringLiteral("Gala <b>kiosk</b> <img src=\"https://x.example/a.png\">");
    // The demo's document shows the logo alone, which hides the name: the
    // operator picks "Name only" with the name, neither saved yet.
    ASSERT_EQ(tab->headerMode(), "logo");
    tab->setHeaderMode(QStringLiteral("text"));
    tab->setName(name);
    tab->setNameColor(QStringLiteral("#F4D35E"));

    QQuickItem* launch = loader.item(QStringLiteral("launchStationButton"));
    ASSERT_TRUE(launch && launch->isVisible());
    // The card's buttons come with the end of the load and are laid out in a
    // row at the next frame; until then the web version's lies over launch.
    QQuickItem* web = loader.item(QStringLiteral("openWebVersionButton"));
    ASSERT_TRUE(web && web->isVisible());
    ASSERT_TRUE(waitUntil([&] { return web->x() >= launch->x() + launch->width(); }));
    clickItem(loader.window(), launch);
    ASSERT_TRUE(tab->stationOpen());
    QQuickItem* kiosk = nullptr;
    // The sheet lies outside the loaded view, so it is searched for in the whole window. The
    // assignment inside the condition keeps the item that was found.
    ASSERT_TRUE(waitUntil([&] { return (kiosk = inWindow(loader, "stationKiosk")) != nullptr; }));
    EXPECT_GE(kiosk->width(), 800);
    EXPECT_GE(kiosk->height(), 640);
    QQuickItem* title = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (title = itemNamed(kiosk, "stationHeaderTitle")) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return title->isVisible(); }));
    EXPECT_EQ(title->property("text").toString(), name);
    EXPECT_EQ(title->property("textFormat").toInt(), int(Qt::PlainText));
    // The color was typed in the tab and not saved, so seeing it here shows that the kiosk reads
    // the form and not the stored event.
    EXPECT_EQ(title->property("color").value<QColor>(), QColor(QStringLiteral("#F4D35E")));

    // The kiosk's own exit road: a double tap in its corner, then the passcode.
    QQuickItem* corner = itemNamed(kiosk, "exitCorner");
    ASSERT_TRUE(corner && corner->isVisible());
    QTest::mouseDClick(loader.window(), Qt::LeftButton, {},
                       corner->mapToScene(QPointF(corner->width() / 2, corner->height() / 2)).toPoint());
    QQuickItem* field = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (field = inWindow(loader, "passcodeField")) != nullptr; }));
    // Keys go to the item with the focus, so the field takes it before the digits are typed.
    field->forceActiveFocus();
    for (const char c : {'2', '4', '6', '8'}) QTest::keyClick(loader.window(), c);
    QTest::keyClick(loader.window(), Qt::Key_Return);
    // The model's flag changes first and the sheet's items go afterwards, so the two are awaited
    // separately.
    ASSERT_TRUE(waitUntil([&] { return !tab->stationOpen(); }));
    EXPECT_TRUE(waitUntil([&] { return inWindow(loader, "stationKiosk") == nullptr; }));

    // The next launch shows the name as it stands then.
    tab->setName(QStringLiteral("Second look"));
    clickItem(loader.window(), launch);
    // The first kiosk's items are gone, so the title is searched for anew at each poll and not
    // through the old pointer. The text is part of the condition because the item can exist before
    // its text is set.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* again = inWindow(loader, "stationHeaderTitle");
        return again && again->property("text").toString() == QStringLiteral("Second look");
    }));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST_F(StationTabTest, AVeryLongNameStaysPlainAndShortInTheFieldAndTheKiosk) {
    QmlViewLoader loader;
    EventSharingStationSettingsTabModel* tab = showView(loader, openEditor(localEvent()), 1000, 800);
    ASSERT_TRUE(tab);
    // The markup with its space is 3 + 3 + 4 + 1 = 11 characters long, so the letters fill the
    // rest up to exactly 10,000.
    const QString name = QStringLiteral("<b>Big</b> ") + QString(10000 - 11, u'W');
    ASSERT_EQ(name.size(), 10000);
    tab->setName(name);
    // The model keeps the name whole; the shortening checked below is a matter of display.
    EXPECT_EQ(tab->form().sharingStationName, name);

    QQuickItem* row = loader.item(QStringLiteral("stationNameRow"));
    ASSERT_TRUE(row);
    // The input is searched for inside the name's row, since other rows may hold a field with the
    // same item name.
    QQuickItem* input = itemNamed(row, "textFieldInput");
    ASSERT_TRUE(input);
    EXPECT_EQ(input->property("text").toString(), name);
    EXPECT_EQ(input->height(), 54) << "one line";
    EXPECT_LE(row->mapToScene(QPointF(row->width(), 0)).x(), 1000);

    tab->launchStation();
    QQuickItem* title = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (title = inWindow(loader, "stationHeaderTitle")) != nullptr; }));
    // The title can be found before it has been laid out. With a height of 0 the upper limits
    // below would pass without testing anything.
    ASSERT_TRUE(waitUntil([&] { return title->height() > 0; }));
    EXPECT_EQ(title->property("text").toString(), name);
    EXPECT_EQ(title->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_TRUE(title->property("truncated").toBool());
    EXPECT_LE(title->property("lineCount").toInt(), 2);
    EXPECT_LT(title->height(), 120) << "the header leaves the screen to the captures";
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST_F(StationTabTest, ATooBigUploadShowsTheServicesRefusalAndChangesNothing) {
    const QString path = QStringLiteral("device/events/demo-ipad");
    EventSharingStationSettingsTabModel* tab = openLoaded(QStringLiteral("demo-ipad"));
    const int saves = patchCount(path);
    // A good logo is stored first, so the refusal has a value that it could wrongly clear or
    // replace.
    ASSERT_EQ(uploadFailure(tab->logoActions(), stationPng()), std::nullopt);
    const QString logo = tab->logoUrl();
    ASSERT_TRUE(settlesAt(QStringLiteral("demo-ipad"), saves + 1));

    // 30 MB that start as a PNG: the service takes at most 25 MB of image.
    QByteArray big = stationPng();
    // Padded with zeros to exactly 30,000,000 bytes. The start is a real PNG, so the refusal must
    // come from the size and not from the type.
    big.append(QByteArray(30 * 1000 * 1000 - big.size(), '\0'));
    // The upload goes through the row's model and not straight through the actions, as it is the
    // row that turns a failure into the sentence shown to the operator.
    AssetUploadRowModel row;
    row.setTiming({std::chrono::milliseconds(0)});
    row.setKind(AssetUploadRowModel::Kind::media);
    row.setActions(tab->logoActions());
    row.setUrlValue(logo);
    awaitTask(row.performUpload(UploadBody(big), QStringLiteral("image/png"), std::nullopt));
    EXPECT_EQ(row.uploadError(), "Couldn't upload that file.");
    EXPECT_FALSE(row.uploading());
    EXPECT_EQ(tab->logoUrl(), logo);

    const QList<BoothServiceProcess::LoggedRequest> log = service->accessLog();
    // Searched from the end, because the log also holds the successful upload of the first logo,
    // and the refused one is the later of the two.
    const auto refused = std::find_if(log.rbegin(), log.rend(), [](const BoothServiceProcess::LoggedRequest& r) {
        return r.method == QLatin1String("POST") && r.path.endsWith(QLatin1String("/upload-asset"));
    });
    ASSERT_NE(refused, log.rend());
    EXPECT_EQ(refused->status, 413);
    // The total stays at the one save that followed the first upload, even after waiting longer
    // than the autosave's pause.
    ASSERT_TRUE(settlesAt(QStringLiteral("demo-ipad"), saves + 1)) << "nothing is saved";
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-ipad")).value("sharingStationLogoUrl").toString(), logo);
}

TEST_F(StationTabTest, ThePictureRowsOfferOnlyPicturesAndAnEmptyFileGetsTheRowsSentence) {
    QmlViewLoader loader;
    EventSharingStationSettingsTabModel* tab = showView(loader, openEditor(eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad"))));
    ASSERT_TRUE(tab);
    ASSERT_TRUE(waitUntil([tab] { return !tab->controller()->loading(); }));
    for (const char* name : {"stationLogoRow", "stationBackgroundRow"}) {
        SCOPED_TRACE(name);
        QQuickItem* row = loader.item(QString::fromLatin1(name));
        ASSERT_TRUE(row);
        EXPECT_EQ(itemNamed(row, "assetHint")->property("text").toString(), "PNG or JPEG.");
        // The picker is not a visual item, so it is found by its type among the row's child
        // objects and not by an item name.
        auto* picker = row->findChild<MacFilePickerModel*>();
        ASSERT_TRUE(picker);
        // The filter also lets HEIC files through, which the hint does not mention.
        EXPECT_EQ(picker->nameFilters(), QStringList{"Supported files (*.png *.jpg *.jpeg *.heic)"});
    }

    // A logo of 0 bytes: the row says so and nothing goes to the service.
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("logo.png"));
    // Opening for writing creates the file. The unnamed QFile is closed at the end of the
    // statement, leaving 0 bytes on the disk.
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    QQuickItem* logoRow = loader.item(QStringLiteral("stationLogoRow"));
    const int uploads = service->countRequests(QStringLiteral("POST"), QStringLiteral("/api/v1/device/events/demo-ipad/upload-asset"));
    // Hands the file to the picker directly, so no dialog is opened. The row refuses it within
    // this call, which is why the sentence can be read without waiting.
    logoRow->findChild<MacFilePickerModel*>()->pick(QUrl::fromLocalFile(empty));
    QQuickItem* error = itemNamed(logoRow, "assetError");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->property("text").toString(), "That file is empty.");
    EXPECT_TRUE(error->isVisible());
    // Gives an upload sent by mistake the time to reach the service's log before the count is
    // compared.
    runEventLoopFor(200);
    EXPECT_EQ(service->countRequests(QStringLiteral("POST"), QStringLiteral("/api/v1/device/events/demo-ipad/upload-asset")),
              uploads);
}

TEST_F(StationTabTest, OddCodeAnswersShowNoCodeOrAShortenedOneAndNeverBreakTheQRCode) {
    const QString longDisplay(1000, u'D');
    // 31 + 10,240 = 10,271 characters, while the largest QR code holds 2,953 bytes. The code is
    // still shown, but without a picture.
    const QString longUrl = QStringLiteral("https://example.test/station?k=") + QString(10 * 1024, u'q');
    // A display text is enough for a card with a code, and the address is needed for the QR card
    // alone. A number in place of the code spoils the whole answer, although its display would be
    // readable.
    const struct {
        const char* name;
        QByteArray answer;
        bool hasCode;
        QString shown;
        bool hasQR;
    } cases[] = {
        {"an empty object", "{}", false, QStringLiteral("No code yet"), false},
        {"a number for the code", R"({"code":5,"display":"AB-CD"})", false, QStringLiteral("No code yet"), false},
        {"not an object", "[1,2]", false, QStringLiteral("No code yet"), false},
        {"a 1,000-character display", QByteArray(R"({"code":"C1","display":")") + longDisplay.toLatin1() + "\"}", true,
         longDisplay, false},
        {"a 10 kB address", QByteArray(R"({"code":"C2","display":"C-2","url":")") + longUrl.toLatin1() + "\"}", true,
         QStringLiteral("C-2"), false},
        {"an address that fits", R"({"code":"C3","display":"C-3","url":"https://example.test/s"})", true,
         QStringLiteral("C-3"), true},
    };
    // The peer's handler reads this by reference, so assigning a new answer changes what the same
    // peer says in the next case. It is declared before the peer, which must not outlive it.
    QByteArray answer;
    // The tab's form shows once its event document has loaded: the fixture
    // document, its pictures left out (this peer serves none).
    QJsonObject event = Fixtures::eventDocument();
    // keys() returns a list of its own, so the event can be changed while the loop runs.
    for (const QString& key : event.keys())
        if (event.value(key).toString().startsWith(QLatin1String("http"))) event.insert(key, QString());
    const QByteArray document = QJsonDocument(QJsonObject{{QStringLiteral("event"), event}}).toJson();
    ScriptedHttpPeer peer([&answer, &document](const ScriptedHttpPeer::Request& request) {
        if (request.method == "GET" && request.target.endsWith("/station-code")) return ScriptedHttpPeer::reply(200, answer);
        if (request.method == "GET" && request.target.endsWith("/device/events/evt_odd"))
            return ScriptedHttpPeer::reply(200, document);
        return ScriptedHttpPeer::reply(404, R"({"error":"Not found"})");
    });
    APIClient client(QUrl(peer.origin() + QStringLiteral("/api/v1")), fastTiming());
    EventStore peerStore(EventStore::Options{.client = &client, .autoSyncInterval = std::chrono::milliseconds(60000)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the editor is opened, so that a read of the code, whenever it comes, gets the
        // answer of this case.
        answer = c.answer;
        EventSettingsViewModel* editor = openEditor(eventFor(QStringLiteral("evt_odd"), QStringLiteral("iPad")), true, &peerStore);
        // A new loader for each case, so a view with the code of the case before cannot satisfy
        // the checks.
        QmlViewLoader loader;
        EventSharingStationSettingsTabModel* tab = showView(loader, editor, 1200, 900);
        ASSERT_TRUE(tab);
        ASSERT_TRUE(waitUntil([tab] { return !tab->controller()->loading(); }));
        const auto reads = [&peer] {
            return std::count_if(peer.requests().begin(), peer.requests().end(),
                                 [](const ScriptedHttpPeer::Request& r) { return r.target.endsWith("/station-code"); });
        };
        // The peer serves all cases and its list of requests keeps growing, so a read is
        // recognized by an increase over this number.
        const auto readsBefore = reads();
        tab->select(QStringLiteral("Station access"));   // the section reads the code as it appears
        // "No code yet" is also what the card shows before an answer. The test therefore makes
        // sure that a read has been sent, or the cases without a code could pass with nothing
        // asked.
        ASSERT_TRUE(waitUntil([&] { return reads() > readsBefore; }));
        QQuickItem* codeText = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            codeText = loader.item(QStringLiteral("stationCodeText"));
            // The text item appears with the section and the state changes with the answer, so the
            // item is looked up again at each poll and both are required together.
            return codeText && tab->hasCode() == c.hasCode && tab->shownCode() == c.shown;
        }));
        EXPECT_EQ(tab->stationCodeError(), std::nullopt) << "a read says nothing";
        EXPECT_EQ(tab->qrImage().isValid(), c.hasQR);
        QQuickItem* qrCard = loader.item(QStringLiteral("stationQrCard"));
        ASSERT_TRUE(qrCard);
        // The card stays in the view and is hidden when there is no picture, so the item has to be
        // found in both cases.
        EXPECT_EQ(qrCard->isVisible(), c.hasQR);
        EXPECT_EQ(codeText->property("text").toString(), c.shown);
        QQuickItem* card = loader.item(QStringLiteral("stationCodeCard"));
        ASSERT_TRUE(card);
        // Both right edges are mapped to the window's coordinates, so they can be compared
        // although the items have different parents. A long display must end inside the card.
        EXPECT_LE(codeText->mapToScene(QPointF(codeText->width(), 0)).x(), card->mapToScene(QPointF(card->width(), 0)).x());
        // Just the case with 1,000 letters reaches this. The property keeps the full text, so
        // "truncated" is what shows that the painted text was shortened.
        if (c.shown.size() >= 1000) {
            EXPECT_TRUE(codeText->property("truncated").toBool());
        }
        EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
    }
}

}  // namespace

#include "EventSharingStationSettingsTabTest.moc"
