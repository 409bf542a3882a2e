import QtQuick
import Vorquillane

// The device's own screens as sheets over the window: "audio", "language"
// or "cameraTest" in `sheet` shows that screen on a dimmed backdrop (the two
// option screens as a 520 × 640 card, the camera test nearly filling the
// window); anything else shows nothing. Each screen is made when its sheet
// opens and goes when it closes; closing asks the owner through closed().
Item {
    id: host
    objectName: "deviceSheetHost"
    property string sheet
    signal closed()

    visible: host.sheet !== ""

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.45)
        InputShield { anchors.fill: parent }
    }

    // Each screen's file is compiled when its sheet first opens.
    Loader {
        id: content
        objectName: "deviceSheetContent"
        // The camera test hangs from the window's top edge, over the shell's
        // header; the option cards are centred.
        anchors.horizontalCenter: parent.horizontalCenter
        y: host.sheet === "cameraTest" ? 0 : (parent.height - height) / 2
        width: host.sheet === "cameraTest" ? Math.min(parent.width - 40, 1280) : Math.min(parent.width - 40, 520)
        height: host.sheet === "cameraTest" ? parent.height - 20 : Math.min(parent.height - 40, 640)
        clip: true
        source: host.sheet === "audio" ? "AudioSettingsView.qml"
              : host.sheet === "language" ? "LanguageSettingsView.qml"
              : host.sheet === "cameraTest" ? "CameraTestView.qml" : ""
    }
    Connections {
        target: content.item
        ignoreUnknownSignals: true
        function onDone() { host.closed() }   // the audio and language screens
        function onClose() { host.closed() }  // the camera test
    }
}
