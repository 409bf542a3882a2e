#pragma once

#include "Booth/BoothStage.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class BoothSettings;
class BoothViewModel;
class CameraController;
class DSLRCameraControlling;
class QTimer;
Q_MOC_INCLUDE("Booth/BoothViewModel.h")
Q_MOC_INCLUDE("Model/BoothSettings.h")

// What the live camera stage decides: the booth screen of every session
// stage that has no screen of its own. It chooses the picture (the webcam's
// preview, or the tethered DSLR's live-view frame cut to the shape of the
// capture to come), the overlay of the current stage, the shot display
// between shots, and the booth-wide furniture: the idle timer that turns an
// untouched start screen into the attract screen, DSLR live view on and off,
// the hidden operator corner and its quick actions menu, the one-time hint
// about that corner and the printer warning banner. LiveCameraStageView only
// lays these out.
//
// The stage keeps no session state: it reads the session controller and the
// live settings, writes the stage (only to `welcome` or `attractScreen`), the
// booth-open switch, the gesture-hint flag and the shot display, and calls
// `applyCameraSettings()` and `beginCountdown()`.
//
// Lifecycle: the view calls appear() when it comes on screen and disappear()
// when it leaves. The change handlers act only in between and only on real
// changes, never for the values present when the stage appears.
//
// GUI thread only. The session controller and the DSLR back end are watched,
// not owned; when either goes, the stage shows black and does nothing.
class LiveCameraStageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BoothViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(BoothSettings* settings READ settings NOTIFY viewModelChanged)
    // The stage's size in points (W × H), for the DSLR box.
    Q_PROPERTY(QSizeF stageSize READ stageSize WRITE setStageSize NOTIFY stageSizeChanged)

    Q_PROPERTY(bool isIdleStage READ isIdleStage NOTIFY changed)
    Q_PROPERTY(bool hasIdleScreen READ hasIdleScreen NOTIFY changed)
    Q_PROPERTY(bool isFleetSession READ isFleetSession NOTIFY changed)
    Q_PROPERTY(bool isDSLRLiveViewVisible READ isDSLRLiveViewVisible NOTIFY changed)
    // Layer 2: the webcam preview.
    Q_PROPERTY(bool showsWebcamPreview READ showsWebcamPreview NOTIFY changed)
    // Layer 3: the DSLR frame, fill-cropped into `dslrBox`.
    Q_PROPERTY(bool showsDSLRFrame READ showsDSLRFrame NOTIFY changed)
    Q_PROPERTY(QImage dslrFrame READ dslrFrame NOTIFY dslrFrameChanged)
    Q_PROPERTY(QRectF dslrBox READ dslrBox NOTIFY changed)
    // Layer 4: black while a recording is being finished.
    Q_PROPERTY(bool showsFinalizingCover READ showsFinalizingCover NOTIFY changed)
    // Layer 5: the overlay of the current stage.
    Q_PROPERTY(StageOverlay stageOverlay READ stageOverlay NOTIFY changed)
    Q_PROPERTY(QString stageOverlayName READ stageOverlayName NOTIFY changed)
    // The event's attract-screen design (a RemoteAttractScreen) while the
    // attract screen overlay shows; nothing otherwise.
    Q_PROPERTY(QVariant attractScreen READ attractScreen NOTIFY changed)
    // The digital host's start-screen clip of the attract stage (empty otherwise).
    Q_PROPERTY(QUrl attractClipURL READ attractClipURL NOTIFY changed)
    // Layer 6: the shot just taken.
    Q_PROPERTY(ShotDisplay shotDisplay READ shotDisplay NOTIFY changed)
    Q_PROPERTY(QImage shotImage READ shotImage NOTIFY changed)
    Q_PROPERTY(bool shotDisplayTakesTaps READ shotDisplayTakesTaps NOTIFY changed)
    // Layer 7: the white flash.
    Q_PROPERTY(bool isFlashing READ isFlashing NOTIFY changed)
    // Layers 8 to 10.
    Q_PROPERTY(bool showsOperatorCorner READ showsOperatorCorner NOTIFY changed)
    Q_PROPERTY(bool showsGestureHint READ showsGestureHint NOTIFY changed)
    Q_PROPERTY(bool showsPrinterBanner READ showsPrinterBanner NOTIFY changed)
    // The quick actions menu and its booth-open switch.
    Q_PROPERTY(bool isShowingQuickActionsMenu READ isShowingQuickActionsMenu WRITE setIsShowingQuickActionsMenu
                   NOTIFY isShowingQuickActionsMenuChanged)
    Q_PROPERTY(bool isBoothOpen READ isBoothOpen WRITE setBoothOpen NOTIFY changed)

