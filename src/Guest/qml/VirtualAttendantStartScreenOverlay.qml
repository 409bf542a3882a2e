import QtQuick
import Vorquillane

// VirtualAttendantStartScreenOverlay(videoURL:onDismiss:): the digital
// host's start-screen video over black, looping with its own sound; a tap
// anywhere emits dismiss() (once).
Item {
    id: root
    property url videoURL
    signal dismiss()

    VirtualAttendantStartScreenOverlayModel {
        id: model
        onDismissed: root.dismiss()
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }
    VirtualAttendantClipView {
        objectName: "startScreenClip"
        anchors.fill: parent
        videoURL: root.videoURL
        loop: true
    }
    TapHandler {
        onTapped: model.tap()
    }
}
