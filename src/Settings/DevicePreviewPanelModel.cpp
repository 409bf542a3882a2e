/*
 * Works out what the settings editor's device preview shows, from one snapshot of the editor's
 * unsaved values plus the panel's own choices of device and mirror orientation. Signals from the
 * editor and its modes form lead to followEditor(), which rebuilds the snapshot and passes it to
 * setInputs(); that stores it, then tells the view and the shown screens what to read again. The
 * getters for device, size, menus and content keep no results: each call derives them afresh from
 * the snapshot and the choices, so those must be updated before a signal goes out.
 */
#include "DevicePreviewPanelModel.h"

#include "Booth/DSLRCameraControlling.h"
#include "Core/WebURL.h"
#include "Media/LiveFrameStore.h"
#include "Media/TemplateCompositor.h"
#include "Model/LibraryLayoutText.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsBodyForm.h"
#include "Settings/SettingsTabKind.h"
#include "UI/LiveFrameFitter.h"

#include <limits>

namespace {

// Compared exactly, case included, with the event's booth type. A type that matches none of the
// three is treated as a pad booth.
const QString virtualType = QStringLiteral("Virtual");
const QString type360 = QStringLiteral("360");
const QString mirrorType = QStringLiteral("Mirror");

// The side card's and the mirror cabinet's proportions.
constexpr double sideCardAspect = 128.0 / 105.0;
// Width over height, like the other aspects here: at the full width of 300 the cabinet is 609
// high.
constexpr double mirrorAspect = 100.0 / 203.0;
constexpr double mirrorMaxWidth = 300;
constexpr double desktopMaxWidth = 640;

// Every row carries all four keys, so the view can read them without asking for the kind first; a
// section row has an empty id and is never checked.
QVariantMap row(const QString& kind, const QString& title, const QString& id, bool checked) {
    return {{QStringLiteral("kind"), kind}, {QStringLiteral("title"), title}, {QStringLiteral("id"), id},
                                                                               {QStringLiteral("checked"), checked}};
}

}  // namespace

DevicePreviewPanelModel::DevicePreviewPanelModel(QObject* parent) : DevicePreviewPanelModel(nullptr, parent) {}

// The fitter is built from m_liveFrames, so that member must stay declared before
// m_liveFrameFitter.
DevicePreviewPanelModel::DevicePreviewPanelModel(DSLRCameraControlling* dslr, QObject* parent)
    : QObject(parent),
      m_liveFrames(new LiveFrameStore(this)),
      m_liveFrameFitter(new LiveFrameFitter(m_liveFrames, this)),
      m_testPhotoFrame(new LiveFrameStore(this)) {
    // The camera row follows what the view shows: a scaled frame arrives a
    // moment after the camera's.
    connect(m_liveFrames, &LiveFrameStore::imageChanged, this, [this] {
        const bool has = !m_liveFrames->image().isNull();
        // Only the change between no picture and a picture matters to the camera row. Without this
        // return every live frame would make the view read all camera and test photo properties
        // again.
        if (has == m_hasLiveFrame) return;
        m_hasLiveFrame = has;
        Q_EMIT cameraChanged();
    });
    // Without a given back end the shared controller is taken on first show,
    // so a panel that is never shown leaves the camera alone.
    if (dslr) setDSLR(dslr);
    // The signals are chained because the later getters depend on the earlier state:
    // testPhotoEnabled() asks canCaptureTestPhoto(), which is announced by cameraChanged. Emitting
    // changed() is therefore enough to refresh all three groups.
    connect(this, &DevicePreviewPanelModel::changed, this, &DevicePreviewPanelModel::cameraChanged);
    connect(this, &DevicePreviewPanelModel::cameraChanged, this, &DevicePreviewPanelModel::testPhotoChanged);
}

DevicePreviewPanelModel::~DevicePreviewPanelModel() {
    if (m_isShown) hidden();
    // The base class destructor runs only after this class's members are gone, so the camera's
    // signals are cut here first.
    for (const QMetaObject::Connection& c : std::as_const(m_dslrConnections)) disconnect(c);
    // The flag is needed because an empty m_eventDateBefore can be a real earlier value. Without
    // it, a panel that never wrote the date would overwrite the one in force with nothing.
    if (m_wroteEventDate) TemplateCompositor::setEventDate(m_eventDateBefore);
}

