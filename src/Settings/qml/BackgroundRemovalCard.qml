pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Dialogs
import Vorquillane

// The background removal card: without templates the per-template sentence;
// otherwise the removal mode (with the green screen's two sliders) and the
// backgrounds with their Replace and Remove buttons and the add button, both
// dimmed and inert while removal is off. Pictures come from a file dialog on
// the Pictures folder. Every decision is BackgroundRemovalCardModel's.
AccordionShellView {
    id: card
    objectName: "backgroundRemovalCard"
    property BackgroundRemovalCardModel model
    property string hint
    readonly property color titleColor: EffectCardColors.color("title", DeviceIdiom.macLightPalette)
    readonly property color greyColor: EffectCardColors.color("grey", DeviceIdiom.macLightPalette)

    title: qsTr("Background Removal")
    trailing: WebToggle {
        objectName: "backgroundRemovalToggle"
        visible: card.model !== null && card.model.hasTemplates
        isOn: card.model !== null && card.model.removalOn
        onToggleRequested: on => card.model.setBackgroundRemoval(on)
    }
    Component.onCompleted: if (card.model) card.model.start()

    function openPicker() {
        picker.open()
    }

    MacFilePickerModel {
        id: pickerReader
        contentTypes: ["public.image"]
        onPicked: data => card.model.pickBackground(data)
    }
    FileDialog {
        id: picker
        fileMode: FileDialog.OpenFile
        currentFolder: card.model ? card.model.picturesFolder : ""
        nameFilters: pickerReader.nameFilters
        onAccepted: pickerReader.pick(picker.selectedFile)
    }

    Text {
        objectName: "perTemplateText"
        visible: card.model === null || !card.model.hasTemplates
        width: card.width
        wrapMode: Text.Wrap
        text: qsTr("Background Removal is set per-template — assign a template under Modes first.")
        textFormat: Text.PlainText
        font: Fonts.brand(13, Font.Normal)
        color: card.greyColor
    }

    Column {
        objectName: "backgroundSections"
        visible: card.model !== null && card.model.hasTemplates
        width: card.width
        spacing: 20
        enabled: card.model !== null && card.model.removalOn
        opacity: enabled ? 1 : 0.4

        Column {
            width: parent.width
            spacing: 10
            RadioList {
                objectName: "modeList"
                value: card.model ? card.model.mode : ""
                options: card.model ? card.model.modeOptions : []
                onChosen: value => card.model.setMode(value)
            }
            Text {
                objectName: "modeNote"
                text: card.model ? card.model.modeNote : ""
                textFormat: Text.PlainText
                font: Fonts.brand(11, Font.Normal)
                color: card.greyColor
            }
            Column {
                objectName: "greenScreenSliders"
                visible: card.model !== null && card.model.showsSliders
                width: parent.width
                spacing: 10
                SettingsSectionHeader { title: qsTr("Smoothness") }
                WebSlider {
                    objectName: "smoothnessSlider"
                    width: parent.width
                    height: 24
                    from: 0
                    to: 20
                    step: 1
                    value: card.model ? card.model.smoothness : 0
                    onValueRequested: value => card.model.setSmoothness(value)
                }
                SettingsSectionHeader { title: qsTr("Sensitivity") }
                WebSlider {
                    objectName: "sensitivitySlider"
                    width: parent.width
                    height: 24
                    from: 0
                    to: 20
                    step: 1
                    value: card.model ? card.model.sensitivity : 0
                    onValueRequested: value => card.model.setSensitivity(value)
                }
            }
        }

        Column {
            width: parent.width
            spacing: 10
            Text {
                text: qsTr("Add Background")
                textFormat: Text.PlainText
                font: Fonts.brand(15, Font.DemiBold)
                color: card.titleColor
            }
            RadioList {
                objectName: "selectionList"
                visible: card.model !== null && card.model.showsSelection
                value: card.model ? card.model.selectionMode : ""
                options: card.model ? card.model.selectionOptions : []
                onChosen: value => card.model.setSelectionMode(value)
            }
            Repeater {
                model: card.model ? card.model.backgroundRows : []
                delegate: Item {
                    id: row
                    objectName: "backgroundRow"
                    required property var modelData
                    width: parent ? parent.width : 0
                    height: 44
                    Rectangle {
                        id: thumb
                        width: 44
                        height: 44
                        radius: 8
                        color: EffectCardColors.color("tile", DeviceIdiom.macLightPalette)
                        clip: true
                        DownsampledRemoteImage {
                            anchors.fill: parent
                            visible: row.modelData.thumbnail !== ""
                            url: row.modelData.thumbnail
                            maxPixel: 120
                        }
                        RoundedCornerMask {
                            cornerRadius: 8
                            maskColor: EventUI.page
                        }
                    }
                    Text {
                        anchors.left: thumb.right
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.label
                        textFormat: Text.PlainText
                        font: Fonts.brand(13, Font.Normal)
                        color: card.titleColor
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Text {
                            objectName: "replaceButton"
                            text: qsTr("Replace")
                            textFormat: Text.PlainText
                            font: Fonts.brand(12, Font.DemiBold)
                            color: card.titleColor
                            TapHandler {
                                onTapped: {
                                    card.model.beginReplace(row.modelData.backgroundId)
                                    card.openPicker()
                                }
                            }
                        }
                        Text {
                            objectName: "removeButton"
                            text: qsTr("Remove")
                            textFormat: Text.PlainText
                            font: Fonts.brand(12, Font.DemiBold)
                            color: Vorquil.red
                            TapHandler { onTapped: card.model.removeBackground(row.modelData.backgroundId) }
                        }
                    }
                }
            }
            Row {
                objectName: "addBackgroundButton"
                spacing: 6
                enabled: card.model !== null && !card.model.uploadingBackground
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "plus.circle.fill"
                    size: 14
                    color: card.titleColor
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.model ? card.model.addButtonTitle : ""
                    textFormat: Text.PlainText
                    font: Fonts.brand(13, Font.DemiBold)
                    color: card.titleColor
                }
                TapHandler {
                    onTapped: {
                        card.model.beginAdd()
                        card.openPicker()
                    }
                }
            }
        }
    }

    // One row per option: the filled or empty radio symbol and the label.
    component RadioList: Column {
        id: list
        property string value
        property var options: []
        signal chosen(string value)
        spacing: 10
        Repeater {
            model: list.options
            delegate: Row {
                id: option
                required property var modelData
                readonly property bool isSelected: option.modelData.value === list.value
                spacing: 10
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: option.isSelected ? "largecircle.fill.circle" : "circle"
                    size: 16
                    color: option.isSelected ? card.titleColor : card.greyColor
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: option.modelData.title
                    textFormat: Text.PlainText
                    font: Fonts.brand(13, Font.Normal)
                    color: card.titleColor
                }
                TapHandler { onTapped: list.chosen(option.modelData.value) }
            }
        }
    }
}
