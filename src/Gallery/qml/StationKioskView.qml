// The gallery's settings sheet is a component of this file that reaches the
// kiosk's ids; Qt 6.4 runs it as an unbound component, so the lint of those
// accesses is off.
// qmllint disable unqualified
import QtQuick
import Vorquillane

// The sharing station's root: the spinner while the station's event loads,
// then the gallery in station mode for good; a first load that fails shows
// its sentence with "Try again" and "Back". StationKioskViewModel loads,
// reloads and ends the station; exit() tells the owner that it has ended
// (the stored code is already gone).
Item {
    id: kiosk
    objectName: "stationKioskView"
    property string code
    property StationKioskViewModel model: StationKioskViewModel {
        code: kiosk.code
    }
    signal exit()

    Connections {
        target: kiosk.model
        function onExitRequested() { kiosk.exit() }
    }
    Component.onCompleted: kiosk.model.appear()
    Component.onDestruction: kiosk.model.disappear()

    Rectangle {
        anchors.fill: parent
        color: "black"
    }
    // Keeps presses from whatever lies below.
    MouseArea {
        anchors.fill: parent
    }

    Loader {
        id: gallery
        objectName: "stationGallery"
        anchors.fill: parent
        active: kiosk.model.content === "gallery"
        sourceComponent: DeviceGalleryView {
            settings: kiosk.model.settings
            stationMode: true
            stationCode: kiosk.model.code
            stationSettingsView: settingsSheet
            onExit: kiosk.model.exitStation()
            onStationSettingsClosed: kiosk.model.settingsChanged()
        }
    }
    Component {
        id: settingsSheet
        StationSettingsView {
            code: kiosk.model.code
            settings: kiosk.model.settings
            onClose: {
                const galleryView = gallery.item as DeviceGalleryView
                if (galleryView) galleryView.model.closeStationSettings()
            }
        }
    }

    Column {
        objectName: "stationKioskError"
        visible: kiosk.model.content === "error"
        anchors.centerIn: parent
        width: Math.max(0, parent.width - 80)
        spacing: 16
        Text {
            objectName: "stationKioskErrorText"
            width: parent.width
            text: kiosk.model.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: Fonts.vorquil(15, Font.Normal)
            color: Qt.rgba(1, 1, 1, 0.8)
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            KioskButton {
                objectName: "stationKioskTryAgain"
                label: qsTr("Try again")
                onClicked: kiosk.model.tryAgain()
            }
            KioskButton {
                objectName: "stationKioskBack"
                label: qsTr("Back")
                onClicked: kiosk.model.back()
            }
        }
    }
    BrandSpinner {
        objectName: "stationKioskSpinner"
        visible: kiosk.model.content === "loading"
        anchors.centerIn: parent
        color: "white"
        size: 46
        lineWidth: 5
    }

    // A bordered button tinted white.
    component KioskButton: Rectangle {
        id: button
        property string label
        signal clicked()
        implicitWidth: buttonLabel.implicitWidth + 24
        implicitHeight: buttonLabel.implicitHeight + 12
        radius: 6
        color: tap.pressed ? Qt.rgba(1, 1, 1, 0.28) : Qt.rgba(1, 1, 1, 0.16)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.3)
        Text {
            id: buttonLabel
            anchors.centerIn: parent
            text: button.label
            textFormat: Text.PlainText
            font: Fonts.system(13, Font.Medium)
            color: "white"
        }
        TapHandler {
            id: tap
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: button.clicked()
        }
    }
}
