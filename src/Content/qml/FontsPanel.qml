pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorquillane

// FontsPanel: "Your Fonts", one row per uploaded font (its name and a trash
// button that deletes it at once), and "Upload Font…", which raises the
// screen's font chooser flag.
ColumnLayout {
    id: fontsRoot
    // The screen hands its inspector model; alone, a blank one shows defaults.
    property TemplateEditorInspectorModel inspector: TemplateEditorInspectorModel {}
    property TemplateEditorViewState viewState

    spacing: 8

    Text {
        text: qsTr("Your Fonts")
        font: Fonts.brand(12, Font.DemiBold)
        color: AppTheme.textSecondary
    }
    Repeater {
        model: fontsRoot.inspector ? fontsRoot.inspector.customFontNames : []
        delegate: RowLayout {
            id: fontRow
            required property string modelData
            required property int index
            objectName: "fontRow" + fontRow.index
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: fontRow.modelData
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Fonts.brand(12, Font.Normal)
                color: AppTheme.textPrimary
            }
            Item {
                objectName: "deleteFont" + fontRow.index
                implicitWidth: 20
                implicitHeight: 20
                SymbolImage {
                    anchors.centerIn: parent
                    name: "trash"
                    size: 11
                    color: AppTheme.danger
                }
                TapHandler {
                    onTapped: if (fontsRoot.viewState) fontsRoot.viewState.deleteFont(fontRow.index)
                }
            }
        }
    }
    Text {
        objectName: "uploadFontButton"
        text: qsTr("Upload Font…")
        font: Fonts.brand(12, Font.Medium)
        color: AppTheme.textPrimary
        TapHandler {
            onTapped: if (fontsRoot.viewState) fontsRoot.viewState.isUploadingFont = true
        }
    }
}
