// The field's cursor and placeholder reach the field's id; Qt 6.4 runs it as an unbound
// component, so the lint of that access is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import Vorquillane

// The screen that turns this computer into a sharing station: the station
// code typed (or a station link pasted or scanned) into one glass field,
// then "Open Sharing Station" or Return. StationCodeEntryViewModel checks
// and keeps the code; code(code) hands it to the owner, cancel() asks the
// owner to close the screen. The field has the focus as soon as it shows.
Item {
    id: view
    objectName: "stationCodeEntryView"
    property StationCodeEntryViewModel model: StationCodeEntryViewModel {}
    signal code(string code)
    signal cancel()

    Connections {
        target: view.model
        function onCodeAccepted(code) { view.code(code) }
    }
    Component.onCompleted: field.forceActiveFocus()

    PadSubBackdrop {
        anchors.fill: parent
    }
    // Keeps presses from whatever lies below.
    MouseArea {
        anchors.fill: parent
    }

    Column {
        id: column
        objectName: "stationCodeColumn"
        // From the top, clear of the icon's ring.
        y: 40
        width: parent.width
        spacing: 0

        PadIconCircle {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "monitor"
        }
        Item {
            width: 1
            height: 30
        }
        PadHead {
            objectName: "stationCodeHead"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(560, column.width - 48)
            title: qsTr("Sharing Station")
            subtitle: qsTr("Enter the station code from the event's Sharing Station settings, or scan its QR code.")
            size: 46
            alignment: Qt.AlignHCenter
        }
        Item {
            width: 1
            height: 40
        }
        PadGlassField {
            objectName: "stationCodeFieldFrame"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(560, column.width - 48)
            fieldHeight: 84
            // The field's own placeholder hides while a centred field has
            // the focus; this one shows whenever the field is empty.
            Text {
                objectName: "stationCodePlaceholder"
                anchors.centerIn: parent
                visible: field.length === 0 && field.preeditText.length === 0
                text: "XXXX-XXXX"
                textFormat: Text.PlainText
                font: field.font
                color: Qt.rgba(1, 1, 1, 0.45)
            }
            TextField {
                id: field
                objectName: "stationCodeField"
                anchors.fill: parent
                background: null
                leftPadding: 24
                rightPadding: 24
                horizontalAlignment: TextInput.AlignHCenter
                verticalAlignment: TextInput.AlignVCenter
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                text: view.model.text
                onTextEdited: view.model.text = field.text
                onAccepted: view.model.submit()
                font: Fonts.tracked(Fonts.systemMonospaced(34, Font.Bold), 6)
                color: "white"
                selectionColor: "white"
                selectedTextColor: EventUI.ink
                cursorDelegate: Rectangle {
                    width: 2
                    color: "white"
                    visible: field.cursorVisible
                }
            }
        }
        Item {
            width: 1
            height: 14
            visible: view.model.hasError
        }
        Text {
            objectName: "stationCodeError"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(560, column.width - 48)
            visible: view.model.hasError
            text: view.model.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: Fonts.system(15, Font.Medium)
            color: Qt.rgba(1.0, 0.6, 0.6, 1.0)
        }
        Item {
            width: 1
            height: 20
        }
        PadWhitePill {
            objectName: "openStationPill"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(560, column.width - 48)
            label: qsTr("Open Sharing Station")
            onAction: view.model.submit()
        }
        Item {
            width: 1
            height: 26
        }
        Text {
            objectName: "stationCodeCancel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Cancel")
            textFormat: Text.PlainText
            font: Fonts.lexend(18, Font.Medium)
            color: Qt.rgba(1, 1, 1, 0.7)
            MouseArea {
                anchors.fill: parent
                onClicked: view.cancel()
            }
        }
    }
}
