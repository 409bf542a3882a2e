import QtQuick
import Vorquillane

// VirtualAttendantBeforeCountdownOverlay(viewModel:): the digital host's clip
// before the countdown.
// Stands in until its own screen arrives: it shows its name over the live
// picture.
StageOverlayPlaceholder {
    name: "VirtualAttendantBeforeCountdownOverlay"
    property BoothViewModel viewModel: null
}
