import QtQuick
import Vorquillane

// WelcomeOverlay(viewModel:): the start screen of the booth, over the live picture.
// Stands in until its own screen arrives: it shows its name over the live
// picture.
StageOverlayPlaceholder {
    name: "WelcomeOverlay"
    property BoothViewModel viewModel: null
}
