pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// The sharing station's admin menu, reached through the settings passcode:
// "Station settings", "Exit Sharing Station" and "Cancel", on black. It only
// reports the choice; the gallery carries it out and hides the menu.
Item {
    id: menu
    objectName: "stationAdminMenu"
    signal settings()
    signal exit()
    signal cancel()

    // The light coral of a dangerous row's title.
    readonly property color red: Qt.rgba(1.0, 0.54, 0.5, 1.0)

    Rectangle {
        anchors.fill: parent
        color: Brand.black
    }
    // Keeps presses from the gallery below.
    MouseArea {
        anchors.fill: parent
    }

    component PadRow: PadGlassField {
        id: row
        property string icon
        property string title
        property string subtitle
        // A dangerous row's title is coral.
        property color titleColor: "white"
        signal activated()
        width: parent ? parent.width : 640
        fieldHeight: 92

        Row {
            x: 22
            width: row.width - 22 - 28
            anchors.verticalCenter: parent.verticalCenter
            spacing: 20
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 52
                height: 52
                radius: 26
                color: "white"
                EventIconView {
                    anchors.centerIn: parent
                    name: row.icon
                    size: 24
                    weight: 1.8
                    color: EventUI.ink
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 52 - 22 - 2 * 20 - 12
                spacing: 3
                Text {
                    objectName: "rowTitle"
                    width: parent.width
                    text: row.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: row.titleColor
                    font: Fonts.lexend(20, Font.DemiBold)
                }
                Text {
                    objectName: "rowSubtitle"
                    width: parent.width
                    text: row.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Qt.rgba(1, 1, 1, 0.7)
                    font: Fonts.system(15, Font.Medium)
                }
            }
            Item {
                width: 12
                height: 1
            }
            EventIconView {
                anchors.verticalCenter: parent.verticalCenter
                name: "next"
                size: 22
                weight: 2
                color: Qt.rgba(1, 1, 1, 0.7)
            }
        }
        // The whole row, glass included, is the button.
        MouseArea {
            anchors.fill: parent
            onClicked: row.activated()
        }
    }

    Column {
        objectName: "stationMenuColumn"
        anchors.centerIn: parent
        width: 640
        spacing: 0

        PadHead {
            width: parent.width
            title: "Sharing Station"
            subtitle: "Change how this station looks, or leave it."
            size: 46
            alignment: Qt.AlignHCenter
        }
        Item {
            width: 1
            height: 40
        }
        Column {
            width: parent.width
            spacing: 14
            PadRow {
                objectName: "stationSettingsRow"
                icon: "sliders"
                title: "Station settings"
                subtitle: "Name, logo, background and printing"
                onActivated: menu.settings()
            }
            PadRow {
                objectName: "stationExitRow"
                icon: "exit"
                title: "Exit Sharing Station"
                subtitle: "Close the station and return to sign in"
                titleColor: menu.red
                onActivated: menu.exit()
            }
        }
        Item {
            width: 1
            height: 22
        }
        PadGlassField {
            objectName: "stationCancelRow"
            width: parent.width
            fieldHeight: 68
            Text {
                anchors.centerIn: parent
                text: "Cancel"
                textFormat: Text.PlainText
                color: "white"
                font: Fonts.lexend(19, Font.DemiBold)
            }
            MouseArea {
                anchors.fill: parent
                onClicked: menu.cancel()
            }
        }
    }
}
