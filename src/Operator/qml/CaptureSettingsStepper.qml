pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vorquillane

// A stepper of the capture settings screen: the stored value's label in
// Brand.white, a flexible space and the − / + pair; a step the model does
// not offer is dimmed.
RowLayout {
    id: row
    property EventStepperModel stepper

    Layout.fillWidth: true

    Text {
        objectName: "stepperLabel"
        Layout.fillWidth: true
        text: row.stepper ? row.stepper.label : ""
        textFormat: Text.PlainText
        color: Brand.white
        font: Fonts.brandBody
    }
    Rectangle {
        implicitWidth: 72
        implicitHeight: 28
        radius: 8
        color: Brand.surfaceElevated
        Row {
            anchors.fill: parent
            Repeater {
                model: [{"glyph": "−", "up": false}, {"glyph": "+", "up": true}]
                delegate: Item {
                    id: half
                    required property var modelData
                    readonly property bool offered: row.stepper !== null
                                                    && (half.modelData.up ? row.stepper.canIncrement
                                                                          : row.stepper.canDecrement)
                    objectName: half.modelData.up ? "stepperIncrement" : "stepperDecrement"
                    width: 36
                    height: 28
                    opacity: half.offered ? 1 : 0.3
                    Text {
                        anchors.centerIn: parent
                        text: half.modelData.glyph
                        color: Brand.white
                        font: Fonts.vorquil(16, Font.DemiBold)
                    }
                    TapHandler {
                        enabled: half.offered
                        onTapped: half.modelData.up ? row.stepper.increment() : row.stepper.decrement()
                    }
                }
            }
        }
    }
}