public:
    // The overlays of the stages, by the views' names (stageOverlayName).
    enum class StageOverlay {
        None,
        Welcome,                          // WelcomeOverlay
        AttractScreen,                    // AttractScreenOverlay
        VirtualAttendantStartScreen,      // VirtualAttendantStartScreenOverlay
        PreparingCamera,                  // PreparingCameraOverlay
        ChooseBackground,                 // ChooseBackgroundOverlay
        VirtualAttendantBeforeCountdown,  // VirtualAttendantBeforeCountdownOverlay
        ReadyToStart,                     // ReadyToStartOverlay
        Capture,                          // CaptureOverlay
        Recording,                        // RecordingOverlay
        ChooseTemplate,                   // ChooseTemplateOverlay
        ChooseAiTemplate,                 // ChooseAiTemplateOverlay
    };
    Q_ENUM(StageOverlay)

    // What shows the shot just taken: nothing, the shot fitted on black, or
    // the digital host's after-shot clip (which ends the display itself).
    enum class ShotDisplay { None, Letterboxed, AfterShotClip };
    Q_ENUM(ShotDisplay)

    explicit LiveCameraStageModel(QObject* parent = nullptr);
    // `dslr` null: the DSLR back end the session controller was given
    // (EDSDKCameraController::shared() in the application).
    explicit LiveCameraStageModel(BoothViewModel* viewModel, DSLRCameraControlling* dslr = nullptr,
                                  QObject* parent = nullptr);
    ~LiveCameraStageModel() override;

    BoothViewModel* viewModel() const { return m_viewModel; }
    void setViewModel(BoothViewModel* viewModel);
    BoothSettings* settings() const;
    DSLRCameraControlling* dslr() const { return m_dslr; }
    QSizeF stageSize() const { return m_stageSize; }
    void setStageSize(QSizeF size);

    // --- derived values ----------------------------------------------------

    // The stage is `welcome` or `attractScreen`.
    bool isIdleStage() const;
    // The event has an attract screen, or the digital host is on with a
    // start-screen clip at an http(s) address.
    bool hasIdleScreen() const;
    // The event runs inside an access window assigned to this device.
    bool isFleetSession() const;
    bool isDSLRLiveViewVisible() const;
    // Width ÷ height of the capture to come, during `readyToStart`,
    // `countdown` and `recordingVideo`; absent where there is none.
    std::optional<double> targetCaptureAspect() const;

    bool showsWebcamPreview() const;
    bool showsDSLRFrame() const;
    const QImage& dslrFrame() const { return m_dslrFrame; }
    QRectF dslrBox() const;
    bool showsFinalizingCover() const;
    StageOverlay stageOverlay() const;
    QString stageOverlayName() const { return overlayName(stageOverlay()); }
    QVariant attractScreen() const;
    QUrl attractClipURL() const;
    ShotDisplay shotDisplay() const;
    QImage shotImage() const;
    bool shotDisplayTakesTaps() const;
    bool isFlashing() const;
    bool showsOperatorCorner() const;
    bool showsGestureHint() const;
    bool showsPrinterBanner() const;
    bool isShowingQuickActionsMenu() const { return m_isShowingQuickActionsMenu; }
    void setIsShowingQuickActionsMenu(bool showing);
    bool isBoothOpen() const;
    // The menu's booth-open switch: the operator's manual override; closing
    // the booth also shuts the menu `menuCloseDelay` later.
    void setBoothOpen(bool open);

    // --- pure rules ----------------------------------------------------------

    // The box the DSLR frame is drawn into on a W × H stage: the largest
    // centred rectangle of aspect `aspect` (W ÷ H when absent) that fits; the
    // whole stage when the aspect or a side is not positive.
    static QRectF dslrBox(double width, double height, std::optional<double> aspect);
    // The idle delay for a setting of `seconds`: at least 1 s, at most what
    // the timer can hold (INT_MAX ms).
    static int idleDelayMilliseconds(qint64 seconds);
    static QString overlayName(StageOverlay overlay);

    static constexpr int menuCloseDelay = 350;  // ms

    // --- operations ------------------------------------------------------------

    // The stage came on screen: the webcam is asked to start (webcam booths),
    // the idle timer restarts, DSLR live view follows the settings, and the
    // printer monitor starts on the next turn.
    Q_INVOKABLE void appear();
    // The stage left the screen: DSLR live view stops with its frame cleared
    // (unless the event keeps it "off" anyway). The idle timer runs on; its
    // checks at expiry keep it from acting on another stage.
    Q_INVOKABLE void disappear();
    void restartIdleTimer();
    void updateDSLRLiveViewIfNeeded();

    // A tap on the shot display: while the event waits for a tap between
    // shots, the display ends and the next countdown begins.
    Q_INVOKABLE void tapShotDisplay();
    // A double tap in the operator corner opens the quick actions menu.
    Q_INVOKABLE void doubleTapCorner();
    Q_INVOKABLE void confirmGestureHint();
    // The attract screen's or the start clip's dismiss: back to `welcome`.
    Q_INVOKABLE void dismissIdleOverlay();
    // The menu's exit: it closes, then the event is left (ended or paused).
    Q_INVOKABLE void exitEvent(bool ending);
    Q_INVOKABLE void dismissQuickActionsMenu();

    // Called with the exit flag after exitRequested (true ends the event).
    std::function<void(bool)> onExit;
    const QTimer* idleTimer() const { return m_idleTimer; }
    // Shuts the menu `menuCloseDelay` after the booth was closed from it.
    const QTimer* menuCloseTimer() const { return m_menuCloseTimer; }

