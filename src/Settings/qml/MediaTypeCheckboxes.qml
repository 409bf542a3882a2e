// The delegates reach the root's model by its id: Qt 6.4 runs them as
// unbound components, so the lint of that access is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import Vorquillane

// Which media kinds a sharing station lists, over a comma-separated text:
// the caption "Media types shown", then "All" and one box per kind in a
// wrapping row (26 across, 12 down). A box is a 24-point square (radius 8):
// ticked, ink with a white check; unticked, white with a "#CFCFCF" border;
// then its title in Manrope 15 semibold. A click emits edited(text) with the
// text to store; the owner writes it back into `selection`.
Column {
    id: checkboxes
    objectName: "mediaTypeCheckboxes"
    property string selection
    signal edited(string text)

    spacing: 10

    readonly property MediaTypeCheckboxesModel boxesModel: MediaTypeCheckboxesModel {
        selection: checkboxes.selection
        onEdited: text => checkboxes.edited(text)
    }

    SettingsFieldLabel {
        width: checkboxes.width
        text: qsTr("Media types shown")
    }
    WrapLayout {
        width: checkboxes.width
        spacing: 26
        lineSpacing: 12

        Repeater {
            model: checkboxes.boxesModel.boxes
            delegate: AbstractButton {
                id: box
                required property var modelData
                objectName: "mediaTypeBox_" + (box.modelData.word === "" ? "all" : box.modelData.word)
                checked: box.modelData.ticked
                hoverEnabled: false
                implicitWidth: contentItem.implicitWidth
                implicitHeight: contentItem.implicitHeight
                background: null
                onClicked: checkboxes.boxesModel.click(box.modelData.word)
                contentItem: Row {
                    spacing: 12
                    Rectangle {
                        width: 24
                        height: 24
                        radius: 8
                        color: box.checked ? EventUI.ink : "white"
                        border.width: 2
                        border.color: box.checked ? EventUI.ink : SettingsForm.outline
                        SymbolImage {
                            anchors.centerIn: parent
                            visible: box.checked
                            name: "checkmark"
                            size: 12
                            color: "white"
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: box.modelData.title
                        textFormat: Text.PlainText
                        font: Fonts.brand(15, Font.DemiBold)
                        color: EventUI.ink
                    }
                }
            }
        }
    }
}
