import QtQuick
import Vorquillane

// AttractScreenOverlay(screen:onDismiss:): the event's attract screen over an
// untouched start screen; a tap anywhere dismisses it.
// Stands in until its own screen arrives: it shows its name over the
// design's background colour (none with live view), its looping video
// under the name when it has one.
StageOverlayPlaceholder {
    id: overlay
    name: "AttractScreenOverlay"
    property var screen: null
    dismissible: true

    AttractScreenOverlayModel {
        id: design
        screen: overlay.screen
    }

    Rectangle {
        objectName: "attractScreenBackground"
        anchors.fill: parent
        z: -1
        visible: design.showsBackgroundColor
        color: design.backgroundColor
    }
    VirtualAttendantClipView {
        objectName: "attractScreenBackgroundVideo"
        anchors.fill: parent
        z: -1
        visible: design.showsBackgroundVideo
        videoURL: design.backgroundVideoURL
        loop: true
    }
}
