pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Vorquillane

// VirtualAttendantBeforeCountdownOverlay(viewModel:): the digital host's
// clip before the countdown, over black. The clip's end, a tap anywhere or
// the time-out starts the countdown; the "Back" ("Start over" in a reshoot)
// pill at the top left abandons the session.
Item {
    id: root
    property BoothViewModel viewModel

    VirtualAttendantBeforeCountdownOverlayModel {
        id: screenModel
        viewModel: root.viewModel
    }

    Component.onCompleted: screenModel.appear()
    Component.onDestruction: screenModel.disappear()

    Rectangle {
        anchors.fill: parent
        color: "black"
    }
    Repeater {
        objectName: "beforeCountdownClip"
        model: screenModel.hasClip ? 1 : 0
        VirtualAttendantClipView {
            anchors.fill: parent
            videoURL: screenModel.clipVideoURL
            audioURL: screenModel.clipAudioURL
            loop: false
            onFinished: screenModel.proceed()
        }
    }
    TapHandler {
        onTapped: screenModel.proceed()
    }

    T.AbstractButton {
        id: backButton
        objectName: "backButton"
        x: 20
        y: 20
        leftPadding: 18
        rightPadding: 18
        topPadding: 10
        bottomPadding: 10
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        Accessible.name: screenModel.backLabel
        onClicked: screenModel.back()
        background: Rectangle {
            radius: height / 2
            color: "white"
        }
        contentItem: Row {
            spacing: 6
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow.left"
                size: 15
                color: Brand.black
            }
            Text {
                objectName: "backLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: screenModel.backLabel
                textFormat: Text.PlainText
                font: Fonts.vorquil(15, Font.DemiBold)
                color: Brand.black
            }
        }
    }
}
