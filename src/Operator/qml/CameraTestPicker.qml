pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vorquillane

// The shutter or ISO picker of a popover, 260 × 260: the hint, the label,
// then one row per choice, -1 standing for "Auto" ("1/125" with the prefix, "400"
// without), the chosen one marked. A press reports its value through
// picked(value), -1 for Auto; the popover stays open.
Column {
    id: picker
    property string label
    property var choices: []
    property string prefix
    property int selection: -1
    signal picked(int value)

    width: 260
    height: 260
    spacing: 8

    Text {
        textFormat: Text.PlainText
        anchors.horizontalCenter: parent.horizontalCenter
        topPadding: 12
        text: qsTr("Outside + daylight? Use Auto")
        color: Vorquil.gold
        font: Fonts.vorquil(12, Font.Medium)
    }
    Text {
        textFormat: Text.PlainText
        anchors.horizontalCenter: parent.horizontalCenter
        text: picker.label
        color: Vorquil.ink
        font: Fonts.vorquil(13, Font.DemiBold)
    }
    ListView {
        id: list
        objectName: "pickerList"
        width: parent.width
        height: parent.height - y
        clip: true
        model: picker.choices
        delegate: AbstractButton {
            id: item
            required property int modelData
            objectName: "pickerItem" + item.modelData
            width: list.width
            implicitHeight: 30
            onClicked: picker.picked(item.modelData)
            background: Rectangle {
                color: item.modelData === picker.selection ? Qt.rgba(0.11, 0.11, 0.12, 0.1) : "transparent"
            }
            contentItem: Text {
                textFormat: Text.PlainText
                leftPadding: 20
                verticalAlignment: Text.AlignVCenter
                text: item.modelData === -1 ? qsTr("Auto") : picker.prefix + item.modelData
                color: Vorquil.ink
                font: Fonts.vorquil(13, item.modelData === picker.selection ? Font.DemiBold : Font.Normal)
            }
        }
    }
}