// Also null once the editor has been destroyed, as m_editor does not own it.
EventSettingsViewModel* DevicePreviewPanelModel::editor() const { return m_editor; }

void DevicePreviewPanelModel::setEditor(EventSettingsViewModel* editor) {
    if (editor == m_editor) return;
    for (const QMetaObject::Connection& c : std::as_const(m_editorConnections)) disconnect(c);
    m_editorConnections.clear();
    disconnect(m_modesConnection);
    // With no modes body remembered, followEditor() sees the new editor's form as a change and
    // connects to it.
    m_modesBody = nullptr;
    m_editor = editor;
    if (editor) {
        // The list compiles only while all these signals share one signature. Which one fired does
        // not matter, since followEditor() reads everything again.
        for (auto signal : {&EventSettingsViewModel::tabChanged, &EventSettingsViewModel::subChanged,
                            &EventSettingsViewModel::previewReloadKeyChanged,
                            &EventSettingsViewModel::coverImageUrlChanged, &EventSettingsViewModel::linksChanged,
                            &EventSettingsViewModel::eventChanged, &EventSettingsViewModel::interfaceFormChanged})
            m_editorConnections << connect(editor, signal, this, &DevicePreviewPanelModel::followEditor);
    }
    Q_EMIT editorChanged();
    // With a null editor this returns at once, so the last inputs stay on show.
    followEditor();
}

void DevicePreviewPanelModel::followEditor() {
    if (!m_editor) return;
    // The editor makes its bodies when it opens the event.
    SettingsBodyForm* modesBody = m_editor->form(SettingsTabKind::modes);
    // The form can appear or be replaced after the editor was set, so its connection is moved
    // whenever the pointer differs. On the first pass m_modesConnection is empty and disconnecting
    // it does nothing.
    if (modesBody != m_modesBody) {
        disconnect(m_modesConnection);
        m_modesBody = modesBody;
        if (modesBody)
            m_modesConnection =
                connect(modesBody, &SettingsBodyForm::changed, this, &DevicePreviewPanelModel::followEditor);
    }
    DevicePreviewInputs in;
    in.event = m_editor->event();
    in.coverImageUrl = m_editor->coverImageUrl();
    in.tab = m_editor->tab();
    // A sub-section name that is not known falls back to the attract screen.
    in.interfaceSub = interfaceSubFromCaseName(m_editor->interfaceSub()).value_or(InterfaceSubSection::attractScreen);
    in.interfaceForm = m_editor->interfaceForm();
    in.selectedAttractScreen = m_editor->interfaceSelectedAttractScreen();
    in.modesSub = m_editor->modesSub();
    // The cast is unchecked: it relies on the editor's form for the modes tab being a
    // ModesSettingsForm. Without a form the default modes values stay.
    if (modesBody) in.modesForm = static_cast<ModesSettingsForm*>(modesBody)->value();
    in.virtualBoothLink = m_editor->virtualBoothLink();
    in.previewReloadKey = m_editor->previewReloadKey();
    setInputs(in);
}

namespace {

// Whether the values the panel itself shows differ; the rest of the bodies
// reach the shown screen through its settings alone.
bool framingDiffers(const DevicePreviewInputs& a, const DevicePreviewInputs& b) {
    const InterfaceSettingsUpdate& f = a.interfaceForm;
    const InterfaceSettingsUpdate& g = b.interfaceForm;
    // An input read by a getter that is announced by changed() must be compared here, or the view
    // keeps the old value. Of the event only the booth type counts, so other edits to it cause no
    // redraw.
    return a.event.boothType != b.event.boothType || a.coverImageUrl != b.coverImageUrl || a.tab != b.tab ||
           a.interfaceSub != b.interfaceSub || a.modesSub != b.modesSub || a.virtualBoothLink != b.virtualBoothLink ||
           a.previewReloadKey != b.previewReloadKey || a.selectedAttractScreen != b.selectedAttractScreen ||
           f.screenOrientation != g.screenOrientation || f.startScreenBackgroundMode != g.startScreenBackgroundMode ||
           f.startScreenImageUrl != g.startScreenImageUrl || f.startScreenImageFit != g.startScreenImageFit ||
           f.backgroundStartColorHex != g.backgroundStartColorHex || f.standbyScreenEnabled != g.standbyScreenEnabled ||
           f.eventAutoStartEnabled != g.eventAutoStartEnabled || f.disclaimerEnabled != g.disclaimerEnabled ||
           f.handsFreeModeEnabled != g.handsFreeModeEnabled;
}

}  // namespace

