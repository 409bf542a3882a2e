pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The canvas inspector, shown while nothing is selected: "Canvas", the
// output size block (overlays only), Width and Height, then the background:
// the animated overlay and the Transparent option (overlays only), the
// colour and "Remove background image". Sentences come from the model.
ColumnLayout {
    id: canvasRoot
    // The screen hands its inspector model; alone, a blank one shows defaults.
    property TemplateEditorInspectorModel inspector: TemplateEditorInspectorModel {}
    property TemplateEditorViewState viewState

    spacing: 16

    component InspectorRule: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: AppTheme.border
    }
    component HelpText: Text {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        font: Fonts.brand(11, Font.Normal)
        color: AppTheme.textSecondary
    }
    component Heading: Text {
        font: Fonts.brand(12, Font.DemiBold)
        color: AppTheme.textSecondary
    }
    component OutlinedButton: Rectangle {
        id: outlined
        property string title
        signal clicked()
        implicitWidth: outlinedText.implicitWidth + 20
        implicitHeight: 28
        radius: 6
        color: "transparent"
        border.color: AppTheme.border
        border.width: 1
        Text {
            id: outlinedText
            anchors.centerIn: parent
            text: outlined.title
            textFormat: Text.PlainText
            font: Fonts.brand(12, Font.DemiBold)
            color: AppTheme.textPrimary
        }
        TapHandler {
            onTapped: outlined.clicked()
        }
    }
    component DangerTextButton: Text {
        id: dangerText
        signal clicked()
        textFormat: Text.PlainText
        font: Fonts.brand(12, Font.Medium)
        color: AppTheme.danger
        TapHandler {
            onTapped: dangerText.clicked()
        }
    }

    Text {
        text: qsTr("Canvas")
        font: Fonts.brand(14, Font.DemiBold)
        color: AppTheme.textPrimary
    }

    // --- Output size (overlays).
    ColumnLayout {
        objectName: "outputSizeBlock"
        visible: canvasRoot.inspector.showsOverlaySections
        Layout.fillWidth: true
        spacing: 6
        Heading {
            text: qsTr("Output size")
        }
        Rectangle {
            id: presetPicker
            objectName: "outputSizeMenu"
            Layout.fillWidth: true
            Layout.preferredHeight: 28
            radius: 6
            color: "transparent"
            border.color: AppTheme.border
            border.width: 1
            Text {
                objectName: "outputSizeLabel"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.right: presetChevron.left
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                text: canvasRoot.inspector.presetLabel
                textFormat: Text.PlainText
                font: Fonts.brand(12, Font.Normal)
                color: AppTheme.textPrimary
            }
            SymbolImage {
                id: presetChevron
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.down"
                size: 9
                color: AppTheme.textPrimary
            }
            TapHandler {
                onTapped: presetMenu.popup(0, presetPicker.height)
            }
            Menu {
                id: presetMenu
                Repeater {
                    model: canvasRoot.inspector.presetLabels
                    delegate: MenuItem {
                        required property string modelData
                        required property int index
                        text: modelData
                        onTriggered: canvasRoot.inspector.choosePreset(index)
                    }
                }
            }
        }
        Rectangle {
            objectName: "outputStatusBox"
            visible: canvasRoot.inspector.outputCheck === TemplateEditorInspectorModel.Status
            Layout.fillWidth: true
            Layout.preferredHeight: statusColumn.implicitHeight + 16
            radius: 8
            color: canvasRoot.inspector.outputMatches ? Qt.rgba(0.2, 0.78, 0.35, 0.12) : Qt.rgba(1, 0.23, 0.19, 0.12)
            ColumnLayout {
                id: statusColumn
                x: 8
                y: 8
                width: parent.width - 16
                spacing: 6
                Text {
                    objectName: "outputStatusText"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: canvasRoot.inspector.outputStatusText
                    textFormat: Text.PlainText
                    font: Fonts.brand(11, Font.Normal)
                    color: AppTheme.textPrimary
                }
                Rectangle {
                    objectName: "resizeToTargetButton"
                    visible: !canvasRoot.inspector.outputMatches
                    implicitWidth: resizeText.implicitWidth + 20
                    implicitHeight: 26
                    radius: 6
                    color: "black"
                    Text {
                        id: resizeText
                        anchors.centerIn: parent
                        text: canvasRoot.inspector.resizeText
                        textFormat: Text.PlainText
                        font: Fonts.brand(11, Font.DemiBold)
                        color: "white"
                    }
                    TapHandler {
                        onTapped: canvasRoot.inspector.resizeToTarget()
                    }
                }
            }
        }
        HelpText {
            objectName: "assignText"
            visible: canvasRoot.inspector.outputCheck === TemplateEditorInspectorModel.Assign
            text: canvasRoot.inspector.assignText
        }
        HelpText {
            text: qsTr("Use the same size as the event's output size. This frame is drawn over the whole capture — keep the middle transparent and design only the border, logo or text.")
        }
    }

    InspectorNumberField {
        Layout.fillWidth: true
        label: qsTr("Width")
        fieldName: "fieldCanvasWidth"
        valueText: canvasRoot.inspector.canvasWidthText
        onCommitted: text => canvasRoot.inspector.commitCanvasWidth(text)
    }
    InspectorNumberField {
        Layout.fillWidth: true
        label: qsTr("Height")
        fieldName: "fieldCanvasHeight"
        valueText: canvasRoot.inspector.canvasHeightText
        onCommitted: text => canvasRoot.inspector.commitCanvasHeight(text)
    }

    InspectorRule {}
    Heading {
        text: qsTr("Background")
    }

    // --- Animated overlay and transparency (overlays).
    ColumnLayout {
        objectName: "animatedOverlayBlock"
        visible: canvasRoot.inspector.showsOverlaySections
        Layout.fillWidth: true
        spacing: 6
        Heading {
            text: qsTr("Animated overlay (video)")
        }
        HelpText {
            text: qsTr("A transparent video (MOV with alpha or WebM) played over the capture and looped. It replaces the background image; your images and text stay on top.")
        }
        RowLayout {
            spacing: 8
            OutlinedButton {
                objectName: "overlayVideoButton"
                title: canvasRoot.inspector.videoButtonText
                onClicked: if (canvasRoot.viewState) canvasRoot.viewState.isUploadingOverlayVideo = true
            }
            DangerTextButton {
                objectName: "removeVideoButton"
                visible: canvasRoot.inspector.hasBackgroundVideo
                text: qsTr("Remove video")
                onClicked: canvasRoot.inspector.removeBackgroundImage()
            }
        }
    }
    InspectorRule {
        visible: canvasRoot.inspector.showsOverlaySections
    }
    Rectangle {
        objectName: "transparentOption"
        visible: canvasRoot.inspector.showsOverlaySections
        Layout.fillWidth: true
        Layout.preferredHeight: 30
        radius: 6
        color: "transparent"
        border.color: AppTheme.border
        border.width: 1
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            spacing: 8
            Item {
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                CheckerboardView {
                    anchors.fill: parent
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 4
                    color: "transparent"
                    border.color: AppTheme.border
                    border.width: 1
                }
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Transparent (recommended)")
                font: Fonts.brand(12, Font.Medium)
                color: AppTheme.textPrimary
            }
            SymbolImage {
                objectName: "transparentCheckmark"
                visible: canvasRoot.inspector.isTransparent
                name: "checkmark"
                size: 11
                color: AppTheme.textPrimary
            }
        }
        TapHandler {
            onTapped: canvasRoot.inspector.chooseTransparent()
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: qsTr("Color")
            font: Fonts.brand(12, Font.Normal)
            color: AppTheme.textPrimary
        }
        ColorWell {
            objectName: "backgroundColorWell"
            color: canvasRoot.inspector.backgroundPickerColor
            onPicked: picked => canvasRoot.inspector.pickBackgroundColor(picked)
        }
    }
    DangerTextButton {
        objectName: "removeBackgroundImageButton"
        visible: canvasRoot.inspector.hasBackgroundImage
        text: qsTr("Remove background image")
        onClicked: canvasRoot.inspector.removeBackgroundImage()
    }
    InspectorRule {}
    FontsPanel {
        objectName: "fontsPanel"
        Layout.fillWidth: true
        inspector: canvasRoot.inspector
        viewState: canvasRoot.viewState
    }
}
