import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// ImageInspectorPanel: the fit and the two flips of the selected image,
// each written at once.
ColumnLayout {
    id: panel
    // The screen hands its inspector model; alone, a blank one shows defaults.
    property TemplateEditorInspectorModel inspector: TemplateEditorInspectorModel {}

    spacing: 10

    InspectorSegments {
        objectName: "fitSegments"
        Layout.fillWidth: true
        options: [{ value: "cover", title: qsTr("Cover") }, { value: "contain", title: qsTr("Contain") },
                  { value: "fill", title: qsTr("Fill") }]
        selection: panel.inspector ? panel.inspector.fit : ""
        onChosen: value => panel.inspector.setField("fit", value)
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