void DevicePreviewPanelModel::setInputs(const DevicePreviewInputs& inputs) {
    // The old live-camera wish, the old orientation and the comparison must all be taken before
    // m_inputs is overwritten.
    const bool wantedLive = wantsLiveCamera();
    const QString orientation = m_inputs.interfaceForm.screenOrientation;
    const bool redraw = framingDiffers(inputs, m_inputs);
    m_inputs = inputs;
    // A menu choice holds only until the form's orientation changes. If the form says portrait and
    // the user picked landscape, switching the form to landscape and back ends in portrait. This
    // comes before changed() so that the view reads the new orientation.
    if (m_inputs.interfaceForm.screenOrientation != orientation) m_mirrorLandscapeOverride.reset();
    if (redraw) Q_EMIT changed();
    // Sent even without a redraw, because a shown screen may depend on values that
    // framingDiffers() ignores.
    Q_EMIT bodiesChanged();
    // While the panel is not shown nothing is done here, as shown() applies the rule itself.
    if (m_isShown && wantsLiveCamera() != wantedLive) applyLiveViewRule();
}

void DevicePreviewPanelModel::setMacCard(bool macCard) {
    if (macCard == m_macCard) return;
    m_macCard = macCard;
    Q_EMIT changed();
}

// --- device picture ---------------------------------------------------------

QString DevicePreviewPanelModel::defaultDeviceId(const QString& boothType) {
    // selectedMockup() returns these ids' devices without a further check, so each must belong to
    // a class allowed for its booth type.
    if (boothType == type360) return QStringLiteral("iphone-17-pro");
    if (boothType == virtualType) return QStringLiteral("desktop-imac-24");
    return QStringLiteral("ipad-air-11-m4");
}

// The chosen id is only filtered, never cleared. A phone chosen for a 360 booth gives way to the
// default pad when the type changes to Mirror, and is back in force when the type returns to 360.
DeviceMockup DevicePreviewPanelModel::selectedMockup(const QString& boothType, const std::optional<QString>& chosenId) {
    const QString fallbackId = defaultDeviceId(boothType);
    const DeviceMockup candidate = DeviceMockup::named(chosenId.value_or(fallbackId));
    const DeviceMockup fallback = DeviceMockup::named(fallbackId);
    if (boothType == virtualType) return candidate.isDesktop ? candidate : fallback;
    if (candidate.isDesktop) return fallback;
    if (candidate.isPhone) return boothType == type360 ? candidate : fallback;
    return candidate;
}

QString DevicePreviewPanelModel::classSymbol(const DeviceMockup& device) {
    if (device.isDesktop) return QStringLiteral("desktopcomputer");
    return device.isPhone ? QStringLiteral("iphone") : QStringLiteral("ipad");
}

