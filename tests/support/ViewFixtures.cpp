/*
 * Builds named scenes for QML views, so a view can be drawn or loaded with known data and without
 * a real camera. A table ties each scene's name to a view, a description and a builder; make()
 * finds the name, creates settings, a camera on demo devices and the session's view model, then
 * runs the builder, which sets the stage, properties, served pictures or a model of its own. A
 * scene that sets screenModel goes without the session's view model; the others receive it as a
 * property. Models hold raw pointers, so the destructor fixes their order.
 */
#include "ViewFixtures.h"
#include "Model/EventSettingsSection.h"
#include "CaptureViewFixtures.h"
#include "DeviceViewFixtures.h"
#include "EffectsViewFixtures.h"
#include "InterfaceAttractViewFixtures.h"
#include "DeviceScreensViewFixtures.h"
#include "CompactHomeViewFixtures.h"
#include "EventCardViewFixtures.h"
#include "EventSheetViewFixtures.h"
#include "InEventViewFixtures.h"
#include "SharingTabsViewFixtures.h"
#include "StationViewFixtures.h"
#include "ModesViewFixtures.h"
#include "DevicePreviewViewFixtures.h"
#include "PrintingViewFixtures.h"
#include "DesignPictureFixtures.h"
#include "LibraryPickerFixtures.h"

#include "BoothViewModelTestAccess.h"
#include "LoginViewFixtures.h"
#include "AccountViewFixtures.h"
#include "ShellViewFixtures.h"
#include "WebDashboardViewFixtures.h"
#include "OverviewViewFixtures.h"
#include "TemplateDesignCreateSheetFixtures.h"
#include "TemplateEditorViewFixtures.h"
#include "TemplatesManagerFixtures.h"
#include "TemplateLibraryFixtures.h"
#include "ContentHubViewFixtures.h"
#include "TestClips.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Gallery/AttractImageModel.h"
#include "Gallery/DeviceGalleryViewModel.h"
#include "Gallery/MediaPreviewOverlayModel.h"
#include "Guest/WelcomeScreenEditorModel.h"
#include "Media/FontLibrary.h"
#include "Media/GIFEncoder.h"
#include "Model/BoothSettings.h"
#include "Model/CaptureMode.h"
#include "Operator/EventDashboardViewModel.h"
#include "Operator/SystemCheckModel.h"
#include "Platform/CameraDeviceMonitor.h"
#include "Service/EventStore.h"
#include "UI/AssetUploadActions.h"
#include "UI/AssetUploadRowModel.h"
#include "Settings/CameraSubSection.h"
#include "Settings/EventInfoSettingsTabModel.h"
#include "Settings/EventInterfaceSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "Core/UserDefaults.h"
#include "Printing/PrinterMethodStore.h"
#include "Printing/PrinterStore.h"
#include "Settings/EventSharingStationSettingsTabModel.h"
#include "UI/SettingsSaveCenter.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>

// Defined in this source, after the model headers, so the code that builds and destroys the owned
// objects is generated where their types are complete. A new fixture starts without settings,
// camera or session; make() fills those in before it runs a builder, and the builders count on
// that.
ViewFixture::ViewFixture() = default;

// Takes the objects down from the most dependent to the least. screenModel may hold a raw pointer
// to settings (makeGallery and the preview-photo entry pass f.settings.get()), and viewModel is
// built in make() on raw pointers to settings and camera, so both must go before what they point
// at. An object added to the fixture that refers to one of these needs its reset above the object
// it uses. The temporary directory and the clip server are not reset here; they go with the
// remaining members, after this body.
ViewFixture::~ViewFixture() {
    screenModel.reset();
    viewModel.reset();
    camera.reset();
    settings.reset();
}

