pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The compact home of the events section: the header (brand, account line,
// avatar, bell and help), the greeting, the camera / audio / language tiles,
// the downloads and uploads cards, and the account's events as rows. A row
// opens the event's action sheet; the tiles open their screens as sheets;
// the avatar opens the account menu as a popover under it; "New Event" opens
// the new-event sheet. The model decides every text, value and colour.
Rectangle {
    id: page
    objectName: "compactHome"

    property VorquillaneApp app
    property AppShellModel shellModel
    property IOSEventDashboardModel model: ownModel
    // A new event is made: its dashboard, started at once after Launch.
    signal dashboardRequested(string eventId, bool start)

    IOSEventDashboardModel {
        id: ownModel
        store: page.app ? page.app.eventStore : null
        shellModel: page.shellModel
        app: page.app
    }
    Connections {
        target: page.model
        function onDashboardRequested(eventId: string, start: bool) { page.dashboardRequested(eventId, start) }
    }

    color: page.model.pageColor

    Flickable {
        id: scroller
        objectName: "compactHomeScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: scroller.width - 48
            spacing: 24

            // --- header ---------------------------------------------------------
            RowLayout {
                objectName: "compactHomeHeader"
                Layout.fillWidth: true
                spacing: 0

                Row {
                    spacing: 8
                    Rectangle {
                        width: 30
                        height: 30
                        radius: 8
                        color: page.model.strongColor
                        Text {
                            anchors.centerIn: parent
                            text: qsTr("VQ")
                            font: Fonts.vorquil(13, Font.Bold)
                            color: page.model.onStrongColor
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Vorquillane")
                        font: Fonts.vorquil(17, Font.Bold)
                        color: page.model.strongColor
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                AbstractButton {
                    id: newEventButton
                    objectName: "newEventButton"
                    Layout.rightMargin: 16
                    implicitWidth: implicitContentWidth + 28
                    implicitHeight: 32
                    enabled: !page.model.isCreatingEvent
                    opacity: enabled ? 1 : 0.5
                    onClicked: page.model.showingNewEvent = true
                    background: Rectangle {
                        radius: 16
                        color: page.model.strongColor
                    }
                    contentItem: Text {
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: page.model.newEventTitle
                        textFormat: Text.PlainText
                        font: Fonts.vorquil(13, Font.DemiBold)
                        color: page.model.pageColor
                    }
                }
                Text {
                    objectName: "accountLine"
                    Layout.maximumWidth: 260
                    horizontalAlignment: Text.AlignRight
                    text: page.model.accountLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Fonts.vorquil(13, Font.DemiBold)
                    color: page.model.accountColor
                }
                AbstractButton {
                    id: avatar
                    objectName: "avatarButton"
                    Layout.leftMargin: 4
                    implicitWidth: 32
                    implicitHeight: 32
                    onClicked: page.model.showingAccountMenu = true
                    background: Rectangle {
                        radius: 16
                        color: page.model.strongColor
                    }
                    contentItem: Item {
                        Text {
                            anchors.centerIn: parent
                            text: page.model.accountInitials
                            textFormat: Text.PlainText
                            font: Fonts.vorquil(12, Font.Bold)
                            color: page.model.onStrongColor
                        }
                    }
                }
                SymbolImage {
                    Layout.leftMargin: 12
                    name: "bell"
                    size: 17
                    color: page.model.mutedColor
                }
                SymbolImage {
                    Layout.leftMargin: 12
                    name: "questionmark.circle"
                    size: 17
                    color: page.model.mutedColor
                }
            }

            Text {
                objectName: "newEventError"
                visible: text.length > 0
                Layout.fillWidth: true
                text: page.model.newEventError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Fonts.vorquil(12, Font.Normal)
                color: Vorquil.red
            }

            // --- greeting --------------------------------------------------------
            Text {
                objectName: "greeting"
                Layout.fillWidth: true
                text: page.model.greeting
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Fonts.vorquilDisplay(26, Font.Bold)
                color: page.model.strongColor
            }

            // --- device tiles ----------------------------------------------------
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                DeviceTile {
                    home: page.model
                    objectName: "cameraTile"
                    symbol: "camera.fill"
                    tint: page.model.strongColor
                    badgeInk: page.model.onStrongColor
                    value: page.model.cameraValue
                    label: page.model.cameraLabel
                    onClicked: page.model.showingCameraSettings = true
                }
                DeviceTile {
                    home: page.model
                    objectName: "audioTile"
                    symbol: "waveform"
                    tint: page.model.accountColor
                    value: page.model.audioValue
                    label: page.model.audioLabel
                    onClicked: page.model.showingAudioSettings = true
                }
                DeviceTile {
                    home: page.model
                    objectName: "languageTile"
                    symbol: "globe"
                    tint: Vorquil.green
                    value: page.model.languageValue
                    label: page.model.languageLabel
                    onClicked: page.model.showingLanguageSettings = true
                }
            }

            // --- status cards ----------------------------------------------------
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                StatusCard {
                    home: page.model
                    objectName: "downloadsCard"
                    title: page.model.downloadsTitle
                    value: page.model.downloadsValue
                    detail: page.model.downloadsDetail
                    progress: page.model.downloadsProgress
                    TapHandler {
                        onTapped: page.model.downloadsTapped()
                    }
                }
                StatusCard {
                    home: page.model
                    objectName: "uploadsCard"
                    title: page.model.uploadsTitle
                    value: page.model.uploadsValue
                    detail: page.model.uploadsDetail
                    progress: page.model.uploadsProgress
                }
            }

            // --- events ----------------------------------------------------------
            Text {
                text: page.model.eventsHeading
                textFormat: Text.PlainText
                font: Fonts.vorquil(15, Font.DemiBold)
                color: page.model.headingColor
            }

            ColumnLayout {
                objectName: "compactHomeEvents"
                Layout.fillWidth: true
                spacing: 10

                Rectangle {
                    objectName: "emptyEventsNotice"
                    visible: page.model.eventCount === 0
                    Layout.fillWidth: true
                    implicitHeight: emptyColumn.implicitHeight + 56
                    radius: 16
                    color: page.model.panelColor
                    Column {
                        id: emptyColumn
                        anchors.centerIn: parent
                        width: parent.width - 48
                        spacing: 6
                        SymbolImage {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "calendar.badge.clock"
                            size: 22
                            color: page.model.mutedColor
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: page.model.emptyTitle
                            textFormat: Text.PlainText
                            font: Fonts.vorquil(14, Font.DemiBold)
                            color: page.model.headingColor
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: page.model.emptyBody
                            textFormat: Text.PlainText
                            font: Fonts.vorquil(12, Font.Normal)
                            color: page.model.mutedColor
                        }
                    }
                }

                Repeater {
                    model: page.model.events
                    delegate: AbstractButton {
                        id: row
                        required property string eventId
                        required property string name
                        required property string captureTypes
                        objectName: "compactHomeEventRow"
                        Layout.fillWidth: true
                        implicitHeight: 72
                        onClicked: page.model.openEvent = row.eventId
                        background: Rectangle {
                            radius: 16
                            color: "white"
                            border.width: 1
                            border.color: Vorquil.border
                        }
                        contentItem: RowLayout {
                            spacing: 14
                            Rectangle {
                                Layout.leftMargin: 14
                                implicitWidth: 44
                                implicitHeight: 44
                                radius: 10
                                color: page.model.panelColor
                                SymbolImage {
                                    anchors.centerIn: parent
                                    name: "calendar"
                                    size: 18
                                    color: page.model.strongColor
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 3
                                Text {
                                    Layout.fillWidth: true
                                    text: row.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font: Fonts.vorquil(14, Font.DemiBold)
                                    color: page.model.rowInkColor
                                }
                                Text {
                                    text: row.captureTypes
                                    textFormat: Text.PlainText
                                    font: Fonts.vorquil(12, Font.Normal)
                                    color: page.model.mutedColor
                                }
                            }
                            SymbolImage {
                                Layout.rightMargin: 14
                                name: "chevron.right"
                                size: 13
                                color: page.model.mutedColor
                            }
                        }
                        padding: 0
                    }
                }
            }
        }
    }

    // --- sheets ------------------------------------------------------------------
    // One sheet at a time over a dimmed page; a click on the backdrop closes
    // it. A change of sheet comes from a press on the sheet shown, which
    // therefore goes once that press has been handled.
    Connections {
        target: page.model
        function onSheetChanged() { sheetLoad.restart() }
    }
    Timer {
        id: sheetLoad
        interval: 0
        onTriggered: sheetLoader.setSource(page.model.sheetSource, page.model.sheetProperties)
    }
    Rectangle {
        objectName: "compactHomeSheetLayer"
        anchors.fill: parent
        visible: sheetLoader.status === Loader.Ready
        color: Qt.rgba(0, 0, 0, 0.45)
        InputShield {
            anchors.fill: parent
            onClicked: page.model.closeSheets()
        }
        Loader {
            id: sheetLoader
            objectName: "compactHomeSheet"
            anchors.centerIn: parent
            width: page.model.showingNewEvent ? 380 : Math.min(parent.width - 40, 720)
            height: page.model.showingNewEvent ? implicitHeight : parent.height - 40
            // Keeps the backdrop's click from the sheet.
            InputShield {
                anchors.fill: parent
                z: -1
            }
        }
        Connections {
            target: sheetLoader.item
            ignoreUnknownSignals: true
            function onClose() { page.model.closeSheets() }
            function onDone() { page.model.closeSheets() }
            function onDismiss() { page.model.closeSheets() }
            function onCustomize(name: string) { page.model.customizeNewEvent(name) }
            function onLaunch(name: string) { page.model.launchNewEvent(name) }
        }
    }

    // --- account popover -----------------------------------------------------------
    Item {
        objectName: "compactHomeAccountLayer"
        anchors.fill: parent
        visible: page.model.showingAccountMenu
        InputShield {
            anchors.fill: parent
            onClicked: page.model.showingAccountMenu = false
        }
        Loader {
            id: accountLoader
            objectName: "compactHomeAccountMenu"
            source: page.model.showingAccountMenu ? "qrc:/Vorquillane/AccountMenuView.qml" : ""
            // Taken again at each opening, resize and scroll: positions have no change signal.
            readonly property point anchorPoint: page.model.showingAccountMenu, page.width, scroller.contentY,
                avatar.mapToItem(page, avatar.width / 2, avatar.height)
            x: Math.max(8, Math.min(page.width - width - 8, anchorPoint.x - width / 2))
            y: anchorPoint.y + 8
            width: 340
            height: Math.min(page.height - y - 8, 600)
        }
        Connections {
            target: accountLoader.item
            ignoreUnknownSignals: true
            function onSignedOut() { page.model.accountSignedOut() }
            function onDismiss() { page.model.showingAccountMenu = false }
        }
    }

    // A device shortcut: the tinted tile with its clipped circle, the badge,
    // the value (shrinking to 0.7 before it is cut) and the label.
    component DeviceTile: AbstractButton {
        id: tile
        property IOSEventDashboardModel home
        property string symbol
        property color badgeInk: "white"
        property color tint
        property string value
        property string label
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 130
        padding: 14
        background: Rectangle {
            radius: 20
            clip: true
            color: Qt.alpha(tile.tint, 0.12)
            Rectangle {
                x: 54
                y: -36
                width: 100
                height: 100
                radius: 50
                color: Qt.alpha(tile.tint, 0.16)
            }
        }
        contentItem: ColumnLayout {
            spacing: 10
            Rectangle {
                implicitWidth: 42
                implicitHeight: 42
                radius: 14
                color: tile.tint
                SymbolImage {
                    anchors.centerIn: parent
                    name: tile.symbol
                    size: 17
                    color: tile.badgeInk
                }
            }
            // The column's spacing around it keeps the value 10 or more below the badge.
            Item {
                Layout.fillHeight: true
            }
            Text {
                Layout.fillWidth: true
                Layout.bottomMargin: -8
                text: tile.value
                textFormat: Text.PlainText
                font: Fonts.vorquilDisplay(19, Font.Bold)
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: 19 * 0.7
                minimumPixelSize: 13
                elide: Text.ElideRight
                maximumLineCount: 1
                color: tile.home.headingColor
            }
            Text {
                Layout.fillWidth: true
                text: tile.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Fonts.vorquil(12, Font.Medium)
                color: tile.home.mutedColor
            }
        }
    }

    // A status card: title and value, the detail (two lines at most) and
    // the progress bar.
    component StatusCard: Rectangle {
        id: card
        property IOSEventDashboardModel home
        property string title
        property string value
        property string detail
        property real progress
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignTop
        implicitHeight: cardColumn.implicitHeight + 28
        radius: 14
        color: card.home.panelColor
        ColumnLayout {
            id: cardColumn
            x: 14
            y: 14
            width: card.width - 28
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: card.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Fonts.vorquil(13, Font.DemiBold)
                    color: card.home.headingColor
                }
                Text {
                    objectName: card.objectName + "Value"
                    text: card.value
                    textFormat: Text.PlainText
                    font: Fonts.vorquil(12, Font.DemiBold)
                    color: card.home.strongColor
                }
            }
            Text {
                objectName: card.objectName + "Detail"
                Layout.fillWidth: true
                text: card.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Fonts.vorquil(11, Font.Normal)
                color: card.home.mutedColor
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 4
                radius: 2
                color: Qt.alpha(card.home.strongColor, 0.15)
                Rectangle {
                    width: parent.width * Math.max(0, Math.min(1, card.progress))
                    height: parent.height
                    radius: 2
                    color: card.home.strongColor
                }
            }
        }
    }
}
