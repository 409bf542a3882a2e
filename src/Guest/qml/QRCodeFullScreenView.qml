import QtQuick
import Vorquillane

// The full-window QR code of the share screen: one large code that opens the
// guest's capture on a phone, a title, a hint and a "Done" pill. The model
// finds the link (the service's, or the booth's own local server's) and says
// what shows; a caller that has the capture builds the model in C++ and
// passes it as `model`, else the view makes one from `mediaWord`.
// Landscape (wider than high): the card beside the texts; portrait: the
// title above the card and "Done" below it.
Item {
    id: view
    property string mediaWord: "photo"
    property QRCodeFullScreenViewModel model: QRCodeFullScreenViewModel {
        mediaWord: view.mediaWord
    }
    // "Done" and the back button: the caller closes the screen.
    signal done()

    Connections {
        target: view.model
        function onDone() { view.done() }
    }
    Binding {
        target: view.model
        property: "viewSize"
        value: Qt.size(view.width, view.height)
    }
    Component.onCompleted: view.model.appear()
    Component.onDestruction: view.model.disappear()

    PadSubBackdrop {
        anchors.fill: parent
    }

    // One set of card, head and pill, placed by orientation. Landscape: the
    // card, 90 apart, beside a 540-wide column of the head over the pill (48
    // apart), the row centred. Portrait: head (60 in from each side), card and
    // pill in a centred column, 44 apart.
    Item {
        id: arrangement
        anchors.fill: parent
        readonly property bool landscape: view.model.isLandscape
        readonly property real landscapeTextTop: (height - (head.height + 48 + pill.height)) / 2
        readonly property real portraitTop: (height - (head.height + 44 + card.height + 44 + pill.height)) / 2

        QRCard {
            id: card
            model: view.model
            x: arrangement.landscape ? (arrangement.width - (width + 90 + 540)) / 2 : (arrangement.width - width) / 2
            y: arrangement.landscape ? (arrangement.height - height) / 2 : arrangement.portraitTop + head.height + 44
        }
        PadHead {
            id: head
            objectName: "qrHead"
            x: arrangement.landscape ? card.x + card.width + 90 : 60
            y: arrangement.landscape ? arrangement.landscapeTextTop : arrangement.portraitTop
            width: arrangement.landscape ? 540 : arrangement.width - 120
            title: view.model.padQRTitle
            subtitle: view.model.padQRHint
            size: view.model.headSize
            alignment: arrangement.landscape ? Qt.AlignLeft : Qt.AlignHCenter
        }
        PadWhitePill {
            id: pill
            objectName: "donePill"
            x: arrangement.landscape ? head.x : (arrangement.width - width) / 2
            y: arrangement.landscape ? head.y + head.height + 48 : card.y + card.height + 44
            width: view.model.pillWidth
            label: view.model.doneLabel
            onAction: view.model.done()
        }
    }

    PadBackButton {
        objectName: "backButton"
        onAction: view.model.done()
    }

    // The code on a white card, or the waiting face until it is ready.
    component QRCard: Item {
        id: cardFace
        required property QRCodeFullScreenViewModel model
        readonly property real side: cardFace.model.cardSide
        objectName: "qrCard"
        width: side + 64
        height: side + 64

        // Black at 0.4 spread about 30 points around the card, 24 points down.
        SoftShadow {
            anchors.fill: parent
            cornerRadius: 36
            blur: 30
            offsetY: 24
            strength: 0.4
        }
        Rectangle {
            anchors.fill: parent
            radius: 36
            color: "white"
        }
        PixelImage {
            objectName: "qrImage"
            x: 32
            y: 32
            width: cardFace.side
            height: cardFace.side
            visible: cardFace.model.showsQRCode
            image: cardFace.model.qrImage
        }
        Column {
            objectName: "qrWaitingFace"
            anchors.centerIn: parent
            visible: !cardFace.model.showsQRCode
            spacing: 16
            BrandSpinner {
                anchors.horizontalCenter: parent.horizontalCenter
                color: EventUI.ink
                size: 46
                lineWidth: 5
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: cardFace.model.waitingText
                textFormat: Text.PlainText
                font.pixelSize: 15
                color: EventUI.mute
            }
        }
    }
}