// The side card takes precedence over the mirror cabinet for both aspect and width. The canvas is
// the size a booth screen is laid out at before it is scaled into the picture.
DevicePreviewPanelModel::Framing DevicePreviewPanelModel::framing(const DeviceMockup& device, const QString& boothType,
                                                                  bool macCard, bool interfaceLandscape,
                                                                  bool mirrorLandscape) {
    Framing out;
    const bool mirror = boothType == mirrorType;
    const DeviceMockup::Frame frame = device.frame(interfaceLandscape);
    if (macCard)
        out.aspect = sideCardAspect;
    else if (mirror)
        out.aspect = mirrorAspect;
    else
        out.aspect = frame.aspect;

    if (macCard) {
        out.maxWidth = std::numeric_limits<double>::infinity();
    } else if (mirror) {
        out.maxWidth = mirrorMaxWidth;
    } else {
        const bool landscape = device.isDesktop || interfaceLandscape;
        double base = 0;
        double reference = 0;
        if (device.isDesktop) {
            base = 600;
            reference = 1470;
        } else if (device.isPhone) {
            base = landscape ? 520 : 240;
            reference = 402;
        } else {
            base = landscape ? 560 : 400;
            reference = 820;
        }
        // The base width belongs to a device of the reference point width, and others grow or
        // shrink in proportion: a portrait pad of 820 points gets 400, one of 1024 points about
        // 500.
        out.maxWidth = base * device.pointWidth / reference;
        // The limit takes effect above 1568 points, where 600 * 1568 / 1470 reaches 640.
        if (device.isDesktop) out.maxWidth = std::min(out.maxWidth, desktopMaxWidth);
    }

    double longSide = device.isDesktop ? 1440 : device.isPhone ? 1670 : 1194;
    // The hole's width and height are fractions of different sides of the picture, so the aspect
    // is needed to get its true ratio: 0.88 wide and 0.96 high in a picture of aspect 0.75 gives
    // 0.6875. A height of zero gives a square instead of a division by zero.
    double ratio = frame.screenHeight > 0 ? frame.screenWidth * frame.aspect / frame.screenHeight : 1;
    // A portrait mirror gets a canvas of 843.75 by 1500, a landscape one 1194 by about 672. In the
    // side card a mirror booth keeps the device's own ratio and long side.
    if (mirror && !macCard) {
        ratio = mirrorLandscape ? 16.0 / 9.0 : 9.0 / 16.0;
        longSide = mirrorLandscape ? 1194 : 1500;
    }
    // The long side goes to whichever edge is longer, so turning the screen does not enlarge the
    // canvas.
    if (ratio >= 1) {
        out.canvasWidth = longSide;
        out.canvasHeight = longSide / ratio;
    } else {
        out.canvasWidth = longSide * ratio;
        out.canvasHeight = longSide;
    }
    return out;
}

bool DevicePreviewPanelModel::isMirror() const { return boothType() == mirrorType; }

DeviceMockup DevicePreviewPanelModel::mockup() const { return selectedMockup(boothType(), m_previewDeviceID); }

bool DevicePreviewPanelModel::interfaceLandscape() const {
    // Any other value, an empty one included, counts as portrait.
    return m_inputs.interfaceForm.screenOrientation == QLatin1String("landscape");
}

// A desktop is wide whatever the form says.
bool DevicePreviewPanelModel::frameLandscape() const { return mockup().isDesktop || interfaceLandscape(); }

bool DevicePreviewPanelModel::mirrorLandscape() const {
    return m_mirrorLandscapeOverride.value_or(interfaceLandscape());
}

double DevicePreviewPanelModel::previewAspectRatio() const {
    return framing(mockup(), boothType(), m_macCard, interfaceLandscape(), mirrorLandscape()).aspect;
}

double DevicePreviewPanelModel::mockupMaxWidth() const {
    return framing(mockup(), boothType(), m_macCard, interfaceLandscape(), mirrorLandscape()).maxWidth;
}

QRectF DevicePreviewPanelModel::screenFraction() const {
    const DeviceMockup::Frame frame = mockup().frame(frameLandscape());
    return {frame.screenX, frame.screenY, frame.screenWidth, frame.screenHeight};
}

double DevicePreviewPanelModel::screenCornerFraction() const {
    return mockup().frame(frameLandscape()).screenCornerRadius;
}

double DevicePreviewPanelModel::canvasWidth() const {
    return framing(mockup(), boothType(), m_macCard, interfaceLandscape(), mirrorLandscape()).canvasWidth;
}

double DevicePreviewPanelModel::canvasHeight() const {
    return framing(mockup(), boothType(), m_macCard, interfaceLandscape(), mirrorLandscape()).canvasHeight;
}

// --- menus -------------------------------------------------------------------

bool DevicePreviewPanelModel::showsDeviceMenu() const { return !m_macCard && !isMirror(); }

// At most one of the two menus is on show, and none in the side card; chooseMenuItem() relies on
// this to tell what an id means.
bool DevicePreviewPanelModel::showsMirrorMenu() const { return !m_macCard && isMirror(); }

