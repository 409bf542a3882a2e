#pragma once

#include "Booth/DSLRCameraControlling.h"
#include "Model/BoothEvent.h"
#include "Model/InterfaceSettingsUpdate.h"
#include "Model/ModesSettingsUpdate.h"
#include "Model/RemoteAttractScreen.h"
#include "Settings/InterfaceSubSection.h"
#include "Settings/SettingsTab.h"
#include "UI/DeviceMockup.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

class BoothSettings;
class EventSettingsViewModel;
class LiveFrameFitter;
class LiveFrameStore;
class SettingsBodyForm;
Q_MOC_INCLUDE("Media/LiveFrameStore.h")
Q_MOC_INCLUDE("Settings/EventSettingsViewModel.h")

// What the settings editor hands the device preview on every redraw. The
// editor also holds its other tabs' bodies and sub-sections, its button
// callbacks and the gallery link; the preview only shows, so it takes none
// of them.
struct DevicePreviewInputs {
    BoothEvent event;
    std::optional<QString> coverImageUrl;
    SettingsTab tab = SettingsTab::info;
    InterfaceSubSection interfaceSub = InterfaceSubSection::attractScreen;
    InterfaceSettingsUpdate interfaceForm;
    std::optional<RemoteAttractScreen> selectedAttractScreen;
    QString modesSub = QStringLiteral("photo");
    ModesSettingsUpdate modesForm;
    std::optional<QString> virtualBoothLink;
    int previewReloadKey = 0;
};

