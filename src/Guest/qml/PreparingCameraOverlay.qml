import QtQuick
import Vorquillane

// PreparingCameraOverlay(viewModel:camera:): shown while the camera gets ready.
// Stands in until its own screen arrives: it shows its name over the live
// picture.
StageOverlayPlaceholder {
    name: "PreparingCameraOverlay"
    property BoothViewModel viewModel: null
    property CameraController camera: null
}