QVariantList DevicePreviewPanelModel::deviceMenu() const {
    // The tick follows the device in force, not the stored choice, so the default is ticked when
    // the choice does not suit the booth type.
    const QString selected = deviceId();
    QVariantList rows;
    // The title row is added even if no device belongs. The sections offered must match the
    // classes selectedMockup() accepts, or a picked row would fall back to the default.
    auto section = [&](const QString& title, auto belongs) {
        rows << row(QStringLiteral("section"), title, QString(), false);
        for (const DeviceMockup& device : DeviceMockup::all())
            if (belongs(device)) rows << row(QStringLiteral("device"), device.name, device.id, device.id == selected);
    };
    auto isPad = [](const DeviceMockup& d) { return !d.isPhone && !d.isDesktop; };
    if (boothType() == virtualType) {
        section(tr("Computer"), [](const DeviceMockup& d) { return d.isDesktop; });
    } else if (boothType() == type360) {
        section(tr("iPhone"), [](const DeviceMockup& d) { return d.isPhone; });
        section(tr("iPad"), isPad);
    } else {
        section(tr("iPad"), isPad);
    }
    return rows;
}

QVariantList DevicePreviewPanelModel::mirrorMenuItems() const {
    const bool landscape = mirrorLandscape();
    return {
        row(QStringLiteral("orientation"), tr("Portrait"), QStringLiteral("portrait"), !landscape),
            row(QStringLiteral("orientation"), tr("Landscape"), QStringLiteral("landscape"), landscape),
        };
}

QString DevicePreviewPanelModel::menuSymbol() const {
    if (isMirror()) return mirrorLandscape() ? QStringLiteral("rectangle") : QStringLiteral("rectangle.portrait");
    return deviceSymbol();
}

QString DevicePreviewPanelModel::menuTitle() const {
    if (isMirror()) return tr("Mirror booth · ") + (mirrorLandscape() ? tr("Landscape") : tr("Portrait"));
    return deviceName();
}

void DevicePreviewPanelModel::selectDevice(const QString& id) {
    // Stored as given; selectedMockup() decides on each read whether it can be used.
    m_previewDeviceID = id;
    Q_EMIT changed();
}

void DevicePreviewPanelModel::chooseMenuItem(const QString& id) {
    if (showsMirrorMenu())
        selectMirrorLandscape(id == QLatin1String("landscape"));
    else
        selectDevice(id);
}

void DevicePreviewPanelModel::selectMirrorLandscape(bool landscape) {
    // Set even when it equals the form's orientation, and kept until setInputs() sees that
    // orientation change.
    m_mirrorLandscapeOverride = landscape;
    Q_EMIT changed();
}

// --- tab content ---------------------------------------------------------------

QString DevicePreviewPanelModel::content() const {
    // Every tab is listed and there is no default label, so a compiler can warn when a new tab is
    // not handled.
    switch (m_inputs.tab) {
        case SettingsTab::info:
            return QStringLiteral("default");
        case SettingsTab::interface:
            // For a virtual booth the web page replaces every interface sub-section.
            if (boothType() == virtualType) return QStringLiteral("virtualPage");
            return interfaceContent();
        case SettingsTab::camera:
            return QStringLiteral("camera");
        case SettingsTab::modes:
            if (m_inputs.modesSub == QLatin1String("slowMo")) return QStringLiteral("slowMo");
            return QStringLiteral("default");
        case SettingsTab::effects:
        case SettingsTab::branding:
        case SettingsTab::liveGallery:
        case SettingsTab::sharing:
        case SettingsTab::sharingStation:
        case SettingsTab::printing:
            break;
    }
    return QStringLiteral("default");
}

bool DevicePreviewPanelModel::contentScaled() const {
    const QString kind = content();
    // A new kind of booth screen from content() must be added here too, or it is not laid out at
    // canvas size.
    return kind == QLatin1String("virtualPage") || kind == QLatin1String("attract") ||
           kind == QLatin1String("standby") || kind == QLatin1String("operatingHours") ||
           kind == QLatin1String("disclaimer") || kind == QLatin1String("handsFree");
}

QUrl DevicePreviewPanelModel::coverUrl() const {
    if (!m_inputs.coverImageUrl) return {};
    // A missing cover and an address that webURL() turns down look the same to the view: an empty
    // URL.
    return webURL(*m_inputs.coverImageUrl).value_or(QUrl());
}

QUrl DevicePreviewPanelModel::demoPhotoUrl() const { return LibraryLayoutText::demoPhoto().value_or(QUrl()); }
