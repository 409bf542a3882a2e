import QtQuick
import Vorquillane

// ReadyToStartOverlay(viewModel:): the gate before the countdown.
// Stands in until its own screen arrives: it shows its name over the live
// picture.
StageOverlayPlaceholder {
    name: "ReadyToStartOverlay"
    property BoothViewModel viewModel: null
}