namespace ViewFixtures {

namespace {

using Builder = std::function<bool(ViewFixture&)>;

using Entry = ViewFixtureEntry;

// A stand-in shot: a warm gradient with a frame and a disc, 1600 × 1200.
QImage fixtureShot() {
    // A new QImage of this format has undefined pixels, so the gradient fill over the whole
    // rectangle has to come first: it defines the background that the frame and disc are drawn on.
    // The 4:3 shape matters to callers, which stretch or turn the picture when they need another
    // one.
    QImage image(1600, 1200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1600, 1200);
    gradient.setColorAt(0, QColor(0xE8, 0x9F, 0x71));
    gradient.setColorAt(1, QColor(0x3D, 0x5A, 0x80));
    painter.fillRect(image.rect(), gradient);
    // The frame is drawn while the painter still has its default empty brush, so only the outline
    // appears and the gradient stays visible inside it. Setting the yellow brush first would fill
    // the whole inner rectangle. The inset of 60 leaves a rectangle of 1480 by 1080, with the 24
    // wide pen centred on its edge.
    painter.setPen(QPen(Qt::white, 24));
    painter.drawRect(image.rect().adjusted(60, 60, -60, -60));
    painter.setBrush(QColor(0xF4, 0xD3, 0x5E));
    // Without this the disc would keep the 24 wide white pen of the frame as an outline. Its
    // centre (800, 600) is the middle of the picture and its radius 260, so it spans 540 to 1060
    // across and 340 to 860 down, clear of the frame. A stretched copy shows the stretch at once,
    // because the disc turns into an ellipse.
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(800, 600), 260, 260);
    return image;
}

// The welcome screen editor on a stored event "Summer Gala" with four capture
// modes, `element` selected; `serverID` makes it an event of the web service.
// The store (in the test's private defaults) holds the editor's model.
void makeWelcomeEditor(ViewFixture& f, const QString& element, std::optional<QString> serverID) {
    // addEvent gives back a value that is edited locally, so nothing set on the event below
    // reaches the store until update() writes it back. The model is created after that update,
    // from the event's id and the store, and therefore finds the finished event rather than the
    // bare one that addEvent made.
    auto store = std::make_unique<EventStore>();
    BoothEvent event = store->addEvent(QStringLiteral("Summer Gala"));
    event.startTitle = QStringLiteral("Summer Gala 2026");
    event.startSubtitle = QStringLiteral("Tap a mode to start");
    // The modes form a set, so the order they are written in here says nothing about the order in
    // which the editor lists them.
    event.captureModes = {CaptureMode::video, CaptureMode::photo, CaptureMode::boomerang, CaptureMode::gif};
    event.backgroundStartColorHex = QStringLiteral("#FF7E5F");
    event.backgroundEndColorHex = QStringLiteral("#3D0C02");
    event.titleFont = BrandFont::serif;
    // The optional is moved out of the parameter, so serverID must not be read below this line. An
    // absent value keeps the event local to this device, while a present one makes it an event of
    // the web service; the welcome-editor and welcome-editor-managed entries differ in this and in
    // the selected element.
    event.serverID = std::move(serverID);
    store->update(event);
    auto* model = new WelcomeScreenEditorModel(store.get(), event.id, store.get());
    model->select(element);
    // QML receives the model as a plain QObject pointer, under the property name the view
    // declares. The property does not own the model; it stays valid as long as the store, which
    // screenModel keeps from the next line on.
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    // The move hands over the pointer and leaves the store at the same address, so the raw
    // pointers the model took from store.get() stay valid. It has to be the last use of the local
    // variable, which is null afterwards. A non-null screenModel also tells make() to leave out
    // the session's view model.
    f.screenModel = std::move(store);
}

// The event settings editor on a stored event "Summer Gala" of the web
// service (no device token, so nothing is sent), the tab `tab` selected.
// The store owns the editor's model; `configure` adjusts the event first.
EventSettingsViewModel* makeSettingsEditor(ViewFixture& f, const QString& boothType, SettingsTab tab, bool embedded,
                                           const std::function<void(BoothEvent&)>& configure = {}) {
    // The event is set up in a fixed order: common values first, then the caller's changes, then
    // the write to the store, then the opening of the editor. The tab helpers below build on the
    // result and replace the properties set here with the names their own views expect, while the
    // store stays in screenModel and keeps the editor alive.
    auto store = std::make_unique<EventStore>();
    BoothEvent event = store->addEvent(QStringLiteral("Summer Gala"));
    event.boothType = boothType;
    // The default is an event of the web service. The helpers for the camera, interface, printing
    // and station tabs reset this id in their configure function, since a tab of a local event
    // shows its body at once instead of waiting for a load.
    event.serverID = QStringLiteral("evt_summer_gala");
    event.eventDate = QDateTime(QDate(2026, 6, 13), QTime(18, 30));
    event.notes = QStringLiteral("Load-in from 4 pm through the side door.");
    event.externalId = QStringLiteral("PO-2231");
    // Runs after the defaults, so a caller can override or reset a value set above, and before
    // update() and open(), so the stored event and the one the editor opens carry the same
    // changes. It is called at once and not kept, which is why callers may capture their own
    // locals by reference. An empty function is skipped.
    if (configure) configure(event);
    store->update(event);
    auto* model = new EventSettingsViewModel(store.get());
    // The embedded flag is set before the event is opened, and the tab is chosen after it. Keep
    // that order when adding steps: selectTab works on an editor that already has its event, and
    // the frame around it is settled before there is something to show.
    model->setEmbedded(embedded);
    model->open(store.get(), event, {});
    model->selectTab(tab);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    // From here the store lives in the fixture. The returned editor pointer is a borrowed one: it
    // stays usable while f.screenModel holds this store, so a builder that goes on to use the
    // editor must not assign another screenModel.
    f.screenModel = std::move(store);
    return model;
}

// The camera tab of an event kept on this computer (no load: the tab shows
// its body at once) in section `sub`, its body edited by `edits` first.
void makeCameraTab(ViewFixture& f, const QString& boothType, CameraSubSection sub, const QVariantMap& edits = {}) {
    // The reset of the service id is what makes this a local event. It happens inside
    // makeSettingsEditor, before the store and the editor see the event, so no load is started for
    // the tab's body. The editor it returns is then steered directly, first to the section and
    // then to the field values.
    EventSettingsViewModel* editor = makeSettingsEditor(f, boothType, SettingsTab::camera, false,
                                                        [](BoothEvent& event) { event.serverID.reset(); });
    editor->setCameraSub(sub);
    SettingsTabController* camera = editor->controller(SettingsTabKind::camera);
    // A QVariantMap is sorted by key, so the fields are set in alphabetical order and not in the
    // order an entry writes them. For the camera-dslr-photo entry that gives photoIsoMode,
    // photoIsoValue, photoShutterSpeed, photoWhiteBalance. If setting one field ever influences
    // another, this order decides the outcome. An empty map leaves the event's own values in
    // place.
    for (auto it = edits.begin(); it != edits.end(); ++it) camera->setField(it.key(), it.value());
    camera->show();
    // makeSettingsEditor has left the editor under the name model, for the view that shows the
    // whole editor. The camera tab takes the same object as editorModel, so the old entry is
    // dropped first. This wipes the complete map: a builder that wants further properties has to
    // insert them after calling this helper.
    f.properties.clear();
    f.properties.insert(QStringLiteral("editorModel"), QVariant::fromValue<QObject*>(editor));
}

// The interface tab of an event kept on this computer (no load: the tab
// shows its body at once) with `modes`, in section `sub` (its item id), its
// body edited by `edits` first; `openDate` opens the date field's calendar.
void makeInterfaceTab(ViewFixture& f, const QString& boothType, const QString& sub, const QVariantMap& edits = {},
                      QSet<CaptureMode> modes = {CaptureMode::photo}, bool openDate = false) {
    // The lambda takes modes by reference, which works because makeSettingsEditor calls it before
    // returning and keeps no copy. The modes are part of the event itself and so are set here,
    // while the edits below are field values of the tab's body and go through the tab controller.
    EventSettingsViewModel* editor =
        makeSettingsEditor(f, boothType, SettingsTab::interface, false, [&modes](BoothEvent& event) {
            event.serverID.reset();
            event.captureModes = modes;
        });
    SettingsTabController* tab = editor->controller(SettingsTabKind::interface);
    // Field values go in before show(), as in makeCameraTab, so the body is already edited when
    // the tab is shown. The keys arrive in alphabetical order because the map is sorted.
    for (auto it = edits.begin(); it != edits.end(); ++it) tab->setField(it.key(), it.value());
    tab->show();
    // This tab has a second object besides the editor: a model for the navigation and the date
    // field. It is created with the editor and then told about it through setEditor, and that has
    // to happen before select(), which picks the section of that editor's tab. The view gets both
    // objects as properties further down.
    auto* model = new EventInterfaceSettingsTabModel(editor);
    model->setEditor(editor);
    model->select(sub);
    if (openDate) {
        // The picked day, 14 June, is the day after the event's own date of 13 June, so a calendar
        // that shows the choice can be told from one that shows the event's date. The day is
        // picked before the field is opened, so the calendar opens with the choice in place.
        model->pickDay(QDateTime(QDate(2026, 6, 14), QTime(0, 0)));
        model->setDateFieldOpen(true);
    }
    // Drops the editor that makeSettingsEditor stored under model. In this scene that name belongs
    // to the tab's own model, and the editor moves to editorModel; leaving the map alone and
    // adding only editorModel would hand the view an object of the wrong type as its model.
    f.properties.clear();
    f.properties.insert(QStringLiteral("editorModel"), QVariant::fromValue<QObject*>(editor));
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
}

// The printing tab of an event kept on this computer (no load: the tab shows
// its body at once) in section `sub`, its body edited by `edits` first; the
// main printer is `printer` (none when empty). No print-bridge address, so
// the tab's bridge check sends nothing.
void makePrintingTab(ViewFixture& f, const QString& boothType, const QString& sub, const QVariantMap& edits = {},
                     const QString& printer = {}) {
    // The bridge address, the printers and the print methods live in shared stores and not in the
    // fixture, so values from a scene built earlier in the same process would still be there. This
    // block brings them to a known state before the editor exists. Settings of that kind used by a
    // new printing scene need the same treatment here.
    UserDefaults::standard().setValue(QStringLiteral("printBridgeBaseURL"), QString());
    // Goes over the roles one by one, so a secondary printer left by another scene goes as well as
    // the main one. The method is put back to AirPrint for each role, because a scene for the USB
    // method may have changed it.
    for (PrinterRole role : allCases<PrinterRole>()) {
        PrinterStore::shared().clear(role);
        PrinterMethodStore::shared().set(PrinterConnectionMethod::airPrint, role);
    }
    // Saving comes after the loop, which would otherwise clear the printer again, and before the
    // editor and its tab are created, so they start with the printer already chosen. Only the main
    // role gets one; the other roles stay without a printer in these scenes.
    if (!printer.isEmpty()) PrinterStore::shared().save(printer, std::nullopt, PrinterRole::main);
    EventSettingsViewModel* editor = makeSettingsEditor(f, boothType, SettingsTab::printing, false,
                                                        [](BoothEvent& event) { event.serverID.reset(); });
    SettingsTabController* tab = editor->controller(SettingsTabKind::printing);
    for (auto it = edits.begin(); it != edits.end(); ++it) tab->setField(it.key(), it.value());
    tab->show();
    // The printing view takes the tab controller itself and not the editor, so the editor's entry
    // is cleared away. The section is not selected on a model as in the other helpers: it travels
    // as the property initialSub, and the view opens on it by itself.
    f.properties.clear();
    f.properties.insert(QStringLiteral("controller"), QVariant::fromValue<QObject*>(tab));
    f.properties.insert(QStringLiteral("initialSub"), sub);
}

// The sharing-station tab of an event kept on this computer (no load: the
// tab shows its form at once) at navigation item `section`, its form edited
// by `edits` first and holding the station code `code`.
void makeStationTab(ViewFixture& f, const QString& section, const QVariantMap& edits = {},
                    const std::optional<StationCodeInfo>& code = std::nullopt) {
    // The booth type is fixed, as the station scenes vary in section, form values and station code
    // but not in booth. The event is made local in the same way as for the other tabs, so its form
    // is there at once.
    EventSettingsViewModel* editor = makeSettingsEditor(f, QStringLiteral("iPad"), SettingsTab::sharingStation, false,
                                                        [](BoothEvent& event) { event.serverID.reset(); });
    SettingsTabController* tab = editor->controller(SettingsTabKind::sharingStation);
    // Here the tab is shown first and edited afterwards, the reverse of makeCameraTab,
    // makeInterfaceTab and makePrintingTab. The edits therefore act on a form that is already on
    // show. Keep the difference in mind when copying one helper from another.
    tab->show();
    for (auto it = edits.begin(); it != edits.end(); ++it) tab->setField(it.key(), it.value());
    auto* model = new EventSharingStationSettingsTabModel(editor);
    model->setEditor(editor);
    model->select(section);
    // The code is given straight to the tab's model, so no service has to be asked for one.
    // Without a value the section shows its state before a code exists, as in the
    // station-tab-no-code entry. It is set after setEditor, so the model already belongs to this
    // editor when the code arrives.
    model->setStationCode(code);
    f.properties.clear();
    f.properties.insert(QStringLiteral("editorModel"), QVariant::fromValue<QObject*>(editor));
    f.properties.insert(QStringLiteral("tabModel"), QVariant::fromValue<QObject*>(model));
}

// Gives the same eight characters twice, plain and split into two groups of four by a hyphen,
// followed by the address of the station page. The three values are assigned by position, so their
// order must follow the struct's fields. The event id within the address equals the one
// makeSettingsEditor writes into its events.
StationCodeInfo fixtureStationCode() {
    return {QStringLiteral("K7QPM2XD"), QStringLiteral("K7QP-M2XD"),
            QStringLiteral("https://app.vorquillane.com/station?event=evt_summer_gala")};
}

// The save row on a store of its own, in one of its states.
void makeSaveControls(ViewFixture& f, bool registered, bool saving, bool saved, bool buttonFirst) {
    // The centre stands for itself here: no settings tab is behind it, and the function registered
    // as the save action does nothing, so pressing the button has no effect on stored data. If
    // registered is false, the arguments saving and saved are not looked at, because there is no
    // tab to have those states.
    auto center = std::make_unique<SettingsSaveCenter>(nullptr);
    if (registered) center->registerTab(saving, saved, [] {});
    // The raw pointer has to be taken before the move below, which leaves the local variable null.
    // The object itself does not change its address when the fixture takes it over, so the
    // property stays valid.
    f.properties.insert(QStringLiteral("saveCenter"), QVariant::fromValue<QObject*>(center.get()));
    f.properties.insert(QStringLiteral("buttonFirst"), buttonFirst);
    f.screenModel = std::move(center);
}

// The settings form kit's gallery scene; `light` is the palette flag it
// sets before its rows are made. It takes no session.
void makeSettingsFormGallery(ViewFixture& f, bool light) {
    f.properties.insert(QStringLiteral("light"), light);
    // A bare object is enough: make() tests screenModel for null alone, and a scene that has one
    // is not given the session's view model. Setting an unwanted viewModel property on a view that
    // does not declare it is thereby avoided. plainView does the same for other views without a
    // session.
    f.screenModel = std::make_unique<QObject>();
}

// Puts the session straight into a stage without running the steps that lead there in real use.
// The mode is set first, so whatever reacts to the change of stage already finds the right mode.
// Builders set the booth settings before calling this and put values that belong to the stage,
// such as shots, countdown or errors, on the view model afterwards.
void makeSession(ViewFixture& f, CaptureMode mode, BoothStage stage) {
    BoothViewModelTestAccess::setActiveCaptureMode(*f.viewModel, mode);
    f.viewModel->setStage(stage);
}

// Serves a clip (and its separate sound when asked) for the digital host.
bool serveClips(ViewFixture& f, const TestClips::VideoSpec& spec, bool separateAudio) {
    // Starts with a new directory and a new server, replacing those the fixture may have had.
    // Pictures served earlier in the same builder would be gone, so a scene that needs both has to
    // call this before servePicture, which keeps an existing server.
    f.files = std::make_unique<QTemporaryDir>();
    f.clips = std::make_unique<ClipServer>();
    const QString video = QDir(f.files->path()).filePath(QStringLiteral("host.mp4"));
    // The checks run from left to right: the file is offered to the server only after it was made.
    // A false result travels through the builder to make(), which then returns null, so a machine
    // that cannot encode the clip yields no fixture rather than a scene without its video.
    if (!TestClips::makeVideo(video, spec) || !f.clips->addFile(video, "video/mp4")) return false;
    if (separateAudio) {
        const QString audio = QDir(f.files->path()).filePath(QStringLiteral("host.m4a"));
        // The sound is made as long as the picture, from the same spec, so both tracks of a clip
        // end together. Its name is fixed, like that of the video, because servedClip looks both
        // up by name.
        if (!TestClips::makeAudio(audio, spec.seconds) || !f.clips->addFile(audio, "audio/mp4")) return false;
    }
    return true;
}

// Needs serveClips to have succeeded on the same fixture, since it uses the server without a check
// and asks it for the two fixed file names. Pass the same separateAudio value to both functions:
// true here after false there would name a sound that was not added. Without separate sound the
// clip's audio address stays absent.
RemoteVaClip servedClip(const ViewFixture& f, const QString& id, bool separateAudio) {
    RemoteVaClip clip{id, f.clips->url(QStringLiteral("host.mp4")), std::nullopt};
    if (separateAudio) clip.audioUrl = f.clips->url(QStringLiteral("host.m4a"));
    return clip;
}

// A GIF of the stand-in shot: `frames` frames of `size`, the disc moving
// across (empty when the encoder fails).
QByteArray fixtureGif(QSize size, int frames) {
    QList<QImage> images;
    for (int i = 0; i < frames; ++i) {
        // Each frame starts from the full-size picture and is stretched to the asked size without
        // regard to its shape. A square GIF thus shows the yellow disc as an upright ellipse,
        // behind the teal disc that moves.
        QImage frame = fixtureShot().scaled(size, Qt::IgnoreAspectRatio);
        QPainter painter(&frame);
        painter.setBrush(QColor(0x2E, 0xC4, 0xB6));
        painter.setPen(Qt::NoPen);
        const int r = size.height() / 8;
        // Moves the centre from r to width minus r, so the disc touches both sides but is not cut
        // off. With 640 by 480 and 6 frames, r is 60 and the way 520: frame 0 is at 60, frame 1 at
        // 60 + 520 * 1 / 5 = 164, frame 5 at 580. The multiplication comes before the integer
        // division, which would otherwise round the step away. The lower limit of 1 avoids
        // dividing by zero for a single frame.
        painter.drawEllipse(QPoint(r + (size.width() - 2 * r) * i / std::max(frames - 1, 1), size.height() / 2), r, r);
        images << frame;
    }
    return GIFEncoder::encode(images, 0.15).value_or(QByteArray());
}

// The colour looks of a filter step: four built-in looks.
QList<RemoteFilter> fixtureLooks() {
    // The values are assigned by position. The first look has neither of the two optional values,
    // so it stands for the unchanged picture, while the other three name their look in the first
    // one. Ids and labels differ on purpose only in the last: id fade, label Faded film.
    return {RemoteFilter{QStringLiteral("original"), QStringLiteral("Original"), std::nullopt, std::nullopt},
            RemoteFilter{QStringLiteral("mono"), QStringLiteral("Mono"), QStringLiteral("mono"), std::nullopt},
            RemoteFilter{QStringLiteral("warm"), QStringLiteral("Warm"), QStringLiteral("warm"), std::nullopt},
            RemoteFilter{QStringLiteral("fade"), QStringLiteral("Faded film"), QStringLiteral("fade"), std::nullopt}};
}

// A view that takes plain properties only (no session controller).
void plainView(ViewFixture& f) { f.screenModel = std::make_unique<QObject>(); }

// Serves a picture as PNG under `name` from the fixture's clip server.
void servePicture(ViewFixture& f, const QString& name, const QImage& image) {
    // Creates the server on first use and reuses it later, so a builder can serve several pictures
    // one after another. The name is the key: the caller asks f.clips->url() for the same text
    // afterwards, and doing so before this call would meet a server that may not exist yet.
    if (!f.clips) f.clips = std::make_unique<ClipServer>();
    QByteArray bytes;
    // The picture is encoded into memory and no file is written, so these scenes need no temporary
    // directory. PNG keeps the flat tints and white edges exactly, which a lossy format would
    // blur.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    f.clips->add(name, bytes, "image/png");
}

// Three portrait AI styles and one landscape one, with served previews when asked.
void fixtureAiStyles(ViewFixture& f, bool withPreviews) {
    // Texts are plain ASCII in a local table and turned into prompts below. The third name is
    // long, so a style card has to deal with a name that does not fit, and the last style is the
    // one landscape entry among portraits. An id also becomes the name of the served picture, so
    // two styles must not share one.
    const struct {
        const char* id;
        const char* name;
        const char* aspect;
        QColor tint;
    } styles[] = {{"anime", "Anime Hero", "portrait", QColor(0xE8, 0x6A, 0x92)},
                  {"oil", "Oil Painting", "portrait", QColor(0xC9, 0x8B, 0x3C)},
                  {"cyber", "Cyberpunk Night With A Very Long Name", "portrait", QColor(0x3A, 0x2D, 0x8F)},
                  {"panorama", "Wide Watercolour", "landscape", QColor(0x3D, 0x9A, 0x8B)}};
    QList<RemoteAiPrompt> prompts;
    for (const auto& style : styles) {
        RemoteAiPrompt prompt;
        prompt.id = QString::fromLatin1(style.id);
        prompt.name = QString::fromLatin1(style.name);
        prompt.aspectRatio = QString::fromLatin1(style.aspect);
        if (withPreviews) {
            // Both shapes are 560 high. The landscape preview is 746 wide, which is 560 * 4 / 3
            // rounded down, and the portrait one 420, which is 560 * 3 / 4. The preview therefore
            // has the shape its aspect text promises.
            const bool wide = prompt.aspectRatio == QLatin1String("landscape");
            QImage preview = fixtureShot().scaled(wide ? 746 : 420, 560, Qt::IgnoreAspectRatio);
            QPainter painter(&preview);
            // The tint is laid over the shot with an alpha of 150 out of 255, about 59 percent, so
            // the motif still shows through and the styles can be told apart by colour.
            painter.fillRect(preview.rect(), QColor(style.tint.red(), style.tint.green(), style.tint.blue(), 150));
            // Ends the painting explicitly, because the picture is read right after this, when it
            // is encoded for the server, while the painter object itself lives on to the end of
            // the block.
            painter.end();
            servePicture(f, prompt.id + QStringLiteral(".png"), preview);
            // Asked after servePicture, which has created the server if this is the first picture.
            // Without previews the address stays unset, and the chooser has to show its
            // placeholder.
            prompt.previewImageUrl = f.clips->url(prompt.id + QStringLiteral(".png"));
        }
        prompts << prompt;
    }
    f.settings->setRemoteAiPrompts(prompts);
}

// The start screen of a DSLR event (the booth that offers slow motion)
// with a button of every capture mode (photo, GIF, boomerang, video, 360
// slow motion, AI cards) and the AI photo button, on a colour ground; with `customImages` each mode button shows a picture of
// its own (a square photo, or a picture white at its edges).
void fixtureAllCaptureButtons(ViewFixture& f, bool customImages) {
    // The styles come first because the start screen offers the AI photo button on the strength of
    // the prompts in the settings. They are made without previews, since this screen shows a
    // button and not the styles themselves.
    fixtureAiStyles(f, false);
    // Booth type, modes and start screen look all go into the settings before the session reaches
    // the welcome stage at the end. The booth type is not a free choice here: it has to be one
    // that offers slow motion, otherwise one of the six buttons would not appear.
    f.settings->setBoothType(QStringLiteral("DSLR"));
    f.settings->setCaptureModes({CaptureMode::photo, CaptureMode::gif, CaptureMode::boomerang, CaptureMode::video,
                                 CaptureMode::slowMo360, CaptureMode::aiCards});
    f.settings->setStartScreenBackgroundMode(QStringLiteral("color"));
    f.settings->setBackgroundStartColorHex(QStringLiteral("#3B6E8F"));
    f.settings->setStartScreenButtonsPosition(QStringLiteral("bottom"));
    if (customImages) {
        f.settings->setCustomizeButtonsEnabled(true);
        CaptureButtonCustomizationMap buttons;
        int number = 0;
        // These keys are texts of their own and not the names of the enum values: where the list
        // of modes above has video and slowMo360, this one has testimonial and slowmo. A
        // customisation under a key the start screen does not know would have no button to act on.
        // There are six keys for the six modes.
        for (const char* key : {"photo", "gif", "boomerang", "testimonial", "slowmo", "aiCards"}) {
            QImage picture = fixtureShot().scaled(400, 400, Qt::IgnoreAspectRatio);
            // The counter is raised before the test, so the second, fourth and sixth pictures get
            // the white border: gif, testimonial and aiCards. The others stay as they are, which
            // puts both kinds side by side on one screen.
            if (++number % 2 == 0) {
                QPainter painter(&picture);
                // A pen is centred on its line, so a width of 60 on a rectangle inset by 30 covers
                // the outer 60 pixels right up to the picture's edge. A smaller inset would cut
                // the border, a larger one would leave a strip of the shot outside it.
                painter.setPen(QPen(Qt::white, 60));
                painter.drawRect(picture.rect().adjusted(30, 30, -30, -30));
            }
            const QString name = QStringLiteral("button-%1.png").arg(QLatin1String(key));
            servePicture(f, name, picture);
            // The first field, the label, is left absent, so only the picture is customised and
            // the button keeps its usual text. The picture was served just above, so the server
            // exists and knows the name.
            buttons.insert(QLatin1String(key), RemoteCaptureButtonCustomization{std::nullopt, f.clips->url(name)});
        }
        f.settings->setCaptureButtonCustomizations(buttons);
    }
    makeSession(f, CaptureMode::photo, BoothStage::welcome);
}

// A portrait attract design: a picture, a title, a turned badge and a line
// of small print.
RemoteAttractScreen fixtureAttractDesign(ViewFixture& f, bool liveView) {
    // Served before the design is filled in, because the image element below needs the address.
    // The shot is squeezed to a square to match the element's 600 by 600 box.
    servePicture(f, QStringLiteral("logo.png"), fixtureShot().scaled(600, 600, Qt::IgnoreAspectRatio));
    RemoteAttractScreen design;
    design.id = QStringLiteral("attract-demo");
    design.name = QStringLiteral("Garden party loop");
    // The canvas is 1080 by 1920, and the elements below are placed in its units. The picture, for
    // example, starts at 240 and is 600 wide, which leaves 240 on the right and so centres it.
    design.width = 1080;
    design.height = 1920;
    design.liveView = liveView;
    design.backgroundColor = QStringLiteral("#1E2A44");
    // Fills in what the elements have in common, with full opacity as the starting value. Text,
    // font, colour and rotation stay at their defaults and are set afterwards where needed.
    // Changing the opacity here affects the elements that do not set their own; the badge does.
    const auto element = [](const char* id, const char* kind, double x, double y, double w, double h) {
        RemoteAttractElement e;
        e.id = QString::fromLatin1(id);
        e.kind = QString::fromLatin1(kind);
        e.x = x;
        e.y = y;
        e.w = w;
        e.h = h;
        e.opacity = 100;
        return e;
    };
    RemoteAttractElement picture = element("logo", "image", 240, 300, 600, 600);
    picture.src = f.clips->url(QStringLiteral("logo.png"));
    RemoteAttractElement title = element("title", "text", 90, 1000, 900, 300);
    title.text = QStringLiteral("Strike a pose!");
    title.fontSize = 64;
    title.fontWeight = 800;
    title.color = QStringLiteral("#F4D35E");
    // The badge tries what the title does not: a rotation of 15 and an opacity of 80. Its box ends
    // at 700 + 320 = 1020, which is 60 short of the right edge, so the turned corners stay on the
    // canvas.
    RemoteAttractElement badge = element("badge", "text", 700, 160, 320, 120);
    badge.text = QStringLiteral("FREE PRINTS");
    badge.rotation = 15;
    badge.fontSize = 28;
    badge.fontWeight = 700;
    badge.opacity = 80;
    RemoteAttractElement small = element("small", "text", 90, 1600, 900, 120);
    small.text = QStringLiteral("Tap anywhere to start");
    // This element sets an alignment and an italic style, while the title and badge leave both at
    // their defaults, so the difference can be seen within one design.
    small.align = QStringLiteral("left");
    small.style = QStringLiteral("italic");
    small.fontSize = 30;
    // The order of the list is kept as written. The last element has the kind video, covers the
    // whole canvas and has no address or text, so the scene also exercises a kind other than the
    // image and text used above.
    design.elements = {picture, title, badge, small, element("unknown", "video", 0, 0, 1080, 1920)};
    return design;
}

// Fixes the picture size and pattern of the clips, so the entries differ in length alone: 3
// seconds where a loop or a start screen is shown, 10 seconds where the clip has to be still
// running when the picture is taken. The va-after-shot entry shows the shot for 2 seconds first,
// so a render after 3000 ms lands about one second into its clip.
TestClips::VideoSpec hostClipSpec(double seconds) {
    TestClips::VideoSpec spec;
    spec.seconds = seconds;
    spec.size = QSize(1280, 720);
    spec.pattern = QStringLiteral("pinwheel");
    return spec;
}

// Captures of this device for the gallery: photos in `count` hues as local
// files, then a GIF and a video whose addresses answer nothing (they keep
// their placeholders).
QList<EventMedia> galleryCaptures(ViewFixture& f, int count) {
    // Keeps a directory that is already there. The pictures have to stay on disk while the gallery
    // is shown, and the fixture owns the directory, so they last as long as the scene does.
    if (!f.files) f.files = std::make_unique<QTemporaryDir>();
    QList<EventMedia> items;
    const QImage shot = fixtureShot().scaled(480, 360);
    for (int i = 0; i < count; ++i) {
        QImage picture = shot;
        QPainter painter(&picture);
        // The hue moves on by 47 degrees per picture and wraps at 360: picture 0 has 0, picture 7
        // has 329 and picture 8 has 376 - 360 = 16. Neighbours differ clearly, and the 12 pictures
        // used by the entries get 12 different hues. The alpha of 110 lets the shot show through.
        painter.fillRect(picture.rect(), QColor::fromHsv((i * 47) % 360, 140, 220, 110));
        painter.end();
        const QString path = f.files->filePath(QStringLiteral("capture-%1.jpg").arg(i));
        // If one picture cannot be written, the whole list is given up and comes back empty,
        // without the GIF and the video either.
        if (!picture.save(path, "JPEG")) return {};
        EventMedia item;
        item.id = QStringLiteral("fixture-%1").arg(i);
        // Every fourth picture is a collage: with 12 pictures those are numbers 3, 7 and 11. Both
        // kinds of photo therefore appear in a gallery without needing separate files.
        item.mediaType = i % 4 == 3 ? QStringLiteral("photo_collage") : QStringLiteral("photo");
        item.localFileURL = QUrl::fromLocalFile(path);
        item.url = item.localFileURL->toString();
        // The minute counts down, so the first picture is the newest: number 0 gets 10:59 and
        // number 11 gets 10:48. The number is padded to two digits with a zero, as the time format
        // needs. This holds for up to 60 pictures; beyond that the minute would turn negative.
        item.createdAt = QStringLiteral("2026-06-01T10:%1:00Z").arg(59 - i, 2, 10, QLatin1Char('0'));
        items.append(item);
    }
    EventMedia gif;
    gif.id = QStringLiteral("fixture-gif");
    gif.mediaType = QStringLiteral("gif");
    gif.url = QStringLiteral("http://127.0.0.1:9/fixture.gif");
    // One hour before the photos, so the GIF and the video, which is copied from it with the same
    // time, are the oldest items in the list whatever the count of photos.
    gif.createdAt = QStringLiteral("2026-06-01T09:00:00Z");
    items.append(gif);
    EventMedia video = gif;
    video.id = QStringLiteral("fixture-video");
    video.mediaType = QStringLiteral("video");
    // The copy keeps the GIF's time and gets its own id, type and address. This flag is what turns
    // the plain video into the boomerang that the gallery entries describe.
    video.isBoomerangRaw = true;
    video.url = QStringLiteral("http://127.0.0.1:9/fixture.mp4");
    items.append(video);
    return items;
}

// Sets up the gallery on a fixed list instead of a service. The settings are changed before the
// model is built on them, and a caller's own settings, such as the station's name, also have to be
// in place by then. The model keeps a raw pointer to the settings, which is why the destructor
// drops screenModel first. The station flag decides whether a station code is passed along.
bool makeGallery(ViewFixture& f, bool station, QList<EventMedia> items) {
    f.settings->setEventServerID(QStringLiteral("fixture-event"));
    DeviceGalleryViewModel::Dependencies deps;
    deps.listSource = [items](QString, QString) -> QCoro::Task<QList<EventMedia>> {
        // The captured list is constant within the lambda and belongs to the stored function, so a
        // local copy is what gets moved into the result. The captured one stays whole, and a
        // gallery that loads again receives the same items.
        QList<EventMedia> copy = items;   // co_return moves from what it is given
        co_return copy;
    };
    // A fixed token stands in for a signed-in device, so the model does not stop for want of one.
    // It goes no further than this set-up, since the list comes from the function above.
    deps.deviceToken = [] { return std::optional<QString>(QStringLiteral("fixture")); };
    auto model = std::make_unique<DeviceGalleryViewModel>(
        f.settings.get(), station, station ? std::optional<QString>(QStringLiteral("FIXTURE")) : std::nullopt, deps);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get()));
    f.screenModel = std::move(model);
    return true;
}

// The attract screen's photos, put in its picture cache under addresses
// that are never fetched.
QList<QUrl> attractFixturePhotos(int count) {
    QList<QUrl> urls;
    const QImage shot = fixtureShot().scaled(480, 360);
    for (int i = 0; i < count; ++i) {
        QImage picture = shot;
        QPainter painter(&picture);
        // The hue advances by 53 degrees per photo: the ten photos of the attract-photos entry run
        // from 0 over 318 for number 6 to 371 - 360 = 11 for number 7, so no two are alike.
        painter.fillRect(picture.rect(), QColor::fromHsv((i * 53) % 360, 160, 230, 120));
        painter.end();
        // The top-level domain invalid is reserved and does not resolve, so the pictures can come
        // from nowhere but the cache. Number and address belong together, which lets the view's
        // list and the cache agree on the key.
        const QUrl url(QStringLiteral("https://fixture.invalid/attract-%1.jpg").arg(i));
        // The cache receives a raw pointer to a picture of its own, so the local one may go at the
        // end of the loop. The cache is shared and not part of the fixture: the photos can outlive
        // it, and a second call with the same numbers inserts under the same addresses again.
        AttractImageModel::cache().insert(url, new QImage(picture));
        urls.append(url);
    }
    return urls;
}

// An asset upload row with a model of its own, whose upload never ends (so
// a row caught uploading stays so while it is drawn).
AssetUploadRowModel* makeAssetRow(ViewFixture& f, const char* kind, const QString& url) {
    auto model = std::make_unique<AssetUploadRowModel>();
    // The actions object gets two functions: the upload, which waits for an hour and so outlasts a
    // render or a test, and a second one that finishes at once. It is created with the row's model
    // as its last argument, so the two live and go together, and the fixture has to keep the model
    // alone.
    auto* actions = new AssetUploadActions(
        [](UploadBody, QString, std::optional<QString>) -> QCoro::Task<void> {
            co_await QCoro::sleepFor(std::chrono::hours(1));
        },
        []() -> QCoro::Task<void> { co_return; }, model.get());
    // Kind and address are set on the model and passed again as properties further down, because
    // the view declares them itself as well. Both places take the same values; changing only one
    // would let the view and its model disagree.
    model->setKindName(QString::fromLatin1(kind));
    model->setUrlValue(url);
    model->setActions(actions);
    // Taken before the move, after which the unique_ptr is null. The caller gets this pointer to
    // drive the row into a state, for example with performUpload or refusePick, and may use it as
    // long as the fixture keeps the model.
    AssetUploadRowModel* row = model.get();
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(row));
    f.properties.insert(QStringLiteral("kind"), QString::fromLatin1(kind));
    f.properties.insert(QStringLiteral("urlValue"), url);
    f.properties.insert(QStringLiteral("width"), 520);
    f.screenModel = std::move(model);
    return row;
}

