pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// The last screen of a guest session: the capture large over a blurred copy
// of itself, the event's ways of taking it away as round tiles, "Done" and
// "Reshoot", and the Photo/GIF switch when the session made a GIF too. The
// model decides what shows; the four sub-screens come up over the whole
// window through the full-window cover.
// Landscape (wider than high): the card beside a 504-wide column of texts,
// tiles and "Done", 100 apart; portrait: the card above the column.
Item {
    id: view
    objectName: "shareView"
    property BoothViewModel viewModel
    // Where the Photo/GIF switch starts (the session's own screen starts on
    // the photo).
    property bool showGif: false

    ShareViewModel {
        id: shareModel
        viewModel: view.viewModel
        viewSize: Qt.size(view.width, view.height)
    }
    Component.onCompleted: {
        shareModel.isShowingGif = view.showGif
        shareModel.appear()
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }
    AspectFillImage {
        objectName: "shareBackdrop"
        anchors.fill: parent
        visible: shareModel.hasActiveMedia
        image: shareModel.backdropImage
    }
    Rectangle {
        anchors.fill: parent
        visible: shareModel.hasActiveMedia
        color: Qt.rgba(0, 0, 0, 0.35)
    }

    // The card: the capture fitted in its box, rounded 24, with a soft shadow
    // 24 below, and the kind badge 18 in from the bottom-left corner.
    component ShareCard: Item {
        id: card
        property ShareViewModel model
        property real maxWidth
        property real maxHeight
        // Read again whenever what is on show changes.
        readonly property size fitted: card.model.activeKind !== undefined ? card.model.cardSize(card.maxWidth, card.maxHeight)
                                                                            : Qt.size(0, 0)
        width: fitted.width
        height: fitted.height
        visible: card.model.hasActiveMedia

        Repeater {
            model: 3
            Rectangle {
                required property int index
                x: -(index + 1) * 8
                y: 24 - (index + 1) * 8
                width: card.width + (index + 1) * 16
                height: card.height + (index + 1) * 16
                radius: 24 + (index + 1) * 8
                color: Qt.rgba(0, 0, 0, 0.35 / 3)
            }
        }
        CapturedMediaPreview {
            objectName: "shareCardMedia"
            anchors.fill: parent
            kind: card.model.activeKind
            image: card.model.previewImage
            fileURL: card.model.activeFileURL
            radius: 24
        }
        BoothGlassCapsule {
            objectName: "shareBadge"
            visible: card.model.badgeText !== ""
            x: 18
            y: card.height - 18 - height
            width: badgeLabel.implicitWidth + 32
            height: 32
            Text {
                id: badgeLabel
                anchors.centerIn: parent
                text: card.model.badgeText
                textFormat: Text.PlainText
                font: Fonts.lexend(14, Font.DemiBold)
                color: "white"
            }
        }
    }

    // Title, subtitle, tiles and "Done", with the measures of the arrangement.
    component ShareColumn: Column {
        id: column
        property ShareViewModel model
        property bool centred
        spacing: 0
        Text {
            objectName: "shareTitle"
            width: column.width
            horizontalAlignment: column.centred ? Text.AlignHCenter : Text.AlignLeft
            text: column.model.padShareTitle
            textFormat: Text.PlainText
            font: Fonts.tracked(Fonts.lexend(column.model.titleSize, Font.Bold), -1.4)
            color: "white"
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.floor(column.model.titleSize * 0.7)
        }
        Item { width: 1; height: 10 }
        Text {
            objectName: "shareSubtitle"
            width: column.width
            horizontalAlignment: column.centred ? Text.AlignHCenter : Text.AlignLeft
            text: column.model.subtitle
            textFormat: Text.PlainText
            font.pixelSize: 19
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.8)
        }
        Item { width: 1; height: column.model.tileRowTop }
        Row {
            objectName: "shareTileRow"
            x: column.centred ? (column.width - width) / 2 : 0
            spacing: column.model.tileSpacing
            Repeater {
                model: column.model.tiles
                PadOptionTile {
                    id: optionTile
                    required property string key
                    required property string tileIcon
                    required property string tileTitle
                    objectName: "shareTile_" + optionTile.key
                    iconName: optionTile.tileIcon
                    title: optionTile.tileTitle
                    large: column.model.largeTiles
                    onAction: column.model.activateTile(optionTile.key)
                }
            }
        }
        Item { width: 1; height: column.model.donePillTop }
        PadWhitePill {
            objectName: "shareDonePill"
            x: column.centred ? (column.width - width) / 2 : 0
            width: column.model.donePillWidth
            label: column.model.doneLabel
            onAction: column.model.done()
        }
    }

    Item {
        id: landscape
        objectName: "shareLandscape"
        anchors.fill: parent
        visible: shareModel.isLandscape
        Row {
            anchors.centerIn: parent
            spacing: 100
            ShareCard {
                model: shareModel
                objectName: "shareCard"
                anchors.verticalCenter: parent.verticalCenter
                maxWidth: shareModel.cardMaxWidth
                maxHeight: shareModel.cardMaxHeight
            }
            ShareColumn {
                model: shareModel
                objectName: "shareColumn"
                anchors.verticalCenter: parent.verticalCenter
                width: 504
                centred: false
            }
        }
    }

    Item {
        id: portrait
        objectName: "sharePortrait"
        anchors.fill: parent
        visible: !shareModel.isLandscape
        Item {
            id: cardArea
            y: 96
            width: parent.width
            height: Math.max(0, parent.height - 96 - 40 - portraitColumn.height - 56)
            ShareCard {
                model: shareModel
                objectName: "shareCardPortrait"
                anchors.centerIn: parent
                maxWidth: cardArea.width * 0.9
                maxHeight: cardArea.height
            }
        }
        ShareColumn {
            model: shareModel
            id: portraitColumn
            objectName: "shareColumnPortrait"
            y: parent.height - 56 - height
            width: parent.width
            centred: true
        }
    }

    // Top bar: "Reshoot" on the left, the Photo/GIF switch on the right.
    BoothGlassCapsule {
        objectName: "reshootButton"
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
                text: shareModel.reshootLabel
                textFormat: Text.PlainText
                font: Fonts.lexend(17, Font.DemiBold)
                color: "white"
            }
        }
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: shareModel.reshoot()
        }
    }
    BoothGlassCapsule {
        objectName: "mediaKindToggle"
        visible: shareModel.hasGifVariant
        x: view.width - 32 - width
        y: 32
        width: segments.implicitWidth + 8
        height: 56
        Row {
            id: segments
            anchors.centerIn: parent
            spacing: 2
            Repeater {
                model: [
                    { title: shareModel.photoLabel, gif: false },
                    { title: shareModel.gifLabel, gif: true }
                ]
                Rectangle {
                    id: segment
                    required property var modelData
                    readonly property bool active: shareModel.isShowingGif === segment.modelData.gif
                    objectName: segment.modelData.gif ? "gifSegment" : "photoSegment"
                    width: segmentLabel.implicitWidth + 52
                    height: 48
                    radius: 24
                    color: segment.active ? "white" : "transparent"
                    Text {
                        id: segmentLabel
                        anchors.centerIn: parent
                        text: segment.modelData.title
                        textFormat: Text.PlainText
                        font: Fonts.lexend(17, Font.DemiBold)
                        color: segment.active ? EventUI.ink : "white"
                    }
                    TapHandler {
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: shareModel.isShowingGif = segment.modelData.gif
                    }
                }
            }
        }
    }

    MacFullWindowCover {
        anchors.fill: parent
        isPresented: shareModel.isShowingQRCode
        overlay: Component {
            QRCodeFullScreenView {
                model: QRCodeFullScreenViewModel {
                    id: qrModel
                    Component.onCompleted: shareModel.attachQRCode(qrModel)
                }
                onDone: shareModel.isShowingQRCode = false
            }
        }
    }
    MacFullWindowCover {
        anchors.fill: parent
        isPresented: shareModel.isShowingEmailEntry
        overlay: Component {
            DeliveryEntryView {
                model: DeliveryEntryViewModel {
                    icon: "envelope"
                    placeholder: qsTr("Enter your email")
                    keyboardKind: "email"
                    id: emailModel
                    mediaWord: shareModel.mediaWord
                    Component.onCompleted: shareModel.attachDelivery(emailModel, "email")
                }
                onClose: shareModel.isShowingEmailEntry = false
            }
        }
    }
    MacFullWindowCover {
        anchors.fill: parent
        isPresented: shareModel.isShowingTextEntry
        overlay: Component {
            DeliveryEntryView {
                model: DeliveryEntryViewModel {
                    icon: "iphone"
                    placeholder: qsTr("Enter your phone number")
                    keyboardKind: "phone"
                    id: textModel
                    mediaWord: shareModel.mediaWord
                    Component.onCompleted: shareModel.attachDelivery(textModel, "sms")
                }
                onClose: shareModel.isShowingTextEntry = false
            }
        }
    }
    MacFullWindowCover {
        anchors.fill: parent
        isPresented: shareModel.isShowingPrintCopies
        overlay: Component {
            PrintCopiesView {
                maxCopies: shareModel.printCopiesLimit
                onPrint: copies => {
                    shareModel.printPhoto(copies)
                    shareModel.isShowingPrintCopies = false
                }
                onClose: shareModel.isShowingPrintCopies = false
            }
        }
    }
}
