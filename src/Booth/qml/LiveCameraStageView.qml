import QtQuick
import Vorquillane

// LiveCameraStageView(viewModel:onExit:): the booth screen of every session
// stage without a screen of its own. Ten layers, back to front: black; the
// webcam preview; the DSLR frame in its box; black while a recording is
// finished; the stage's overlay; the shot just taken; the white flash; the
// operator corner with its marker; the one-time gesture hint; the printer
// banner. Above them the quick actions menu, and above that the full-window
// host. LiveCameraStageModel decides what each layer shows; exitRequested()
// leaves the event (true ends it, false pauses it).
Item {
    id: root
    objectName: "liveCameraStage"

    property BoothViewModel viewModel: null
    signal exitRequested(bool ending)

    // The standard ease-out and ease-in-out curves.
    readonly property var easeOut: [0, 0, 0.58, 1, 1, 1]
    readonly property var easeInOut: [0.42, 0, 0.58, 1, 1, 1]

    LiveCameraStageModel {
        id: stage
        viewModel: root.viewModel
        stageSize: Qt.size(root.width, root.height)
        onExitRequested: function(ending) { root.exitRequested(ending) }
    }

    Component.onCompleted: stage.appear()
    Component.onDestruction: stage.disappear()

    // 1: black under everything.
    Rectangle {
        anchors.fill: parent
        color: Brand.black
    }

    // 2: the webcam's live picture, filling the stage, not mirrored.
    CameraPreviewView {
        objectName: "webcamPreview"
        anchors.fill: parent
        visible: stage.showsWebcamPreview
        session: stage.showsWebcamPreview && root.viewModel && root.viewModel.camera ? root.viewModel.camera.session
                                                                                    : null
        mirrored: false
    }

    // 3: the DSLR's live-view frame, filling its box and cut to it.
    StillImageLayer {
        id: dslrFrame
        objectName: "dslrFrame"
        x: stage.dslrBox.x
        y: stage.dslrBox.y
        width: stage.dslrBox.width
        height: stage.dslrBox.height
        // qmllint disable property type
        image: stage.dslrFrame
        // qmllint enable property type
        fillMode: StillImageLayer.Fill
        opacity: stage.showsDSLRFrame ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }

    // 4: black while a recording is being finished.
    Rectangle {
        objectName: "finalizingCover"
        anchors.fill: parent
        visible: stage.showsFinalizingCover
        color: Brand.black
    }

    // 5: the overlay of the current stage.
    Loader {
        id: stageOverlay
        objectName: "stageOverlay"
        anchors.fill: parent
        sourceComponent: {
            switch (stage.stageOverlay) {
            case LiveCameraStageModel.Welcome: return welcomeOverlay
            case LiveCameraStageModel.AttractScreen: return attractScreenOverlay
            case LiveCameraStageModel.VirtualAttendantStartScreen: return startClipOverlay
            case LiveCameraStageModel.PreparingCamera: return preparingCameraOverlay
            case LiveCameraStageModel.ChooseBackground: return chooseBackgroundOverlay
            case LiveCameraStageModel.VirtualAttendantBeforeCountdown: return beforeCountdownOverlay
            case LiveCameraStageModel.ReadyToStart: return readyToStartOverlay
            case LiveCameraStageModel.Capture: return captureOverlay
            case LiveCameraStageModel.Recording: return recordingOverlay
            case LiveCameraStageModel.ChooseTemplate: return chooseTemplateOverlay
            case LiveCameraStageModel.ChooseAiTemplate: return chooseAiTemplateOverlay
            default: return null
            }
        }
    }
    // The overlays' components read the stage's ids; qmllint cannot follow an
    // id into a component that a Loader instantiates.
    // qmllint disable unqualified
    Component {
        id: welcomeOverlay
        WelcomeOverlay { viewModel: root.viewModel }
    }
    Component {
        id: attractScreenOverlay
        AttractScreenOverlay {
            screen: stage.attractScreen
            onDismiss: stage.dismissIdleOverlay()
        }
    }
    Component {
        id: startClipOverlay
        VirtualAttendantStartScreenOverlay {
            videoURL: stage.attractClipURL
            onDismiss: stage.dismissIdleOverlay()
        }
    }
    Component {
        id: preparingCameraOverlay
        PreparingCameraOverlay {
            viewModel: root.viewModel
            camera: root.viewModel ? root.viewModel.camera : null
        }
    }
    Component {
        id: chooseBackgroundOverlay
        ChooseBackgroundOverlay { viewModel: root.viewModel }
    }
    Component {
        id: beforeCountdownOverlay
        VirtualAttendantBeforeCountdownOverlay { viewModel: root.viewModel }
    }
    Component {
        id: readyToStartOverlay
        ReadyToStartOverlay { viewModel: root.viewModel }
    }
    Component {
        id: captureOverlay
        CaptureOverlay { viewModel: root.viewModel }
    }
    Component {
        id: recordingOverlay
        RecordingOverlay { viewModel: root.viewModel }
    }
    Component {
        id: chooseTemplateOverlay
        ChooseTemplateOverlay { viewModel: root.viewModel }
    }
    Component {
        id: chooseAiTemplateOverlay
        ChooseAiTemplateOverlay { viewModel: root.viewModel }
    }
    // qmllint enable unqualified

    // 6: the shot just taken, whole on black; it takes taps only while the
    // event waits for one between shots.
    LetterboxedPreviewImage {
        id: shotDisplay
        objectName: "shotDisplay"
        anchors.fill: parent
        opacity: stage.shotDisplay === LiveCameraStageModel.Letterboxed ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }

        // The last shot stays while the display fades out.
        Binding {
            target: shotDisplay
            property: "image"
            // qmllint disable type
            value: stage.shotImage
            // qmllint enable type
            when: stage.shotDisplay === LiveCameraStageModel.Letterboxed
            restoreMode: Binding.RestoreNone
        }
        MouseArea {
            objectName: "shotDisplayTapArea"
            anchors.fill: parent
            enabled: stage.shotDisplayTakesTaps
            onClicked: stage.tapShotDisplay()
        }
    }
    Loader {
        objectName: "afterShotOverlay"
        anchors.fill: parent
        active: stage.shotDisplay === LiveCameraStageModel.AfterShotClip
        // qmllint disable unqualified
        sourceComponent: VirtualAttendantAfterShotOverlay {
            viewModel: root.viewModel
        }
        // qmllint enable unqualified
    }

    // 7: the white flash of the webcam's automatic flash.
    Rectangle {
        objectName: "flash"
        anchors.fill: parent
        color: Brand.white
        opacity: stage.isFlashing ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: 120; easing.type: Easing.Bezier; easing.bezierCurve: root.easeOut }
        }
    }

    // 8: the operator corner: a double tap opens the quick actions menu. The
    // marker pulses from the clock alone, once every 1.6 s.
    Item {
        objectName: "operatorCorner"
        width: 100
        height: 100
        visible: stage.showsOperatorCorner

        MouseArea {
            anchors.fill: parent
            onDoubleClicked: stage.doubleTapCorner()
        }
        Item {
            id: marker
            objectName: "cornerMarker"
            x: 22
            y: 22
            width: 16
            height: 16

            Rectangle {
                id: markerRing
                objectName: "markerRing"
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: Qt.rgba(1, 1, 1, 0.8)
            }
            Rectangle {
                objectName: "markerDot"
                anchors.centerIn: parent
                width: 7
                height: 7
                radius: width / 2
                color: Brand.white
                opacity: 0.85
            }
            // Every frame while the marker can be seen; a hidden one
            // would only cost the window frames.
            CornerMarkerPulse {
                ring: markerRing
                running: stage.showsOperatorCorner && marker.visible
            }
        }
    }

    // 9: the one-time hint about the corner.
    Loader {
        objectName: "gestureHint"
        anchors.fill: parent
        active: stage.showsGestureHint
        // qmllint disable unqualified
        sourceComponent: GestureHintOverlay {
            onConfirm: stage.confirmGestureHint()
        }
        // qmllint enable unqualified
    }

    // 10: the printer warnings, 24 points below the top; never takes a tap.
    Item {
        anchors.fill: parent
        visible: stage.showsPrinterBanner
        enabled: false

        PrinterWarningBanner {
            objectName: "printerBanner"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 24
            monitor: PrinterHealthMonitor
        }
    }

    // The quick actions menu, fading in and out over 0.2 s.
    QuickActionsMenu {
        objectName: "quickActionsMenu"
        anchors.fill: parent
        opacity: stage.isShowingQuickActionsMenu ? 1 : 0
        visible: opacity > 0
        enabled: stage.isShowingQuickActionsMenu
        Behavior on opacity {
            NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: root.easeInOut }
        }
        settings: stage.settings
        isBoothOpen: stage.isBoothOpen
        onBoothOpenChangeRequested: function(open) { stage.isBoothOpen = open }
        onExitEvent: function(ending) { stage.exitEvent(ending) }
        onDismiss: stage.dismissQuickActionsMenu()
    }

    // Whatever is presented over the whole window.
    MacFullWindowHost {
        anchors.fill: parent
    }
}
