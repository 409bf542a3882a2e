pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vorquillane

// A list of radio rows, one per option, under a 1-point EventUI.line line,
// each row ending in one too. A row is a 24-point radio mark (a 2-point
// ring, EventUI.ink with a 12-point ink dot when its value is `value`,
// "#C8C8C8" otherwise) and the title 12 to its right (Manrope 15 semibold,
// row text colour), padded 12 up and down; the whole row is the click area
// and a click emits edited(option value). The caller writes `value`.
Column {
    id: list
    property string value
    property var options: []
    // The labels' colour; pages of fixed colours set their own.
    property color textColor: SettingsForm.rowText
    signal edited(string value)

    width: parent ? parent.width : implicitWidth

    SettingsOptionsModel {
        id: optionsModel
        options: list.options
        selection: list.value
    }

    Rectangle {
        objectName: "radioTopLine"
        width: list.width
        height: 1
        color: EventUI.line
    }
    Repeater {
        model: optionsModel.rows
        delegate: AbstractButton {
            id: radioRow
            required property int index
            required property string value
            required property string title
            required property bool selected
            objectName: "radioRow" + index
            width: list.width
            height: Math.max(24, titleText.implicitHeight) + 24 + 1
            padding: 0
            hoverEnabled: false
            onClicked: list.edited(radioRow.value)
            background: Item {}
            contentItem: Item {}

            Rectangle {
                objectName: "radioMark"
                y: 12
                width: 24
                height: 24
                radius: 12
                color: "transparent"
                border.width: 2
                border.color: radioRow.selected ? EventUI.ink : SettingsForm.radioRing
                Rectangle {
                    visible: radioRow.selected
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    radius: 6
                    color: EventUI.ink
                }
            }
            Text {
                id: titleText
                x: 36
                y: 12
                width: radioRow.width - 36
                height: Math.max(24, implicitHeight)
                text: radioRow.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                verticalAlignment: Text.AlignVCenter
                font: Fonts.brand(15, Font.DemiBold)
                color: list.textColor
            }
            Rectangle {
                y: radioRow.height - 1
                width: radioRow.width
                height: 1
                color: EventUI.line
            }
        }
    }
}
