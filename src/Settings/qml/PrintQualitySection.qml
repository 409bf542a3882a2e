import QtQuick
import Vorquillane

// The selected role's print quality: a radio row per quality keyword, or
// the sentence for printers without levels; absent for a printer without
// usable capabilities.
Column {
    id: quality
    required property EventPrintingSettingsTabModel tabModel
    visible: quality.tabModel.qualitySectionShown
    width: parent ? parent.width : 0
    spacing: 8

    SettingsSectionHeader {
        width: parent.width
        title: qsTr("Print quality")
    }
    Text {
        objectName: "noQualityText"
        visible: quality.tabModel.qualityRows.length === 0
        width: parent.width
        text: qsTr("This printer doesn't advertise selectable quality levels — it'll use its own default.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(11, Font.Normal)
        color: quality.tabModel.mutedText
    }
    SettingsRadioList {
        objectName: "qualityRows"
        visible: quality.tabModel.qualityRows.length > 0
        width: parent.width
        textColor: EventUI.ink
        value: quality.tabModel.qualitySelection
        options: quality.tabModel.qualityRows
        onEdited: value => quality.tabModel.chooseQuality(value)
    }
}
