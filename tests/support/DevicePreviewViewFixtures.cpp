/*
 * Builds a device preview panel model with a scripted camera and offers named variants of it in a
 * table. Each entry's function describes its variant as a Setup and calls makePanel, which
 * prepares the camera, fills the event and form inputs, applies the entry's edits and passes the
 * model to the chosen view. A Holder in f.screenModel owns the model, the camera and, for a
 * variant with the demo photo, the guard that points the shared service origin at the local clip
 * server. A new variant is a new row that sets just what differs from the defaults.
 */
#include "DevicePreviewViewFixtures.h"

#include "ScriptedDSLRCamera.h"
#include "TestClips.h"
#include "ViewFixtures.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Core/UserDefaults.h"
#include "Model/BoothSettings.h"
#include "Settings/DevicePreviewPanelModel.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>

namespace DevicePreviewViewFixtures {

namespace {

// A DSLR that names its camera once connected.
class FixtureDSLRCamera : public ScriptedDSLRCamera {
public:
    // Stays empty until makePanel connects the camera, so a waiting camera reports no name.
    std::optional<QString> name;
    std::optional<QString> connectedCameraName() const override { return name; }
};

// The panel's model and its camera; the model goes first.
struct Holder : QObject {
    // Bare pointers: both objects are children of the holder, which deletes them.
    DevicePreviewPanelModel* panel = nullptr;
    FixtureDSLRCamera* camera = nullptr;
};

// Points the service origin at the fixture's clip server while it lives.
class OriginGuard : public QObject {
public:
    // The parent decides how long the origin stays changed: it comes back when the parent deletes
    // its children.
    OriginGuard(const QString& origin, QObject* parent)
        : QObject(parent), m_previous(UserDefaults::standard().string(QStringLiteral("serviceOrigin"))) {
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), origin);
    }
    ~OriginGuard() override {
        // An origin that was never set is removed again, so the key does not stay behind with a
        // value.
        if (m_previous)
            UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), *m_previous);
        else
            UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
    }

private:
    std::optional<QString> m_previous;
};

// A live-view frame: a studio backdrop with a figure, 960 × 640.
QImage liveFrame() {
    QImage image(960, 640, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 960, 640);
    gradient.setColorAt(0, QColor(0x3A, 0x5F, 0x8F));
    gradient.setColorAt(1, QColor(0x1B, 0x26, 0x3B));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE8, 0xC1, 0x9C));
    painter.drawEllipse(QPoint(480, 250), 90, 110);
    painter.setBrush(QColor(0x2B, 0x2B, 0x30));
    // The body runs from y 360 to 660, past the picture's 640, so its lower rounded corners are
    // cut off and the figure seems to continue below the frame.
    painter.drawRoundedRect(QRect(360, 360, 240, 300), 60, 60);
    return image;
}

// The defaults describe an iPad event on the info tab with no camera connected; entries override
// single fields by name, in the order they are declared here.
struct Setup {
    QString boothType = QStringLiteral("iPad");
    SettingsTab tab = SettingsTab::info;
    InterfaceSubSection sub = InterfaceSubSection::attractScreen;
    QString modesSub = QStringLiteral("photo");
    bool macCard = false;
    bool connected = false;
    bool frame = false;
    // The service's demo photo comes from a local clip server.
    bool demoPhoto = false;
    // Called only when set, so entries without edits can leave it out.
    std::function<void(InterfaceSettingsUpdate&)> edit = {};
};