// The event dashboard of a stored event "Summer Gala" as of 10 June 2026 at
// noon (kept on this computer unless `configure` gives it a service id, and
// no device token, so nothing is sent); `tab` selected. The store owns the
// dashboard's model.
EventDashboardViewModel* makeDashboard(ViewFixture& f, const QString& boothType, DashboardTab tab,
                                       const std::function<void(BoothEvent&)>& configure = {}) {
    // Works like makeSettingsEditor, with two differences: the event has no service id unless the
    // caller gives it one, and the dashboard runs on a clock of its own. The event is edited,
    // written back with update() and only then opened, so the caller's changes are in both the
    // store and the dashboard.
    auto store = std::make_unique<EventStore>();
    BoothEvent event = store->addEvent(QStringLiteral("Summer Gala"));
    event.boothType = boothType;
    event.eventDate = QDateTime(QDate(2026, 6, 13), QTime(18, 30));
    if (configure) configure(event);
    store->update(event);
    EventDashboardTiming timing;
    // A toast stays for ten minutes, so one raised while the scene is being built is still there
    // when the picture is taken, however slow the machine is.
    timing.toast = std::chrono::minutes(10);
    // The fixed clock makes the scenes independent of the day they run on. The default event date,
    // 13 June at 18:30, is three days ahead of it and therefore upcoming, while the 2 May of the
    // dashboard-past entry lies behind it. A new scene has to choose its dates against this day
    // and not against today.
    timing.now = [] { return QDateTime(QDate(2026, 6, 10), QTime(12, 0)); };
    auto* model = new EventDashboardViewModel(timing, store.get());
    model->open(store.get(), event, {});
    model->selectTab(tab);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    f.screenModel = std::move(store);
    return model;
}

// The system check with its items in the given states (never run).
void makeSystemCheck(ViewFixture& f, const QString& name, const QString& boothType,
                     const QList<SystemCheckStatus>& statuses) {
    auto model = std::make_unique<SystemCheckModel>();
    // The event is set before the rows are counted, because its booth type has a say in which
    // items are checked. The entries reflect that: the 360 scene passes every item with five
    // states, while the scroll scene of a Mirror event lists seven.
    model->setEvent(SystemCheckModel::Event{name, boothType, std::nullopt, QString()});
    // Stops at the shorter of the two lists. Surplus states are dropped, and rows without a state
    // keep the one they start with, which is still being checked. The system-check-checking entry
    // uses this with an empty list, and system-check-mixed gives five states to leave the last two
    // open.
    for (int row = 0; row < statuses.size() && row < model->rows()->rowCount(); ++row) model->setStatus(row, statuses.at(row));
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get()));
    // Keeps the view from starting the checks itself, which would replace the states set above
    // with those of the machine the test runs on.
    f.properties.insert(QStringLiteral("autoStart"), false);
    f.screenModel = std::move(model);
}

