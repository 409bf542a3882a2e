pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The editor's inspector column content, inset 16 with 20 between parts:
// while an element is selected its title, kind panel, geometry fields and
// "Delete Element"; otherwise the canvas inspector. Every value and
// sentence comes from the inspector model; every write goes through it.
ColumnLayout {
    id: inspectorRoot
    property TemplateEditorViewModel viewModel
    property TemplateEditorViewState viewState
    property bool fontPickerOpen: false
    readonly property TemplateEditorInspectorModel inspector: inspectorModel

    spacing: 20

    TemplateEditorInspectorModel {
        id: inspectorModel
        viewModel: inspectorRoot.viewModel
    }

    // --- Element inspector.
    Text {
        objectName: "inspectorTitle"
        visible: inspectorModel.hasSelection
        Layout.fillWidth: true
        text: inspectorModel.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: Fonts.brand(14, Font.DemiBold)
        color: AppTheme.textPrimary
    }
    PhotoSlotInspectorPanel {
        objectName: "photoSlotPanel"
        visible: inspectorModel.panel === "photoSlot"
        Layout.fillWidth: true
        inspector: inspectorModel
    }
    TextInspectorPanel {
        objectName: "textPanel"
        visible: inspectorModel.panel === "text"
        Layout.fillWidth: true
        inspector: inspectorModel
        fontPickerOpen: inspectorRoot.fontPickerOpen
    }
    ImageInspectorPanel {
        objectName: "imagePanel"
        visible: inspectorModel.panel === "image"
        Layout.fillWidth: true
        inspector: inspectorModel
    }
    QRInspectorPanel {
        objectName: "qrPanel"
        visible: inspectorModel.panel === "qr"
        Layout.fillWidth: true
        inspector: inspectorModel
    }
    ColumnLayout {
        objectName: "geometryPanel"
        visible: inspectorModel.hasSelection
        Layout.fillWidth: true
        spacing: 10
        Text {
            text: qsTr("Position & Size")
            font: Fonts.brand(12, Font.DemiBold)
            color: AppTheme.textSecondary
        }
        InspectorNumberField {
            Layout.fillWidth: true
            label: qsTr("X")
            fieldName: "fieldX"
            valueText: inspectorModel.xText
            onCommitted: text => inspectorModel.commitNumber("x", text)
        }
        InspectorNumberField {
            Layout.fillWidth: true
            label: qsTr("Y")
            fieldName: "fieldY"
            valueText: inspectorModel.yText
            onCommitted: text => inspectorModel.commitNumber("y", text)
        }
        InspectorNumberField {
            Layout.fillWidth: true
            label: qsTr("W")
            fieldName: "fieldW"
            valueText: inspectorModel.wText
            onCommitted: text => inspectorModel.commitNumber("w", text)
        }
        InspectorNumberField {
            Layout.fillWidth: true
            label: qsTr("H")
            fieldName: "fieldH"
            valueText: inspectorModel.hText
            onCommitted: text => inspectorModel.commitNumber("h", text)
        }
        InspectorNumberField {
            Layout.fillWidth: true
            label: qsTr("Rotation")
            fieldName: "fieldRotation"
            valueText: inspectorModel.rotationText
            onCommitted: text => inspectorModel.commitNumber("rotation", text)
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: qsTr("Opacity")
                font: Fonts.brand(12, Font.Normal)
                color: AppTheme.textPrimary
            }
            Slider {
                objectName: "opacitySlider"
                Layout.preferredWidth: 120
                from: 0
                to: 100
                value: inspectorModel.opacity
                onMoved: inspectorModel.setField("opacity", value)
            }
        }
        CheckBox {
            objectName: "lockedCheck"
            text: qsTr("Locked")
            palette.windowText: AppTheme.textPrimary
            font: Fonts.brand(12, Font.Normal)
            checked: inspectorModel.locked
            onToggled: inspectorModel.setField("locked", checked)
        }
    }
    Rectangle {
        objectName: "deleteElementButton"
        visible: inspectorModel.hasSelection
        Layout.fillWidth: true
        Layout.preferredHeight: 36
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(AppTheme.danger.r, AppTheme.danger.g, AppTheme.danger.b, 0.4)
        Text {
            anchors.centerIn: parent
            text: qsTr("Delete Element")
            font: Fonts.brand(13, Font.DemiBold)
            color: AppTheme.danger
        }
        TapHandler {
            onTapped: inspectorModel.deleteElement()
        }
    }

    // --- Canvas inspector.
    TemplateCanvasInspector {
        objectName: "canvasInspector"
        visible: !inspectorModel.hasSelection
        Layout.fillWidth: true
        inspector: inspectorModel
        viewState: inspectorRoot.viewState
    }
}