// `view` names the QML type to load: the whole panel by default, or one of its parts.
bool makePanel(ViewFixture& f, const Setup& s, const char* view = "DevicePreviewPanel") {
    auto holder = std::make_unique<Holder>();
    if (s.demoPhoto) {
        f.clips = std::make_unique<ClipServer>();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        liveFrame().save(&buffer, "JPEG");
        f.clips->add(QStringLiteral("demo-photos/1.jpg"), jpeg, "image/jpeg");
        QString origin = f.clips->url(QStringLiteral("demo-photos/1.jpg"));
        // Cuts the path, its leading slash included, off the photo's link, which leaves the bare
        // origin without a closing slash.
        origin.chop(int(QStringLiteral("/demo-photos/1.jpg").size()));
        // Made before the panel model, so the model already finds the local origin when it is
        // constructed. The holder owns the guard, so nothing needs to keep the pointer.
        new OriginGuard(origin, holder.get());
    }
    auto* camera = new FixtureDSLRCamera;
    holder->panel = new DevicePreviewPanelModel(camera, holder.get());
    // Parented after the panel model on purpose: QObject deletes children in the order they were
    // added, so the model goes while its camera still exists.
    camera->setParent(holder.get());
    holder->camera = camera;
    if (s.connected) {
        // The name comes before setReady, so whoever reacts to the camera becoming ready can
        // already read it.
        camera->name = QStringLiteral("Canon EOS R6");
        camera->setReady(true);
    }
    // Published once the model has the camera, so the model can receive the frame.
    if (s.frame) camera->publishFrame(liveFrame());

    DevicePreviewInputs in;
    in.event = BoothEvent::make(QStringLiteral("Summer Gala"));
    in.event.boothType = s.boothType;
    in.tab = s.tab;
    in.interfaceSub = s.sub;
    in.modesSub = s.modesSub;
    in.modesForm.captureModes = {QStringLiteral("photo"), QStringLiteral("gif"), QStringLiteral("boomerang")};
    InterfaceSettingsUpdate& form = in.interfaceForm;
    form.startTitle = QStringLiteral("Summer Gala");
    form.startSubtitle = QStringLiteral("Tap to Start");
    form.backgroundStartColorHex = QStringLiteral("#1F3A5F");
    form.disclaimerTitle = QStringLiteral("Terms of Use");
    // The tags test that the text is shown as typed, not read as markup.
    form.disclaimerBody = QStringLiteral("Photos taken here may be shared on the event's gallery. <b>Not bold</b>");
    // Runs after the sample values, so an entry's edits win over them, and before setInputs passes
    // the form on.
    if (s.edit) s.edit(form);
    holder->panel->setMacCard(s.macCard);
    holder->panel->setInputs(in);

    f.view = QString::fromLatin1(view);
    // The whole panel takes the model as `givenModel` and needs the card flag as well; the parts
    // take it as `model`.
    if (f.view == QLatin1String("DevicePreviewPanel")) {
        f.properties.insert(QStringLiteral("givenModel"), QVariant::fromValue<QObject*>(holder->panel));
        f.properties.insert(QStringLiteral("macCard"), s.macCard);
    } else {
        f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(holder->panel));
    }
    // Moving the holder changes its owner, not its address, so the panel pointer in the properties
    // stays valid.
    f.screenModel = std::move(holder);
    return true;
}

}  // namespace