// The device preview beside the settings editor: the guest screen that the
// open tab affects, drawn from the editor's unsaved bodies, inside a
// picture of the device that runs the booth (phone, pad, desktop or mirror
// cabinet). `macCard` is the 400-point side card; otherwise the panel is
// the preview sheet's content.
//
// The model decides everything the view shows: the device picture and its
// size, the menus, which screen fills the device (`content`), the camera
// area and the test photo. The inputs come from `editor` (followed on every
// change) or, in tests, from setInputs(). Its own state (the chosen device,
// the mirror orientation, the test photo) lives as long as the object.
//
// The DSLR live view is driven on `dslr` (the application's shared DSLR
// controller unless one is given): shown() applies the live-view rule and
// so do changes of `wantsLiveCamera` and of the camera's readiness while
// shown; hidden() stops the live view.
//
// Previewed screens read a BoothSettings built from the bodies
// (previewBoothSettings()); a screen kept on show refills its own copy on
// every `bodiesChanged`. Writing the settings' event date also sets the
// template compositor's process-wide date; the model puts back the value
// in force before its first write when it goes.
//
// Main thread only.
class DevicePreviewPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventSettingsViewModel* editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(bool macCard READ macCard WRITE setMacCard NOTIFY changed)
    Q_PROPERTY(DSLRCameraControlling* dslr READ dslr NOTIFY dslrChanged)
    Q_PROPERTY(LiveFrameStore* liveFrames READ liveFrames CONSTANT)
    Q_PROPERTY(LiveFrameStore* testPhotoFrame READ testPhotoFrame CONSTANT)
    // The device pixels the live frame is shown at (the view's size times
    // the screen's pixel ratio, rounded up): frames reach `liveFrames`
    // already cut and scaled to them, off the GUI thread. Empty: as sent.
    Q_PROPERTY(QSizeF liveFramePixels READ liveFramePixelsValue WRITE setLiveFramePixels NOTIFY liveFramePixelsChanged)

    // Device picture and framing.
    Q_PROPERTY(QString boothType READ boothType NOTIFY changed)
    Q_PROPERTY(bool isMirror READ isMirror NOTIFY changed)
    Q_PROPERTY(QString deviceId READ deviceId NOTIFY changed)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    Q_PROPERTY(QString deviceSymbol READ deviceSymbol NOTIFY changed)
    Q_PROPERTY(bool frameLandscape READ frameLandscape NOTIFY changed)
    Q_PROPERTY(bool mirrorLandscape READ mirrorLandscape NOTIFY changed)
    Q_PROPERTY(double previewAspectRatio READ previewAspectRatio NOTIFY changed)
    // Points; infinity in the side card.
    Q_PROPERTY(double mockupMaxWidth READ mockupMaxWidth NOTIFY changed)
    // The device's screen hole as fractions of the picture (x, y, width and
    // height of its width and height; the corner of its width).
    Q_PROPERTY(QRectF screenFraction READ screenFraction NOTIFY changed)
    Q_PROPERTY(double screenCornerFraction READ screenCornerFraction NOTIFY changed)
    Q_PROPERTY(double canvasWidth READ canvasWidth NOTIFY changed)
    Q_PROPERTY(double canvasHeight READ canvasHeight NOTIFY changed)

    // Menus of the sheet.
    Q_PROPERTY(bool showsDeviceMenu READ showsDeviceMenu NOTIFY changed)
    Q_PROPERTY(bool showsMirrorMenu READ showsMirrorMenu NOTIFY changed)
    Q_PROPERTY(QVariantList deviceMenu READ deviceMenu NOTIFY changed)
    Q_PROPERTY(QVariantList mirrorMenuItems READ mirrorMenuItems NOTIFY changed)
    Q_PROPERTY(QString menuSymbol READ menuSymbol NOTIFY changed)
    Q_PROPERTY(QString menuTitle READ menuTitle NOTIFY changed)

    // The screen in the device.
    Q_PROPERTY(QString content READ content NOTIFY changed)
    Q_PROPERTY(bool contentScaled READ contentScaled NOTIFY changed)
    Q_PROPERTY(QUrl coverUrl READ coverUrl NOTIFY changed)
    Q_PROPERTY(QUrl demoPhotoUrl READ demoPhotoUrl NOTIFY changed)
    Q_PROPERTY(QString inactiveTitle READ inactiveTitle NOTIFY changed)
    Q_PROPERTY(QString inactiveHint READ inactiveHint NOTIFY changed)
    Q_PROPERTY(QVariant attractScreen READ attractScreen NOTIFY changed)
    Q_PROPERTY(QString startBackground READ startBackground NOTIFY changed)
    Q_PROPERTY(QUrl startImageUrl READ startImageUrl NOTIFY changed)
    Q_PROPERTY(bool startImageContain READ startImageContain NOTIFY changed)
    Q_PROPERTY(QColor startBackgroundColor READ startBackgroundColor NOTIFY changed)
    Q_PROPERTY(QUrl virtualPageUrl READ virtualPageUrl NOTIFY changed)
    Q_PROPERTY(int previewReloadKey READ previewReloadKey NOTIFY changed)

    // The camera area and the test photo.
    Q_PROPERTY(bool wantsLiveCamera READ wantsLiveCamera NOTIFY changed)
    Q_PROPERTY(bool wantsDSLRPreview READ wantsDSLRPreview NOTIFY changed)
    Q_PROPERTY(bool canCaptureTestPhoto READ canCaptureTestPhoto NOTIFY cameraChanged)
    Q_PROPERTY(int cameraRow READ cameraRow NOTIFY cameraChanged)
    Q_PROPERTY(QString cameraText READ cameraText NOTIFY cameraChanged)
    Q_PROPERTY(bool showsBadge READ showsBadge NOTIFY changed)
    Q_PROPERTY(bool isDSLRConnected READ isDSLRConnected NOTIFY cameraChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY cameraChanged)
    Q_PROPERTY(QString headerPillText READ headerPillText NOTIFY cameraChanged)
    Q_PROPERTY(bool showsTestPhotoControls READ showsTestPhotoControls NOTIFY changed)
    Q_PROPERTY(bool isCapturingTestPhoto READ isCapturingTestPhoto NOTIFY testPhotoChanged)
    Q_PROPERTY(bool testPhotoEnabled READ testPhotoEnabled NOTIFY testPhotoChanged)
    Q_PROPERTY(QString macTestPhotoLabel READ macTestPhotoLabel NOTIFY testPhotoChanged)
    Q_PROPERTY(QString testPhotoLabel READ testPhotoLabel NOTIFY testPhotoChanged)
    Q_PROPERTY(bool isShowingTestPhoto READ isShowingTestPhoto NOTIFY testPhotoChanged)
    Q_PROPERTY(double testPhotoAspect READ testPhotoAspect NOTIFY testPhotoChanged)

