import QtQuick
import QtQuick.Controls
import Vorquillane

// The selected role's paper format: the unsupported-printer note, or the
// header, strip warning, status line, the formats that fit the templates
// (none, the only one, or a radio list), the buttons and the manual entry.
// Every decision is the model's.
Column {
    id: paper
    required property EventPrintingSettingsTabModel tabModel
    width: parent ? parent.width : 0
    spacing: 8

    // ---- printer without usable capabilities ----
    Column {
        objectName: "unsupportedPrinterNote"
        visible: paper.tabModel.paperShowsUnsupportedNote
        width: parent.width
        spacing: 8
        Text {
            topPadding: 8
            text: qsTr("Paper Format & Print Quality")
            textFormat: Text.PlainText
            font: Fonts.brand(13, Font.DemiBold)
            color: paper.tabModel.primaryText
        }
        Text {
            width: parent.width
            text: qsTr("This printer doesn't offer selectable paper formats or quality levels here — it prints with its own settings. Alignment and the test page below still work.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(11, Font.Normal)
            color: paper.tabModel.mutedText
        }
        CutSupportWarning {
            text: paper.tabModel.paperShowsUnsupportedNote ? paper.tabModel.cutSupportWarning : ""
        }
        Text {
            objectName: "unsupportedRedetect"
            text: qsTr("Re-detect")
            textFormat: Text.PlainText
            font: Fonts.brand(11, Font.DemiBold)
            color: paper.tabModel.primaryText
            TapHandler {
                onTapped: paper.tabModel.startRedetect()
            }
        }
    }

    // ---- the details ----
    Column {
        objectName: "paperFormatDetails"
        visible: !paper.tabModel.paperShowsUnsupportedNote
        width: parent.width
        spacing: 8
        SettingsSectionHeader {
            width: parent.width
            title: qsTr("Paper format")
            hint: qsTr("Detected from the printer.")
        }
        CutSupportWarning {
            text: paper.tabModel.paperShowsUnsupportedNote ? "" : paper.tabModel.cutSupportWarning
        }
        Row {
            objectName: "paperStatusLine"
            visible: paper.tabModel.paperStatusLine.length > 0
            width: parent.width
            spacing: 8
            BrandSpinner {
                visible: paper.tabModel.isDiscoveringCapabilities
                anchors.verticalCenter: parent.verticalCenter
                color: paper.tabModel.primaryText
                size: 16
                lineWidth: 2
            }
            Text {
                width: parent.width - (paper.tabModel.isDiscoveringCapabilities ? 24 : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: paper.tabModel.paperStatusLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.brand(11, Font.Normal)
                color: paper.tabModel.paperStatusIsError ? Vorquil.red : paper.tabModel.mutedText
            }
        }
        Text {
            objectName: "paperNoneText"
            visible: paper.tabModel.paperChoice === "none"
            width: parent.width
            text: qsTr("No compatible paper formats found for this printer yet.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(11, Font.Normal)
            color: paper.tabModel.mutedText
        }
        Column {
            objectName: "paperSingleFormat"
            visible: paper.tabModel.paperChoice === "single"
            width: parent.width
            spacing: 4
            Row {
                spacing: 8
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark.circle.fill"
                    size: 16
                    color: Vorquil.green
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: paper.tabModel.singleFormatLabel
                    textFormat: Text.PlainText
                    font: Fonts.brand(13, Font.Normal)
                    color: paper.tabModel.primaryText
                }
            }
            Text {
                width: parent.width
                text: qsTr("This is the only paper size this printer prints on for your template — nothing to choose, it's used automatically.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.brand(11, Font.Normal)
                color: paper.tabModel.mutedText
            }
        }
        SettingsRadioList {
            objectName: "paperRows"
            visible: paper.tabModel.paperChoice === "list" && paper.tabModel.paperRows.length > 0
            width: parent.width
            textColor: EventUI.ink
            value: paper.tabModel.paperSelection
            options: paper.tabModel.paperRows
            onEdited: value => paper.tabModel.choosePaper(value)
        }
        Item {
            width: 1
            height: 4
        }
        Row {
            objectName: "paperButtons"
            spacing: 10
            MacOutline {
                objectName: "redetectButton"
                title: qsTr("Re-detect")
                buttonHeight: 38
                onActivated: paper.tabModel.startRedetect()
            }
            MacOutline {
                objectName: "enterManuallyButton"
                visible: paper.tabModel.showsEnterManually
                title: qsTr("Enter format manually")
                buttonHeight: 38
                onActivated: paper.tabModel.toggleManualEntry()
            }
            MacOutline {
                objectName: "useStandardButton"
                visible: paper.tabModel.showsUseStandard
                title: qsTr("Use standard AirPrint instead")
                buttonHeight: 38
                onActivated: paper.tabModel.useStandardAirPrint()
            }
        }
        Column {
            objectName: "manualEntry"
            visible: paper.tabModel.showManualMediaEntry
            width: parent.width
            spacing: 6
            topPadding: 4
            Text {
                width: parent.width
                text: qsTr("Run \"lpoptions -p <queue> -l\" on your print server and paste the exact PageSize keyword shown there (e.g. w288h432).")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.brand(11, Font.Normal)
                color: paper.tabModel.mutedText
            }
            Row {
                spacing: 8
                TextField {
                    id: keywordField
                    objectName: "manualKeywordField"
                    width: Math.min(320, paper.width - 60)
                    placeholderText: qsTr("PageSize keyword")
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    padding: 10
                    text: paper.tabModel.manualMediaKeyword
                    color: paper.tabModel.primaryText
                    font: Fonts.brand(13, Font.Normal)
                    background: Rectangle {
                        radius: 8
                        color: MaterialM.muted
                    }
                    onTextEdited: paper.tabModel.manualMediaKeyword = keywordField.text
                }
                Text {
                    objectName: "useManualButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Use")
                    textFormat: Text.PlainText
                    font: Fonts.brand(13, Font.DemiBold)
                    color: paper.tabModel.primaryText
                    TapHandler {
                        onTapped: paper.tabModel.useManualKeyword()
                    }
                }
            }
        }
    }
}