// The one list behind names(), descriptions(), make() and defaultFor(). A name has to be unique,
// since make() takes the first match and a later entry of the same name could not be reached. For
// each view one entry should carry the default flag, as defaultFor() also stops at the first. The
// view field holds either the name of a QML type or the path of a scene file.
const QList<Entry>& entries() {
    // Built once, at the first call, and then kept for the life of the program. The builders
    // inside lambdas run later, when make() picks their entry. Where an entry calls a function to
    // obtain its builder, as the action sheet ones do, that call happens now, so it must not
    // depend on a fixture.
    static const QList<Entry> table = {
        // The template editor screen, on a filled model (no service).
        {"template-editor-loading", "TemplateEditorView", "the editor while its template loads", [](ViewFixture& f) {
             // Builders come in two forms. Those that end in a plain return true count as made
             // once the helper comes back, while those that return the helper's own result can
             // make the whole fixture fail. Use the second form for a helper that writes files,
             // encodes clips or reports success itself.
             TemplateEditorViewFixtures::make(f, TemplateEditorViewFixtures::State::loading);
             return true;
         }},
        {"template-editor-error", "TemplateEditorView", "the editor whose template could not be loaded", [](ViewFixture& f) {
             TemplateEditorViewFixtures::make(f, TemplateEditorViewFixtures::State::failed);
             return true;
         }},
        {"template-editor-normal", "TemplateEditorView", "the editor on a print template: every kind, a text selected",
         [](ViewFixture& f) {
             TemplateEditorViewFixtures::make(f, TemplateEditorViewFixtures::State::normal);
             return true;
         }, true},
        {"template-editor-gif-portrait", "TemplateEditorView", "the editor on the GIF portrait variant", [](ViewFixture& f) {
             TemplateEditorViewFixtures::make(f, TemplateEditorViewFixtures::State::gifPortrait);
             return true;
         }},
        {"template-editor-overlay-frame", "TemplateEditorView", "the editor on a boomerang overlay frame",
         [](ViewFixture& f) {
             TemplateEditorViewFixtures::make(f, TemplateEditorViewFixtures::State::overlayFrame);
             return true;
         }},
        // The template editor's inspectors, each over the editor screen.
        {"template-inspector-photo-slot", "TemplateEditorView", "the editor with a rounded photo slot selected",
         [](ViewFixture& f) {
             TemplateEditorViewFixtures::makeSelecting(f, QStringLiteral("slot-1"));
             return true;
         }},
        {"template-inspector-text", "TemplateEditorView", "the editor with a text selected", [](ViewFixture& f) {
             TemplateEditorViewFixtures::makeSelecting(f, QStringLiteral("text-2"));
             return true;
         }},
        {"template-inspector-image", "TemplateEditorView", "the editor with an image selected", [](ViewFixture& f) {
             TemplateEditorViewFixtures::makeSelecting(f, QStringLiteral("image-1"));
             return true;
         }},
        {"template-inspector-qr", "TemplateEditorView", "the editor with a QR code selected", [](ViewFixture& f) {
             TemplateEditorViewFixtures::makeSelecting(f, QStringLiteral("qr-1"));
             return true;
         }},
        {"template-font-picker-open", "TemplateEditorView", "the editor with a text selected and its font picker open",
         [](ViewFixture& f) {
             TemplateEditorViewFixtures::makeSelecting(f, QStringLiteral("text-1"));
             // Added after makeSelecting, so the editor's own properties are in place first. The
             // picker belongs to the selected text, which is why this scene selects one instead of
             // opening the picker on an untouched editor.
             f.properties.insert(QStringLiteral("fontPickerOpen"), true);
             return true;
         }},
        {"template-inspector-canvas-normal", "TemplateEditorView", "the canvas inspector of a print template",
         [](ViewFixture& f) {
             TemplateEditorViewFixtures::makeSelecting(f, QString());
             return true;
         }},
        {"template-inspector-canvas-gif-portrait", "TemplateEditorView",
         "the canvas inspector of a GIF variant whose size does not match its event", [](ViewFixture& f) {
             TemplateEditorViewFixtures::makeGifMismatch(f);
             return true;
         }},
        // The new-design sheet, open over the templates manager's backdrop.
        {"new-design-root", VQ_FIXTURES_DIR "/scenes/NewDesignSheet.qml",
         "the new-design sheet's root screen: single capture, multi capture and custom size", [](ViewFixture& f) {
             TemplateDesignCreateSheetFixtures::make(f, TemplateDesignCreateSheetFixtures::State::root);
             return true;
         }},
        {"new-design-aspect-portrait", VQ_FIXTURES_DIR "/scenes/NewDesignSheet.qml",
         "the new-design sheet's aspect options of the portrait canvas", [](ViewFixture& f) {
             TemplateDesignCreateSheetFixtures::make(f, TemplateDesignCreateSheetFixtures::State::aspectPortrait);
             return true;
         }},
        {"new-design-layout-2x6", VQ_FIXTURES_DIR "/scenes/NewDesignSheet.qml",
         "the new-design sheet's seven 2x6 layouts (560 wide)", [](ViewFixture& f) {
             TemplateDesignCreateSheetFixtures::make(f, TemplateDesignCreateSheetFixtures::State::layout2x6);
             return true;
         }},
        {"new-design-layout-4x6", VQ_FIXTURES_DIR "/scenes/NewDesignSheet.qml",
         "the new-design sheet's fourteen 4x6 layouts, scrolling", [](ViewFixture& f) {
             TemplateDesignCreateSheetFixtures::make(f, TemplateDesignCreateSheetFixtures::State::layout4x6);
             return true;
         }},
        {"new-design-overlay-gif", VQ_FIXTURES_DIR "/scenes/NewDesignSheet.qml",
         "the new-design sheet's five GIF overlay frame sizes", [](ViewFixture& f) {
             TemplateDesignCreateSheetFixtures::make(f, TemplateDesignCreateSheetFixtures::State::overlayGif);
             return true;
         }},
        {"new-design-error", VQ_FIXTURES_DIR "/scenes/NewDesignSheet.qml",
         "the new-design sheet after a failed creation of a typed 600 x 1800 size", [](ViewFixture& f) {
             TemplateDesignCreateSheetFixtures::make(f, TemplateDesignCreateSheetFixtures::State::error);
             return true;
         }},
        // The sign-in screens.
        {"login-empty", "LoginView", "the sign-in form with the built-in mark", [](ViewFixture& f) {
             return LoginViewFixtures::make(f, LoginViewFixtures::State::empty);
         }},
        {"login-branding", "LoginView", "the sign-in form under the branding's logo", [](ViewFixture& f) {
             return LoginViewFixtures::make(f, LoginViewFixtures::State::branding);
         }},
        {"login-error", "LoginView", "the sign-in form after a refused sign-in", [](ViewFixture& f) {
             return LoginViewFixtures::make(f, LoginViewFixtures::State::error);
         }},
        {"lamp-mode", "LoginView", "lamp mode's sheet over the sign-in form", [](ViewFixture& f) {
             return LoginViewFixtures::make(f, LoginViewFixtures::State::lampMode);
         }},
        {"reset-sent", "ResetPasswordView", "the password reset page after a send", [](ViewFixture& f) {
             return LoginViewFixtures::make(f, LoginViewFixtures::State::resetSent);
         }},
        {"account-menu-light", "AccountMenuView", "the account menu in the light palette", [](ViewFixture& f) {
             return LoginViewFixtures::make(f, LoginViewFixtures::State::accountMenuLight);
         }},
        {"account-menu-dark", "AccountMenuView", "the account menu in the dark palette", [](ViewFixture& f) {
             return LoginViewFixtures::make(f, LoginViewFixtures::State::accountMenuDark);
         }},
        // The account area, one fixture per section state.
        {"account-profile", "AccountAreaView", "the account area on a loaded profile with a photo", [](ViewFixture& f) {
             return AccountViewFixtures::make(f, AccountViewFixtures::State::profile);
         }, true},
        {"account-profile-error", "AccountAreaView", "the profile after a refused first load", [](ViewFixture& f) {
             return AccountViewFixtures::make(f, AccountViewFixtures::State::profileError);
         }},
        {"account-loading", "AccountAreaView", "the profile's spinner while the service is silent", [](ViewFixture& f) {
             return AccountViewFixtures::make(f, AccountViewFixtures::State::loading);
         }},
        {"account-devices-empty", "AccountAreaView", "the devices section of an account with no devices", [](ViewFixture& f) {
             return AccountViewFixtures::make(f, AccountViewFixtures::State::devicesEmpty);
         }},
        {"account-devices-3", "AccountAreaView", "three devices: this one active, one seen days ago, one never", [](ViewFixture& f) {
             return AccountViewFixtures::make(f, AccountViewFixtures::State::devices3);
         }},
        {"account-security", "AccountAreaView", "the security section with typed passwords, one shown", [](ViewFixture& f) {
             return AccountViewFixtures::make(f, AccountViewFixtures::State::security);
         }},
        // The shell's web surfaces (pages draw where the web engine runs).
        {"web-dashboard-home", "MacWebDashboardView", "the Business section on the stand-in's /home, signed in",
         WebDashboardViewFixtures::makeDashboard},
        {"notifications-panel-loaded", "NotificationsPanelOverlay", "the notifications panel on the stand-in's page",
         [](ViewFixture& f) { return WebDashboardViewFixtures::makePanel(f, WebDashboardViewFixtures::Panel::loaded); }},
        {"notifications-panel-loading", "NotificationsPanelOverlay", "the notifications panel while its link is asked for",
         [](ViewFixture& f) { return WebDashboardViewFixtures::makePanel(f, WebDashboardViewFixtures::Panel::loading); }},
        {"notifications-panel-failed", "NotificationsPanelOverlay", "the notifications panel after the service refused",
         [](ViewFixture& f) { return WebDashboardViewFixtures::makePanel(f, WebDashboardViewFixtures::Panel::failed); }},
        {"resource-center", "WebViewSheet", "the Resource Center sheet on the stand-in's /help",
         WebDashboardViewFixtures::makeResourceCenter},
        // The operator shell.
        {"app-shell-events", "AppShell", "the shell on Events: header, badge, upcoming and past cards", [](ViewFixture& f) {
             // The flags are named, and those left out keep their defaults. The last argument
             // separates the two groups of scenes: true for the shell around the list, false for
             // the events list on its own.
             ShellViewFixtures::makeShell(f, {.servedCovers = true}, true);
             return true;
         }, true},
        {"app-shell-menu", "AppShell", "the shell with the account menu open", [](ViewFixture& f) {
             ShellViewFixtures::makeShell(f, {.accountMenu = true}, true);
             return true;
         }},
        {"events-list", "EventsListView", "the events list: upcoming and past cards with covers", [](ViewFixture& f) {
             ShellViewFixtures::makeShell(f, {.servedCovers = true}, false);
             return true;
         }, true},
        {"events-list-empty", "EventsListView", "the events list of an account with no events", [](ViewFixture& f) {
             // Switches off something that is on by default, unlike the other shell scenes, which
             // switch an extra state on. The no-match scene is different again: its events exist
             // and the search text hides them.
             ShellViewFixtures::makeShell(f, {.events = false}, false);
             return true;
         }},
        {"events-list-no-match", "EventsListView", "the events list searched for a name no event has", [](ViewFixture& f) {
             ShellViewFixtures::makeShell(f, {.searchQuery = QStringLiteral("xyz")}, false);
             return true;
         }},
        {"events-list-sync-error", "EventsListView", "the events list after a failed sync", [](ViewFixture& f) {
             ShellViewFixtures::makeShell(f, {.syncError = true}, false);
             return true;
         }},
        // An event as a pad card and as a row, and the new-event sheet.
        {"event-card-pad-cover", "EventCardPadView", "a card over its cover photo, darkened",
         [](ViewFixture& f) { return EventCardViewFixtures::padCard(f, EventCardViewFixtures::Card::cover); }, true},
        {"event-card-pad-none", "EventCardPadView", "a card without cover or date, a name too long for one line",
         [](ViewFixture& f) { return EventCardViewFixtures::padCard(f, EventCardViewFixtures::Card::none); }},
        {"event-card-pad-choose", "EventCardPadView", "a booking that still needs its booth type, a file: cover",
         [](ViewFixture& f) { return EventCardViewFixtures::padCard(f, EventCardViewFixtures::Card::choose); }},
        {"event-card-pad-dimmed", "EventCardPadView", "a past event's card, dimmed",
         [](ViewFixture& f) { return EventCardViewFixtures::padCard(f, EventCardViewFixtures::Card::dimmed); }},
        {"event-row-ipad", "EventRowView", "an iPad event's row, no cover",
         [](ViewFixture& f) { return EventCardViewFixtures::row(f, "iPad"); }, true},
        {"event-row-dslr", "EventRowView", "a DSLR event's row", [](ViewFixture& f) { return EventCardViewFixtures::row(f, "DSLR"); }},
        {"event-row-360", "EventRowView", "a 360 event's row", [](ViewFixture& f) { return EventCardViewFixtures::row(f, "360"); }},
        {"event-row-mirror", "EventRowView", "a Mirror event's row",
         [](ViewFixture& f) { return EventCardViewFixtures::row(f, "Mirror"); }},
        {"event-row-virtual", "EventRowView", "a Virtual event's row",
         [](ViewFixture& f) { return EventCardViewFixtures::row(f, "Virtual"); }},
        {"new-event-sheet", "NewEventSheet", "the new-event sheet, empty", [](ViewFixture& f) {
             // The sheet needs no model here, so an empty object takes the place of one and keeps
             // make() from adding the session.
             f.screenModel = std::make_unique<QObject>();
             return true;
         }},
        {"placeholder-settings-stickers", "PlaceholderSettingsView", "the placeholder screen of the Stickers section",
         [](ViewFixture& f) {
             f.screenModel = std::make_unique<QObject>();
             // The section goes to QML as a plain integer, so the enum value is converted here.
             // The order of the enum's values matters to the view for that reason.
             f.properties.insert(QStringLiteral("section"), int(EventSettingsSection::stickers));
             return true;
         }},
        // The compact home.
        {"compact-home-en", "iOSEventDashboardView", "the compact home in English, dark, an empty upload queue",
         [](ViewFixture& f) { return CompactHomeViewFixtures::compactHome(f, {}); }, true},
        {"compact-home-en-light", "iOSEventDashboardView", "the compact home in English, light, a mixed upload queue",
         [](ViewFixture& f) { return CompactHomeViewFixtures::compactHome(f, {.light = true, .mixedQueue = true}); }},
        {"compact-home-fr", "iOSEventDashboardView", "the compact home in French, dark, a mixed upload queue",
         [](ViewFixture& f) { return CompactHomeViewFixtures::compactHome(f, {.french = true, .mixedQueue = true}); }},
        {"compact-home-fr-light-empty", "iOSEventDashboardView", "the compact home in French, light, no events",
         [](ViewFixture& f) { return CompactHomeViewFixtures::compactHome(f, {.french = true, .light = true, .events = false}); }},
        // The event sheets.
        {"create-event-modal", "CreateEventSheet", "the new-event card over the events list", [](ViewFixture& f) {
             EventSheetViewFixtures::make(f, EventSheetViewFixtures::Sheet::createModal);
             return true;
         }, true},
        {"create-event-page", "CreateEventSheet", "the new-event form as a page", [](ViewFixture& f) {
             EventSheetViewFixtures::make(f, EventSheetViewFixtures::Sheet::createPage);
             return true;
         }},
        {"create-event-copy", "CreateEventSheet", "the new-event card of an account with 65 events", [](ViewFixture& f) {
             EventSheetViewFixtures::make(f, EventSheetViewFixtures::Sheet::createCopyList);
             return true;
         }},
        {"create-event-warning", "CreateEventSheet", "\"Event created\" with the service's past-date warning",
         [](ViewFixture& f) {
             EventSheetViewFixtures::make(f, EventSheetViewFixtures::Sheet::createWarning);
             return true;
         }},
        {"edit-event-info", "EditEventInfoSheet", "the information card of a dated DSLR event", [](ViewFixture& f) {
             EventSheetViewFixtures::make(f, EventSheetViewFixtures::Sheet::editInfo);
             return true;
         }, true},
        {"choose-booth-type", "ChooseBoothTypeView", "the booth-type choice of a booking", [](ViewFixture& f) {
             EventSheetViewFixtures::make(f, EventSheetViewFixtures::Sheet::chooseBoothType);
             return true;
         }, true},
        {"retrying-image-placeholder", "RetryingRemoteImage", "a cover whose address answers with HTML", [](ViewFixture& f) {
             // The flag chooses what the address answers with: false gives HTML in place of a
             // picture and so leaves the placeholder up, true gives a picture that loads. Both
             // scenes use the same set-up otherwise.
             ShellViewFixtures::makeRetryingImage(f, false);
             return true;
         }},
        {"retrying-image-loaded", "RetryingRemoteImage", "a cover that loads", [](ViewFixture& f) {
             ShellViewFixtures::makeRetryingImage(f, true);
             return true;
         }, true},
        {"welcome-all-buttons", "WelcomeOverlay",
         "the start screen with a button of every capture mode and the AI photo button (render at 1400x900)",
         [](ViewFixture& f) {
             fixtureAllCaptureButtons(f, false);
             return true;
         }},
        {"welcome-all-buttons-custom", "WelcomeOverlay",
         "the same buttons with a custom picture on each mode button, every other one white at its edges",
         [](ViewFixture& f) {
             fixtureAllCaptureButtons(f, true);
             return true;
         }},
        {"ready-tap", "ReadyToStartOverlay", "the tap gate of a first take", [](ViewFixture& f) {
             makeSession(f, CaptureMode::photo, BoothStage::readyToStart);
             return true;
         }, true},
        {"ready-hands-free", "ReadyToStartOverlay", "the hands-free gate", [](ViewFixture& f) {
             // Set before the session enters the stage. The stage is the same as for the tap gate,
             // so this setting is all that tells the two scenes apart.
             f.settings->setHandsFreeModeEnabled(true);
             makeSession(f, CaptureMode::photo, BoothStage::readyToStart);
             return true;
         }},
        {"ready-reshoot", "ReadyToStartOverlay", "the tap gate re-taking shot 1 of a four-shot session",
         [](ViewFixture& f) {
             // The 2 by 2 layout is what makes this a session of four shots. It has to be known
             // before the stage is entered.
             f.settings->setPhotoLayout(PhotoLayoutID::grid2x2);
             makeSession(f, CaptureMode::photo, BoothStage::readyToStart);
             f.viewModel->setIsReshoot(true);
             // The index counts from 0, so 0 means the first of the four shots, the one the
             // description calls shot 1.
             f.viewModel->setReshootTargetIndex(0);
             return true;
         }},
        {"composing-photo", "ComposingView", "composing a photo session", [](ViewFixture& f) {
             makeSession(f, CaptureMode::photo, BoothStage::composing);
             return true;
         }, true},
        {"composing-gif", "ComposingView", "composing a GIF", [](ViewFixture& f) {
             makeSession(f, CaptureMode::gif, BoothStage::composing);
             return true;
         }},
        {"composing-video", "ComposingView", "composing a boomerang (every video mode)", [](ViewFixture& f) {
             makeSession(f, CaptureMode::boomerang, BoothStage::composing);
             return true;
         }},
        {"composing-ai-card", "ComposingView", "composing an AI card", [](ViewFixture& f) {
             makeSession(f, CaptureMode::aiCards, BoothStage::composing);
             return true;
         }},
        {"composing-host", "ComposingView", "composing a photo with the digital host's processing clip (Xvfb)",
         [](ViewFixture& f) {
             // The clip has to be on the server before servedClip asks for its address below, and
             // a failure ends the builder here. The false in both calls belongs together: the
             // sound is not in a file of its own.
             if (!serveClips(f, hostClipSpec(3), false)) return false;
             f.settings->setVirtualAttendantEnabled(true);
             f.settings->setVaProcessingClips({servedClip(f, QStringLiteral("processing"), false)});
             makeSession(f, CaptureMode::photo, BoothStage::composing);
             return true;
         }},
        {"ai-progress", "AiGeneratingView", "the AI photo being made", [](ViewFixture& f) {
             makeSession(f, CaptureMode::photo, BoothStage::generatingAiPhoto);
             return true;
         }},
        {"ai-failure", "AiGeneratingView", "the AI photo failed with the service's message", [](ViewFixture& f) {
             makeSession(f, CaptureMode::photo, BoothStage::generatingAiPhoto);
             // The stage remains the one of an AI photo being made; no separate stage exists for
             // the failure in this scene. The view tells the two apart by the error message set
             // next, and the shot supplies the picture the failed attempt started from.
             BoothViewModelTestAccess::setCapturedShots(*f.viewModel, {fixtureShot()});
             f.viewModel->setAiGenerationError(
                 QStringLiteral("The AI studio is busy right now. Please try again in a minute."));
             return true;
         }, true},
        {"va-start-screen", "VirtualAttendantStartScreenOverlay", "the digital host's start screen (Xvfb)",
         [](ViewFixture& f) {
             if (!serveClips(f, hostClipSpec(3), false)) return false;
             // The view takes its clip as a property and not from the settings, so the address is
             // passed directly. As no screenModel is set, make() adds the session's view model
             // next to it.
             f.properties.insert(QStringLiteral("videoURL"), QUrl(f.clips->url(QStringLiteral("host.mp4"))));
             makeSession(f, CaptureMode::photo, BoothStage::attractScreen);
             return true;
         }},
        {"share-photo", "ShareView", "the share screen of a photo session (a portrait photo)", [](ViewFixture& f) {
             f.settings->setEventServerID(QStringLiteral("demo-ipad"));
             makeSession(f, CaptureMode::photo, BoothStage::share);
             // Turning the shot by 90 degrees makes 1600 by 1200 into 1200 by 1600. Unlike the
             // stretched copies used elsewhere this keeps the disc round.
             QImage portrait = fixtureShot().transformed(QTransform().rotate(90));
             f.viewModel->setCapturedMedia(CapturedMedia(MediaKind::photo(portrait), QDateTime::currentDateTimeUtc()));
             return true;
         }, true},
        {"share-gif", "ShareView", "the share screen with the session's GIF variant on show", [](ViewFixture& f) {
             f.settings->setEventServerID(QStringLiteral("demo-ipad"));
             makeSession(f, CaptureMode::photo, BoothStage::share);
             f.viewModel->setCapturedMedia(CapturedMedia(MediaKind::photo(fixtureShot()), QDateTime::currentDateTimeUtc()));
             // The variant carries no GIF bytes, just its still, so what can be seen is the still
             // and not an animation. It is squeezed from 4:3 to a square, which also makes it easy
             // to tell from the photo it belongs to.
             f.viewModel->setGifVariant(CapturedMedia(MediaKind::gif(QByteArray(), fixtureShot().scaled(800, 800)),
                                                      QDateTime::currentDateTimeUtc()));
             f.properties.insert(QStringLiteral("showGif"), true);
             return true;
         }},
        {"share-boomerang", "ShareView", "the share screen of a boomerang (its still; clips play under Xvfb)",
         [](ViewFixture& f) {
             f.settings->setEventServerID(QStringLiteral("demo-ipad"));
             makeSession(f, CaptureMode::boomerang, BoothStage::share);
             // The directory is new and nothing here writes a movie into it; it supplies a local
             // address for the capture. What the scene shows is the still, stretched to 1080 by
             // 1920, so that it has the portrait shape of a boomerang clip.
             f.files = std::make_unique<QTemporaryDir>();
             f.viewModel->setCapturedMedia(CapturedMedia(
                 MediaKind::video(QUrl::fromLocalFile(f.files->filePath("boomerang.mov")),
                                  fixtureShot().scaled(1080, 1920, Qt::IgnoreAspectRatio)),
                 QDateTime::currentDateTimeUtc()));
             return true;
         }},
        {"preview-photo", "MediaPreviewOverlay", "the gallery's preview of a photo taken on this device",
         [](ViewFixture& f) {
             f.files = std::make_unique<QTemporaryDir>();
             const QString path = f.files->filePath("capture.jpg");
             // The preview reads the photo from this file, so a failed write ends the builder and
             // make() returns null. The file's address goes into both url and localFileURL, which
             // is how a capture of this same device looks.
             if (!fixtureShot().save(path, "JPEG")) return false;
             EventMedia item;
             item.id = QStringLiteral("fixture-photo");
             item.mediaType = QStringLiteral("photo");
             item.url = QUrl::fromLocalFile(path).toString();
             item.localFileURL = QUrl::fromLocalFile(path);
             auto model = std::make_unique<MediaPreviewOverlayModel>(item, f.settings.get(), std::nullopt,
                                                                     MediaPreviewOverlayModel::Dependencies());
             f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get()));
             f.screenModel = std::move(model);
             return true;
         }},
        {"va-before-countdown", "VirtualAttendantBeforeCountdownOverlay",
         "the digital host's clip before the countdown, with its own sound track (Xvfb)", [](ViewFixture& f) {
             // True in this call and in servedClip below: the clip's sound comes as a second file
             // of equal length. This is the scene that covers playing picture and sound from two
             // addresses.
             if (!serveClips(f, hostClipSpec(10), true)) return false;
             f.settings->setVirtualAttendantEnabled(true);
             f.settings->setVaBeforeCountdownClips({servedClip(f, QStringLiteral("before"), true)});
             makeSession(f, CaptureMode::photo, BoothStage::readyToStart);
             return true;
         }},
        {"va-before-countdown-reshoot", "VirtualAttendantBeforeCountdownOverlay",
         "the digital host's clip before a reshoot's countdown, no clip to play", [](ViewFixture& f) {
             // The digital host is on but has no clip, so the view has to cope with nothing to
             // play. That also means no encoder is needed, which suits the scene as the default
             // for the load test.
             f.settings->setVirtualAttendantEnabled(true);
             makeSession(f, CaptureMode::photo, BoothStage::readyToStart);
             f.viewModel->setIsReshoot(true);
             return true;
         }, true},
        {"va-after-shot", "VirtualAttendantAfterShotOverlay",
         "the shot just taken (2 s), then the digital host's after-shot clip (Xvfb; --wait 3000 for the clip)",
         [](ViewFixture& f) {
             if (!serveClips(f, hostClipSpec(10), false)) return false;
             f.settings->setVirtualAttendantEnabled(true);
             f.settings->setVaAfterCaptureClips({servedClip(f, QStringLiteral("after"), false)});
             makeSession(f, CaptureMode::photo, BoothStage::countdown);
             // Set after the stage, since it is a result of the shot and not part of the set-up.
             // The view shows this picture first and the clip after it, so a render taken too
             // early shows the shot alone.
             f.viewModel->setJustCapturedPreview(fixtureShot());
             return true;
         }},
        {"va-after-shot-photo", "VirtualAttendantAfterShotOverlay", "the shot just taken, no clip to follow",
         [](ViewFixture& f) {
             f.settings->setVirtualAttendantEnabled(true);
             makeSession(f, CaptureMode::photo, BoothStage::countdown);
             f.viewModel->setJustCapturedPreview(fixtureShot());
             return true;
         }, true},
        {"review-portrait", "ReviewView", "a photo session of three shots under review, portrait, strip shown",
         [](ViewFixture& f) {
             f.settings->setPhotoLayout(PhotoLayoutID::grid2x2);
             makeSession(f, CaptureMode::photo, BoothStage::review);
             // Three pictures in a layout for four: the strip is shown with one place still open.
             // The same picture is used three times, as only its number matters to the strip.
             f.viewModel->setCapturedShotsPreview({fixtureShot(), fixtureShot(), fixtureShot()});
             f.viewModel->setCapturedMedia(CapturedMedia(MediaKind::photo(fixtureShot()), QDateTime::currentDateTimeUtc()));
             return true;
         }, true},
        {"review-landscape-gif", "ReviewView", "a GIF under review, landscape, with its badge, playing",
         [](ViewFixture& f) {
             // The orientation is a booth setting, so it is made before the stage is entered. The
             // portrait scene above leaves it at its default.
             f.settings->setScreenOrientation(QStringLiteral("landscape"));
             makeSession(f, CaptureMode::gif, BoothStage::review);
             // The capture has two parts: the encoded frames, which the view plays, and the still.
             // Here the GIF has 6 frames of 640 by 480, the same 4:3 shape as the still, so
             // switching from one to the other does not shift the picture.
             f.viewModel->setCapturedMedia(CapturedMedia(
                 MediaKind::gif(fixtureGif(QSize(640, 480), 6), fixtureShot()), QDateTime::currentDateTimeUtc()));
             return true;
         }},
        {"filter-photo", "ChooseFilterView", "the filter step of a landscape photo, four looks", [](ViewFixture& f) {
             f.settings->setRemoteFilters(fixtureLooks());
             makeSession(f, CaptureMode::photo, BoothStage::chooseFilter);
             f.viewModel->setCapturedShotsPreview({fixtureShot()});
             f.viewModel->setCapturedMedia(CapturedMedia(MediaKind::photo(fixtureShot()), QDateTime::currentDateTimeUtc()));
             return true;
         }, true},
        {"filter-portrait-photo", "ChooseFilterView", "the filter step of a portrait 1200 × 1800 photo",
         [](ViewFixture& f) {
             f.settings->setRemoteFilters(fixtureLooks());
             makeSession(f, CaptureMode::photo, BoothStage::chooseFilter);
             // Stretches the 4:3 shot to 2:3, the shape of a portrait print. The same picture is
             // used for the shots and for the finished capture, so the looks apply to what the
             // strip shows.
             const QImage portrait = fixtureShot().scaled(1200, 1800, Qt::IgnoreAspectRatio);
             f.viewModel->setCapturedShotsPreview({portrait});
             f.viewModel->setCapturedMedia(CapturedMedia(MediaKind::photo(portrait), QDateTime::currentDateTimeUtc()));
             return true;
         }},
        {"ai-styles", "ChooseAiTemplateOverlay", "the AI style chooser: three portrait styles and a landscape one",
         [](ViewFixture& f) {
             fixtureAiStyles(f, true);
             makeSession(f, CaptureMode::photo, BoothStage::chooseAiTemplate);
             return true;
         }, true},
        {"ai-styles-placeholders", "ChooseAiTemplateOverlay", "the AI style chooser for AI cards, no previews",
         [](ViewFixture& f) {
             fixtureAiStyles(f, false);
             makeSession(f, CaptureMode::photo, BoothStage::welcome);
             // Opens the chooser through the view model instead of setting the stage by hand, as
             // the ai-styles scene does. The argument marks the choice as one for AI cards, and
             // the session starts from the welcome stage, where a guest would pick that mode.
             f.viewModel->showAiTemplatePicker(true);
             return true;
         }},
        {"backgrounds", "ChooseBackgroundOverlay", "the background chooser: three backgrounds, one without a picture",
         [](ViewFixture& f) {
             RemoteTemplate design;
             design.id = QStringLiteral("green-screen");
             const QColor tints[] = {QColor(0x2E, 0xC4, 0xB6), QColor(0xE7, 0x1D, 0x36), QColor(0x01, 0x16, 0x27)};
             for (int i = 0; i < 3; ++i) {
                 const QString name = QStringLiteral("bg%1.png").arg(i);
                 QImage picture(380, 600, QImage::Format_RGB32);
                 picture.fill(tints[i]);
                 // Serves the pictures under bg0.png to bg2.png, each in one flat colour, so the
                 // cards can be told apart without drawing anything. The address used in the next
                 // statement relies on the same name.
                 servePicture(f, name, picture);
                 design.backgrounds << RemoteTemplateBackground{QStringLiteral("bg%1").arg(i), f.clips->url(name)};
             }
             // A fourth background whose picture was not given to the server. It has a valid
             // address that yields no picture, which is a different case from having no address at
             // all, and the chooser has to show the card regardless.
             design.backgrounds << RemoteTemplateBackground{QStringLiteral("broken"), f.clips->url(QStringLiteral("none.png"))};
             f.settings->setRemoteTemplate(design);
             makeSession(f, CaptureMode::photo, BoothStage::chooseBackground);
             return true;
         }, true},
        {"attract-colour", "AttractScreenOverlay", "a portrait attract design over its colour", [](ViewFixture& f) {
             plainView(f);
             // The design is copied into the property as a value, so it does not matter that the
             // local one is gone after this line. Its logo still comes from the fixture's clip
             // server, which has to stay up while the scene is shown.
             f.properties.insert(QStringLiteral("screen"), QVariant::fromValue(fixtureAttractDesign(f, false)));
             return true;
         }, true},
        {"attract-live", "AttractScreenOverlay", "a portrait attract design over the live picture (none here)",
         [](ViewFixture& f) {
             plainView(f);
             f.properties.insert(QStringLiteral("screen"), QVariant::fromValue(fixtureAttractDesign(f, true)));
             return true;
         }},
        {"media-photo", "CapturedMediaPreview", "a photo preview", [](ViewFixture& f) {
             plainView(f);
             f.properties.insert(QStringLiteral("kind"), QStringLiteral("photo"));
             f.properties.insert(QStringLiteral("image"), QVariant::fromValue(fixtureShot()));
             return true;
         }, true},
        {"media-gif", "CapturedMediaPreview", "a GIF playing from its bytes", [](ViewFixture& f) {
             plainView(f);
             const QByteArray gif = fixtureGif(QSize(480, 480), 8);
             // fixtureGif answers a failed encoding with empty bytes. Stopping here makes the
             // fixture fail, where going on would show the still and look much like a GIF that
             // does not move.
             if (gif.isEmpty()) return false;
             f.properties.insert(QStringLiteral("kind"), QStringLiteral("gif"));
             f.properties.insert(QStringLiteral("image"), QVariant::fromValue(fixtureShot().scaled(480, 480)));
             f.properties.insert(QStringLiteral("gifData"), gif);
             return true;
         }},
        {"media-video", "CapturedMediaPreview", "a video playing in a loop from its file (Xvfb)", [](ViewFixture& f) {
             plainView(f);
             // The view plays this file in a loop, so it has to exist as long as the scene does.
             // The directory belongs to the fixture and is removed with it, after the models are
             // gone.
             f.files = std::make_unique<QTemporaryDir>();
             const QString path = QDir(f.files->path()).filePath(QStringLiteral("clip.mp4"));
             if (!TestClips::makeVideo(path, hostClipSpec(3))) return false;
             f.properties.insert(QStringLiteral("kind"), QStringLiteral("video"));
             f.properties.insert(QStringLiteral("image"), QVariant::fromValue(fixtureShot()));
             f.properties.insert(QStringLiteral("fileURL"), QUrl::fromLocalFile(path));
             return true;
         }},
        {"review-ai", "ReviewView", "an AI photo under review with another version on offer", [](ViewFixture& f) {
             makeSession(f, CaptureMode::photo, BoothStage::review);
             // The prompt is made by hand and not looked up among the settings, with just the id
             // and the wait mode filled in. Together with the AI flag below it turns an ordinary
             // photo review into one that can offer another version.
             RemoteAiPrompt prompt;
             prompt.id = QStringLiteral("prompt-1");
             prompt.guestWaitMode = QStringLiteral("wait");
             f.viewModel->setSelectedAiPrompt(prompt);
             f.viewModel->setIsAiCapture(true);
             f.viewModel->setCapturedMedia(CapturedMedia(MediaKind::photo(fixtureShot()), QDateTime::currentDateTimeUtc()));
             return true;
         }},
        {"capture-countdown", "CaptureOverlay", "the countdown of shot 2 of four, one shot taken", [](ViewFixture& f) {
             f.settings->setPhotoLayout(PhotoLayoutID::grid2x2);
             makeSession(f, CaptureMode::photo, BoothStage::countdown);
             f.viewModel->setCountdownValue(3);
             // Shot numbers count from 1, unlike the reshoot index. During shot 2 exactly one shot
             // is taken, which is why the list of previews in the next line has a single picture;
             // keep number and list in step when changing either.
             f.viewModel->setCurrentShotNumber(2);
             f.viewModel->setCapturedShotsPreview({fixtureShot()});
             return true;
         }, true},
        {"capture-processing", "CaptureOverlay", "a shot being processed, a GIF of four frames", [](ViewFixture& f) {
             // The frame count of the GIF is the number of shots the overlay counts to, as the
             // photo layout is for photos.
             f.settings->setGifFrameCount(4);
             makeSession(f, CaptureMode::gif, BoothStage::countdown);
             f.viewModel->setIsProcessingShot(true);
             return true;
         }},
        {"recording", "RecordingOverlay", "a 10-second recording with 7 seconds left", [](ViewFixture& f) {
             makeSession(f, CaptureMode::video, BoothStage::recordingVideo);
             f.viewModel->setRecordingSecondsRemaining(10);
             return true;
         }, true},
        {"recording-ready", "RecordingOverlay", "a DSLR about to record", [](ViewFixture& f) {
             makeSession(f, CaptureMode::video, BoothStage::recordingVideo);
             f.viewModel->setRecordingSecondsRemaining(8);
             // The seconds stay at their full value while the camera gets ready. This flag is what
             // holds the overlay in the state before recording, although the stage is already that
             // of a recording.
             f.viewModel->setIsPreparingToRecord(true);
             return true;
         }},
        {"welcome-editor", "WelcomeScreenEditorView",
         "the welcome screen editor on a device event, title selected, the Sunset preset", [](ViewFixture& f) {
             makeWelcomeEditor(f, QStringLiteral("title"), std::nullopt);
             return true;
         }, true},
        {"welcome-editor-managed", "WelcomeScreenEditorView",
         "the welcome screen editor on an event of the web dashboard (read-only), background selected",
         [](ViewFixture& f) {
             makeWelcomeEditor(f, QStringLiteral("background"), QStringLiteral("evt_demo"));
             return true;
         }},
        {"gallery-device", "DeviceGalleryView", "the operator's gallery with 12 captures, a GIF and a boomerang",
         [](ViewFixture& f) { return makeGallery(f, false, galleryCaptures(f, 12)); }},
        {"gallery-device-empty", "DeviceGalleryView", "the operator's gallery of an event without captures",
         [](ViewFixture& f) { return makeGallery(f, false, {}); }},
        {"gallery-station", "DeviceGalleryView", "a sharing station with its name, 12 captures, a GIF and a boomerang",
         [](ViewFixture& f) {
             // The station's settings are made before makeGallery builds its model on them. Header
             // mode text asks for the name to be shown, so the name and its colour have to be set
             // for this scene to differ from the empty one.
             f.settings->setSharingStationName(QStringLiteral("Summer Gala"));
             f.settings->setSharingStationNameColor(QStringLiteral("#F4D35E"));
             f.settings->setSharingStationHeaderMode(QStringLiteral("text"));
             f.settings->setPrintingEnabled(false);
             return makeGallery(f, true, galleryCaptures(f, 12));
         }},
        {"gallery-station-empty", "DeviceGalleryView", "a sharing station without captures",
         [](ViewFixture& f) {
             f.settings->setPrintingEnabled(false);
             return makeGallery(f, true, {});
         }},
        {"attract-photos", "StationAttractView", "the station's attract screen with 10 photos",
         [](ViewFixture& f) {
             // The photos reach the view as a list of addresses, and the view finds their pictures
             // in the cache that attractFixturePhotos has filled. No screenModel is set, so make()
             // passes the session's view model along as well.
             f.properties.insert(QStringLiteral("urls"), QVariant::fromValue(attractFixturePhotos(10)));
             return true;
         }},
        {"preparing-camera", "PreparingCameraOverlay", "the webcam starting", [](ViewFixture& f) {
             makeSession(f, CaptureMode::photo, BoothStage::preparingCamera);
             return true;
         }, true},
        {"preparing-camera-failure", "PreparingCameraOverlay", "the webcam failed to start", [](ViewFixture& f) {
             makeSession(f, CaptureMode::photo, BoothStage::preparingCamera);
             // The error sits on the camera and not on the session: the stage is still that of a
             // camera being prepared, and the overlay changes from waiting to failure on the
             // strength of this text.
             f.camera->setErrorMessage(QStringLiteral("No camera available"));
             return true;
         }},
        {"save-controls-idle", "MacSaveControls", "the save row before any tab registered (button disabled)",
         [](ViewFixture& f) {
             makeSaveControls(f, false, false, false, false);
             return true;
         }, true},
        {"save-controls-saving", "MacSaveControls", "the save row while the tab saves", [](ViewFixture& f) {
             makeSaveControls(f, true, true, false, false);
             return true;
         }},
        {"save-controls-saved", "MacSaveControls", "the save row after a save, button first", [](ViewFixture& f) {
             makeSaveControls(f, true, false, true, true);
             return true;
         }},
        // Settings form kit: the colour field.
        {"color-field-open", "SettingsColorField", "the colour field on #0090FF with its palette open",
         [](ViewFixture& f) {
             plainView(f);
             f.properties.insert(QStringLiteral("label"), QStringLiteral("Icon color"));
             f.properties.insert(QStringLiteral("hex"), QStringLiteral("#0090FF"));
             f.properties.insert(QStringLiteral("isOpen"), true);
             return true;
         }, true},
        // Settings form kit: the modal card and the date and time fields.
        {"date-field-open", "WebDateField",
         "a light date field on 7 March 2026 with its calendar open (render at --size 420x520)", [](ViewFixture& f) {
             plainView(f);
             f.properties.insert(QStringLiteral("date"), QDateTime(QDate(2026, 3, 7), QTime(9, 30)));
             f.properties.insert(QStringLiteral("isOpen"), true);
             f.properties.insert(QStringLiteral("placeholder"), QStringLiteral("Select date"));
             f.properties.insert(QStringLiteral("light"), true);
             return true;
         }, true},
        {"time-field-open", "WebTimeField",
         "a light time field at 1:45 pm with its slot list open on it (render at --size 420x440)", [](ViewFixture& f) {
             plainView(f);
             // The time is set as a full date and time, 13:45, which the field shows in
             // twelve-hour form as 1:45 pm. The day is of no importance to this field.
             f.properties.insert(QStringLiteral("time"), QDateTime(QDate(2026, 3, 7), QTime(13, 45)));
             f.properties.insert(QStringLiteral("isOpen"), true);
             f.properties.insert(QStringLiteral("placeholder"), QStringLiteral("Select time"));
             f.properties.insert(QStringLiteral("light"), true);
             return true;
         }, true},
        {"web-modal-loading", "WebModal", "the \"Create Event\" card, flat, under its loading veil",
         [](ViewFixture& f) {
             plainView(f);
             f.properties.insert(QStringLiteral("title"), QStringLiteral("Create Event"));
             f.properties.insert(QStringLiteral("loading"), true);
             f.properties.insert(QStringLiteral("noShadow"), true);
             return true;
         }, true},
        // Settings form kit: the asset upload row.
        {"asset-row-idle", "AssetUploadRow", "a song row with its file read back from the address", [](ViewFixture& f) {
             // The address ends in 32 hexadecimal digits, a hyphen and the file name in percent
             // encoding. The row is to show the name alone, so Garden%20Party%20Song.mp3 has to
             // read Garden Party Song.mp3.
             makeAssetRow(f, "audio", QStringLiteral("https://booth.example/media/3f2b9c0d4e5a67b8c9d0e1f2a3b4c5d6-Garden%20Party%20Song.mp3"));
             f.properties.insert(QStringLiteral("label"), QStringLiteral("Background music"));
             f.properties.insert(QStringLiteral("hint"), QStringLiteral("MP3 or M4A, up to 50 MB. Plays on the welcome screen."));
             return true;
         }, true},
        {"asset-row-uploading", "AssetUploadRow", "a song being uploaded: the button and the file line say so",
         [](ViewFixture& f) {
             AssetUploadRowModel* row = makeAssetRow(f, "audio", QString());
             f.properties.insert(QStringLiteral("label"), QStringLiteral("Audio (optional)"));
             f.properties.insert(QStringLiteral("hint"), QStringLiteral("MP3/WAV/OGG."));
             // Starts the upload on the row itself. The function given to its actions sleeps for
             // an hour, so the row stays in the uploading state by its own logic and no flag has
             // to be forced. The three bytes only have to be something to send.
             row->performUpload(QByteArray("ID3"), QStringLiteral("application/octet-stream"), QStringLiteral("First Dance (extended mix).mp3"));
             return true;
         }},
        {"asset-row-error", "AssetUploadRow", "an image row after a file over the limit", [](ViewFixture& f) {
             AssetUploadRowModel* row = makeAssetRow(f, "media", QString());
             f.properties.insert(QStringLiteral("label"), QStringLiteral("Logo"));
             f.properties.insert(QStringLiteral("hint"), QStringLiteral("PNG or JPEG, transparent background works best."));
             // Reports the refusal without a large file having to exist. The text is shown as
             // given, so the limit it names is part of this scene and is not measured here.
             row->refusePick(QStringLiteral("That file is too big (over 25 MB)."));
             return true;
         }},
        // Settings form kit: the font family row.
        {"font-family-open", VQ_FIXTURES_DIR "/scenes/FontFamilyOpen.qml",
         "a settings form whose font family row has its list open over the fields above, \"Lora\" chosen",
         [](ViewFixture& f) {
             // The font library is both the model the scene needs and the object that screenModel
             // keeps alive, so no separate placeholder object is required.
             f.screenModel = std::make_unique<FontLibrary>();
             f.properties.insert(QStringLiteral("fonts"), QVariant::fromValue(f.screenModel.get()));
             return true;
         }},
        // Event settings editor frame and information tab.
        {"event-settings-dslr", "EventSettingsView",
         "the settings editor of a DSLR event on the camera tab (render at 1400x900: the side preview)",
         [](ViewFixture& f) {
             // Kept on this computer: the tab shows its form, not a failed load.
             makeSettingsEditor(f, QStringLiteral("DSLR"), SettingsTab::camera, false,
                                [](BoothEvent& event) { event.serverID.reset(); });
             return true;
         }, true},
        // The camera tab.
        {"camera-ipad-defaults", "EventCameraSettingsTab",
         "an iPad event's Camera Defaults: the note, Front and Back, Landscape 4:3 marked, mirroring on",
         [](ViewFixture& f) {
             makeCameraTab(f, QStringLiteral("iPad"), CameraSubSection::defaults,
                           {{QStringLiteral("aspectRatioPreset"), QStringLiteral("landscape-4-3")},
                            {QStringLiteral("mirroringEnabled"), true}});
             return true;
         }},
        {"camera-ipad-settings", "EventCameraSettingsTab",
         "an iPad event's Camera Settings: auto exposure off, compensation 0.7",
         [](ViewFixture& f) {
             makeCameraTab(f, QStringLiteral("iPad"), CameraSubSection::settings,
                           {{QStringLiteral("autoExposureEnabled"), false},
                            {QStringLiteral("exposureCompensation"), 0.7}});
             return true;
         }},
        {"camera-360-autostart", "EventCameraSettingsTab",
         "a 360 event's Autostart with its switch on and the sensitivity at 65%",
         [](ViewFixture& f) {
             // The sensitivity is given as 65 and shown as 65%, so the stored value is a whole
             // percentage and not a fraction between 0 and 1.
             makeCameraTab(f, QStringLiteral("360"), CameraSubSection::autostart,
                           {{QStringLiteral("autostartEnabled"), true},
                            {QStringLiteral("slowMoAutoStartSensitivity"), 65}});
             return true;
         }},
        {"camera-dslr-defaults", "EventCameraSettingsTab",
         "a DSLR event's Camera Defaults: the notice, the rotation, the aspect ratio and the photo settings",
         [](ViewFixture& f) {
             makeCameraTab(f, QStringLiteral("DSLR"), CameraSubSection::defaults);
             return true;
         }, true},
        {"camera-dslr-photo", "EventCameraSettingsTab",
         "a DSLR event's Photo Settings in manual ISO 800, shutter 1/125, Cloudy",
         [](ViewFixture& f) {
             makeCameraTab(f, QStringLiteral("DSLR"), CameraSubSection::photoSettings,
                           {{QStringLiteral("photoIsoMode"), QStringLiteral("manual")},
                            {QStringLiteral("photoIsoValue"), QStringLiteral("800")},
                            {QStringLiteral("photoShutterSpeed"), QStringLiteral("1/125")},
                            {QStringLiteral("photoWhiteBalance"), QStringLiteral("cloudy")}});
             return true;
         }},
        {"camera-dslr-video", "EventCameraSettingsTab",
         "a Mirror event's Video Settings in auto ISO (the ISO value dimmed), an aperture outside the list",
         [](ViewFixture& f) {
             // Only the aperture is edited, so the ISO mode is the tab's own default, automatic.
             // The aperture is a value the list does not offer, which makes the field show
             // something it cannot find among its choices.
             makeCameraTab(f, QStringLiteral("Mirror"), CameraSubSection::videoSettings,
                           {{QStringLiteral("videoAperture"), QStringLiteral("2.8")}});
             return true;
         }},
        // The sharing and live gallery tabs.
        {"sharing-email", "EventSharingSettingsTab",
         "an iPad event's Email: sender, reply-to, subject and Messaging on with its headline and body",
         [](ViewFixture& f) {
             SharingTabsViewFixtures::makeSharingTab(
                 f, QStringLiteral("iPad"), QStringLiteral("Email"),
                 {{QStringLiteral("emailSenderName"), QStringLiteral("Summer Gala Team")},
                  {QStringLiteral("emailReplyTo"), QStringLiteral("hello@summergala.example")},
                  {QStringLiteral("emailMessagingEnabled"), true},
                  {QStringLiteral("emailMessagingHeadline"), QStringLiteral("Thanks for coming!")},
                  {QStringLiteral("emailMessagingBody"), QStringLiteral("Your photos from tonight are attached.")}});
             return true;
         }},
        {"sharing-text", "EventSharingSettingsTab",
         "a 360 event's Text with text messages off: the section dimmed, the 360 placeholder",
         [](ViewFixture& f) {
             SharingTabsViewFixtures::makeSharingTab(f, QStringLiteral("360"), QStringLiteral("Text"), {});
             return true;
         }},
        {"sharing-airdrop", "EventSharingSettingsTab", "an iPad event's AirDrop with its switch on",
         [](ViewFixture& f) {
             // An option counts as switched on when its name is in this list. The sharing-qr scene
             // leaves the list at its default and so shows a switch that is off.
             SharingTabsViewFixtures::makeSharingTab(
                 f, QStringLiteral("iPad"), QStringLiteral("AirDrop"),
                 {{QStringLiteral("sharingOptions"), QStringList{QStringLiteral("email"), QStringLiteral("airDrop")}}});
             return true;
         }},
        {"sharing-qr", "EventSharingSettingsTab", "an iPad event's QR Code with its switch off",
         [](ViewFixture& f) {
             SharingTabsViewFixtures::makeSharingTab(f, QStringLiteral("iPad"), QStringLiteral("QR Code"), {});
             return true;
         }},
        {"sharing-survey-empty", "EventSharingSettingsTab",
         "an iPad event's Survey switched off and without questions: the editor dimmed, counter 0/25",
         [](ViewFixture& f) {
             // A survey object as created, with nothing filled in: switched off and with no
             // questions. It is passed all the same, so this scene tests an empty survey and not
             // the absence of one.
             SharingSurveyData survey;
             SharingTabsViewFixtures::makeSharingTab(f, QStringLiteral("iPad"), QStringLiteral("Survey"), {}, survey);
             return true;
         }},
        {"sharing-survey-3", "EventSharingSettingsTab",
         "an iPad event's Survey on with three questions (render at 1100x2200)",
         [](ViewFixture& f) {
             SharingTabsViewFixtures::makeSharingTab(f, QStringLiteral("iPad"), QStringLiteral("Survey"), {},
                                                     SharingTabsViewFixtures::demoSurvey(3));
             return true;
         }, true},
        {"sharing-virtual", "EventSharingSettingsTab",
         "a Virtual event's sharing tab: Email alone, no switch, editable though e-mail is not in the options",
         [](ViewFixture& f) {
             // The options name only the QR code, yet a Virtual event shows its e-mail form as
             // editable. The scene pins down that the list does not lock the form for this booth
             // type.
             SharingTabsViewFixtures::makeSharingTab(
                 f, QStringLiteral("Virtual"), QStringLiteral("Email"),
                 {{QStringLiteral("sharingOptions"), QStringList{QStringLiteral("qrCode")}}});
             return true;
         }},
        {"gallery-options", "EventLiveGallerySettingsTab",
         "the live gallery's options: enabled, branded captures, a client, 12 media in 1.5 MB kept 30 days "
         "(render at 1100x1500)",
         [](ViewFixture& f) {
             // The numbers fit together: 1572864 bytes are 1.5 * 1024 * 1024, shown as 1.5 MB, and
             // 13 July at 18:30 is 30 days after the event's date of 13 June. Change the retention
             // days and the expiry together.
             SharingTabsViewFixtures::makeLiveGalleryTab(
                 f, QStringLiteral("Gallery Options"),
                 {{QStringLiteral("galleryCaptureDisplayMode"), QStringLiteral("branded")},
                  {QStringLiteral("clientName"), QStringLiteral("Ada Lovelace")},
                  {QStringLiteral("clientEmail"), QStringLiteral("ada@example.com")},
                  {QStringLiteral("mediaCount"), qint64(12)},
                  {QStringLiteral("mediaBytes"), qint64(1572864)},
                  {QStringLiteral("galleryRetentionDays"), qint64(30)},
                  {QStringLiteral("galleryExpiresAt"), QStringLiteral("2026-07-13T18:30:00Z")}});
             return true;
         }, true},
        {"gallery-storage-live", "EventLiveGallerySettingsTab",
         "the options' storage block of a gallery that expires (render at 1100x1500)",
         [](ViewFixture& f) {
             // 3435973837 bytes are 3.2 * 1024^3 rounded up. That is more than a signed 32-bit
             // integer holds, so the value has to stay a qint64 on its way to the view. The
             // expiry, 11 September, is 90 days after 13 June and is written with milliseconds
             // here, the other form of time stamp the tab has to read.
             SharingTabsViewFixtures::makeLiveGalleryTab(
                 f, QStringLiteral("Gallery Options"),
                 {{QStringLiteral("mediaCount"), qint64(248)},
                  {QStringLiteral("mediaBytes"), qint64(3435973837)},
                  {QStringLiteral("galleryRetentionDays"), qint64(90)},
                  {QStringLiteral("galleryExpiresAt"), QStringLiteral("2026-09-11T18:30:00.000Z")}});
             return true;
         }},
        {"gallery-storage-deleted", "EventLiveGallerySettingsTab",
         "the options' storage block of a deleted gallery: the sentence alone (render at 1100x1500)",
         [](ViewFixture& f) {
             // A deletion time outranks the rest: count and expiry are still given, but only the
             // sentence about the deletion is to be shown. The deletion lies seven and a half
             // hours after the expiry, as it would when a gallery is removed once its time is up.
             SharingTabsViewFixtures::makeLiveGalleryTab(
                 f, QStringLiteral("Gallery Options"),
                 {{QStringLiteral("mediaCount"), qint64(248)},
                  {QStringLiteral("galleryRetentionDays"), qint64(0)},
                  {QStringLiteral("galleryExpiresAt"), QStringLiteral("2026-09-11T18:30:00Z")},
                  {QStringLiteral("galleryDeletedAt"), QStringLiteral("2026-09-12T02:00:00Z")}});
             return true;
         }},
        {"gallery-storage-no-expiry", "EventLiveGallerySettingsTab",
         "the options' storage block of a gallery kept for good (render at 1100x1500)",
         [](ViewFixture& f) {
             // Retention and expiry are left out on purpose. Their absence is what says that the
             // gallery is kept for good; a retention of 0 appears in the deleted scene and is a
             // value, not an absence.
             SharingTabsViewFixtures::makeLiveGalleryTab(f, QStringLiteral("Gallery Options"),
                                                         {{QStringLiteral("mediaCount"), qint64(0)}});
             return true;
         }},
        {"gallery-password-off", "EventLiveGallerySettingsTab",
         "Password Protection switched off: the rows dimmed, the hint kept",
         [](ViewFixture& f) {
             SharingTabsViewFixtures::makeLiveGalleryTab(
                 f, QStringLiteral("Password Protection"),
                 {{QStringLiteral("galleryPasswordHint"), QStringLiteral("The couple's first names")}});
             return true;
         }},
        {"gallery-empty-state", "EventLiveGallerySettingsTab",
         "Empty State with a file: address (the tile shows \"?\") and no text (the two-line placeholder)",
         [](ViewFixture& f) {
             SharingTabsViewFixtures::makeLiveGalleryTab(
                 f, QStringLiteral("Empty State"),
                 {{QStringLiteral("galleryEmptyStateImageUrl"), QStringLiteral("file:///etc/hostname")}});
             return true;
         }},
        // The interface tab.
        {"interface-start-tablet", "EventInterfaceSettingsTab",
         "an iPad event's Start Screen: a two-line message, the colour background, the buttons (render at 1100x1900)",
         [](ViewFixture& f) {
             makeInterfaceTab(f, QStringLiteral("iPad"), QStringLiteral("Start Screen"),
                              {{QStringLiteral("startTitle"), QStringLiteral("Strike a pose!")},
                               {QStringLiteral("startSubtitle"), QStringLiteral("Tap a button to begin")},
                               {QStringLiteral("startTitleFontSize"), QStringLiteral("16")}});
             return true;
         }, true},
        {"interface-orientation-dslr", "EventInterfaceSettingsTab",
         "a DSLR event's Screen Orientation with Landscape chosen",
         [](ViewFixture& f) {
             makeInterfaceTab(f, QStringLiteral("DSLR"), QStringLiteral("Screen Orientation"),
                              {{QStringLiteral("screenOrientation"), QStringLiteral("landscape")}});
             return true;
         }},
        {"interface-buttons-dslr", "EventInterfaceSettingsTab",
         "a DSLR event's Start Screen with Customize buttons on: photo, GIF and video rows, then the gallery's "
         "(render at 1100x2900)",
         [](ViewFixture& f) {
             // The customisations form a map within a map: the key is the mode, the value holds
             // that mode's fields. Only the GIF has a label of its own, so its row can be compared
             // with the photo and video rows, which keep their defaults. The set of modes decides
             // which rows exist at all.
             makeInterfaceTab(f, QStringLiteral("DSLR"), QStringLiteral("Start Screen"),
                              {{QStringLiteral("customizeButtonsEnabled"), true},
                               {QStringLiteral("galleryButtonMode"), QStringLiteral("device")},
                               {QStringLiteral("startScreenButtonIconScale"), qint64(120)},
                               {QStringLiteral("startScreenBackgroundMode"), QStringLiteral("camera")},
                               {QStringLiteral("captureButtonCustomizations"),
                                QVariantMap{{QStringLiteral("gif"), QVariantMap{{QStringLiteral("label"), QStringLiteral("Loop it")}}}}}},
                              {CaptureMode::photo, CaptureMode::gif, CaptureMode::video});
             return true;
         }},
        {"interface-standby", "EventInterfaceSettingsTab",
         "a Mirror event's Standby Screen with its switch on and a message of its own",
         [](ViewFixture& f) {
             makeInterfaceTab(f, QStringLiteral("Mirror"), QStringLiteral("Standby Screen"),
                              {{QStringLiteral("standbyScreenEnabled"), true},
                               {QStringLiteral("standbyScreenMessage"), QStringLiteral("Back at 9 pm.\nGrab a drink meanwhile!")}});
             return true;
         }},
        {"interface-autostart-open", "EventInterfaceSettingsTab",
         "a DSLR event's Event Auto Start on 14 June with the date field's calendar open, 2h 30m",
         [](ViewFixture& f) {
             // The length is stored in minutes: 150 are the 2h 30m of the description. The last
             // argument opens the calendar and picks 14 June, and the modes are spelled out just
             // to reach that argument.
             makeInterfaceTab(f, QStringLiteral("DSLR"), QStringLiteral("Event Auto Start"),
                              {{QStringLiteral("eventAutoStartEnabled"), true},
                               {QStringLiteral("eventAutoStartDurationMinutes"), qint64(150)}},
                              {CaptureMode::photo}, true);
             return true;
         }},
        {"interface-disclaimer-360", "EventInterfaceSettingsTab",
         "a 360 event's Disclaimer with the 360 default text",
         [](ViewFixture& f) {
             makeInterfaceTab(f, QStringLiteral("360"), QStringLiteral("Disclaimer"),
                              {{QStringLiteral("disclaimerEnabled"), true}}, {CaptureMode::slowMo360});
             return true;
         }},
        {"interface-virtual-page", "EventInterfaceSettingsTab",
         "a Virtual event's page header: title, subtitle, serif title font, title size 22 (render at 1100x1300)",
         [](ViewFixture& f) {
             // The title size of 22 in the description is a quarter of the 88 stored here, so one
             // has to follow the other when the value changes.
             makeInterfaceTab(f, QStringLiteral("Virtual"), QStringLiteral("Header"),
                              {{QStringLiteral("startTitle"), QStringLiteral("Summer Gala")},
                               {QStringLiteral("startSubtitle"), QStringLiteral("Take your photo from home")},
                               {QStringLiteral("virtualHeroFontFamily"), QStringLiteral("serif")},
                               {QStringLiteral("virtualHeroTitleSize"), qint64(88)}});
             return true;
         }},
        // The capture modes tab.
        {"modes-photo-tablet", "EventModesSettingsTab",
         "an iPad event's Photo page: templates, AI capture open, GIF link (render at 1100x2200)",
         [](ViewFixture& f) {
             return ModesViewFixtures::makeModesTab(f, QStringLiteral("iPad"), QStringLiteral("photo"),
                                                    {{QStringLiteral("makeGifFromPhotos"), true}});
         }, true},
        {"modes-photo-virtual", "EventModesSettingsTab", "a Virtual event's reduced Photo page (render at 1100x1600)",
         [](ViewFixture& f) {
             return ModesViewFixtures::makeModesTab(f, QStringLiteral("Virtual"), QStringLiteral("photo"));
         }},
        {"modes-showcase-360", "EventModesSettingsTab", "a 360 event's Showcase Gallery with its link row",
         [](ViewFixture& f) {
             return ModesViewFixtures::makeModesTab(f, QStringLiteral("360"), QStringLiteral("showcaseGallery"));
         }},
        {"modes-aicards", "EventModesSettingsTab",
         "a DSLR event's AI Cards page: prompt cards, one chosen, one with the wand (render at 1100x1200)",
         [](ViewFixture& f) {
             return ModesViewFixtures::makeModesTab(f, QStringLiteral("DSLR"), QStringLiteral("aiCards"));
         }},
        {"modes-gif", "EventModesSettingsTab",
         "an iPad event's GIF page: square 1080 output in the overlay hint, \"None\" and \"Off\" (render at 1100x1700)",
         [](ViewFixture& f) {
             // The two zeros are meant: they are the cases where the page writes None and Off in
             // place of a number of seconds. The frame count is given so that the page shows a
             // stored value and not its default.
             return ModesViewFixtures::makeModesTab(f, QStringLiteral("iPad"), QStringLiteral("gif"),
                                                    {{QStringLiteral("gifOutputSize"), QStringLiteral("square1080p")},
                                                     {QStringLiteral("gifCountdownSeconds"), qint64(0)},
                                                     {QStringLiteral("gifPhotoReviewSeconds"), qint64(0)},
                                                     {QStringLiteral("gifFrameCount"), qint64(12)}});
         }},
        {"modes-boomerang", "EventModesSettingsTab", "an iPad event's Boomerang page at 3.9 sec, speed Fast",
         [](ViewFixture& f) {
             return ModesViewFixtures::makeModesTab(f, QStringLiteral("iPad"), QStringLiteral("boomerang"),
                                                    {{QStringLiteral("gifBoomerangPlaybackSpeed"), QStringLiteral("fast")},
                                                     {QStringLiteral("boomerangRecordingSeconds"), 3.9}});
         }},
        {"modes-video", "EventModesSettingsTab",
         "an iPad event's Video page: a stored rect1080x720 shown as stored, audio Off (render at 1100x1900)",
         [](ViewFixture& f) {
             // The two null values set the intro and outro explicitly to nothing, which differs
             // from leaving the keys out. The output size is kept as stored, and the scene shows
             // that the page does not replace it.
             return ModesViewFixtures::makeModesTab(f, QStringLiteral("iPad"), QStringLiteral("video"),
                                                    {{QStringLiteral("videoOutputSize"), QStringLiteral("rect1080x720")},
                                                     {QStringLiteral("videoRecordAudio"), false},
                                                     {QStringLiteral("videoIntroUrl"), QVariant()},
                                                     {QStringLiteral("videoOutroUrl"), QVariant()}});
         }},
        {"modes-slowmo-mirror", "EventModesSettingsTab",
         "a Mirror event's Slo-Mo page: the camera note, an image overlay blocking the animated one, 1000x1000 (render "
         "at 1100x2600)",
         [](ViewFixture& f) {
             // The picture has to be served first, since its address is the value of the overlay
             // field below. A still overlay blocks the animated one, so the animated field is set
             // to null: having both would be a different case.
             const QString overlay = ModesViewFixtures::serveOverlayPicture(f, QStringLiteral("overlay.png"));
             return ModesViewFixtures::makeModesTab(
                 f, QStringLiteral("Mirror"), QStringLiteral("slowMo"),
                 {{QStringLiteral("slowMoImageOverlayUrl"), overlay},
                  {QStringLiteral("slowMoAnimatedOverlayUrl"), QVariant()},
                  {QStringLiteral("slowMoIntroVideoUrl"), QVariant()},
                  {QStringLiteral("slowMoOutroVideoUrl"), QVariant()},
                  {QStringLiteral("slowMoOutputWidth"), qint64(1000)},
                  {QStringLiteral("slowMoOutputHeight"), qint64(1000)}});
         }},
        {"modes-360-timeline", "EventModesSettingsTab",
         "a 360 event's 360 Video page with preset 4 applied: four segments, reverse on (render at 1100x3000)",
         [](ViewFixture& f) {
             // The preset is given by its index from 0, so 3 is the fourth preset, the one called
             // preset 4 in the description.
             return ModesViewFixtures::makeTimelineTab(f, 3);
         }},
        {"modes-gif-section", "ModesGifSection", "the GIF page's section on its own", [](ViewFixture& f) {
             return ModesViewFixtures::makeModesSection(f, QStringLiteral("iPad"),
                                                        QStringLiteral("gif"));
         }, true},
        {"modes-boomerang-section", "ModesBoomerangSection", "the Boomerang page's section on its own",
         [](ViewFixture& f) {
             return ModesViewFixtures::makeModesSection(f, QStringLiteral("iPad"), QStringLiteral("boomerang"));
         }, true},
        {"modes-video-section", "ModesVideoSection", "the Video page's section on its own", [](ViewFixture& f) {
             return ModesViewFixtures::makeModesSection(f, QStringLiteral("iPad"),
                                                        QStringLiteral("video"));
         }, true},
        {"modes-slowmo-section", "ModesSlowMoSection", "the Slo-Mo page's section on its own", [](ViewFixture& f) {
             return ModesViewFixtures::makeModesSection(f, QStringLiteral("DSLR"),
                                                        QStringLiteral("slowMo"));
         }, true},
        // The printing tab.
        {"printing-setup", "EventPrintingSettingsTab",
         "a Mirror event's Printing Setup with the main printer \"Studio\": role tabs, the printer card, the "
         "own-settings line",
         [](ViewFixture& f) {
             makePrintingTab(f, QStringLiteral("Mirror"), QStringLiteral("Printing Setup"), {}, QStringLiteral("Studio"));
             return true;
         }, true},
        {"printing-controls", "EventPrintingSettingsTab",
         "Print Controls: session limit 50 (outside its range), event limit 12, auto print on Gallery, scale 1.125",
         [](ViewFixture& f) {
             // The session limit of 50 is deliberately beyond what the control offers, so the
             // scene shows how a stored value out of range is treated, next to the event limit of
             // 12 within it.
             makePrintingTab(f, QStringLiteral("DSLR"), QStringLiteral("Print Controls"),
                             {{QStringLiteral("maxPrintsPerSession"), qint64(50)},
                              {QStringLiteral("maxPrintsPerEvent"), qint64(12)},
                              {QStringLiteral("printAutomatically"), true},
                              {QStringLiteral("autoPrintTriggerOn"), QStringLiteral("gallery")},
                              {QStringLiteral("printScale"), 1.125}},
                             QStringLiteral("Studio"));
             return true;
         }},
        {"printing-adjustments", "EventPrintingSettingsTab",
         "Print Adjustments without a printer: tweaks, the alignment and colour sliders, the choose-printer note "
         "(render at 1100x1700)",
         [](ViewFixture& f) {
             // The same distance in both directions, 12 and -12, puts one slider on each side of
             // zero. No printer is passed, and makePrintingTab has cleared the stored ones, which
             // brings up the note about choosing a printer.
             makePrintingTab(f, QStringLiteral("DSLR"), QStringLiteral("Print Adjustments"),
                             {{QStringLiteral("printHorizontalOffset"), qint64(12)},
                              {QStringLiteral("printVerticalOffset"), qint64(-12)}});
             return true;
         }},
        {"printing-off", "EventPrintingSettingsTab",
         "printing switched off: Print Controls dimmed to 40 %, both switches live",
         [](ViewFixture& f) {
             makePrintingTab(f, QStringLiteral("Mirror"), QStringLiteral("Print Controls"),
                             {{QStringLiteral("printingEnabled"), false}});
             return true;
         }},
        {"printing-ipad", "EventPrintingSettingsTab",
         "an iPad event's Printing Setup: only the header and the note that the iPad holds the printer",
         [](ViewFixture& f) {
             makePrintingTab(f, QStringLiteral("iPad"), QStringLiteral("Printing Setup"));
             return true;
         }},
        {"printing-dslr", "EventPrintingSettingsTab",
         "a DSLR event's Printing Setup without a printer: the DSLR hint above the role tabs",
         [](ViewFixture& f) {
             makePrintingTab(f, QStringLiteral("DSLR"), QStringLiteral("Printing Setup"));
             return true;
         }},
        {"printing-hub", "EventPrintingSettingsTab",
         "Printing Setup with the print hub as the main printer: the printer card, then the print bridge Wi-Fi "
         "section (closed) where the hub sections go",
         [](ViewFixture& f) {
             // This is the call of the printing-setup scene with another printer name and nothing
             // else changed, so the name of the main printer is what brings in the print bridge
             // section.
             makePrintingTab(f, QStringLiteral("Mirror"), QStringLiteral("Printing Setup"), {},
                             QStringLiteral("Vorquillane Print Hub"));
             return true;
         }},
        {"printing-usb-connected", "EventPrintingSettingsTab",
         "the USB method: the D70 connected, 120 of 350 prints left, media and state, the app's settings",
         [](ViewFixture& f) {
             // The raw string needs the delimiter j: the media text ends in a closing bracket
             // followed by a quote, and in a plain raw string that pair would end the literal in
             // the middle of the JSON. The shorter answers in the next scenes have no such pair
             // and do without.
             return PrintingViewFixtures::makeUsbCard(
                 f, R"j({"remaining":"120/350","media":"6x4 (ff/01)","power":"Awake","mechanical":"Idle"})j");
         }},
        {"printing-usb-low", "EventPrintingSettingsTab",
         "the USB method with 20 of 100 prints left: count and gauge red",
         [](ViewFixture& f) { return PrintingViewFixtures::makeUsbCard(f, R"({"remaining":"20/100"})"); }},
        {"printing-usb-not-found", "EventPrintingSettingsTab",
         "the USB method when the D70 is not found: the \"Not found\" pill and the red sentence",
         [](ViewFixture& f) { return PrintingViewFixtures::makeUsbCard(f, R"({"connected":false})"); }},
        {"printing-usb-missing", "EventPrintingSettingsTab",
         "the USB method without the Vorquillane Printer app: the two texts, no buttons",
         [](ViewFixture& f) { return PrintingViewFixtures::makeUsbCard(f, "{}", false); }},
        {"printing-status-ready", "EventPrintingSettingsTab",
         "a lab print hub queue on the dye-sub PPD: status \"Ready\", queue 0, its paper and quality (render at "
         "1100x2000)",
         [](ViewFixture& f) { return PrintingViewFixtures::makeLabPrinter(f, QStringLiteral("dye-sub.ppd")); }},
        {"printing-status-error", "EventPrintingSettingsTab",
         "the print hub queue whose print server is gone: the red status sentence, the unsupported-printer note "
         "with the strip warning",
         [](ViewFixture& f) { return PrintingViewFixtures::makeLabPrinter(f, QStringLiteral("dye-sub.ppd"), false); }},
        {"printing-routing-copy", "EventPrintingSettingsTab",
         "the USB main printer with paper per template (Gala double on the 2x6 cut) and \"Print a copy\" without a "
         "secondary printer: the red note (render at 1100x2000)",
         [](ViewFixture& f) { return PrintingViewFixtures::makeRoutingCopy(f); }},
        {"printing-paper-ppd", "EventPrintingSettingsTab",
         "the print hub on a PPD with the strip cut: paper rows 4x6 and its cut, quality Fine, Super Fine, Ultra "
         "Fine, 4x6 and Super Fine chosen, no warning (render at 1100x2000)",
         [](ViewFixture& f) {
             // The two flags build on the plain status scene: the first keeps the print server
             // reachable, the second chooses a paper and quality from the start. The scenes with a
             // server that is gone pass false for the first.
             return PrintingViewFixtures::makeLabPrinter(f, QStringLiteral("dye-sub.ppd"), true, true);
         }},
        {"printing-paper-unsupported", "EventPrintingSettingsTab",
         "the print hub that offers nothing: the \"Paper Format & Print Quality\" note, no quality section",
         [](ViewFixture& f) { return PrintingViewFixtures::makeLabPrinter(f, QStringLiteral("dye-sub.ppd"), false); }},
        {"printing-strip-warning", "EventPrintingSettingsTab",
         "the print hub on a PPD without the strip cut: the warning naming Garden Party Strip and Gala double "
         "(render at 1100x2000)",
         [](ViewFixture& f) { return PrintingViewFixtures::makeLabPrinter(f, QStringLiteral("dye-sub-plain.ppd")); }},
        {"setup-method-choice", "PrintMethodChoice", "the two print method cards on a tab model of its own",
         [](ViewFixture& f) { return PrintingViewFixtures::makeSetupSection(f); }, true},
        {"setup-usb-card", "USBPrinterCard", "the USB printer card before any check on a tab model of its own",
         [](ViewFixture& f) { return PrintingViewFixtures::makeSetupSection(f); }, true},
        {"setup-status-card", "PrinterStatusCard", "the status card of \"Studio\" before a load on a tab model of its own",
         [](ViewFixture& f) { return PrintingViewFixtures::makeSetupSection(f); }, true},
        {"setup-routing", "PrintRoutingSection", "the routing block of the main printer on a tab model of its own",
         [](ViewFixture& f) { return PrintingViewFixtures::makeSetupSection(f); }, true},
        {"setup-paper", "PaperFormatSection", "the paper format section of a printer never detected on a tab model of its own",
         [](ViewFixture& f) { return PrintingViewFixtures::makeSetupSection(f); }, true},
        {"setup-quality", "PrintQualitySection", "the print quality section of a printer never detected on a tab model of its own",
         [](ViewFixture& f) { return PrintingViewFixtures::makeSetupSection(f); }, true},
        {"printer-status-page", "PrinterStatusCardView",
         "the printed status page of a ready secondary D70 low on ribbon (1200x1800)",
         [](ViewFixture& f) { return PrintingViewFixtures::makeStatusPage(f); }, true},
        {"pibridge-status", "PiWiFiSection",
         "the print bridge section opened on a stand-in bridge joined to \"Venue-Guest\" with internet, its scan "
         "listed, the QR block",
         [](ViewFixture& f) {
             return PrintingViewFixtures::makeBridgeSection(f, {}, true);
         }},
        {"pibridge-password", "PiWiFiSection",
         "the print bridge section with \"Venue-Staff\" picked: the password entry, Connect and Cancel",
         [](ViewFixture& f) {
             // The last argument picks a network from the scan by its place in the list. It
             // differs from the scene above in nothing else, so the password entry follows from
             // that choice alone.
             return PrintingViewFixtures::makeBridgeSection(f, {}, true, 1);
         }},
        {"pibridge-unreachable", "PiWiFiSection",
         "the print bridge section when the bridge does not answer: how to join its hotspot, Check again, the QR block",
         [](ViewFixture& f) {
             return PrintingViewFixtures::makeBridgeSection(f, {{QStringLiteral("status"), QStringLiteral("drop")}});
         }},
        {"pibridge-offline", "PiWiFiSection",
         "the print bridge section when the bridge has no venue network: the red dot, printing still works",
         [](ViewFixture& f) {
             // An explicit null for the joined network overrides the bridge's usual answer. The
             // bridge still replies, unlike in the unreachable scene, so the section reports a
             // bridge without a venue network and not a lost one.
             return PrintingViewFixtures::makeBridgeSection(f, {{QStringLiteral("joined"), QJsonValue()}});
         }},
        {"pibridge-waiting", "PiWiFiSection",
         "the print bridge section opened while the bridge has not answered yet: the spinner, the QR block",
         [](ViewFixture& f) { return PrintingViewFixtures::makeBridgeSectionWaiting(f); }},
        {"pibridge-switching", "PiWiFiSection",
         "the print bridge section while it moves the bridge to \"Cafe-Open\": only the progress row with its text",
         [](ViewFixture& f) { return PrintingViewFixtures::makeBridgeSectionSwitching(f); }},
        {"station-printing-no-code", "StationPrintingHost",
         "the station's printing screen on a computer without a station code: the sentence in red",
         [](ViewFixture& f) { return PrintingViewFixtures::makeStationPrintingWithoutCode(f); }},
        {"event-settings-virtual", "EventSettingsView", "the settings editor of a Virtual event: six pills, Go to Event",
         [](ViewFixture& f) {
             makeSettingsEditor(f, QStringLiteral("Virtual"), SettingsTab::info, false);
             return true;
         }},
        {"event-settings-embedded", "EventSettingsView",
         "the settings editor inside the dashboard: no header, no save row, a 360 event's modes tab",
         [](ViewFixture& f) {
             EventSettingsViewModel* editor = makeSettingsEditor(f, QStringLiteral("360"), SettingsTab::modes, true,
                                                                 [](BoothEvent& event) { event.serverID.reset(); });
             // The overlay rows' design thumbnails draw the demo photos.
             LibraryPickerFixtures::serveDemoPhotos(f, editor);
             return true;
         }},
        {"event-info-tab", "EventInfoSettingsTab", "the information tab of a DSLR event with a date, notes and an id",
         [](ViewFixture& f) {
             EventSettingsViewModel* editor = makeSettingsEditor(f, QStringLiteral("DSLR"), SettingsTab::info, false);
             // Inserting under an existing key replaces its value, so the editor that
             // makeSettingsEditor stored as model gives way to the information tab's own model.
             // The editor lives on in the store, and the tab's model with it.
             f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(editor->infoTab()));
             return true;
         }, true},
        {"event-info-error", "EventInfoSettingsTab",
         "the information tab after a save with a blank name: the error banner, no notes, no date",
         [](ViewFixture& f) {
             EventSettingsViewModel* editor = makeSettingsEditor(
                 f, QStringLiteral("Mirror"), SettingsTab::info, false, [](BoothEvent& event) {
                     // Resets the three values that makeSettingsEditor fills in by default, so the
                     // tab is seen without them. The service id stays, as this tab is not waiting
                     // for a load.
                     event.eventDate.reset();
                     event.notes.reset();
                     event.externalId.reset();
                 });
             // Three blanks are not the same as no name: the check has to ignore surrounding
             // spaces to reject them. save() stops at that error, so the banner comes from the
             // tab's own logic and nothing is written.
             editor->infoTab()->setName(QStringLiteral("   "));
             editor->infoTab()->save();
             f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(editor->infoTab()));
             return true;
         }},
        // The sharing-station tab.
        {"station-tab-code", "EventSharingStationSettingsTab",
         "Station access with a code, its QR code beside it (render at 1200 wide)",
         [](ViewFixture& f) {
             makeStationTab(f, QStringLiteral("Station access"), {}, fixtureStationCode());
             return true;
         }},
        {"station-tab-narrow", "EventSharingStationSettingsTab",
         "Station access with a code in a narrow window: the QR code under the code (render at 700 wide)",
         [](ViewFixture& f) {
             // The data are the same as in the scene above. Only the width of the render differs,
             // so a change in what the two show comes from the layout and not from the fixture.
             makeStationTab(f, QStringLiteral("Station access"), {}, fixtureStationCode());
             return true;
         }},
        {"station-tab-no-code", "EventSharingStationSettingsTab",
         "Station access without a code: \"No code yet\" and \"Create station code\"",
         [](ViewFixture& f) {
             makeStationTab(f, QStringLiteral("Station access"));
             return true;
         }},
        {"station-tab-appearance", "EventSharingStationSettingsTab",
         "the Sharing Station card: name, font, images, header \"Name only\", dark layer 45%, GIF and Photo listed",
         [](ViewFixture& f) {
             // The media types are one text with commas, not a list, and the dark layer is a whole
             // percentage. The station is switched on explicitly, as its appearance settings
             // belong to an active station.
             makeStationTab(f, QStringLiteral("Sharing Station"),
                            {{QStringLiteral("sharingStationEnabled"), true},
                             {QStringLiteral("sharingStationName"), QStringLiteral("Summer Gala Kiosk")},
                             {QStringLiteral("sharingStationHeaderMode"), QStringLiteral("text")},
                             {QStringLiteral("sharingStationDimPercent"), 45},
                             {QStringLiteral("sharingStationNameColor"), QStringLiteral("#F4D35E")},
                             {QStringLiteral("sharingStationMediaTypes"), QStringLiteral("gif,photo")},
                             {QStringLiteral("sharingStationCaptureMode"), QStringLiteral("branded")}});
             return true;
         }},
        {"media-type-checkboxes", "MediaTypeCheckboxes",
         "the media type boxes over \"gif,photo\": Photo and GIF ticked, All not",
         [](ViewFixture& f) {
             f.properties.insert(QStringLiteral("selection"), QStringLiteral("gif,photo"));
             f.screenModel = std::make_unique<QObject>();
             return true;
         }},
        // Settings form kit: rows, columns and slider.
        {"settings-form-gallery", VQ_FIXTURES_DIR "/scenes/SettingsFormGallery.qml",
         "every settings form row under the light palette", [](ViewFixture& f) {
             makeSettingsFormGallery(f, true);
             return true;
         }},
        {"settings-form-gallery-dark", VQ_FIXTURES_DIR "/scenes/SettingsFormGallery.qml",
         "every settings form row with the light palette off", [](ViewFixture& f) {
             makeSettingsFormGallery(f, false);
             return true;
         }},
        // The dashboard's Captures tab and the gallery e-mail screen.
        {"captures-tab", "EventCapturesTab", "a Mirror event's captures: photos, a GIF, videos and a boomerang",
         [](ViewFixture& f) {
             CaptureViewFixtures::makeTab(f, {});
             return true;
         }, true},
        {"captures-tab-selecting", "EventCapturesTab", "selection mode with two captures ticked", [](ViewFixture& f) {
             CaptureViewFixtures::makeTab(f, {.selecting = true});
             return true;
         }},
        {"captures-tab-filter", "EventCapturesTab", "the filter panel open, photos chosen", [](ViewFixture& f) {
             CaptureViewFixtures::makeTab(f, {.filterOpen = true});
             return true;
         }},
        {"captures-tab-offline", "EventCapturesTab", "offline: the banner, no Delete All", [](ViewFixture& f) {
             CaptureViewFixtures::makeTab(f, {.offline = true});
             return true;
         }},
        {"captures-tab-empty", "EventCapturesTab", "an event without captures", [](ViewFixture& f) {
             CaptureViewFixtures::makeTab(f, {.empty = true});
             return true;
         }},
        {"captures-tab-delete-failure", "EventCapturesTab", "two captures back after a failed deletion",
         [](ViewFixture& f) {
             CaptureViewFixtures::makeTab(f, {.deleteFailure = true});
             return true;
         }},
        {"capture-preview-gif", "CapturePreviewSheet", "the preview of a GIF still loading: its cover", [](ViewFixture& f) {
             // The flag stands for the time that has passed: false shows the cover while the GIF
             // is loading, true shows it with the note about slow loading, without the scene
             // having to wait.
             CaptureViewFixtures::makePreview(f, false);
             return true;
         }, true},
        {"capture-preview-slow", "CapturePreviewSheet", "the GIF's cover after the slow-loading note", [](ViewFixture& f) {
             CaptureViewFixtures::makePreview(f, true);
             return true;
         }},
        {"gallery-email", "SendGalleryEmailNowView", "the gallery e-mail screen with a linked client and clients",
         [](ViewFixture& f) {
             CaptureViewFixtures::makeGallery(f, {});
             return true;
         }, true},
        {"gallery-email-no-clients", "SendGalleryEmailNowView", "no client list: the disabled menu and its hint",
         [](ViewFixture& f) {
             CaptureViewFixtures::makeGallery(f, {.clients = false});
             return true;
         }},
        {"send-gallery-client-options", "SendGalleryEmailNowView",
         "the gallery e-mail screen's client menu: the event's client and the account's", [](ViewFixture& f) {
             CaptureViewFixtures::makeGallery(f, {.clientMenu = true});
             return true;
         }},
        {"gallery-email-sent", "SendGalleryEmailNowView", "after a send the service took", [](ViewFixture& f) {
             CaptureViewFixtures::makeGallery(f, {.sent = true});
             return true;
         }},
        {"gallery-email-delete-failure", "SendGalleryEmailNowView", "two captures back after a failed deletion",
         [](ViewFixture& f) {
             CaptureViewFixtures::makeGallery(f, {.deleteFailure = true});
             return true;
         }},
        {"gallery-email-preview", "GalleryCapturePreviewSheet", "the gallery e-mail screen's preview of a photo",
         [](ViewFixture& f) {
             CaptureViewFixtures::makeGallery(f, {.preview = true});
             return true;
         }, true},
        // The event dashboard.
        {"dashboard-dslr", "EventDashboardView", "an upcoming DSLR event's dashboard: Start event, the Overview tab",
         [](ViewFixture& f) {
             makeDashboard(f, QStringLiteral("DSLR"), DashboardTab::overview);
             return true;
         }, true},
        {"dashboard-360", "EventDashboardView", "a 360 event: \"Start on an iPhone or iPad\", grey and disabled",
         [](ViewFixture& f) {
             makeDashboard(f, QStringLiteral("360"), DashboardTab::overview);
             return true;
         }},
        {"dashboard-ipad", "EventDashboardView", "an iPad event: \"Start on an iPad\", grey and disabled",
         [](ViewFixture& f) {
             makeDashboard(f, QStringLiteral("iPad"), DashboardTab::overview);
             return true;
         }},
        {"dashboard-virtual", "EventDashboardView", "a Virtual event: Go to event", [](ViewFixture& f) {
             makeDashboard(f, QStringLiteral("Virtual"), DashboardTab::overview);
             return true;
         }},
        {"dashboard-past", "EventDashboardView", "a past Mirror event: Send gallery email in the title row",
         [](ViewFixture& f) {
             // 2 May lies before the dashboard's fixed clock of 10 June, which makes the event a
             // past one. The function runs after the default date is set and so replaces it.
             makeDashboard(f, QStringLiteral("Mirror"), DashboardTab::overview,
                           [](BoothEvent& event) { event.eventDate = QDateTime(QDate(2026, 5, 2), QTime(19, 0)); });
             return true;
         }},
        {"dashboard-undated", "EventDashboardView", "an event without a date: no date beside the badge, Start event",
         [](ViewFixture& f) {
             makeDashboard(f, QStringLiteral("DSLR"), DashboardTab::captures,
                           [](BoothEvent& event) { event.eventDate.reset(); });
             return true;
         }},
        {"dashboard-long-name", "EventDashboardView", "a 500-character name on one line, on the Stats tab",
         [](ViewFixture& f) {
             makeDashboard(f, QStringLiteral("DSLR"), DashboardTab::analytics, [](BoothEvent& event) {
                 // The text has 50 characters including the blank at its end, so ten copies make
                 // exactly 500. Without that final blank the copies would run together into one
                 // word at the joints.
                 event.name = QStringLiteral("The Annual Winter Charity Gala and Silent Auction ").repeated(10);
             });
             return true;
         }},
        {"dashboard-settings", "EventDashboardView", "the Settings tab: the save controls right of the tab bar",
         [](ViewFixture& f) {
             makeDashboard(f, QStringLiteral("DSLR"), DashboardTab::settings);
             return true;
         }},
        {"dashboard-toast-light", "EventDashboardView",
         "the Settings tab (light palette) with the toast \"Couldn't copy link\" 70 points from the top",
         [](ViewFixture& f) {
             EventDashboardViewModel* dashboard = makeDashboard(f, QStringLiteral("DSLR"), DashboardTab::settings);
             // The call is made for its failure: it raises the toast while the scene is being
             // built, and the ten minutes set in makeDashboard keep it up for the picture.
             dashboard->copyGalleryLink();   // no service id: fails at once
             return true;
         }},
        {"dashboard-delete", "EventDashboardView", "the delete question for a name with quotes",
         [](ViewFixture& f) {
             EventDashboardViewModel* dashboard =
                 makeDashboard(f, QStringLiteral("DSLR"), DashboardTab::overview,
                               [](BoothEvent& event) { event.name = QStringLiteral("Jo's \"big\" night"); });
             // Only asks the question; nothing confirms it, so the event stays in the store. The
             // name with an apostrophe and double quotes was set before, as the question quotes
             // the name.
             dashboard->requestDelete();
             return true;
         }},
        // The event overview, header card and analytics tab.
        {"overview", "EventOverviewTab", "a Mirror event's overview with numbers, a link and six captures "
                                         "(render at 900x800 for one column, 901x800 for two)",
         [](ViewFixture& f) { return OverviewViewFixtures::overview(f); }, true},
        {"hero-past-ipad", "EventHeroCard", "a past iPad event: EVENT FINISHED and Send gallery email",
         [](ViewFixture& f) { return OverviewViewFixtures::heroCard(f, "iPad", true, "+1 555 0100", true, true, 700); },
         true},
        {"hero-360", "EventHeroCard", "a current 360 event: the inert Start on an iPhone or iPad capsule",
         [](ViewFixture& f) { return OverviewViewFixtures::heroCard(f, "360", false, "", true, true, 700); }},
        {"hero-virtual", "EventHeroCard", "a Virtual event: Swipe to go to event",
         [](ViewFixture& f) { return OverviewViewFixtures::heroCard(f, "Virtual", false, "", true, true, 700); }},
        {"hero-dslr-support", "EventHeroCard", "a DSLR event on its day: the swipe bar and the support line",
         [](ViewFixture& f) {
             return OverviewViewFixtures::heroCard(f, "DSLR", false, "+1 (555) 010-9999", true, true, 700);
         }},
        {"hero-large-narrow", "EventHeroCard", "the large narrow form: a 52 handle, no width limit",
         [](ViewFixture& f) { return OverviewViewFixtures::heroCard(f, "Mirror", false, "", true, false, 600); }},
        {"hero-small", "EventHeroCard", "the small form of the compact header",
         [](ViewFixture& f) { return OverviewViewFixtures::heroCard(f, "Mirror", false, "", false, true, 600); }},
        {"analytics-online", "EventAnalyticsTab", "a DSLR event's numbers, online",
         [](ViewFixture& f) { return OverviewViewFixtures::analytics(f, 0); }, true},
        {"analytics-offline", "EventAnalyticsTab", "offline: the banner over this device's waiting activity",
         [](ViewFixture& f) { return OverviewViewFixtures::analytics(f, 1); }},
        {"analytics-failed", "EventAnalyticsTab", "the numbers could not be had: zeros and the error line",
         [](ViewFixture& f) { return OverviewViewFixtures::analytics(f, 2); }},
        // System check before an event starts.
        {"system-check-checking", "SystemCheckView", "the check as it opens: every item still being checked",
         [](ViewFixture& f) {
             makeSystemCheck(f, QStringLiteral("Summer Gala"), QStringLiteral("DSLR"), {});
             return true;
         }, true},
        {"system-check-mixed", "SystemCheckView",
         "a DSLR event part-way: passed, a note, a failed camera with a long sentence, two still checking",
         [](ViewFixture& f) {
             // The states go to the rows by position, from the top: the camera's comes fourth and
             // is the one error. A row added to or removed from the check shifts all states below
             // it, so the texts here have to be compared with the rows again.
             makeSystemCheck(f, QStringLiteral("Summer Gala"), QStringLiteral("DSLR"),
                             {SystemCheckStatus::ok(QStringLiteral("Connected (Photo Studio)")),
                              SystemCheckStatus::warning(QStringLiteral("18% (Not Charging)")),
                              SystemCheckStatus::warning(QStringLiteral("Not Enabled")),
                              SystemCheckStatus::error(QStringLiteral("Not connected \u2014 connect the camera (USB) to start this event.")),
                              SystemCheckStatus::ok(QStringLiteral("Saved on this computer (41 files), ready with no internet"))});
             return true;
         }},
        {"system-check-scroll", "SystemCheckView",
         "a long event name and long sentences in a short window (900×500): only the card scrolls",
         [](ViewFixture& f) {
             makeSystemCheck(f, QStringLiteral("The Henderson–Okonkwo Wedding Reception and After-Party at the Old Mill"),
                             QStringLiteral("Mirror"),
                             {SystemCheckStatus::error(QStringLiteral("Photo Studio isn't responding \u2014 turn it on / connect it, or choose the printer again in the event's Printing settings.")),
                              SystemCheckStatus::ok(QStringLiteral("64% (Charging)")),
                              SystemCheckStatus::ok(QStringLiteral("Enabled")),
                              SystemCheckStatus::ok(QStringLiteral("Connected (Canon EOS 90D)")),
                              SystemCheckStatus::warning(QStringLiteral("3 of 41 event files are not saved on this computer. Connect to the internet and run the check again.")),
                              SystemCheckStatus::warning(QStringLiteral("Not Connected")),
                              SystemCheckStatus::ok(QStringLiteral("212.35GB free (0.50GB in captures)"))});
             return true;
         }},
        {"system-check-360", "SystemCheckView", "a 360 event, every item passed: Start 360 Booth enabled",
         [](ViewFixture& f) {
             makeSystemCheck(f, QStringLiteral("Rooftop Launch"), QStringLiteral("360"),
                             {SystemCheckStatus::ok(QStringLiteral("Plugged In")),
                              SystemCheckStatus::ok(QStringLiteral("Enabled")),
                              SystemCheckStatus::ok(QStringLiteral("Downloaded")),
                              SystemCheckStatus::ok(QStringLiteral("Connected")),
                              SystemCheckStatus::ok(QStringLiteral("48.20GB free"))});
             return true;
         }},
        // In-event admin: passcode prompt, quick actions, gesture hint, settings overlay, device setup screens.
        {"passcode-compact", "PasscodePromptView", "the passcode prompt with the touch keyboard on (compact)",
         [](ViewFixture& f) { return InEventViewFixtures::passcode(f, true, 0); }},
        {"passcode-wrong", "PasscodePromptView", "the passcode prompt after a wrong entry",
         [](ViewFixture& f) { return InEventViewFixtures::passcode(f, false, 1); }},
        {"passcode-waiting", "PasscodePromptView", "the passcode prompt waiting after five wrong entries",
         [](ViewFixture& f) { return InEventViewFixtures::passcode(f, false, 5); }},
        {"quick-actions-open", "QuickActionsMenu", "the quick actions menu on its first screen, the booth open",
         [](ViewFixture& f) { return InEventViewFixtures::quickActions(f, false); }},
        {"quick-actions-exit-choice", "QuickActionsMenu", "the quick actions menu's choice between pause and end",
         [](ViewFixture& f) { return InEventViewFixtures::quickActions(f, true); }},
        {"gesture-hint-wide", "GestureHintOverlay", "the gesture hint over a picture (render at --size 1200x800)",
         [](ViewFixture& f) { return InEventViewFixtures::gestureHint(f); }},
        {"gesture-hint-tall", "GestureHintOverlay", "the gesture hint over a picture (render at --size 800x1200)",
         [](ViewFixture& f) { return InEventViewFixtures::gestureHint(f); }},
        {"in-event-booth", "InEventSettingsOverlay", "the in-event settings, unlocked, on Booth Status",
         [](ViewFixture& f) { return InEventViewFixtures::inEventSettings(f, 0); }},
        {"in-event-camera", "InEventSettingsOverlay", "the in-event settings, unlocked, on Camera",
         [](ViewFixture& f) { return InEventViewFixtures::inEventSettings(f, 1); }},
        {"in-event-printers", "InEventSettingsOverlay", "the in-event settings, unlocked, on Printers",
         [](ViewFixture& f) { return InEventViewFixtures::inEventSettings(f, 2); }},
        {"sharing-settings-linked", "SharingSettingsView", "the device's sharing options of a service event: banner, rows off",
         [](ViewFixture& f) { return InEventViewFixtures::sharingSettings(f, true); }},
        {"sharing-settings-local", "SharingSettingsView", "the device's sharing options of a local event",
         [](ViewFixture& f) { return InEventViewFixtures::sharingSettings(f, false); }},
        {"print-settings-main", "PrintSettingsView", "the print setup on the main printer",
         [](ViewFixture& f) { return InEventViewFixtures::printSettings(f, 0, 100); }},
        {"print-settings-secondary", "PrintSettingsView", "the print setup on the secondary role, no printer",
         [](ViewFixture& f) { return InEventViewFixtures::printSettings(f, 1, 100); }},
        {"print-settings-scale50", "PrintSettingsView", "the print setup with the main printer at scale 50",
         [](ViewFixture& f) { return InEventViewFixtures::printSettings(f, 0, 50); }},
        // The device's own screens.
        {"camera-test", "CameraTestView", "the camera test as it opens, on the running demo camera",
         [](ViewFixture& f) { return DeviceViewFixtures::cameraTest(f, DeviceViewFixtures::CameraTestState::defaults); },
         true},
        {"camera-test-wb-panel", "CameraTestView", "the camera test's white balance panel, Custom, 5600K and tint -49",
         [](ViewFixture& f) {
             return DeviceViewFixtures::cameraTest(f, DeviceViewFixtures::CameraTestState::whiteBalancePanel);
         }},
        {"camera-test-result-clip", "CameraTestView", "a 1080p-wide test video looping in the result sheet",
         [](ViewFixture& f) {
             return DeviceViewFixtures::cameraTest(f, DeviceViewFixtures::CameraTestState::resultClip);
         }},
        {"camera-test-tiles", "CameraTestSettingsRow", "the eight tiles with set values: 1/125, ISO 400, -0.50, 5600K",
         [](ViewFixture& f) { return DeviceViewFixtures::cameraTest(f, DeviceViewFixtures::CameraTestState::tilesSet); },
         true},
        {"camera-test-exposure-panel", "CameraTestDetailPanel", "the exposure panel of a webcam (0 to 0)",
         [](ViewFixture& f) {
             return DeviceViewFixtures::cameraTest(f, DeviceViewFixtures::CameraTestState::exposurePanel);
         }, true},
        {"audio-settings", "AudioSettingsView", "the audio sheet with the stored cues",
         [](ViewFixture& f) { return DeviceViewFixtures::audioSettings(f); }, true},
        {"language-settings-en", "LanguageSettingsView", "the language sheet in English",
         [](ViewFixture& f) { return DeviceViewFixtures::languageSettings(f, "en"); }, true},
        {"language-settings-es", "LanguageSettingsView", "the language sheet after choosing Español",
         [](ViewFixture& f) { return DeviceViewFixtures::languageSettings(f, "es"); }},
        // The templates manager.
        {"templates-manager", "TemplatesManagerView", "five print templates (a long name, a blank one) and a frame",
         [](ViewFixture& f) { return TemplatesManagerFixtures::make(f, TemplatesManagerFixtures::State::listed); },
         true},
        {"template-card", "TemplateCard", "one card: a three-photo strip, its name and size, the corner menu",
         TemplatesManagerFixtures::card, true},
        {"templates-manager-empty", "TemplatesManagerView", "no templates yet",
         [](ViewFixture& f) { return TemplatesManagerFixtures::make(f, TemplatesManagerFixtures::State::empty); }},
        {"templates-manager-delete", "TemplatesManagerView", "the delete alert over one card",
         [](ViewFixture& f) { return TemplatesManagerFixtures::make(f, TemplatesManagerFixtures::State::deleting); }},
        {"templates-manager-error", "TemplatesManagerView", "a failed first load over the empty state",
         [](ViewFixture& f) { return TemplatesManagerFixtures::make(f, TemplatesManagerFixtures::State::error); }},
