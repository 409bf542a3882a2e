import QtQuick
import Vorquillane

// ChooseBackgroundOverlay(viewModel:): the guest picks a background.
// Stands in until its own screen arrives: it shows its name over the live
// picture.
StageOverlayPlaceholder {
    name: "ChooseBackgroundOverlay"
    property BoothViewModel viewModel: null
}
