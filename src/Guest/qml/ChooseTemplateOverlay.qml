import QtQuick
import Vorquillane

// ChooseTemplateOverlay(viewModel:): the guest picks a print template.
// Stands in until its own screen arrives: it shows its name over the live
// picture.
StageOverlayPlaceholder {
    name: "ChooseTemplateOverlay"
    property BoothViewModel viewModel: null
}
