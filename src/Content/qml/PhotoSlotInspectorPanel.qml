import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// PhotoSlotInspectorPanel: the shape, the corner radius (rectangles only)
// and the two flips of the selected photo slot, each written at once.
ColumnLayout {
    id: panel
    // The screen hands its inspector model; alone, a blank one shows defaults.
    property TemplateEditorInspectorModel inspector: TemplateEditorInspectorModel {}

    spacing: 10

    InspectorSegments {
        objectName: "shapeSegments"
        Layout.fillWidth: true
        options: [{ value: "rect", title: qsTr("Rectangle") }, { value: "circle", title: qsTr("Circle") }]
        selection: panel.inspector ? panel.inspector.shape : ""
        onChosen: value => panel.inspector.setField("shape", value)
    }
    InspectorNumberField {
        Layout.fillWidth: true
        visible: panel.inspector && panel.inspector.showsRadius
        label: qsTr("Radius")
        labelWidth: 50
        fieldName: "fieldRadius"
        valueText: panel.inspector ? panel.inspector.radiusText : ""
        onCommitted: text => panel.inspector.commitNumber("radius", text)
    }
    CheckBox {
        objectName: "flipHCheck"
        text: qsTr("Flip Horizontal")
        palette.windowText: AppTheme.textPrimary
        font: Fonts.brand(12, Font.Normal)
        checked: panel.inspector ? panel.inspector.flipH : false
        onToggled: panel.inspector.setField("flipH", checked)
    }
    CheckBox {
        objectName: "flipVCheck"
        text: qsTr("Flip Vertical")
        palette.windowText: AppTheme.textPrimary
        font: Fonts.brand(12, Font.Normal)
        checked: panel.inspector ? panel.inspector.flipV : false
        onToggled: panel.inspector.setField("flipV", checked)
    }
}
