import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// QRInspectorPanel: what the selected QR code links to and, for a custom
// link, its address (written on each keystroke; kept when hidden).
ColumnLayout {
    id: panel
    // The screen hands its inspector model; alone, a blank one shows defaults.
    property TemplateEditorInspectorModel inspector: TemplateEditorInspectorModel {}

    spacing: 10

    InspectorSegments {
        objectName: "qrKindSegments"
        Layout.fillWidth: true
        options: [{ value: "photos", title: qsTr("Photos") }, { value: "app", title: qsTr("App") },
                  { value: "custom", title: qsTr("Custom URL") }]
        selection: panel.inspector ? panel.inspector.qrKind : ""
        onChosen: value => panel.inspector.setField("qrKind", value)
    }
    TextField {
        objectName: "fieldUrl"
        Layout.fillWidth: true
        visible: panel.inspector && panel.inspector.showsUrl
        padding: 8
        placeholderText: qsTr("URL")
        text: panel.inspector ? panel.inspector.url : ""
        font: Fonts.brand(12, Font.Normal)
        color: AppTheme.textPrimary
        selectByMouse: true
        background: Rectangle {
            radius: 6
            color: "transparent"
            border.color: AppTheme.border
            border.width: 1
        }
        onTextEdited: panel.inspector.setField("url", text)
    }
}
