pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// VirtualAttendantAfterShotOverlay(viewModel:preview:): between the shots
// of a multi-shot capture, the shot just taken fills the window (taps are
// ignored), then the digital host's after-shot clip plays until its end, a
// tap or the time-out, and the next shot's countdown begins.
Item {
    id: root
    property BoothViewModel viewModel
    readonly property bool inClipPhase: screenModel.inClipPhase

    VirtualAttendantAfterShotOverlayModel {
        id: screenModel
        viewModel: root.viewModel
    }

    Component.onCompleted: screenModel.appear()
    Component.onDestruction: screenModel.disappear()

    Rectangle {
        anchors.fill: parent
        color: "black"
    }
    AspectFillImage {
        objectName: "afterShotPhoto"
        anchors.fill: parent
        image: screenModel.preview
        opacity: root.inClipPhase ? 0 : 1
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation {
                duration: 350
                easing.type: Easing.InOutQuad
            }
        }
    }
    Repeater {
        objectName: "afterShotClip"
        model: root.inClipPhase && screenModel.hasClip ? 1 : 0
        Item {
            anchors.fill: parent
            VirtualAttendantClipView {
                anchors.fill: parent
                videoURL: screenModel.clipVideoURL
                audioURL: screenModel.clipAudioURL
                loop: false
                onFinished: screenModel.proceed()
            }
            TapHandler {
                onTapped: screenModel.tap()
            }
        }
    }
}
