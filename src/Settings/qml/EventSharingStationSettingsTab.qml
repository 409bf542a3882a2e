// The sections below are components that reach the tab's ids; Qt 6.4 runs
// them as unbound components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import Vorquillane

// The sharing-station tab of the settings editor: the "Sharing Station"
// panel with its two navigation rows (the first with the station's switch),
// the station card (launch and web buttons, name and font, images, layout,
// media) or the station access section with its sign-in code, and the kiosk
// sheet. Every row edits the tab's own form through
// EventSharingStationSettingsTabModel, whose controller autosaves it; every
// text and decision is the model's.
SettingsTabBody {
    id: tab
    objectName: "eventSharingStationSettingsTab"
    property EventSettingsViewModel editorModel
    // The tab's model; its own on the editor unless one is given.
    property EventSharingStationSettingsTabModel tabModel: ownModel

    controller: tab.tabModel.controller

    EventSharingStationSettingsTabModel {
        id: ownModel
        editor: tab.editorModel
    }

    MacSettingsPanel {
        objectName: "stationPanel"
        width: tab.width
        navTitle: qsTr("Sharing Station")
        navDescription: qsTr("A kiosk where guests find their own photos.")
        items: Array.from(tab.tabModel.navItems)
        selected: tab.tabModel.macSection
        title: tab.tabModel.title
        description: tab.tabModel.description
        hasHeaderToggle: tab.tabModel.hasHeaderToggle
        headerToggleOn: tab.tabModel.stationEnabled
        showPreview: true
        onSelect: itemId => tab.tabModel.select(itemId)
        onHeaderToggled: on => tab.tabModel.setStationEnabled(on)

        Loader {
            objectName: "stationCardSection"
            width: parent.width
            active: tab.tabModel.content === "station"
            visible: active
            sourceComponent: stationCard
        }
        Loader {
            objectName: "stationAccessSection"
            width: parent.width
            active: tab.tabModel.content === "access"
            visible: active
            sourceComponent: accessSection
        }
    }

    Popup {
        id: kioskSheet
        objectName: "stationKioskSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.max(800, parent ? parent.width * 0.9 : 800)
        height: Math.max(640, parent ? parent.height * 0.9 : 640)
        modal: true
        padding: 0
        closePolicy: Popup.NoAutoClose
        visible: tab.tabModel.stationOpen
        background: Rectangle {
            color: "black"
        }
        contentItem: Loader {
            active: kioskSheet.visible && tab.tabModel.stationSettings !== null
            sourceComponent: DeviceGalleryView {
                objectName: "stationKiosk"
                settings: tab.tabModel.stationSettings
                stationMode: true
                onExit: tab.tabModel.exitStation()
            }
        }
    }

    component Rule: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: EventUI.line
    }

    Component {
        id: stationCard
        Column {
            width: parent ? parent.width : 0
            spacing: 22

            WrapLayout {
                width: parent.width
                spacing: 10
                lineSpacing: 10
                SettingsOutlineButton {
                    objectName: "launchStationButton"
                    title: qsTr("Launch Sharing Station")
                    onClicked: tab.tabModel.launchStation()
                }
                SettingsOutlineButton {
                    objectName: "openWebVersionButton"
                    visible: tab.tabModel.hasWebVersion
                    title: qsTr("Open web version")
                    onClicked: tab.tabModel.openWebVersion()
                }
            }
            Rule {}
            // Name and font.
            SettingsColumns {
                width: parent.width
                leftRows: [
                    SettingsTextFieldRow {
                        objectName: "stationNameRow"
                        label: qsTr("Station name")
                        placeholder: tab.tabModel.namePlaceholder
                        text: tab.tabModel.nameText
                        onEdited: text => tab.tabModel.setName(text)
                    }
                ]
                rightRows: [
                    FontFamilyRow {
                        objectName: "stationFontRow"
                        width: parent ? parent.width : 0
                        label: qsTr("Name font")
                        selection: tab.tabModel.fontShown
                        onEdited: value => tab.tabModel.setFont(value)
                    }
                ]
            }
            // Images.
            SettingsColumns {
                width: parent.width
                leftRows: [
                    AssetUploadRow {
                        objectName: "stationLogoRow"
                        width: parent ? parent.width : 0
                        kind: "picture"
                        label: qsTr("Logo")
                        hint: qsTr("PNG or JPEG.")
                        urlValue: tab.tabModel.logoUrl
                        actions: tab.tabModel.logoActions
                    }
                ]
                rightRows: [
                    AssetUploadRow {
                        objectName: "stationBackgroundRow"
                        width: parent ? parent.width : 0
                        kind: "picture"
                        label: qsTr("Background")
                        hint: qsTr("PNG or JPEG.")
                        urlValue: tab.tabModel.backgroundUrl
                        actions: tab.tabModel.backgroundActions
                    }
                ]
            }
            // Layout.
            Column {
                width: parent.width
                spacing: 18
                SettingsSegmentedRow {
                    objectName: "headerModeRow"
                    label: qsTr("Header shows")
                    selection: tab.tabModel.headerMode
                    options: tab.tabModel.headerModeOptions
                    onEdited: value => tab.tabModel.setHeaderMode(value)
                }
                SettingsSliderRow {
                    objectName: "logoSizeRow"
                    visible: tab.tabModel.showsLogoSize
                    label: qsTr("Logo size")
                    value: tab.tabModel.logoSize
                    from: 30
                    to: 250
                    step: 5
                    formatted: tab.tabModel.logoSizeText
                    onEdited: value => tab.tabModel.setLogoSize(value)
                }
                SettingsSliderRow {
                    objectName: "nameSizeRow"
                    visible: tab.tabModel.showsNameSize
                    label: qsTr("Name size")
                    value: tab.tabModel.nameSize
                    from: 16
                    to: 80
                    step: 1
                    formatted: tab.tabModel.nameSizeText
                    onEdited: value => tab.tabModel.setNameSize(value)
                }
                SettingsSliderRow {
                    objectName: "dimPercentRow"
                    label: qsTr("Background dark layer")
                    value: tab.tabModel.dimPercent
                    from: 0
                    to: 90
                    step: 5
                    formatted: tab.tabModel.dimPercentText
                    onEdited: value => tab.tabModel.setDimPercent(value)
                }
                SettingsColorField {
                    objectName: "nameColorRow"
                    width: parent.width
                    visible: tab.tabModel.showsNameColor
                    label: qsTr("Name colour")
                    hex: tab.tabModel.nameColor
                    onEdited: value => tab.tabModel.setNameColor(value)
                }
            }
            // Media.
            MediaTypeCheckboxes {
                width: parent.width
                selection: tab.tabModel.mediaTypes
                onEdited: text => tab.tabModel.setMediaTypes(text)
            }
            ZIndexOnDropdownOpen {
                width: parent.width
                SettingsPickerRow {
                    objectName: "captureModeRow"
                    width: parent.width
                    label: qsTr("Captures shown")
                    selection: tab.tabModel.captureMode
                    options: tab.tabModel.captureModeOptions
                    onEdited: value => tab.tabModel.setCaptureMode(value)
                }
            }
        }
    }

    Component {
        id: accessSection
        Column {
            id: access
            width: parent ? parent.width : 0
            spacing: 18
            Component.onCompleted: tab.tabModel.requestStationCode()

            Rectangle {
                objectName: "stationAccessExplanation"
                width: access.width
                implicitHeight: explanation.implicitHeight + 32
                radius: 18
                color: EventUI.soft
                Text {
                    id: explanation
                    x: 16
                    y: 16
                    width: parent.width - 32
                    text: tab.tabModel.accessExplanation
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Fonts.brand(13.5, Font.Medium)
                    color: EventUI.ink
                }
            }

            Rectangle {
                id: codeCard
                objectName: "stationCodeCard"
                // The left column at its natural width: the widest of its
                // label, its code and its buttons on one row.
                readonly property real naturalLeftWidth: Math.max(
                    codeLabel.implicitWidth, codeText.implicitWidth,
                    (copyButton.visible ? copyButton.implicitWidth + 10 : 0)
                    + (newCodeButton.visible ? newCodeButton.implicitWidth + 10 : 0)
                    + (turnOffButton.visible ? turnOffButton.implicitWidth + 10 : 0)
                    + (createButton.visible ? createButton.implicitWidth + 10 : 0) - 10)
                readonly property bool sideBySide: tab.tabModel.codeCardSideBySide(
                                                       width, naturalLeftWidth, qrCard.visible ? qrCard.width : 0)
                width: access.width
                implicitHeight: (sideBySide ? Math.max(codeColumn.height, qrCard.visible ? qrCard.height : 0)
                                            : codeColumn.height + (qrCard.visible ? 18 + qrCard.height : 0)) + 44
                radius: 22
                color: "transparent"
                border.width: 1
                border.color: EventUI.line

                Column {
                    id: codeColumn
                    objectName: "stationCodeColumn"
                    x: 22
                    y: codeCard.sideBySide ? (codeCard.height - height) / 2 : 22
                    width: codeCard.sideBySide
                           ? Math.min(codeCard.naturalLeftWidth,
                                      codeCard.width - 44 - 36 - (qrCard.visible ? 24 + qrCard.width : 0))
                           : codeCard.width - 44
                    spacing: 6

                    Text {
                        id: codeLabel
                        text: qsTr("STATION CODE")
                        textFormat: Text.PlainText
                        font: Fonts.tracked(Fonts.brand(12, Font.Bold), 1.6)
                        color: EventUI.mute
                    }
                    Text {
                        id: codeText
                        objectName: "stationCodeText"
                        readonly property real fullSize: tab.tabModel.hasCode ? 40 : 22
                        width: Math.min(implicitWidth, codeColumn.width)
                        text: tab.tabModel.shownCode
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        fontSizeMode: Text.HorizontalFit
                        minimumPointSize: fullSize * 0.6
                        minimumPixelSize: Math.round(fullSize * 0.6)
                        font: tab.tabModel.hasCode ? Fonts.tracked(Fonts.lexend(40, Font.Bold), 5)
                                                   : Fonts.lexend(22, Font.Bold)
                        color: tab.tabModel.hasCode ? EventUI.ink : EventUI.mute
                    }
                    Item {
                        width: 1
                        height: 4
                    }
                    WrapLayout {
                        width: codeColumn.width
                        spacing: 10
                        lineSpacing: 10
                        SettingsOutlineButton {
                            id: copyButton
                            objectName: "copyCodeButton"
                            visible: tab.tabModel.hasCode
                            enabled: !tab.tabModel.stationCodeBusy
                            title: qsTr("Copy code")
                            onClicked: tab.tabModel.copyStationCode()
                        }
                        SettingsOutlineButton {
                            id: newCodeButton
                            objectName: "newCodeButton"
                            visible: tab.tabModel.hasCode
                            enabled: !tab.tabModel.stationCodeBusy
                            title: qsTr("Generate new code")
                            onClicked: tab.tabModel.requestStationCodeChange(true)
                        }
                        SettingsOutlineButton {
                            id: turnOffButton
                            objectName: "turnOffCodeButton"
                            visible: tab.tabModel.hasCode
                            enabled: !tab.tabModel.stationCodeBusy
                            title: qsTr("Turn off")
                            onClicked: tab.tabModel.requestStationCodeChange(false)
                        }
                        SettingsOutlineButton {
                            id: createButton
                            objectName: "createCodeButton"
                            visible: !tab.tabModel.hasCode
                            enabled: !tab.tabModel.stationCodeBusy
                            title: qsTr("Create station code")
                            onClicked: tab.tabModel.requestStationCodeChange(true)
                        }
                    }
                    Text {
                        objectName: "stationCodeError"
                        visible: tab.tabModel.stationCodeError !== ""
                        width: codeColumn.width
                        text: tab.tabModel.stationCodeError
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Fonts.brand(12.5, Font.Medium)
                        color: Vorquil.red
                    }
                }

                Rectangle {
                    id: qrCard
                    objectName: "stationQrCard"
                    visible: tab.tabModel.qrImage !== undefined && tab.tabModel.qrImage !== null
                    x: codeCard.sideBySide ? codeCard.width - 22 - width : 22
                    y: codeCard.sideBySide ? (codeCard.height - height) / 2 : 22 + codeColumn.height + 18
                    width: 156
                    height: 156
                    radius: 18
                    color: "white"
                    border.width: 1
                    border.color: EventUI.line
                    PixelImage {
                        objectName: "stationQrImage"
                        x: 8
                        y: 8
                        width: 140
                        height: 140
                        image: tab.tabModel.qrImage
                    }
                }
            }

            Text {
                width: access.width
                text: tab.tabModel.accessHint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.brand(13, Font.Medium)
                color: EventUI.mute
            }
        }
    }
}
