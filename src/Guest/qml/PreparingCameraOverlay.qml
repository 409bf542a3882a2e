import QtQuick
import Vorquillane

// PreparingCameraOverlay(viewModel:): the live stage dimmed while the webcam
// starts, with the loading column; once the camera reports a failure, the
// failure card with its sentence and "Back", which ends the session.
Item {
    id: root
    objectName: "preparingCameraOverlay"
    property BoothViewModel viewModel: null
    // The session controller's camera (kept for callers that pass it).
    property CameraController camera: null

    PreparingCameraOverlayModel {
        id: preparing
        viewModel: root.viewModel
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.5)
    }
    PadLoadingColumn {
        objectName: "preparingColumn"
        anchors.centerIn: parent
        width: parent.width
        visible: !preparing.showsFailure
        title: "Preparing camera…"
        subtitle: "Getting everything ready for your photos."
    }
    PadLoadingFailure {
        objectName: "cameraFailure"
        anchors.centerIn: parent
        width: parent.width
        visible: preparing.showsFailure
        icon: "camera"
        title: "Camera unavailable"
        message: preparing.message
        primaryLabel: "Back"
        onPrimaryAction: preparing.back()
    }
}
