pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// The sticker picker: the photo large with the placed stickers on it, a row
// of sticker tiles, "Next" and "Reshoot", over the photo blurred and dimmed
// on black. The model decides the source of stickers, the card's size and
// the photo's rectangle in it, and settles every gesture.
// Landscape (wider than high): the card beside a 520-wide column of the
// title, the hint, the 520 × 128 tile row (tiles 112) and the 300-wide
// "Next", 90 apart; portrait: the title 56 from the top, the card, the
// 138-high tile row (tiles 122) 44 below it and the 340-wide "Next" 48 below
// that. "Reshoot" sits 32 in from the top-left corner.
Item {
    id: view
    objectName: "stickerPickerView"
    property BoothViewModel viewModel

    StickerPickerViewModel {
        id: pickerModel
        viewModel: view.viewModel
        viewSize: Qt.size(view.width, view.height)
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }
    // The photo filling the window, blurred (a small copy stretched back)
    // and dimmed.
    Item {
        anchors.fill: parent
        clip: true
        visible: pickerModel.captureKind === "photo"
        AspectFillImage {
            objectName: "stickerBackdrop"
            anchors.fill: parent
            image: pickerModel.backdropImage
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.35)
        }
    }

    // Landscape.
    Row {
        objectName: "stickerLandscape"
        visible: pickerModel.isLandscape
        anchors.centerIn: parent
        spacing: 90
        PhotoCard {
            objectName: "stickerCardLandscape"
            picker: pickerModel
            anchors.verticalCenter: parent.verticalCenter
            active: pickerModel.isLandscape
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: 520
            Text {
                objectName: "stickerTitle"
                width: 520
                text: pickerModel.title
                textFormat: Text.PlainText
                font: Fonts.tracked(Fonts.lexend(54, Font.Bold), -1.5)
                color: "white"
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.floor(54 * 0.7)
            }
            Item { width: 1; height: 12 }
            Text {
                width: 520
                text: pickerModel.hint
                textFormat: Text.PlainText
                font.pixelSize: 19
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.8)
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.floor(19 * 0.8)
            }
            Item { width: 1; height: 36 }
            TileRow {
                objectName: "stickerTilesLandscape"
                picker: pickerModel
                width: 520
                height: 128
                sideInset: 4
                active: pickerModel.isLandscape
            }
            Item { width: 1; height: 36 }
            NextButton {
                objectName: "stickerNextLandscape"
                picker: pickerModel
                width: pickerModel.nextWidth
            }
        }
    }

    // Portrait (a square included).
    Column {
        objectName: "stickerPortrait"
        visible: !pickerModel.isLandscape
        anchors.fill: parent
        Item { width: 1; height: 56 }
        Text {
            id: portraitTitle
            objectName: "stickerTitlePortrait"
            anchors.horizontalCenter: parent.horizontalCenter
            text: pickerModel.title
            textFormat: Text.PlainText
            font: Fonts.tracked(Fonts.lexend(50, Font.Bold), -1.5)
            color: "white"
        }
        Item {
            width: 1
            // The flexible spaces share what the fixed parts leave (24 at least).
            height: Math.max(24, (view.height - 56 - 56 - portraitTitle.height - portraitBlock.height) / 2)
        }
        Column {
            id: portraitBlock
            anchors.horizontalCenter: parent.horizontalCenter
            PhotoCard {
                objectName: "stickerCardPortrait"
                picker: pickerModel
                anchors.horizontalCenter: parent.horizontalCenter
                active: !pickerModel.isLandscape
            }
            Item { width: 1; height: 44 }
            TileRow {
                objectName: "stickerTilesPortrait"
                picker: pickerModel
                anchors.horizontalCenter: parent.horizontalCenter
                width: view.width
                height: 138
                sideInset: 4 + 28
                active: !pickerModel.isLandscape
            }
            Item { width: 1; height: 48 }
            NextButton {
                objectName: "stickerNextPortrait"
                picker: pickerModel
                anchors.horizontalCenter: parent.horizontalCenter
                width: pickerModel.nextWidth
            }
        }
    }

    // "Reshoot", 32 in from the top-left corner.
    BoothGlassCapsule {
        objectName: "stickerReshoot"
        x: 32
        y: 32
        width: reshootRow.implicitWidth + 52
        height: 56
        Row {
            id: reshootRow
            anchors.centerIn: parent
            spacing: 10
            EventIconView {
                anchors.verticalCenter: parent.verticalCenter
                name: "trash"
                size: 21
                color: "white"
                weight: 1.9
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: pickerModel.reshootLabel
                textFormat: Text.PlainText
                font: Fonts.lexend(17, Font.DemiBold)
                color: "white"
            }
        }
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: pickerModel.reshoot()
        }
    }

    // The photo (rounded 24) with the placed stickers over it; a GIF or
    // video shows its preview without stickers; no capture shows nothing.
    component PhotoCard: Item {
        id: card
        property StickerPickerViewModel picker
        property bool active: true
        width: card.picker.cardSize.width
        height: card.picker.cardSize.height

        AspectFillImage {
            objectName: "stickerPhoto"
            anchors.fill: parent
            visible: card.picker.captureKind === "photo"
            image: card.picker.photo
            radius: 24
        }
        CapturedMediaPreview {
            anchors.fill: parent
            visible: card.picker.captureKind === "gif" || card.picker.captureKind === "video"
            kind: "photo"
            image: card.picker.previewImage
            radius: 24
        }
        Item {
            objectName: "stickerOverlay"
            anchors.fill: parent
            visible: card.picker.captureKind === "photo"
            Repeater {
                model: card.active && card.picker.captureKind === "photo" ? card.picker.placed : null
                Item {
                    id: slot
                    required property string stickerId
                    required property real positionX
                    required property real positionY
                    required property real stickerScale
                    required property real stickerRotation
                    required property string emoji
                    required property var image
                    PlacedStickerView {
                        model: card.picker
                        stickerId: slot.stickerId
                        positionX: slot.positionX
                        positionY: slot.positionY
                        stickerScale: slot.stickerScale
                        stickerRotation: slot.stickerRotation
                        emoji: slot.emoji
                        image: slot.image
                        contentRect: card.picker.contentRect
                    }
                }
            }
        }
    }

    // The tiles in a sideways scroll area, 8 inside the top and bottom and
    // `sideInset` at the ends, 14 apart; a short row sits centred.
    component TileRow: ListView {
        id: row
        property StickerPickerViewModel picker
        property real sideInset: 4
        property bool active: true
        orientation: ListView.Horizontal
        clip: true
        spacing: 14
        boundsBehavior: Flickable.StopAtBounds
        leftMargin: Math.max(row.sideInset, (row.width - row.contentWidth) / 2)
        rightMargin: row.sideInset
        model: row.active && row.picker ? row.picker.tiles : null
        delegate: StickerTile {
            y: 8
            picker: row.picker
            size: row.picker.tileSize
        }
    }

    component StickerTile: Item {
        id: tile
        required property string stickerId
        required property string emoji
        required property var image
        required property bool isLoading
        required property bool isPlaced
        property StickerPickerViewModel picker
        property real size: 112
        objectName: "stickerTile_" + tile.stickerId
        width: tile.size
        height: tile.size

        UltraThinMaterial {
            anchors.fill: parent
            radius: 22
        }
        Rectangle {
            anchors.fill: parent
            radius: 22
            color: Qt.rgba(1, 1, 1, 0.14)
        }
        Rectangle {
            objectName: "tileBorder"
            anchors.fill: parent
            radius: 22
            color: "transparent"
            border.width: 3
            border.color: tile.isPlaced ? "white" : "transparent"
        }
        AspectFillImage {
            anchors.fill: parent
            anchors.margins: tile.size * 0.16
            visible: tile.emoji === "" && !tile.isLoading
            fit: true
            image: tile.image
        }
        BrandSpinner {
            objectName: "tileSpinner"
            anchors.centerIn: parent
            visible: tile.emoji === "" && tile.isLoading
            color: "white"
            size: 16
            lineWidth: 2
        }
        Text {
            anchors.centerIn: parent
            visible: tile.emoji !== ""
            text: tile.emoji
            textFormat: Text.PlainText
            font.pixelSize: tile.size * 0.46
        }
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: tile.picker.toggleSticker(tile.stickerId)
        }
    }

    component NextButton: Rectangle {
        id: nextButton
        property StickerPickerViewModel picker
        height: 68
        radius: 34
        color: "white"
        Row {
            anchors.centerIn: parent
            spacing: 12
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: nextButton.picker.nextLabel
                textFormat: Text.PlainText
                font: Fonts.lexend(20, Font.DemiBold)
                color: EventUI.ink
            }
            EventIconView {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow"
                size: 22
                color: EventUI.ink
                weight: 2
            }
        }
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: nextButton.picker.next()
        }
    }
}
