import QtQuick
import Vorquillane

// AttractScreenOverlay(screen:onDismiss:): the event's attract screen over an
// untouched start screen; a tap anywhere dismisses it.
// Stands in until its own screen arrives: it shows its name over the live
// picture.
StageOverlayPlaceholder {
    name: "AttractScreenOverlay"
    property var screen: null
    dismissible: true
}
