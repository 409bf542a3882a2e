import QtQuick
import Vorquillane

// VirtualAttendantAfterShotOverlay(viewModel:preview:): the digital host's clip
// after a shot, with the shot; it ends the shot display itself.
// Stands in until its own screen arrives: it shows its name over the live
// picture.
StageOverlayPlaceholder {
    name: "VirtualAttendantAfterShotOverlay"
    property BoothViewModel viewModel: null
    property var preview
}