#define VQ_LIBRARY(name, view, call, description, isDefault) \
    {name, view, description, [](ViewFixture& f) { return TemplateLibraryFixtures::call; }, isDefault}
        VQ_LIBRARY("template-library-menu", "TemplateLibraryBrowserView", library(f, TemplateLibraryFixtures::Library::menu),
                   "packs and templates, two categories ticked, the menu open", true),
        VQ_LIBRARY("template-library-preview", "TemplateLibraryBrowserView", library(f, TemplateLibraryFixtures::Library::preview),
                   "a library template previewed over the error banner", false),
        VQ_LIBRARY("template-pack-photos", "TemplatePackDetailView", pack(f, TemplateLibraryFixtures::Pack::photos),
                   "a pack's photo templates, one being copied", true),
        VQ_LIBRARY("template-pack-attract", "TemplatePackDetailView", pack(f, TemplateLibraryFixtures::Pack::attract),
                   "the attract videos, landscape first and active", false),
        VQ_LIBRARY("template-pack-start", "TemplatePackDetailView", pack(f, TemplateLibraryFixtures::Pack::start),
                   "start images (portrait, landscape, square) and capture buttons", false),
        VQ_LIBRARY("template-pack-overlays", "TemplatePackDetailView", pack(f, TemplateLibraryFixtures::Pack::overlays),
                   "the overlays tab of a pack without overlay videos", false),
        VQ_LIBRARY("use-pack-sheet", "UsePackSheet", sheet(f, TemplateLibraryFixtures::Sheet::events),
                   "an event chosen, the template picker", true),
        VQ_LIBRARY("use-pack-sheet-no-events", "UsePackSheet", sheet(f, TemplateLibraryFixtures::Sheet::noEvents),
                   "no event with a service id", false),
        VQ_LIBRARY("use-pack-sheet-error", "UsePackSheet", sheet(f, TemplateLibraryFixtures::Sheet::error),
                   "a failed apply", false),