Q_SIGNALS:
    void viewModelChanged();
    void stageSizeChanged();
    void changed();
    void dslrFrameChanged();
    void isShowingQuickActionsMenuChanged();
    // The operator leaves the event: true ends it, false pauses it.
    void exitRequested(bool ending);

private:
    void watch();
    void setDSLR(DSLRCameraControlling* dslr);
    void recordBaselines();
    void stageDidChange();
    void boothOpenDidChange();
    void settingsDidChange();
    void readinessDidChange();
    void frameDidChange();
    void idleTimerExpired();
    QString liveviewMode() const;
    BoothStage stage() const;

    QPointer<BoothViewModel> m_viewModel;
    QPointer<DSLRCameraControlling> m_dslr;
    bool m_dslrGiven = false;
    QList<QMetaObject::Connection> m_connections;
    QList<QMetaObject::Connection> m_dslrConnections;
    QSizeF m_stageSize;
    QImage m_dslrFrame;
    bool m_shown = false;
    bool m_isShowingQuickActionsMenu = false;
    QTimer* m_idleTimer;
    QTimer* m_menuCloseTimer;

    // The values the change handlers compare with.
    BoothStage m_lastStage = BoothStage::welcome;
    bool m_lastBoothOpen = true;
    bool m_lastReady = false;
    bool m_lastHasIdleScreen = false;
    QString m_lastLiveviewMode;
};
