import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The event-day support line on the header card: the phone shown as stored,
// on one line. A click asks the card to dial it (`call`).
AbstractButton {
    id: button
    objectName: "eventSupportCallButton"
    property string phone
    property string accessibleName
    signal call()

    hoverEnabled: false
    leftPadding: 18
    rightPadding: 18
    topPadding: 12
    bottomPadding: 12
    onClicked: button.call()
    Accessible.name: button.accessibleName

    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.12)
    }
    contentItem: RowLayout {
        spacing: 10
        SymbolImage {
            name: "phone.fill"
            size: 14
            color: "white"
        }
        Text {
            text: qsTr("Event-day support")
            textFormat: Text.PlainText
            font: Fonts.lexend(14, Font.DemiBold)
            color: "white"
        }
        // The flexible space (at least 8) is the phone's own leading room.
        Text {
            objectName: "supportPhone"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            horizontalAlignment: Text.AlignRight
            text: button.phone
            textFormat: Text.PlainText
            font: Fonts.lexend(14, Font.DemiBold)
            color: "white"
            opacity: 0.75
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
    }
}