public:
    // Sizes a test photo is shown at in the sheet (long side, pixels).
    static constexpr double testPhotoShownSide = 2048;

    explicit DevicePreviewPanelModel(QObject* parent = nullptr);
    // Tests give their own DSLR back end (null: the shared controller).
    explicit DevicePreviewPanelModel(DSLRCameraControlling* dslr, QObject* parent = nullptr);
    ~DevicePreviewPanelModel() override;

    EventSettingsViewModel* editor() const;
    void setEditor(EventSettingsViewModel* editor);
    const DevicePreviewInputs& inputs() const { return m_inputs; }
    // A redraw with these values; a change of the interface orientation
    // drops the mirror choice, a change of `wantsLiveCamera` applies the
    // live-view rule while shown.
    void setInputs(const DevicePreviewInputs& inputs);
    bool macCard() const { return m_macCard; }
    void setMacCard(bool macCard);
    DSLRCameraControlling* dslr() const { return m_dslr; }
    LiveFrameStore* liveFrames() const { return m_liveFrames; }
    LiveFrameStore* testPhotoFrame() const { return m_testPhotoFrame; }
    QSize liveFramePixels() const;
    QSizeF liveFramePixelsValue() const { return QSizeF(liveFramePixels()); }
    void setLiveFramePixels(QSizeF pixels);

    // --- frame ----------------------------------------------------------
    static QString defaultDeviceId(const QString& boothType);
    // The device picture in force for this booth type and chosen id.
    static DeviceMockup selectedMockup(const QString& boothType, const std::optional<QString>& chosenId);
    // "desktopcomputer", "iphone" or "ipad".
    static QString classSymbol(const DeviceMockup& device);
    struct Framing {
        double aspect = 1;
        double maxWidth = 0;  // infinity: no limit
        double canvasWidth = 0;
        double canvasHeight = 0;
    };
    static Framing framing(const DeviceMockup& device, const QString& boothType, bool macCard, bool interfaceLandscape,
                           bool mirrorLandscape);

    QString boothType() const { return m_inputs.event.boothType; }
    bool isMirror() const;
    DeviceMockup mockup() const;
    QString deviceId() const { return mockup().id; }
    QString deviceName() const { return mockup().name; }
    QString deviceSymbol() const { return classSymbol(mockup()); }
    bool interfaceLandscape() const;
    bool frameLandscape() const;
    bool mirrorLandscape() const;
    const std::optional<QString>& previewDeviceID() const { return m_previewDeviceID; }
    const std::optional<bool>& mirrorLandscapeOverride() const { return m_mirrorLandscapeOverride; }
    double previewAspectRatio() const;
    double mockupMaxWidth() const;
    QRectF screenFraction() const;
    double screenCornerFraction() const;
    double canvasWidth() const;
    double canvasHeight() const;

    bool showsDeviceMenu() const;
    bool showsMirrorMenu() const;
    // Rows of {kind: "section"|"device", title, id, checked}.
    QVariantList deviceMenu() const;
    // Rows of {kind: "orientation", title, id: "portrait"|"landscape", checked}.
    QVariantList mirrorMenuItems() const;
    QString menuSymbol() const;
    QString menuTitle() const;
    Q_INVOKABLE void selectDevice(const QString& id);
    Q_INVOKABLE void selectMirrorLandscape(bool landscape);
    // A row of the menu in force was chosen (a device or an orientation id).
    Q_INVOKABLE void chooseMenuItem(const QString& id);

    // "default", "slowMo", "camera", "virtualPage", "attract", "startScreen",
    // "standby", "operatingHours", "disclaimer", "handsFree" or "inactive".
    QString content() const;
    // The content is a booth screen laid out at canvas size and scaled down.
    bool contentScaled() const;
    // The cover and the demo photo: http(s) addresses only, else empty.
    QUrl coverUrl() const;
    QUrl demoPhotoUrl() const;
    QString inactiveTitle() const;
    QString inactiveHint() const;
    QVariant attractScreen() const;
    // "image", "camera" or "color".
    QString startBackground() const;
    QUrl startImageUrl() const;
    bool startImageContain() const;
    QColor startBackgroundColor() const;
    QUrl virtualPageUrl() const;
    int previewReloadKey() const { return m_inputs.previewReloadKey; }

    // --- preview settings ----------------------------------------------
    // A new BoothSettings from the bodies (owned by the caller).
    std::unique_ptr<BoothSettings> previewBoothSettings();
    // Writes the same fields into `settings`, in the same order.
    void fillPreviewSettings(BoothSettings& settings);

    // --- camera ---------------------------------------------------------
    bool wantsLiveCamera() const;
    bool wantsDSLRPreview() const;
    bool canCaptureTestPhoto() const;
    // 1 frame, 2 connected and waiting for frames, 3 no picture.
    int cameraRow() const;
    QString cameraText() const;
    bool showsBadge() const;
    bool isDSLRConnected() const;
    QString badgeText() const;
    QString headerPillText() const;
    bool showsTestPhotoControls() const;
    bool isCapturingTestPhoto() const { return m_isCapturingTestPhoto; }
    bool testPhotoEnabled() const { return !m_isCapturingTestPhoto && canCaptureTestPhoto(); }
    QString macTestPhotoLabel() const;
    QString testPhotoLabel() const;
    bool isShowingTestPhoto() const { return m_isShowingTestPhoto; }
    const std::optional<QImage>& testPhoto() const { return m_testPhoto; }
    double testPhotoAspect() const;
    Q_INVOKABLE void captureTestPhoto();
    Q_INVOKABLE void closeTestPhoto();

    // The panel came on screen / left it.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void hidden();

