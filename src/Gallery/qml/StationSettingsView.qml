// The pages are components of this file that reach the sheet's ids; Qt 6.4
// runs them as unbound components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import Vorquillane

// The station settings sheet over the station's gallery: the station's look
// ("Sharing Station") and the event's printing ("Printing"), with the
// navigation beside the page from 900 points on and tab pills above it
// below that. Every edit is saved by StationSettingsViewModel a moment
// later; the header says "Saving…" and then "Saved". close() is "Done".
Item {
    id: sheet
    objectName: "stationSettingsView"
    property string code
    property BoothSettings settings
    property StationSettingsViewModel model: StationSettingsViewModel {
        code: sheet.code
        settings: sheet.settings
    }
    signal close()

    Component.onCompleted: sheet.model.appear()
    Component.onDestruction: sheet.model.disappear()

    Rectangle {
        anchors.fill: parent
        color: "white"
    }
    // Keeps presses from the gallery below.
    MouseArea {
        anchors.fill: parent
    }

    DropdownPortalHost {
        anchors.fill: parent

        // 1. The header.
        Item {
            id: header
            objectName: "stationSettingsHeader"
            x: 32
            y: 24
            width: parent.width - 64
            height: Math.max(titleColumn.implicitHeight, 44)

            Column {
                id: titleColumn
                anchors.left: parent.left
                anchors.right: status.left
                anchors.rightMargin: 8 + 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    objectName: "stationSettingsTitle"
                    width: parent.width
                    text: qsTr("Station settings")
                    textFormat: Text.PlainText
                    font: Fonts.tracked(Fonts.lexend(28, Font.Bold), -0.8)
                    color: EventUI.ink
                    maximumLineCount: 1
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.ceil(28 * 0.7)
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "stationSettingsSubtitle"
                    width: parent.width
                    text: sheet.model.stationTitle
                    textFormat: Text.PlainText
                    font: Fonts.brand(14, Font.Medium)
                    color: EventUI.mute
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
            Text {
                id: status
                objectName: "stationSettingsSaveStatus"
                anchors.right: done.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.model.saveStatus
                textFormat: Text.PlainText
                font: Fonts.brand(13, sheet.model.saving ? Font.Normal : Font.DemiBold)
                color: sheet.model.saving ? EventUI.mute : Vorquil.green
            }
            Rectangle {
                id: done
                objectName: "stationSettingsDone"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: doneLabel.implicitWidth + 48
                height: 44
                radius: height / 2
                color: EventUI.ink
                Text {
                    id: doneLabel
                    anchors.centerIn: parent
                    text: qsTr("Done")
                    textFormat: Text.PlainText
                    font: Fonts.lexend(14, Font.DemiBold)
                    color: "white"
                }
                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: sheet.close()
                }
            }
        }

        // 2. The page area.
        Item {
            id: area
            objectName: "stationSettingsArea"
            readonly property bool wide: sheet.model.sideBySide(width)
            anchors.top: header.bottom
            anchors.topMargin: 16
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            // At 900 points or more: the navigation beside the page.
            Column {
                id: navigation
                objectName: "stationSettingsNavigation"
                visible: area.wide
                x: 32
                y: 6
                width: 250
                spacing: 2
                NavItem {
                    objectName: "navStation"
                    icon: "monitor"
                    title: qsTr("Sharing Station")
                    page: "station"
                }
                NavItem {
                    objectName: "navPrinting"
                    icon: "printer"
                    title: qsTr("Printing")
                    page: "printing"
                }
            }
            // Below 900 points: the tab pills above the page.
            Rectangle {
                id: tabBar
                objectName: "stationSettingsTabs"
                visible: !area.wide
                x: 32
                width: area.width - 64
                height: 40 + 12
                radius: height / 2
                color: "white"
                border.width: 1
                border.color: EventUI.line
                Row {
                    x: 6
                    y: 6
                    spacing: 6
                    TabPill {
                        objectName: "tabStation"
                        width: (tabBar.width - 12 - 6) / 2
                        title: qsTr("Station")
                        page: "station"
                    }
                    TabPill {
                        objectName: "tabPrinting"
                        width: (tabBar.width - 12 - 6) / 2
                        title: qsTr("Printing")
                        page: "printing"
                    }
                }
            }

            Item {
                id: pageColumn
                objectName: "stationSettingsPage"
                x: area.wide ? 32 + 250 + 22 : 32
                y: area.wide ? 6 : tabBar.height + 14
                width: area.wide ? area.width - x - 32 : area.width - 64
                height: area.height - y

                Text {
                    id: pageTitle
                    objectName: "stationSettingsPageTitle"
                    visible: area.wide
                    text: sheet.model.pageTitle
                    textFormat: Text.PlainText
                    font: Fonts.tracked(Fonts.lexend(28, Font.Bold), -0.8)
                    color: EventUI.ink
                }
                Loader {
                    objectName: "stationPageLoader"
                    y: area.wide ? pageTitle.implicitHeight + 14 : 0
                    width: parent.width
                    height: parent.height - y
                    sourceComponent: sheet.model.page === "printing" ? printingPage : stationPage
                }
            }
        }
    }

    // The navigation item: icon and title, white on ink when selected.
    component NavItem: Rectangle {
        id: item
        property string icon
        property string title
        property string page
        readonly property bool selected: sheet.model.page === item.page
        width: 250
        height: 46
        radius: height / 2
        color: item.selected ? EventUI.ink : "transparent"
        Row {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            EventIconView {
                anchors.verticalCenter: parent.verticalCenter
                name: item.icon
                size: 19
                weight: 1.8
                color: item.selected ? "white" : EventUI.ink
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: item.title
                textFormat: Text.PlainText
                font: Fonts.brand(15, item.selected ? Font.Bold : Font.DemiBold)
                color: item.selected ? "white" : EventUI.ink
            }
        }
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: sheet.model.page = item.page
        }
    }
    // A tab pill of the narrow layout.
    component TabPill: Rectangle {
        id: pill
        property string title
        property string page
        readonly property bool selected: sheet.model.page === pill.page
        height: 40
        radius: height / 2
        color: pill.selected ? EventUI.ink : "transparent"
        Text {
            anchors.centerIn: parent
            text: pill.title
            textFormat: Text.PlainText
            font: Fonts.lexend(14, Font.DemiBold)
            color: pill.selected ? "white" : EventUI.mute
        }
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: sheet.model.page = pill.page
        }
    }

    Component {
        id: printingPage
        Item {
            StationPrintingHost {
                objectName: "stationPrintingPage"
                anchors.fill: parent
                anchors.bottomMargin: 24
            }
        }
    }

    Component {
        id: stationPage
        Flickable {
            id: scroller
            objectName: "stationPageScroller"
            contentWidth: width
            contentHeight: card.height + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            Rectangle {
                id: card
                objectName: "stationPageCard"
                width: scroller.width
                height: rows.implicitHeight + 32
                radius: 14
                color: MaterialM.card

                Column {
                    id: rows
                    x: 16
                    y: 16
                    width: card.width - 32
                    spacing: 16

                    SettingsErrorBanner {
                        objectName: "stationSaveError"
                        visible: sheet.model.hasError
                        message: sheet.model.error
                    }
                    SettingsTextFieldRow {
                        objectName: "stationNameRow"
                        label: qsTr("Station name")
                        placeholder: sheet.model.namePlaceholder
                        text: sheet.model.nameText
                        onEdited: text => sheet.model.setName(text)
                    }
                    SettingsSegmentedRow {
                        objectName: "headerModeRow"
                        label: qsTr("Header shows")
                        selection: sheet.model.headerMode
                        options: sheet.model.headerModeOptions
                        onEdited: value => sheet.model.setHeaderMode(value)
                    }
                    AssetUploadRow {
                        objectName: "stationLogoRow"
                        width: rows.width
                        visible: sheet.model.showsLogoRows
                        kind: "media"
                        label: qsTr("Logo")
                        hint: qsTr("A PNG with a transparent background works best.")
                        urlValue: sheet.model.logoUrl
                        actions: sheet.model.logoActions
                    }
                    SettingsSliderRow {
                        objectName: "logoSizeRow"
                        visible: sheet.model.showsLogoRows
                        label: qsTr("Logo size")
                        value: sheet.model.logoSize
                        from: 30
                        to: 250
                        step: 5
                        formatted: sheet.model.logoSizeText
                        onEdited: value => sheet.model.setLogoSize(value)
                    }
                    ZIndexOnDropdownOpen {
                        width: rows.width
                        visible: sheet.model.showsNameRows
                        FontFamilyRow {
                            objectName: "stationFontRow"
                            width: parent.width
                            label: qsTr("Name font")
                            selection: sheet.model.fontShown
                            onEdited: value => sheet.model.setFont(value)
                        }
                    }
                    SettingsSliderRow {
                        objectName: "nameSizeRow"
                        visible: sheet.model.showsNameRows
                        label: qsTr("Name size")
                        value: sheet.model.nameSize
                        from: 16
                        to: 80
                        step: 1
                        formatted: sheet.model.nameSizeText
                        onEdited: value => sheet.model.setNameSize(value)
                    }
                    SettingsColorField {
                        objectName: "nameColorRow"
                        width: rows.width
                        visible: sheet.model.showsNameRows
                        label: qsTr("Name colour")
                        hex: sheet.model.nameColor
                        onEdited: value => sheet.model.setNameColor(value)
                    }
                    AssetUploadRow {
                        objectName: "stationBackgroundRow"
                        width: rows.width
                        kind: "media"
                        label: qsTr("Background")
                        hint: qsTr("Shown behind the gallery. Leave empty for plain black.")
                        urlValue: sheet.model.backgroundUrl
                        actions: sheet.model.backgroundActions
                    }
                    SettingsSliderRow {
                        objectName: "dimPercentRow"
                        label: qsTr("Background dark layer")
                        value: sheet.model.dimPercent
                        from: 0
                        to: 90
                        step: 5
                        formatted: sheet.model.dimPercentText
                        onEdited: value => sheet.model.setDimPercent(value)
                    }
                    MediaTypeCheckboxes {
                        width: rows.width
                        selection: sheet.model.mediaTypes
                        onEdited: text => sheet.model.setMediaTypes(text)
                    }
                    ZIndexOnDropdownOpen {
                        width: rows.width
                        SettingsPickerRow {
                            objectName: "captureModeRow"
                            width: parent.width
                            label: qsTr("Captures shown")
                            selection: sheet.model.captureMode
                            options: sheet.model.captureModeOptions
                            onEdited: value => sheet.model.setCaptureMode(value)
                        }
                    }
                }
            }
        }
    }
}
