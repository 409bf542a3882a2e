pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// AiGeneratingView(viewModel:): while the service makes the AI photo, the
// progress column; after a failure, the failure column with the failure's
// sentence, "Try again" and "Take a normal photo instead". The digital
// host's processing clip plays behind both when the host is on.
Item {
    id: root
    property BoothViewModel viewModel

    AiGeneratingViewModel {
        id: screenModel
        viewModel: root.viewModel
    }

    Component.onCompleted: screenModel.appear()

    Rectangle {
        anchors.fill: parent
        color: "black"
    }
    PadSubBackdrop {
        objectName: "generatingBackdrop"
        anchors.fill: parent
        visible: !screenModel.hasClip
    }
    Repeater {
        objectName: "processingClip"
        model: screenModel.hasClip ? 1 : 0
        VirtualAttendantClipView {
            anchors.fill: parent
            videoURL: screenModel.clipVideoURL
            audioURL: screenModel.clipAudioURL
            loop: true
        }
    }
    PadLoadingColumn {
        objectName: "progressColumn"
        visible: !screenModel.failed
        anchors.centerIn: parent
        width: parent.width
        title: screenModel.progressTitle
        subtitle: screenModel.progressSubtitle
    }
    Repeater {
        objectName: "failureColumn"
        model: screenModel.failed ? 1 : 0
        PadLoadingFailure {
            anchors.centerIn: parent
            width: parent.width
            icon: screenModel.failureIcon
            title: screenModel.failureTitle
            message: screenModel.failureMessage
            primaryLabel: screenModel.retryLabel
            secondaryLabel: screenModel.giveUpLabel
            hasSecondaryAction: true
            onPrimaryAction: screenModel.retry()
            onSecondaryAction: screenModel.giveUp()
        }
    }
}