const QList<Entry>& entries() {
    using S = InterfaceSubSection;
    // Built at the first call and kept, so the returned reference stays valid. The functions
    // capture nothing; each call makes a new holder, model and camera.
    static const QList<Entry> table = {
        {"preview-info", "DevicePreviewPanel", "the preview sheet on the info tab without a cover (580 wide)",
         [](ViewFixture& f) { return makePanel(f, {}); }, true},
        {"preview-slowmo", "DevicePreviewPanel", "the preview sheet on the Slo-Mo page of the modes tab",
         [](ViewFixture& f) {
             // The one entry that serves the demo photo, and so the one that changes the service
             // origin.
             return makePanel(f, {.tab = SettingsTab::modes, .modesSub = QStringLiteral("slowMo"), .demoPhoto = true});
         }},
        {"preview-start-screen", "DevicePreviewPanel", "the start screen of an iPad event, edited title and colour",
         [](ViewFixture& f) { return makePanel(f, {.tab = SettingsTab::interface, .sub = S::startScreen}); }},
        {"preview-standby-off", "DevicePreviewPanel", "the standby section with the standby screen switched off",
         [](ViewFixture& f) { return makePanel(f, {.tab = SettingsTab::interface, .sub = S::standbyScreen}); }},
        {"preview-disclaimer", "DevicePreviewPanel", "the disclaimer card on the pad backdrop, in landscape",
         [](ViewFixture& f) {
             // The edit switches the disclaimer on and turns the screen; the title and body come
             // from the sample values in makePanel.
             return makePanel(
                 f, {.tab = SettingsTab::interface, .sub = S::disclaimer, .edit = [](InterfaceSettingsUpdate& form) {
                         form.disclaimerEnabled = true;
                         form.screenOrientation = QStringLiteral("landscape");
                     }});
         }},
        {"preview-hands-free", "DevicePreviewPanel", "the hands-free gate of a 360 event on a phone",
         [](ViewFixture& f) {
             // The event type picks the device here, and the edit turns on the mode whose gate is
             // shown.
             return makePanel(f, {.boothType = QStringLiteral("360"), .tab = SettingsTab::interface, .sub = S::handsFree,
                                      .edit = [](InterfaceSettingsUpdate& form) { form.handsFreeModeEnabled = true; }});
         }},
        {"preview-mirror", "DevicePreviewPanel", "a Mirror event's cabinet and orientation menu on the info tab",
         [](ViewFixture& f) { return makePanel(f, {.boothType = QStringLiteral("Mirror")}); }},
        {"preview-ipad-camera", "DevicePreviewPanel", "the camera tab of an iPad event: the camera runs on the iPad",
         [](ViewFixture& f) { return makePanel(f, {.tab = SettingsTab::camera}); }},
        {"preview-dslr-waiting", "DevicePreviewPanel", "the side card of a DSLR event with no camera (400 wide)",
         [](ViewFixture& f) {
             // Neither `connected` nor `frame` is set, so the camera is never made ready and
             // publishes nothing.
             return makePanel(f, {.boothType = QStringLiteral("DSLR"), .tab = SettingsTab::camera, .macCard = true});
         }},
        {"preview-dslr-live", "DevicePreviewPanel", "the side card of a DSLR event showing the camera's live view",
         [](ViewFixture& f) {
             // Both flags are needed: `connected` gives the camera its name and makes it ready,
             // `frame` publishes the one still picture that stands for the live view.
             return makePanel(f, {.boothType = QStringLiteral("DSLR"), .tab = SettingsTab::camera, .macCard = true,
                                                              .connected = true, .frame = true});
         }},
        {"preview-virtual", "DevicePreviewPanel", "a Virtual event's interface tab before its page link is known",
         [](ViewFixture& f) {
             return makePanel(f, {.boothType = QStringLiteral("Virtual"), .tab = SettingsTab::interface});
         }},
        // The panel's parts alone, for the load test.
        {"preview-screen", "DevicePreviewScreen", "the device's screen alone: the info tab",
         [](ViewFixture& f) { return makePanel(f, {}, "DevicePreviewScreen"); }, true},
        {"preview-camera-area", "DevicePreviewCameraArea", "the camera area alone: a Mirror event waiting",
         [](ViewFixture& f) {
             // The camera tab is set as well, though the view is just the camera area, because the
             // inputs go through the same panel model.
             return makePanel(f, {.boothType = QStringLiteral("Mirror"), .tab = SettingsTab::camera},
                                  "DevicePreviewCameraArea");
         },
         true},
        {"preview-frame", "DevicePreviewFrame", "the framed preview alone: an iPad's info tab",
         [](ViewFixture& f) { return makePanel(f, {}, "DevicePreviewFrame"); }, true},
        {"preview-menu", "DevicePreviewMenuButton", "the device menu's label alone",
         [](ViewFixture& f) { return makePanel(f, {}, "DevicePreviewMenuButton"); }, true},
    };
    return table;
}

}  // namespace DevicePreviewViewFixtures
