// The loaded screens reach the road's id; Qt 6.4 runs them as unbound
// components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import Vorquillane

// The sharing station's screens over the sign-in screen: the code entry,
// then the kiosk. The host calls openEntry() for its "Sharing Station"
// control; StationSignInRoadModel decides what shows, and opens the kiosk
// at once when a code is stored. Nothing of it is there while neither
// screen is open, so sign-in keeps every press.
Item {
    id: road
    objectName: "stationSignInRoad"
    property StationSignInRoadModel model: StationSignInRoadModel {}

    function openEntry() { road.model.openEntry() }

    Component.onCompleted: {
        road.model.appear()
        road.fitKiosk()
    }

    // The kiosk needs more room than sign-in: a smaller window grows to its
    // least size, which holds while it shows; the window's own minimum comes
    // back when it goes.
    function fitKiosk() {
        const window = road.Window.window
        if (!window) return
        const size = road.model.windowSizeFor(Qt.size(window.width, window.height))
        window.width = size.width
        window.height = size.height
    }
    Connections {
        target: road.model
        function onChanged() { road.fitKiosk() }
    }
    Window.onWindowChanged: road.fitKiosk()
    Binding {
        target: road.Window.window
        property: "minimumWidth"
        value: road.model.kioskMinimumSize.width
        when: road.model.screen === "kiosk" && road.Window.window !== null
        restoreMode: Binding.RestoreBindingOrValue
    }
    Binding {
        target: road.Window.window
        property: "minimumHeight"
        value: road.model.kioskMinimumSize.height
        when: road.model.screen === "kiosk" && road.Window.window !== null
        restoreMode: Binding.RestoreBindingOrValue
    }

    Loader {
        objectName: "stationCodeEntryLayer"
        anchors.fill: parent
        active: road.model.screen === "entry"
        sourceComponent: StationCodeEntryView {
            onCode: code => road.model.codeEntered(code)
            onCancel: road.model.cancelEntry()
        }
    }
    Loader {
        objectName: "stationKioskLayer"
        anchors.fill: parent
        active: road.model.screen === "kiosk"
        sourceComponent: StationKioskView {
            code: road.model.code
            onExit: road.model.kioskExited()
        }
    }
}