#undef VQ_LIBRARY
        // The content hub.
#define VQ_CONTENT_HUB(name, state, description, isDefault)                                                   \
    {name, "ContentAreaView", description,                                                                     \
     [](ViewFixture& f) { return ContentHubViewFixtures::make(f, ContentHubViewFixtures::State::state); }, isDefault}
        VQ_CONTENT_HUB("content-stickers", stickers, "own and library sticker sets, hostile names, blank cells", true),
        VQ_CONTENT_HUB("content-stickers-empty", stickersEmpty, "no sticker sets: the add tile alone", false),
        VQ_CONTENT_HUB("content-sticker-create", stickerCreate, "the new sticker set sheet, a name and a ZIP chosen", false),
        VQ_CONTENT_HUB("content-sticker-create-error", stickerCreateError, "the new sticker set sheet after a refused ZIP", false),
        VQ_CONTENT_HUB("content-sticker-detail", stickerDetail, "the library set of twelve opened", false),
        VQ_CONTENT_HUB("content-filters", filters, "own and library colour filters", false),
        VQ_CONTENT_HUB("content-filters-error", filtersError, "both banners of the colour filters", false),
        VQ_CONTENT_HUB("content-prompts", prompts, "AI prompts with pictures, the wand and a failed picture", false),
        VQ_CONTENT_HUB("content-prompts-empty", promptsEmpty, "no AI prompts yet", false),
        VQ_CONTENT_HUB("content-prompt-create", promptCreate, "the new AI prompt sheet with a refusal", false),
        VQ_CONTENT_HUB("content-attract", attract, "portrait and landscape attract screens, with and without video", false),
        VQ_CONTENT_HUB("content-attract-create", attractCreate, "the new attract screen sheet before Create", false),
        VQ_CONTENT_HUB("content-attract-create-video", attractCreateVideo, "the new attract screen sheet, video attached", false),
        VQ_CONTENT_HUB("content-loading", loading, "the attract screens loading", false),
