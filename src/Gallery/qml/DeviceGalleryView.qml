// Delegates and loaded components here reach their outer ids: Qt 6.4 refuses
// to run this file's Loaders as bound components, so the lint of those
// accesses is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import Vorquillane

// The gallery of one event's captures: the operator's gallery on the booth
// (stationMode false), or a sharing station's main screen (stationMode
// true). A header, then a spinner, a message, the empty state or the grid
// of tiles; a tapped tile opens the capture's preview over everything. A
// station also shows the printer warning banner, the exit corner with its
// pulse, the attract screen after a while without a touch, and its admin
// road (passcode, admin menu, settings sheet). DeviceGalleryViewModel
// decides everything; this file lays it out.
//
// The owner handles close() (operator's gallery), exit() (leave the
// station) and stationSettingsClosed(); `stationSettingsView` is the
// station settings sheet, built with `stationCode` and `settings`.
Item {
    id: view
    objectName: "deviceGalleryView"
    property BoothSettings settings
    property bool stationMode: false
    property string stationCode
    property Component stationSettingsView
    property DeviceGalleryViewModel model: DeviceGalleryViewModel {
        settings: view.settings
        stationMode: view.stationMode
        stationCode: view.stationCode
    }
    signal close()
    signal exit()
    signal stationSettingsClosed()

    Connections {
        target: view.model
        function onCloseRequested() { view.close() }
        function onExitRequested() { view.exit() }
        function onStationSettingsClosed() { view.stationSettingsClosed() }
    }
    Component.onCompleted: view.model.appear()
    Component.onDestruction: view.model.disappear()

    // --- The page
    Item {
        id: page
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: "black"
        }
        PadSubBackdrop {
            anchors.fill: parent
            visible: !view.model.stationMode
        }
        Image {
            objectName: "stationBackground"
            anchors.fill: parent
            visible: status === Image.Ready
            source: view.model.backgroundURL
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: Math.max(1, Math.ceil(width))
            sourceSize.height: Math.max(1, Math.ceil(height))
        }
        Rectangle {
            objectName: "stationBackgroundDim"
            anchors.fill: parent
            visible: String(view.model.backgroundURL) !== ""
            color: "black"
            opacity: view.model.backgroundDim
        }

        Loader {
            id: header
            objectName: "galleryHeader"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            sourceComponent: view.model.stationMode ? legacyHeader : padHeader
        }

        Loader {
            id: content
            objectName: "galleryContent"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            sourceComponent: {
                switch (view.model.contentState) {
                case "loading": return spinner
                case "error": return message
                case "empty": return view.model.stationMode ? legacyEmptyState : padEmptyState
                case "grid": return grid
                default: return null
                }
            }
        }

        // 1. The printer warnings, over the bottom; they take no touches.
        Item {
            anchors.fill: parent
            visible: view.model.showsPrinterBanner
            enabled: false
            PrinterWarningBanner {
                objectName: "galleryPrinterBanner"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 20
                width: parent.width
                monitor: PrinterHealthMonitor
            }
        }
        // 2. The printing toast.
        PrintingToastModifier {}

        // Any press or drag on the page counts as a touch. It lies on top and
        // only watches, so the page's own gestures still get every press.
        Item {
            anchors.fill: parent
            PointHandler {
                objectName: "pageTouches"
                target: null
                onActiveChanged: if (active) view.model.touch()
                onPointChanged: if (active) view.model.touch()
            }
        }
    }

    // 3. The exit corner with its pulse.
    Item {
        objectName: "exitCorner"
        visible: view.model.showsExitCorner
        width: 100
        height: 100
        TapHandler {
            objectName: "exitCornerTaps"
            onDoubleTapped: view.model.openExitPrompt()
        }
        Item {
            id: pulse
            property real progress: 0
            x: 22
            y: 22
            width: 16
            height: 16
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: Qt.rgba(1, 1, 1, 0.8)
                scale: 1 + 1.4 * pulse.progress
                opacity: (1 - pulse.progress) * 0.9
            }
            Rectangle {
                anchors.centerIn: parent
                width: 7
                height: 7
                radius: 3.5
                color: Qt.rgba(1, 1, 1, 0.85)
            }
            FrameAnimation {
                running: view.model.showsExitCorner && view.visible
                onTriggered: pulse.progress = view.model.pulseProgress(Date.now() / 1000)
            }
        }
    }

    // 4. The attract screen, fading in (ease-in 0.5 s) and out (ease-out 0.35 s).
    Loader {
        id: attract
        objectName: "attractLayer"
        anchors.fill: parent
        property real shownOpacity: view.model.showAttract ? 1 : 0
        opacity: shownOpacity
        active: view.model.showAttract || opacity > 0
        Behavior on opacity {
            NumberAnimation {
                duration: view.model.showAttract ? 500 : 350
                easing.type: view.model.showAttract ? Easing.InQuad : Easing.OutQuad
            }
        }
        sourceComponent: StationAttractView {
            urls: view.model.attractPhotos
            logoURL: view.model.attractLogoURL
            gap: 10
            onDismiss: view.model.dismissAttract()
        }
    }

    // 5. The station admin menu.
    Loader {
        objectName: "stationMenuLayer"
        anchors.fill: parent
        active: view.model.showStationMenu
        sourceComponent: StationAdminMenu {
            onSettings: view.model.chooseStationSettings()
            onExit: view.model.chooseExit()
            onCancel: view.model.cancelStationMenu()
        }
    }

    // 6. The station settings sheet.
    Loader {
        objectName: "stationSettingsLayer"
        anchors.fill: parent
        active: view.model.showStationSettings && view.stationSettingsView !== null
        sourceComponent: view.stationSettingsView
    }

    // 7. The passcode prompt.
    Loader {
        objectName: "exitPromptLayer"
        anchors.fill: parent
        active: view.model.showExitPrompt
        sourceComponent: PasscodePromptView {
            settings: view.model.settings
            title: "Exit Sharing Station"
            onUnlock: view.model.passcodeAccepted()
            onCancel: view.model.cancelExitPrompt()
        }
    }

    // 8. The capture preview, fading over the whole window.
    MacCover {
        id: previewCover
        objectName: "previewCover"
        anchors.fill: parent
        item: view.model.preview
        content: Component {
            MediaPreviewOverlay {
                model: previewCover.held as MediaPreviewOverlayModel
                onClose: view.model.closePreview()
            }
        }
    }

    // --- Headers
    Component {
        id: padHeader
        Item {
            implicitHeight: 32 + backButton.height + 24
            Text {
                anchors.centerIn: backButton
                anchors.horizontalCenterOffset: parent.width / 2 - backButton.x - backButton.width / 2
                text: "Quick Gallery"
                textFormat: Text.PlainText
                color: "white"
                font: Fonts.tracked(Fonts.lexend(40, Font.Bold), -1.2)
            }
            BoothGlassCircle {
                id: backButton
                objectName: "galleryBackButton"
                x: 32
                y: 32
                icon: "back"
                TapHandler {
                    onTapped: view.model.close()
                }
            }
        }
    }
    Component {
        id: legacyHeader
        Item {
            objectName: "stationHeader"
            implicitHeight: 44 + headerColumn.implicitHeight + 28
            Column {
                id: headerColumn
                x: 12
                y: 44
                width: parent.width - 24
                spacing: 8
                Image {
                    objectName: "stationHeaderLogo"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: view.model.showsHeaderLogo
                    source: view.model.showsHeaderLogo ? view.model.headerLogoURL : ""
                    height: visible ? view.model.headerLogoHeight : 0
                    width: status === Image.Ready && implicitHeight > 0
                           ? implicitWidth * height / implicitHeight : 0
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                }
                Text {
                    objectName: "stationHeaderTitle"
                    width: parent.width
                    visible: view.model.showsHeaderTitle
                    horizontalAlignment: Text.AlignHCenter
                    // A long name wraps once, then ends in an ellipsis, so
                    // the grid keeps the screen.
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    text: view.model.headerTitle
                    textFormat: Text.PlainText
                    color: view.model.headerTitleColor
                    font: view.model.titleFont
                }
            }
            TapHandler {
                objectName: "stationHeaderPress"
                longPressThreshold: 2
                dragThreshold: 10
                onLongPressed: view.model.openExitPrompt()
            }
        }
    }

    // --- Loading, message and empty states
    Component {
        id: spinner
        Item {
            BrandSpinner {
                anchors.centerIn: parent
                color: "white"
                size: 46
                lineWidth: 5
            }
        }
    }
    Component {
        id: message
        Item {
            Text {
                objectName: "galleryLoadError"
                anchors.centerIn: parent
                width: parent.width - 80
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: view.model.loadError
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.5)
                font: Fonts.vorquil(15, Font.Normal)
            }
        }
    }
    component GhostTile: Rectangle {
        property real tileHeight: 150
        width: 150
        height: tileHeight
        radius: 22
        color: Qt.rgba(1, 1, 1, 0.08)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.14)
        EventIconView {
            anchors.centerIn: parent
            name: "image"
            size: 34
            weight: 1.5
            color: Qt.rgba(1, 1, 1, 0.30)
        }
    }
    Component {
        id: padEmptyState
        Item {
            objectName: "padEmptyState"
            Column {
                // Flexible space once above and twice below: a third of the free space on top.
                y: Math.max(0, (parent.height - implicitHeight) / 3)
                anchors.horizontalCenter: parent.horizontalCenter
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 14
                    Column {
                        spacing: 14
                        GhostTile {}
                        GhostTile {}
                    }
                    GhostTile {
                        tileHeight: 314
                    }
                    Column {
                        spacing: 14
                        GhostTile {}
                        GhostTile {}
                    }
                }
                Item {
                    width: 1
                    height: 48
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "No captures yet"
                    textFormat: Text.PlainText
                    color: "white"
                    font: Fonts.tracked(Fonts.lexend(40, Font.Bold), -1.2)
                }
                Item {
                    width: 1
                    height: 12
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Captures will appear here when they are taken."
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.8)
                    font: Fonts.system(20, Font.Medium)
                }
            }
        }
    }
    component MosaicTile: Rectangle {
        property real tileHeight: 110
        width: 110
        height: tileHeight
        radius: 14
        color: Qt.rgba(1, 1, 1, 0.10)
        SymbolImage {
            anchors.centerIn: parent
            name: "photo"
            size: 26
            color: Qt.rgba(1, 1, 1, 0.20)
        }
    }
    Component {
        id: legacyEmptyState
        Item {
            objectName: "legacyEmptyState"
            Column {
                y: Math.max(0, (parent.height - implicitHeight) / 3)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 32
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 12
                    Column {
                        spacing: 12
                        MosaicTile {}
                        MosaicTile {}
                    }
                    MosaicTile {
                        tileHeight: 232
                    }
                    Column {
                        spacing: 12
                        MosaicTile {}
                        MosaicTile {}
                    }
                }
                Column {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "No Captures Available"
                        textFormat: Text.PlainText
                        color: Qt.rgba(1, 1, 1, 0.75)
                        font: Fonts.vorquil(19, Font.DemiBold)
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Captures will appear here when they are taken"
                        textFormat: Text.PlainText
                        color: Qt.rgba(1, 1, 1, 0.45)
                        font: Fonts.vorquil(15, Font.Normal)
                    }
                }
            }
        }
    }

    // --- The grid
    Component {
        id: grid
        Item {
            id: area
            readonly property real padding: view.model.gridPadding
            readonly property real gap: view.model.gridGap
            readonly property int columns: view.model.columnCount(width)
            readonly property real column: view.model.columnWidth(width)
            readonly property real side: view.model.tileSide(width)
            GridView {
                id: tiles
                objectName: "galleryGrid"
                x: area.padding
                width: area.columns * cellWidth
                height: parent.height
                clip: true
                topMargin: area.padding
                bottomMargin: area.padding
                cellWidth: area.column + area.gap
                cellHeight: area.side + area.gap
                model: view.model.tiles
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: Item {
                    id: cell
                    required property int index
                    required property string pictureKind
                    required property url pictureURL
                    required property string badge
                    width: tiles.cellWidth
                    height: tiles.cellHeight
                    GalleryTile {
                        objectName: "galleryTile"
                        x: (area.column - width) / 2
                        width: area.side
                        height: area.side
                        pictureKind: cell.pictureKind
                        pictureURL: cell.pictureURL
                        badge: cell.badge
                        onTapped: view.model.selectTile(cell.index)
                    }
                }
            }
        }
    }
}
