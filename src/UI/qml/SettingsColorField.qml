pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vorquillane

// SettingsColorField(label:hex:): the settings forms' colour row. The caption
// over a 54 × 54 swatch of `hex` and, 10 to its right, the hex field on the
// field surface. A click on the swatch opens (or closes) the palette popup
// under it: the label, the 14 preset colours in seven columns of 34, 10
// apart, the one equal to `hex` ringed, and a "Custom colour" well. A click
// on a colour keeps the popup open; Escape or a press outside closes it.
//
// The row keeps no copy of `hex`: the palette, the well and typing six hex
// digits ask for a new value through edited(value) ("#RRGGBB", upper case),
// and the caller writes it back. SettingsColorFieldModel keeps the field's
// text and `hex` together; Return puts the value in force back in the field.
Column {
    id: field
    property string label
    property string hex
    // Whether the palette popup is shown (view state).
    property bool isOpen: false
    signal edited(string value)

    spacing: 6
    // Shown again: the field starts from the value in force. Hidden (another
    // tab): the palette goes with it.
    onVisibleChanged: {
        if (field.visible)
            colorModel.appear()
        else
            field.isOpen = false
    }
    Component.onCompleted: colorModel.appear()

    // One palette colour: a 34-point circle with a hairline; the chosen one
    // ringed 4 beyond its edge (a 1-point gap, then 3 of ink).
    component PaletteCell: AbstractButton {
        id: cell
        required property string modelData
        required property int index
        property int selectedIndex: -1
        signal chosen(int index)

        objectName: "paletteCell_" + cell.index
        width: 34
        height: 34
        padding: 0
        hoverEnabled: false
        Accessible.name: cell.modelData
        onClicked: cell.chosen(cell.index)

        background: Rectangle {
            radius: 17
            color: cell.modelData
            border.width: 1
            border.color: SettingsForm.outline
        }
        Rectangle {
            objectName: "paletteRing"
            visible: cell.index === cell.selectedIndex
            x: -4
            y: -4
            width: 42
            height: 42
            radius: 21
            color: "transparent"
            border.width: 3
            border.color: EventUI.ink
        }
    }

    SettingsColorFieldModel {
        id: colorModel
        hex: field.hex
        label: field.label
        onEdited: value => field.edited(value)
    }

    SettingsFieldLabel {
        objectName: "colorFieldCaption"
        width: field.width
        text: field.label
    }

    Item {
        width: field.width
        height: 54

        AbstractButton {
            id: swatch
            objectName: "colorSwatch"
            width: 54
            height: 54
            padding: 0
            hoverEnabled: false
            Accessible.name: colorModel.accessibleName
            onClicked: field.isOpen = !field.isOpen

            background: Rectangle {
                radius: 18
                color: colorModel.color
                border.width: 1
                border.color: SettingsForm.outline
            }

            Popup {
                id: palettePopup
                objectName: "colorPalettePopup"
                // Under the swatch, its arrow on the swatch's bottom edge.
                y: swatch.height + 10
                padding: 18
                contentWidth: 330
                // Takes the keyboard focus, so Escape reaches it.
                focus: true
                visible: field.isOpen
                // A press on the swatch itself is left to the swatch's toggle.
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                onClosed: field.isOpen = false

                // A white card with a hairline, its arrow pointing at the
                // swatch's centre, over a soft shadow.
                background: Item {
                    Rectangle {
                        x: -1
                        y: 3
                        width: parent.width + 2
                        height: parent.height + 2
                        radius: 13
                        color: Qt.rgba(0, 0, 0, 0.08)
                    }
                    Rectangle {
                        x: swatch.width / 2 - 7
                        y: -7
                        width: 14
                        height: 14
                        rotation: 45
                        color: "white"
                        border.width: 1
                        border.color: EventUI.line
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: "white"
                        border.width: 1
                        border.color: EventUI.line
                    }
                    // Opens the card's top line where the arrow stands on it.
                    Rectangle {
                        x: swatch.width / 2 - 9.5
                        width: 19
                        height: 1
                        color: "white"
                    }
                }

                contentItem: Column {
                    objectName: "colorPaletteContent"
                    spacing: 16

                    Text {
                        width: palettePopup.contentWidth
                        text: field.label
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Fonts.brand(14, Font.Bold)
                        color: EventUI.ink
                    }

                    Grid {
                        objectName: "colorPaletteGrid"
                        anchors.horizontalCenter: parent.horizontalCenter
                        columns: 7
                        columnSpacing: 10
                        rowSpacing: 10

                        Repeater {
                            model: colorModel.palette
                            delegate: PaletteCell {
                                selectedIndex: colorModel.selectedIndex
                                onChosen: chosenIndex => colorModel.choosePaletteColor(chosenIndex)
                            }
                        }
                    }

                    Item {
                        width: palettePopup.contentWidth
                        height: 24
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Custom colour")
                            font: Fonts.brand(13, Font.Normal)
                            color: EventUI.ink
                        }
                        ColorWell {
                            objectName: "colorFieldWell"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            color: colorModel.color
                            onPicked: chosen => colorModel.chooseWellColor(chosen)
                        }
                    }
                }
            }
        }

        FieldSurface {
            x: swatch.width + 10
            width: parent.width - x
            height: 54
            requestedRadius: 18
            fallback: SettingsForm.fieldFallback

            TextField {
                id: hexField
                objectName: "colorHexField"
                anchors.fill: parent
                leftPadding: 18
                rightPadding: 18
                topPadding: 0
                bottomPadding: 0
                verticalAlignment: TextInput.AlignVCenter
                background: null
                font: Fonts.brand(15, Font.Medium)
                color: EventUI.ink
                placeholderText: qsTr("#RRGGBB")
                placeholderTextColor: EventUI.mute
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                selectByMouse: true
                text: colorModel.text
                onTextEdited: colorModel.text = hexField.text
                onAccepted: colorModel.returnPressed()
            }
        }
    }
}