#undef VQ_CONTENT_HUB
        // Drawn design pictures.
        {"template-icon-kinds", "TemplateLayoutIconView", "a template of every element kind as the card's icon",
         DesignPictureFixtures::templateIconKinds, true},
        {"pack-photo-kinds", "PackPhotoThumbnailView", "a template of every element kind as the pack's thumbnail",
         DesignPictureFixtures::packPhotoKinds, true},
        {"library-thumb-strip", "LibraryThumb", "a two-strip page: its left strip only",
         DesignPictureFixtures::libraryThumbStrip, true},
        {"library-thumb-over-photo", "LibraryThumb", "a clear overlay frame over the demo photo",
         DesignPictureFixtures::libraryThumbOverPhoto},
        {"library-thumb-poster", "LibraryThumb", "a design shown by its poster image",
         DesignPictureFixtures::libraryThumbPoster},
        {"shaped-overlay-preview", "ShapedOverlayPreview", "a portrait still overlay over the demo photo",
         DesignPictureFixtures::shapedOverlayPreview, true},
        {"animated-overlay-preview", "AnimatedOverlayPreview", "a portrait looping overlay over the demo photo",
         DesignPictureFixtures::animatedOverlayPreview, true},
        // The library pickers.
#define VQ_PICKER_SCENE VQ_FIXTURES_DIR "/scenes/LibraryPickerScene.qml"
        {"library-picker-overlays", VQ_PICKER_SCENE, "the overlay picker: own frame, library frames, chips",
         LibraryPickerFixtures::pickerOverlays},
        {"library-picker-overlay-detail", VQ_PICKER_SCENE, "a frame's square variant where the booth needs 1080x1920",
         LibraryPickerFixtures::pickerOverlayDetail},
        {"library-picker-layouts", VQ_PICKER_SCENE, "the layout picker: own families and the layout library",
         LibraryPickerFixtures::pickerLayouts},
        {"library-picker-attract", VQ_PICKER_SCENE, "the attract picker: albums with posters and play buttons",
         LibraryPickerFixtures::pickerAttract},
        {"library-picker-error", VQ_PICKER_SCENE, "the overlay picker after its library failed to load",
         LibraryPickerFixtures::pickerError},
