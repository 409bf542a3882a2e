import QtQuick
import Vorquillane

// ChooseAiTemplateOverlay(viewModel:): the guest picks an AI style.
// Stands in until its own screen arrives: it shows its name over the live
// picture.
StageOverlayPlaceholder {
    name: "ChooseAiTemplateOverlay"
    property BoothViewModel viewModel: null
}
