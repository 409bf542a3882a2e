import QtQuick
import Vorquillane

// RecordingOverlay(viewModel:): a recording under way.
// Stands in until its own screen arrives: it shows its name over the live
// picture.
StageOverlayPlaceholder {
    name: "RecordingOverlay"
    property BoothViewModel viewModel: null
}