#undef VQ_PICKER_SCENE
        {"pill-menu-open", VQ_FIXTURES_DIR "/scenes/PillMenuOpen.qml", "an open pill menu over a form, and a busy disabled one",
         LibraryPickerFixtures::pillMenuOpen},
        {"overlay-row-empty", "OverlayManagerRow", "the GIF overlay row with nothing chosen",
         LibraryPickerFixtures::overlayRowEmpty, true},
        {"overlay-row-blocked", "OverlayManagerRow", "the 360 still overlay row blocked by the animated one",
         LibraryPickerFixtures::overlayRowBlocked},
        {"overlay-row-frame", "OverlayManagerRow", "the GIF overlay row holding one of the account's frames",
         LibraryPickerFixtures::overlayRowFrame},
        {"overlay-row-still-url", "OverlayManagerRow", "the 360 still overlay row holding an image address",
         LibraryPickerFixtures::overlayRowStillUrl},
        {"overlay-row-animated-url", "OverlayManagerRow", "the 360 animated overlay row holding a looping movie",
         LibraryPickerFixtures::overlayRowAnimatedUrl},
        {"layout-row-empty", "PhotoLayoutManagerRow", "the photo layout row with nothing assigned",
         LibraryPickerFixtures::layoutRowEmpty},
        {"layout-row-three", "PhotoLayoutManagerRow", "three layout cards (one a strip) and an assigned overlay",
         LibraryPickerFixtures::layoutRowThree, true},
        // The sharing station's screens.
        {"station-code-entry-error", "StationCodeEntryView", "the code entry after a code too short",
         StationViewFixtures::codeEntryError, true},
        {"station-kiosk-error", "StationKioskView", "the kiosk after a first load that failed",
         StationViewFixtures::kioskError, true},
        {"station-settings", "StationSettingsView", "the settings sheet of the station \"Lobby\" on its station page",
         StationViewFixtures::settingsStation, true},
        {"station-settings-printing", "StationSettingsView", "the settings sheet on its printing page, no code stored",
         StationViewFixtures::settingsPrinting},
        // The device-side event screens.
        {"action-sheet-start", "EventActionSheetView", "the action sheet's Start tab, a local event, light",
         DeviceScreensViewFixtures::actionSheet(DeviceScreensViewFixtures::SheetTab::start, false, true), true},
        {"action-sheet-start-dark", "EventActionSheetView", "the Start tab, a local event, dark",
         DeviceScreensViewFixtures::actionSheet(DeviceScreensViewFixtures::SheetTab::start, false, false)},
        {"action-sheet-start-managed", "EventActionSheetView", "the Start tab of a managed event, light",
         DeviceScreensViewFixtures::actionSheet(DeviceScreensViewFixtures::SheetTab::start, true, true)},
        {"action-sheet-start-managed-dark", "EventActionSheetView", "the Start tab, managed, dark",
         DeviceScreensViewFixtures::actionSheet(DeviceScreensViewFixtures::SheetTab::start, true, false)},
        {"action-sheet-capture", "EventActionSheetView", "the Capture tab, a local event, light",
         DeviceScreensViewFixtures::actionSheet(DeviceScreensViewFixtures::SheetTab::capture, false, true)},
        {"action-sheet-capture-dark", "EventActionSheetView", "the Capture tab, local, dark",
         DeviceScreensViewFixtures::actionSheet(DeviceScreensViewFixtures::SheetTab::capture, false, false)},
        {"action-sheet-capture-managed", "EventActionSheetView", "the Capture tab, managed, light",
         DeviceScreensViewFixtures::actionSheet(DeviceScreensViewFixtures::SheetTab::capture, true, true)},
        {"action-sheet-capture-managed-dark", "EventActionSheetView", "the Capture tab, managed, dark",
         DeviceScreensViewFixtures::actionSheet(DeviceScreensViewFixtures::SheetTab::capture, true, false)},
        {"action-sheet-actions", "EventActionSheetView", "the Actions tab with the printer block, light",
         DeviceScreensViewFixtures::actionSheet(DeviceScreensViewFixtures::SheetTab::actions, false, true)},
        {"action-sheet-actions-dark", "EventActionSheetView", "the Actions tab, local, dark",
         DeviceScreensViewFixtures::actionSheet(DeviceScreensViewFixtures::SheetTab::actions, false, false)},
        {"action-sheet-actions-managed", "EventActionSheetView", "the Actions tab, managed, light",
         DeviceScreensViewFixtures::actionSheet(DeviceScreensViewFixtures::SheetTab::actions, true, true)},
        {"action-sheet-actions-managed-dark", "EventActionSheetView", "the Actions tab, managed, dark",
         DeviceScreensViewFixtures::actionSheet(DeviceScreensViewFixtures::SheetTab::actions, true, false)},
        {"action-sheet-start-tab", "EventActionSheetStartTab", "the Start tab's cards alone",
         DeviceScreensViewFixtures::actionSheet(DeviceScreensViewFixtures::SheetTab::start, false, true), true},
        {"action-sheet-capture-tab", "EventActionSheetCaptureTab", "the Capture tab's cards alone",
         DeviceScreensViewFixtures::actionSheet(DeviceScreensViewFixtures::SheetTab::capture, false, true), true},
        {"action-sheet-actions-tab", "EventActionSheetActionsTab", "the Actions tab's cards alone",
         DeviceScreensViewFixtures::actionSheet(DeviceScreensViewFixtures::SheetTab::actions, false, true), true},
        {"printer-section", "EventActionSheetPrinterSection", "the action sheet's printer block, 80 % and 10 right",
         DeviceScreensViewFixtures::printerSection, true},
        {"launch-flow", "LaunchEventFlowView", "the launch flow of an event without capture modes, light",
         [](ViewFixture& f) { return DeviceScreensViewFixtures::launchFlow(f, true); }, true},
        {"launch-flow-dark", "LaunchEventFlowView", "the launch flow, dark",
         [](ViewFixture& f) { return DeviceScreensViewFixtures::launchFlow(f, false); }},
        {"event-menu", "EventMenuView", "the event menu of \"Summer Gala\" (try --size 420x900 and 1400x900)",
         DeviceScreensViewFixtures::eventMenu, true},
        {"capture-settings-managed", "CaptureSettingsView", "the capture settings of a managed event, GIF and video on",
         [](ViewFixture& f) { return DeviceScreensViewFixtures::captureSettings(f, true); }},
        {"capture-settings", "CaptureSettingsView", "the capture settings of a local event, GIF and video on",
         [](ViewFixture& f) { return DeviceScreensViewFixtures::captureSettings(f, false); }, true},
        {"vorquil-toggle-on", "VorquilToggleStyle", "the action sheet's switch, on",
         [](ViewFixture& f) { return DeviceScreensViewFixtures::toggle(f, true); }, true},
        {"vorquil-toggle-off", "VorquilToggleStyle", "the action sheet's switch, off",
         [](ViewFixture& f) { return DeviceScreensViewFixtures::toggle(f, false); }},
    };
    // The areas that keep their table in a file of their own.
    static const QList<Entry> all = [] {
        // Works on a copy, since the table itself is constant. The order matters in two places:
        // names() and descriptions() list the entries as they stand here, and for a name or a
        // default given twice the table of this file wins over the tables added below.
        QList<Entry> list = table;
        list << EffectsViewFixtures::entries() << DevicePreviewViewFixtures::entries()
             << InterfaceAttractViewFixtures::entries();
        return list;
    }();
    // A reference to a static list, so the callers can hold entries for the life of the program
    // without copying the builders.
    return all;
}

}  // namespace

// Gives one line per scene in the order of the table, made of the name, the view in brackets and
// the description, for a listing a person reads. To look a scene up use names(), whose texts can
// be passed to make() as they are.
QStringList descriptions() {
    QStringList out;
    // The three texts are filled in by a single call with three arguments, so a percent sign in a
    // description is not taken for another placeholder. Several descriptions contain one, and
    // three calls in a row would scan the text already inserted.
    for (const Entry& entry : entries())
        out << QStringLiteral("%1 (%2): %3").arg(QLatin1String(entry.name), QLatin1String(entry.view),
                                                 QLatin1String(entry.description));
    return out;
}

// The names alone, in table order. Passing each to make() builds every scene, which is how a
// caller can go through all of them.
QStringList names() {
    QStringList out;
    for (const Entry& entry : entries()) out << QLatin1String(entry.name);
    return out;
}

// Builds a scene by name: it finds the entry, prepares a fresh session, lets the builder change it
// and adds the session to the properties if the scene has no model of its own. The result is null
// both for an unknown name and for a builder that failed; names() tells the two apart. The caller
// owns the fixture and has to keep it as long as the view is shown, since the properties point
// into it.
std::unique_ptr<ViewFixture> make(const QString& name) {
    for (const Entry& entry : entries()) {
        if (name != QLatin1String(entry.name)) continue;
        auto fixture = std::make_unique<ViewFixture>();
        fixture->view = QString::fromLatin1(entry.view);
        // Settings, camera and session are made for every scene, also for those that do not use
        // them, so a builder can rely on the three without checking. They have to exist before the
        // builder runs.
        fixture->settings = std::make_unique<BoothSettings>();
        // The device monitor is a fixed one that lists a single demo camera and a demo microphone.
        // The scenes therefore look the same on a machine with other cameras or with none.
        fixture->camera = std::make_unique<CameraController>(std::make_shared<FixedCameraDeviceMonitor>(
            QList<CameraDevice>{CameraDeviceMonitor::demoVideoDevice()}, CameraDeviceMonitor::demoAudioDevice()));
        // The view model takes plain pointers to the two objects above, so it is created last and,
        // in the destructor, goes before them.
        fixture->viewModel = std::make_unique<BoothViewModel>(fixture->settings.get(), fixture->camera.get());
        // On failure the half-built fixture is destroyed on return, together with its files and
        // server.
        if (!entry.build(*fixture)) return nullptr;
        // A view built on a model of its own gets that, not the session.
        if (!fixture->screenModel)
            fixture->properties.insert(QStringLiteral("viewModel"), QVariant::fromValue(fixture->viewModel.get()));
        return fixture;
    }
    // Reached when the loop found no entry of that name. The comparison is exact, including upper
    // and lower case.
    return nullptr;
}

// Finds the scene the load test uses for a view: the first entry with the default flag whose view
// text matches. A view without a marked entry yields a null string, so the caller has to allow for
// views that have scenes but no default, such as StationAttractView within this table. The result
// can be passed to make().
QString defaultFor(const QString& view) {
    for (const Entry& entry : entries())
        if (entry.loadTestDefault && view == QLatin1String(entry.view)) return QString::fromLatin1(entry.name);
    return {};
}

}  // namespace ViewFixtures
