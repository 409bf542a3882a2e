import QtQuick
import Vorquillane

// CaptureOverlay(viewModel:): the countdown and the shots.
// Stands in until its own screen arrives: it shows its name over the live
// picture.
StageOverlayPlaceholder {
    name: "CaptureOverlay"
    property BoothViewModel viewModel: null
}
