import QtQuick
import Vorquillane

// VirtualAttendantStartScreenOverlay(videoURL:onDismiss:): the digital host's
// start-screen clip over an untouched start screen; a tap anywhere dismisses it.
// Stands in until its own screen arrives: it shows its name over the live
// picture.
StageOverlayPlaceholder {
    name: "VirtualAttendantStartScreenOverlay"
    property url videoURL
    dismissible: true
}
