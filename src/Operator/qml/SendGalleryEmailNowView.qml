import QtQuick
import QtQuick.Layouts
import Vorquillane

// The gallery e-mail screen of an event, in its least form: its back
// control and title over the event's name; `dismiss` goes back.
Rectangle {
    id: screen
    objectName: "sendGalleryEmailNowView"
    property string eventName
    signal dismiss()

    color: EventUI.page

    TapHandler {}

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        anchors.topMargin: 24
        spacing: 12

        RowLayout {
            spacing: 16
            EventCircleButton {
                objectName: "sendGalleryBack"
                icon: "back"
                size: 48
                fill: "white"
                bordered: true
                onAction: screen.dismiss()
            }
            Text {
                text: qsTr("Send gallery email")
                textFormat: Text.PlainText
                font: Fonts.tracked(Fonts.lexend(28, Font.Bold), -0.8)
                color: EventUI.ink
            }
        }
        Text {
            Layout.fillWidth: true
            text: screen.eventName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Fonts.brand(14, Font.Medium)
            color: EventUI.mute
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
