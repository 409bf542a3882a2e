/*
 * Each entry pairs a name and a QML type with a function that prepares a fixture for it. Most go
 * through makeTab(), which builds a store with one event, an editor on that event, and a tab model
 * on the editor; makeHost() adds the digital host and its clips on top. asSection() then renames
 * the properties for entries that show a section's own file. The store ends up owned by the
 * fixture, because the editor keeps working on it after the function returns.
 */
#include "InterfaceAttractViewFixtures.h"

#include "TestClips.h"
#include "ViewFixtures.h"

#include "Model/RemoteAttractScreen.h"
#include "Service/EventStore.h"
#include "Settings/EventInterfaceSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsBodyForm.h"
#include "Settings/SettingsTabController.h"

#include <QTemporaryDir>
#include <QVariantMap>

namespace InterfaceAttractViewFixtures {

namespace {

// The id is made from the size, so 1080 by 1920 gives "att_1080x1920" and two screens of one size
// would share an id.
RemoteAttractScreen attractScreen(const QString& name, qint64 width, qint64 height, const QString& colour,
                                  std::optional<QString> video = std::nullopt) {
    RemoteAttractScreen screen;
    screen.id = QStringLiteral("att_") + QString::number(width) + QLatin1Char('x') + QString::number(height);
    screen.name = name;
    screen.width = width;
    screen.height = height;
    screen.backgroundColor = colour;
    screen.backgroundVideoUrl = std::move(video);
    return screen;
}

// The interface tab of an event kept on this computer at `sub`, with the
// chosen screen and the body's edits; gives the tab's model.
EventInterfaceSettingsTabModel* makeTab(ViewFixture& f, const QString& boothType, const QString& sub,
                                        const std::optional<RemoteAttractScreen>& chosen = std::nullopt,
                                        const QVariantMap& edits = {}) {
    auto store = std::make_unique<EventStore>();
    // The event is changed locally and written back with update() before the editor opens it, so
    // the editor is given the finished event.
    BoothEvent event = store->addEvent(QStringLiteral("Summer Gala"));
    event.boothType = boothType;
    // Without a service id the event counts as kept on this computer.
    event.serverID.reset();
    event.captureModes = {CaptureMode::photo};
    store->update(event);
    auto* editor = new EventSettingsViewModel(store.get());
    editor->open(store.get(), event, {});
    editor->selectTab(SettingsTab::interface);
    SettingsTabController* tab = editor->controller(SettingsTabKind::interface);
    // The edits go in as field values keyed by field name, before the tab is shown; the chosen
    // screen follows after show(). With the default arguments there are no edits and no screen is
    // chosen.
    for (auto it = edits.begin(); it != edits.end(); ++it) tab->setField(it.key(), it.value());
    tab->show();
    tab->setSelectedAttractScreen(chosen);
    auto* model = new EventInterfaceSettingsTabModel(editor);
    model->setEditor(editor);
    model->select(sub);
    // Clearing first means the view gets exactly these two properties, whatever the fixture held
    // before.
    f.properties.clear();
    f.properties.insert(QStringLiteral("editorModel"), QVariant::fromValue<QObject*>(editor));
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    // Done last, since `store` is null after the move. The editor was given the raw pointer, which
    // stays valid because the store itself does not move.
    f.screenModel = std::move(store);
    return model;
}

// The digital host on, with two processing clips (the first, when
// `withVideo`, with a short video the fixture serves on loopback); null when
// the video could not be made.
EventInterfaceSettingsTabModel* makeHost(ViewFixture& f, bool withVideo = true) {
    // Callers that ask for a video must check for null; with `withVideo` false the function
    // returns before any step that can give null.
    EventInterfaceSettingsTabModel* model = makeTab(f, QStringLiteral("DSLR"), QStringLiteral("Digital Host"));
    model->setDigitalHostEnabled(true);
    // The first clip's id is kept to find that clip again in the form's value further down.
    const QString first = model->addVaClip(QStringLiteral("processing"));
    model->addVaClip(QStringLiteral("processing"));
    model->setVaRandomize(QStringLiteral("processing"), true);
    if (!withVideo) return model;
    // The folder and the server belong to the fixture, so the video can still be served once this
    // function has returned. Ones already there are reused.
    if (!f.files) f.files = std::make_unique<QTemporaryDir>();
    if (!f.clips) f.clips = std::make_unique<ClipServer>();
    const QString video = f.files->filePath(QStringLiteral("processing.mp4"));
    // One second at 320 by 180 keeps the encoding short. A failure to make the file or to add it
    // to the server ends here, before the form is touched.
    if (!TestClips::makeVideo(video, TestClips::VideoSpec{.seconds = 1, .size = QSize(320, 180)}) ||
        !f.clips->addFile(video, "video/mp4"))
        return nullptr;
    auto* form = dynamic_cast<InterfaceSettingsForm*>(model->controller()->form());
    // The value is copied, changed and set back as a whole, so the clips and the random switch set
    // above are kept. Matching by id gives the URL to the first clip alone; the second stays
    // without a video.
    InterfaceSettingsUpdate body = form->value();
    for (RemoteVaClip& clip : body.vaProcessingClips)
        if (clip.id == first) clip.videoUrl = f.clips->url(QStringLiteral("processing.mp4"));
    form->setValue(body);
    return model;
}

// The same model handed to one of the sections' own files.
void asSection(ViewFixture& f, EventInterfaceSettingsTabModel* model, const QVariantMap& more = {}) {
    // The model still works on its editor, although the editor is no longer handed to the view.
    // `more` is inserted last, so it can add properties such as "slotName" or replace one set
    // here.
    f.properties.insert(QStringLiteral("tabModel"), QVariant::fromValue<QObject*>(model));
    f.properties.remove(QStringLiteral("model"));
    f.properties.remove(QStringLiteral("editorModel"));
    for (auto it = more.begin(); it != more.end(); ++it) f.properties.insert(it.key(), it.value());
}

RemoteAttractScreen portraitScreen() {
    return attractScreen(QStringLiteral("Spring Party"), 1080, 1920, QStringLiteral("#2B1B5A"));
}

}  // namespace

// The list is built once, on the first call, but the functions in it run only when an entry is
// used, so each use builds its own store and models.
const QList<Entry>& entries() {
    static const QList<Entry> list = {
        {"interface-attract-empty", "EventInterfaceSettingsTab",
         "an iPad event's Attract Screen with none chosen: the dashed placeholder, the timing rows (render at 1100x1300)",
         [](ViewFixture& f) {
             makeTab(f, QStringLiteral("iPad"), QStringLiteral("Attract Screen"));
             return true;
         }},
        {"interface-attract-portrait", "EventInterfaceSettingsTab",
         "an iPad event's Attract Screen with a portrait screen chosen: a 190-wide card (render at 1100x1400)",
         [](ViewFixture& f) {
             // 90 seconds is passed as a qint64 inside the QVariant.
             makeTab(f, QStringLiteral("iPad"), QStringLiteral("Attract Screen"), portraitScreen(),
                     {{QStringLiteral("attractScreenDelaySeconds"), qint64(90)}});
             return true;
         }},
        {"interface-attract-landscape", "EventInterfaceSettingsTab",
         "a landscape screen whose video cannot be read: a 280-wide card, its colour and the play symbol "
         "(render at 1100x1300)",
         [](ViewFixture& f) {
             // The size is wider than high, and the orientation field is set to match. The file
             // URL points at nothing, so the card has no frame to show and no clip server is
             // needed.
             makeTab(f, QStringLiteral("iPad"), QStringLiteral("Attract Screen"),
                     attractScreen(QStringLiteral("Lobby loop with a rather long name that is cut"), 1920, 1080,
                                   QStringLiteral("#0E4D64"), QStringLiteral("file:///nonexistent/lobby.mp4")),
                     {{QStringLiteral("screenOrientation"), QStringLiteral("landscape")},
                      {QStringLiteral("attractScreenShowOn"), QStringLiteral("captureStations")}});
             return true;
         }},
        {"interface-attract-menu-open", "EventInterfaceSettingsTab",
         "the \"Add attract screen\" menu open on first showing, as with -uiPreviewMenusOpen (render at 1100x1300)",
         [](ViewFixture& f) {
             // The menu is opened on the finished model, after makeTab() has selected the section.
             makeTab(f, QStringLiteral("iPad"), QStringLiteral("Attract Screen"))->setAttractMenuOpen(true);
             return true;
         }},
        {"interface-host-two-clips", "EventInterfaceSettingsTab",
         "a DSLR event's Digital Host on, Processing with two clips and its random switch (render at 1100x2400)",
         [](ViewFixture& f) { return makeHost(f) != nullptr; }},
        // The sections' own files, for the load test.
        {"interface-attract-section", "InterfaceAttractSection", "the attract screen section alone, a screen chosen",
         [](ViewFixture& f) {
             // The editor-level properties are replaced by "tabModel", the one property this
             // section's file is given.
             asSection(f, makeTab(f, QStringLiteral("iPad"), QStringLiteral("Attract Screen"), portraitScreen()));
             return true;
         }, true},
        {"interface-attract-card", "AttractSelectedCard", "the chosen screen's card alone",
         [](ViewFixture& f) {
             asSection(f, makeTab(f, QStringLiteral("iPad"), QStringLiteral("Attract Screen"), portraitScreen()));
             return true;
         }, true},
        {"interface-host-section", "InterfaceDigitalHostSection", "the digital host section alone, two clips",
         [](ViewFixture& f) {
             // Two clips without a video, so nothing is encoded or served and makeHost() cannot
             // give null.
             asSection(f, makeHost(f, false));
             return true;
         }, true},
        {"interface-host-slot", "VaClipSlotSection", "one clip slot alone, two clips",
         [](ViewFixture& f) {
             // The slot name matches the one makeHost() adds its clips to, so the section has both
             // clips to list.
             asSection(f, makeHost(f, false), {{QStringLiteral("slotName"), QStringLiteral("processing")}});
             return true;
         }, true},
    };
    return list;
}

}  // namespace InterfaceAttractViewFixtures
