pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// ComposingView(viewModel:): shown while the booth puts a capture together:
// black, the grey backdrop or the digital host's processing clip (looping),
// and the loading column titled for the session's capture mode.
Item {
    id: root
    property BoothViewModel viewModel

    ComposingViewModel {
        id: screenModel
        viewModel: root.viewModel
    }

    Component.onCompleted: screenModel.appear()

    Rectangle {
        anchors.fill: parent
        color: "black"
    }
    PadSubBackdrop {
        objectName: "composingBackdrop"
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
        objectName: "composingColumn"
        anchors.centerIn: parent
        width: parent.width
        title: screenModel.title
        subtitle: screenModel.subtitle
    }
}
