pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vorquillane

// A stepper card of the action sheet: the title at 14 in ink, a flexible
// space, the stored value's label at 13 semibold and the platform's − / +
// pair; a step the model does not offer is dimmed.
SheetCard {
    id: card
    property string title
    property EventStepperModel stepper

    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: card.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Vorquil.cardInk
            font: Fonts.vorquil(14, Font.Normal)
        }
        Text {
            objectName: "stepperLabel"
            text: card.stepper ? card.stepper.label : ""
            textFormat: Text.PlainText
            color: Vorquil.cardInk
            font: Fonts.vorquil(13, Font.DemiBold)
        }
        Rectangle {
            implicitWidth: 48
            implicitHeight: 24
            radius: 6
            color: Qt.rgba(0, 0, 0, 0.06)
            Row {
                anchors.fill: parent
                Repeater {
                    model: [{"glyph": "−", "up": false}, {"glyph": "+", "up": true}]
                    delegate: Item {
                        id: half
                        required property var modelData
                        readonly property bool offered: card.stepper !== null
                                                        && (half.modelData.up ? card.stepper.canIncrement
                                                                              : card.stepper.canDecrement)
                        objectName: half.modelData.up ? "stepperIncrement" : "stepperDecrement"
                        width: 24
                        height: 24
                        opacity: half.offered && card.enabled ? 1 : 0.3
                        Text {
                            anchors.centerIn: parent
                            text: half.modelData.glyph
                            color: Vorquil.cardInk
                            font: Fonts.vorquil(14, Font.DemiBold)
                        }
                        TapHandler {
                            enabled: half.offered
                            onTapped: half.modelData.up ? card.stepper.increment() : card.stepper.decrement()
                        }
                    }
                }
            }
        }
    }
}