Q_SIGNALS:
    void editorChanged();
    void dslrChanged();
    void liveFramePixelsChanged();
    void changed();
    void cameraChanged();
    void testPhotoChanged();
    // The unsaved bodies changed: shown screens refill their settings.
    void bodiesChanged();

private:
    void followEditor();
    QString interfaceContent() const;
    void setDSLR(DSLRCameraControlling* dslr);
    void applyLiveViewRule();
    void dslrFrameChanged();
    void testPhotoArrived(std::optional<QImage> photo);

    QPointer<EventSettingsViewModel> m_editor;
    QList<QMetaObject::Connection> m_editorConnections;
    QPointer<SettingsBodyForm> m_modesBody;
    QMetaObject::Connection m_modesConnection;
    QPointer<DSLRCameraControlling> m_dslr;
    QList<QMetaObject::Connection> m_dslrConnections;
    LiveFrameStore* m_liveFrames = nullptr;
    LiveFrameFitter* m_liveFrameFitter = nullptr;
    bool m_hasLiveFrame = false;
    LiveFrameStore* m_testPhotoFrame = nullptr;
    DevicePreviewInputs m_inputs;
    bool m_macCard = true;
    bool m_isShown = false;

    std::optional<QString> m_previewDeviceID;
    std::optional<bool> m_mirrorLandscapeOverride;
    bool m_isCapturingTestPhoto = false;
    std::optional<QImage> m_testPhoto;
    bool m_isShowingTestPhoto = false;

    // The compositor's event date before this panel first wrote it.
    bool m_wroteEventDate = false;
    std::optional<QDateTime> m_eventDateBefore;
};
