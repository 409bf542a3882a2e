import QtQuick
import QtQuick.Controls
import Vorquillane

// The "Direct print failed" alert: open while PrintErrorReporter holds a
// message, which it shows as plain text. "OK", Escape or a click outside
// clear the message, and with it the alert.
Popup {
    id: alert
    objectName: "printFailureAlert"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 320
    modal: true
    padding: 20
    visible: PrintErrorReporter.hasMessage
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: PrintErrorReporter.clear()

    background: Rectangle {
        radius: 14
        color: "white"
        border.width: 1
        border.color: EventUI.line
    }

    contentItem: Column {
        spacing: 12
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Direct print failed")
            textFormat: Text.PlainText
            font: Fonts.brand(15, Font.Bold)
            color: EventUI.ink
        }
        Text {
            objectName: "printFailureMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: PrintErrorReporter.messageText
            textFormat: Text.PlainText
            font: Fonts.brand(13, Font.Normal)
            color: EventUI.ink
        }
        Rectangle {
            objectName: "printFailureOK"
            width: parent.width
            height: 36
            radius: 18
            color: EventUI.ink
            Text {
                anchors.centerIn: parent
                text: qsTr("OK")
                textFormat: Text.PlainText
                font: Fonts.lexend(14, Font.DemiBold)
                color: "white"
            }
            TapHandler {
                onTapped: PrintErrorReporter.clear()
            }
        }
    }
}
