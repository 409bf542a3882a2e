// Delegates and loaded components here reach their outer ids: Qt 6.4 refuses
// to run this file's Loaders as bound components, so the lint of those
// accesses is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The dashboard's Captures tab: the offline banner, the toolbar (count,
// "Select", the filter button with its panel, the more menu; in selection
// mode the selected count, "Select all"/"Deselect all", "Delete (n)" and
// "Cancel"), the load or deletion failure in red, then the spinner, the
// grid of capture tiles or the empty state; the preview sheet and the three
// confirmations over it all. Every decision is the model's.
Item {
    id: tab
    objectName: "eventCapturesTab"
    property QtObject app
    property string eventId
    property Item leadingAccessory
    // The tab's state: its own, unless one is given.
    property EventCapturesTabModel model: ownModel
    readonly property bool light: DeviceIdiom.macLightPalette

    // One square tile of the Captures tab's grid: the picture (a still cropped
    // to fill, a video's preview image with a filled play mark, or a video's
    // first frame), a shade rising from the bottom, the selection mark while
    // selecting, the play icon of videos, the type tag, and the accent border
    // of a selected tile. A tap emits clicked().
    //
    // A plain item that takes taps with a handler rather than a control: the
    // grid makes a whole screen of tiles at once, and a control's palette,
    // font and locale would add to each.
    component CaptureGridTile: Item {
        id: tile
        required property int index
        required property string captureID
        required property url imageURL
        required property url videoURL
        required property bool previewPlay
        required property bool playIcon
        required property string tag
        required property bool selected
        property bool selecting: false
        property real side: 200
        property color backdrop: EventUI.soft
        // One gradient for all the tiles' shades, made by the grid.
        property Gradient shade

        signal clicked()

        objectName: "captureTile" + index
        width: side
        height: side

        TapHandler {
            onTapped: tile.clicked()
        }
        // All of the tile but its tap is made in the background, a few
        // tiles a frame, so a list of captures arriving or a row scrolling
        // in does not hold the window while a screen of tiles is made.
        Loader {
            objectName: "tileContent"
            anchors.fill: parent
            asynchronous: true
            sourceComponent: Component {
                // The backdrop clips what lies on it, the corner mask's outer
                // half included.
                Rectangle {
                    color: tile.backdrop
                    clip: true

                    // The picture decodes at the size it is made with, so it
                    // is made again when the tile outgrows it (a tile made
                    // while the grid takes its width, a wider window): at the
                    // side rounded up to the next 100 points, so a resize
                    // re-fetches seldom.
                    Repeater {
                        objectName: "tileImage"
                        model: String(tile.imageURL) !== "" ? [Math.ceil(Math.max(tile.side, 1) / 100) * 100] : []
                        DownsampledRemoteImage {
                            required property real modelData
                            width: tile.width
                            height: tile.height
                            url: tile.imageURL
                            backdrop: tile.backdrop
                            maxPixel: modelData * Screen.devicePixelRatio
                            contentMode: DownsampledRemoteImageModel.Fill
                            fillPixels: Qt.size(width * Screen.devicePixelRatio, height * Screen.devicePixelRatio)
                        }
                    }
                    Loader {
                        objectName: "tileVideoFrame"
                        anchors.fill: parent
                        active: String(tile.videoURL) !== ""
                        sourceComponent: RemoteVideoThumbnail {
                            url: tile.videoURL
                            fit: false
                        }
                    }
                    // The marks most tiles lack are made only for the tiles
                    // that show them.
                    Loader {
                        anchors.centerIn: parent
                        active: tile.previewPlay
                        sourceComponent: SymbolImage {
                            objectName: "tilePreviewPlay"
                            name: "play.fill"
                            color: "white"
                            size: 20
                        }
                    }
                    // The shade darkens the lower half only, so only that half
                    // is blended in each frame.
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: parent.height / 2
                        gradient: tile.shade
                    }
                    Loader {
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.topMargin: 8
                        anchors.rightMargin: 8
                        active: tile.selecting
                        sourceComponent: Rectangle {
                            objectName: "tileSelectionMark"
                            width: 22
                            height: 22
                            radius: 11
                            color: tile.selected ? "white" : Qt.rgba(0, 0, 0, 0.3)
                            SymbolImage {
                                anchors.centerIn: parent
                                name: tile.selected ? "checkmark.circle.fill" : "circle"
                                color: tile.selected ? "black" : "white"
                                size: 22
                            }
                        }
                    }
                    Loader {
                        anchors.centerIn: parent
                        active: tile.playIcon
                        sourceComponent: EventIconView {
                            objectName: "tilePlayIcon"
                            name: "play"
                            size: 26
                            color: "white"
                            weight: 1.8
                        }
                    }
                    Loader {
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.rightMargin: 5
                        anchors.bottomMargin: 5
                        active: tile.tag !== ""
                        sourceComponent: Rectangle {
                            objectName: "tileTag"
                            width: children[0].implicitWidth + 12
                            height: children[0].implicitHeight + 6
                            radius: height / 2
                            color: "black"
                            Text {
                                anchors.centerIn: parent
                                text: tile.tag
                                textFormat: Text.PlainText
                                font.pixelSize: 9
                                font.bold: true
                                color: "white"
                            }
                        }
                    }
                    RoundedCornerMask {
                        cornerRadius: 14
                        maskColor: "white"
                    }
                    // Made only while the tile is selected.
                    Loader {
                        anchors.fill: parent
                        active: tile.selecting && tile.selected
                        sourceComponent: Rectangle {
                            objectName: "tileAccentBorder"
                            radius: 20
                            color: "transparent"
                            border.width: 4
                            border.color: tile.palette.highlight
                        }
                    }
                }
            }
        }
    }

    // The Captures tab's filter panel (288 wide): "Sort" with its two rows,
    // "Capture Type" with a check row and count per type, and "Apply", which
    // closes the panel. Changes take effect at once.
    component CaptureFilterPanel: Rectangle {
        id: panel
        property EventCapturesTabModel model
        readonly property bool light: DeviceIdiom.macLightPalette
        readonly property color heading: Vorquil.ink

        objectName: "filterPanel"
        width: 288
        height: column.implicitHeight + 40
        radius: 14
        color: Vorquil.cream2

        SoftShadow {
            anchors.fill: parent
            z: -1
            cornerRadius: 14
            strength: 0.4
            blur: 20
            offsetY: 8
        }
        MouseArea {
            anchors.fill: parent
        }

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 20
            spacing: 12

            Text {
                text: qsTr("Sort")
                textFormat: Text.PlainText
                font: Fonts.brand(13, Font.DemiBold)
                color: panel.heading
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Repeater {
                    model: [
                        { sort: "newest", label: qsTr("Newest to oldest") },
                        { sort: "oldest", label: qsTr("Oldest to newest") }
                    ]
                    delegate: AbstractButton {
                        id: sortRow
                        required property var modelData
                        required property int index
                        readonly property bool chosen: panel.model.sortName === modelData.sort
                        objectName: "sortRow" + index
                        Layout.fillWidth: true
                        implicitHeight: implicitContentHeight + 16
                        hoverEnabled: false
                        onClicked: panel.model.chooseSort(modelData.sort)
                        background: Rectangle {
                            radius: 8
                            color: sortRow.chosen ? MaterialM.muted : "transparent"
                        }
                        contentItem: Text {
                            leftPadding: 10
                            rightPadding: 10
                            text: sortRow.modelData.label
                            textFormat: Text.PlainText
                            font: Fonts.brand(13, sortRow.chosen ? Font.DemiBold : Font.Normal)
                            color: panel.heading
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }
            Text {
                text: qsTr("Capture Type")
                textFormat: Text.PlainText
                font: Fonts.brand(13, Font.DemiBold)
                color: panel.heading
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: panel.model.typeRows
                    delegate: AbstractButton {
                        id: typeRow
                        required property var modelData
                        required property int index
                        objectName: "typeRow" + index
                        Layout.fillWidth: true
                        implicitHeight: 22
                        hoverEnabled: false
                        onClicked: panel.model.toggleType(modelData.key)
                        background: Item {}
                        contentItem: RowLayout {
                            spacing: 8
                            SymbolImage {
                                name: typeRow.modelData.chosen ? "checkmark.square.fill" : "square"
                                color: typeRow.modelData.chosen ? Vorquil.ink
                                                                : Vorquil.inkSoft
                                size: 16
                            }
                            Text {
                                text: typeRow.modelData.label
                                textFormat: Text.PlainText
                                font: Fonts.brand(13, Font.Normal)
                                color: panel.heading
                            }
                            Item {
                                Layout.fillWidth: true
                            }
                            Text {
                                objectName: "typeCount" + typeRow.index
                                text: typeRow.modelData.count
                                textFormat: Text.PlainText
                                font: Fonts.brand(12, Font.Normal)
                                color: Vorquil.inkSoft
                            }
                        }
                    }
                }
            }
            AbstractButton {
                objectName: "applyButton"
                Layout.fillWidth: true
                implicitHeight: 38
                hoverEnabled: false
                onClicked: panel.model.apply()
                background: Rectangle {
                    radius: 8
                    color: "white"
                }
                contentItem: Text {
                    text: qsTr("Apply")
                    textFormat: Text.PlainText
                    font: Fonts.brand(13, Font.DemiBold)
                    color: "black"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    EventCapturesTabModel {
        id: ownModel
        app: tab.app
        eventId: tab.eventId
        leadingAccessory: tab.leadingAccessory
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Rectangle {
        id: banner
        objectName: "offlineBanner"
        visible: !tab.model.isOnline
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: visible ? bannerText.implicitHeight + 16 : 0
        radius: 10
        color: Qt.rgba(1, 0.584, 0, 0.18)
        // Placed by its width only: its height sets the banner's.
        Text {
            id: bannerText
            x: 14
            y: 8
            width: banner.width - 28
            text: tab.model.offlineBannerText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Qt.rgba(0, 0, 0, 0.7)
        }
    }

    ColumnLayout {
        anchors.top: banner.bottom
        anchors.topMargin: (banner.visible ? 6 : 0) + 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 20

        RowLayout {
            id: toolbar
            objectName: "capturesToolbar"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            z: tab.model.filterPanelShown ? 10 : 0
            spacing: 8

            Text {
                objectName: "capturesTitle"
                text: tab.model.title
                textFormat: Text.PlainText
                font: Fonts.brand(14, Font.DemiBold)
                color: EventUI.mute
            }
            Item {
                Layout.fillWidth: true
            }
            CapturePill {
                objectName: "selectPill"
                visible: !tab.model.isSelecting
                title: qsTr("Select")
                enabled: tab.model.selectEnabled
                onClicked: tab.model.startSelecting()
            }
            CaptureCircleButton {
                id: filterButton
                objectName: "filterButton"
                visible: tab.model.filterButtonShown
                iconName: "sliders"
                z: tab.model.filterPanelShown ? 10 : 0
                onClicked: tab.model.toggleFilter()

                CaptureFilterPanel {
                    visible: tab.model.filterPanelShown
                    anchors.top: parent.top
                    anchors.topMargin: 48
                    anchors.right: parent.right
                    model: tab.model
                }
            }
            CaptureCircleButton {
                objectName: "moreMenuButton"
                visible: !tab.model.isSelecting
                iconName: "dots"
                enabled: tab.model.moreMenuEnabled
                opacity: enabled ? 1 : 0.4
                onClicked: moreMenu.popup(0, height + 6)

                Menu {
                    id: moreMenu
                    objectName: "moreMenu"
                    MenuItem {
                        objectName: "deleteAllItem"
                        visible: tab.model.deleteAllShown
                        height: visible ? implicitHeight : 0
                        onTriggered: tab.model.requestDeleteAll()
                        contentItem: Row {
                            spacing: 8
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "trash"
                                color: Vorquil.red
                                size: 16
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("Delete All Captures")
                                textFormat: Text.PlainText
                                font: Fonts.brand(13, Font.Medium)
                                color: Vorquil.red
                            }
                        }
                    }
                }
            }
            CapturePill {
                objectName: "selectAllPill"
                visible: tab.model.isSelecting
                title: tab.model.selectAllTitle
                onClicked: tab.model.toggleSelectAll()
            }
            CapturePill {
                objectName: "deletePill"
                visible: tab.model.isSelecting && tab.model.deletePillShown
                solid: true
                title: tab.model.deletePillTitle
                enabled: tab.model.deletePillEnabled
                onClicked: tab.model.requestDeleteSelected()
            }
            CapturePill {
                objectName: "cancelPill"
                visible: tab.model.isSelecting
                title: qsTr("Cancel")
                onClicked: tab.model.cancelSelecting()
            }
        }

        Text {
            objectName: "capturesError"
            visible: text !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            text: tab.model.deleteError !== "" ? tab.model.deleteError : tab.model.loadError
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(13, Font.Normal)
            color: Vorquil.red
        }

        BrandSpinner {
            objectName: "capturesSpinner"
            visible: tab.model.content === "spinner"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 60
            color: EventUI.ink
            size: 46
            lineWidth: 5
        }

        GridView {
            id: grid
            objectName: "capturesGrid"
            readonly property int columns: tab.model.columnCount(width)
            readonly property real cell: Math.max(18, Math.floor((width - 56) / columns))
            readonly property real side: cell - 8
            visible: tab.model.content === "grid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            leftMargin: 32
            rightMargin: 24
            cellWidth: cell
            cellHeight: cell
            clip: true
            cacheBuffer: 0
            boundsBehavior: Flickable.StopAtBounds
            model: tab.model.filtered
            // Clear at the middle of a tile, 55 % black at its foot.
            property Gradient tileShade: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: KitColors.tileShadeFoot }
            }
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }
            delegate: CaptureGridTile {
                side: grid.side
                shade: grid.tileShade
                selecting: tab.model.isSelecting
                backdrop: Vorquil.cream2
                onClicked: tab.model.tileTapped(index)
            }
        }

        ColumnLayout {
            objectName: "capturesEmptyState"
            visible: tab.model.content === "empty"
            Layout.fillWidth: true
            Layout.topMargin: 80
            spacing: 10

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 72
                height: 72
                radius: 36
                color: EventUI.soft
                EventIconView {
                    anchors.centerIn: parent
                    name: "image"
                    size: 30
                    color: EventUI.mute
                    weight: 1.8
                }
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 6
                text: qsTr("No captures yet")
                textFormat: Text.PlainText
                font: Fonts.lexend(18, Font.DemiBold)
                color: EventUI.ink
            }
            Text {
                Layout.fillWidth: true
                Layout.leftMargin: 40
                Layout.rightMargin: 40
                text: qsTr("Photos, videos and GIFs will appear here as guests take them.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Fonts.brand(13, Font.Medium)
                color: EventUI.mute
            }
        }

        Item {
            visible: tab.model.content !== "grid"
            Layout.fillHeight: true
        }
    }

    Loader {
        anchors.fill: parent
        z: 15
        active: tab.model.previewShown
        sourceComponent: CapturePreviewSheet {
            model: tab.model
        }
    }

    CaptureConfirmAlert {
        objectName: "deleteCaptureAlert"
        visible: tab.model.deleteConfirmShown
        title: qsTr("Delete this capture?")
        onAccepted: tab.model.confirmDeleteCapture()
        onDismissed: tab.model.dismissDeleteCapture()
    }
    CaptureConfirmAlert {
        objectName: "deleteSelectedAlert"
        visible: tab.model.deleteSelectedConfirm
        title: tab.model.deleteSelectedTitle
        onAccepted: tab.model.confirmDeleteSelected()
        onDismissed: tab.model.dismissDeleteSelected()
    }
    CaptureConfirmAlert {
        objectName: "deleteAllAlert"
        visible: tab.model.deleteAllConfirm
        title: tab.model.deleteAllTitle
        confirmTitle: qsTr("Delete All")
        onAccepted: tab.model.confirmDeleteAll()
        onDismissed: tab.model.dismissDeleteAll()
    }
}
