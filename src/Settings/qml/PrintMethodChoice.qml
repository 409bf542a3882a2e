pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// The two method cards of the selected printer role and the explanation
// of its current method. A tap stores the method at once.
Column {
    id: choice
    required property EventPrintingSettingsTabModel tabModel
    width: parent ? parent.width : 0
    spacing: 10

    Row {
        spacing: 6
        Repeater {
            model: choice.tabModel.methodCards
            delegate: Rectangle {
                id: methodCard
                required property var modelData
                readonly property bool isSelected: choice.tabModel.method === methodCard.modelData.value
                objectName: "methodCard_" + methodCard.modelData.value
                width: methodLabel.implicitWidth + 36
                height: 38
                radius: 19
                color: methodCard.isSelected ? EventUI.ink : "transparent"
                border.width: 1
                border.color: methodCard.isSelected ? EventUI.ink : SettingsForm.outline
                Text {
                    id: methodLabel
                    anchors.centerIn: parent
                    text: methodCard.modelData.title
                    textFormat: Text.PlainText
                    font: Fonts.lexend(13, Font.DemiBold)
                    color: methodCard.isSelected ? "white" : EventUI.ink
                }
                TapHandler {
                    onTapped: choice.tabModel.chooseMethod(methodCard.modelData.value)
                }
            }
        }
    }
    Text {
        objectName: "methodExplanation"
        width: parent.width
        text: choice.tabModel.methodExplanation
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(12.5, Font.Medium)
        color: EventUI.mute
    }
}
