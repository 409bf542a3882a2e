import QtQuick
import QtQuick.Controls
import Vorquillane

// The create button of the content hub's screens: "plus.circle.fill" and
// the title 6 apart, brand 13 semibold, white on a black capsule 38 high,
// 18 in from the sides.
AbstractButton {
    id: button
    property string title

    implicitHeight: 38
    leftPadding: 18
    rightPadding: 18
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: false
    Accessible.name: button.title
    background: Rectangle {
        radius: height / 2
        color: "black"
    }
    contentItem: Row {
        spacing: 6
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "plus.circle.fill"
            size: 13
            color: "white"
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: button.title
            font: Fonts.brand(13, Font.DemiBold)
            color: "white"
        }
    }
}
