import QtQuick
import Vorquillane

// The gallery's full-window QR card: the link's code on a white card (32
// padding, corners 36), "Scan to get this photo" with its hint, and "Done".
// Landscape: the card beside a 540-wide column of head and pill (48 apart),
// 90 apart; otherwise head (60 in from each side), card and pill in a
// centred column, 44 apart. close() asks the overlay to remove it.
Item {
    id: view
    property url url
    property bool offline: false
    signal close()

    MediaQRViewModel {
        id: qrModel
        url: view.url
        offline: view.offline
        viewSize: Qt.size(view.width, view.height)
    }

    PadSubBackdrop {
        anchors.fill: parent
    }

    Item {
        id: arrangement
        anchors.fill: parent
        readonly property bool landscape: qrModel.isLandscape
        readonly property real landscapeTextTop: (height - (head.height + 48 + pill.height)) / 2
        readonly property real portraitTop: (height - (head.height + 44 + card.height + 44 + pill.height)) / 2

        Item {
            id: card
            objectName: "mediaQRCard"
            width: qrModel.side + 64
            height: qrModel.side + 64
            x: arrangement.landscape ? (arrangement.width - (width + 90 + 540)) / 2 : (arrangement.width - width) / 2
            y: arrangement.landscape ? (arrangement.height - height) / 2 : arrangement.portraitTop + head.height + 44

            Repeater {
                model: 10
                Rectangle {
                    id: shadowRing
                    required property int index
                    readonly property real spread: 15 - 3 * index
                    x: -shadowRing.spread
                    y: 24 - shadowRing.spread
                    width: (shadowRing.parent ? shadowRing.parent.width : 0) + 2 * shadowRing.spread
                    height: (shadowRing.parent ? shadowRing.parent.height : 0) + 2 * shadowRing.spread
                    radius: 36 + shadowRing.spread
                    color: Qt.rgba(0, 0, 0, 0.04)
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 36
                color: "white"
            }
            PixelImage {
                objectName: "mediaQRImage"
                x: 32
                y: 32
                width: qrModel.side
                height: qrModel.side
                image: qrModel.qrImage
            }
        }
        PadHead {
            id: head
            objectName: "mediaQRHead"
            x: arrangement.landscape ? card.x + card.width + 90 : 60
            y: arrangement.landscape ? arrangement.landscapeTextTop : arrangement.portraitTop
            width: arrangement.landscape ? 540 : arrangement.width - 120
            title: qrModel.title
            subtitle: qrModel.hint
            size: qrModel.headSize
            alignment: arrangement.landscape ? Qt.AlignLeft : Qt.AlignHCenter
        }
        PadWhitePill {
            id: pill
            objectName: "mediaQRDone"
            x: arrangement.landscape ? head.x : (arrangement.width - width) / 2
            y: arrangement.landscape ? head.y + head.height + 48 : card.y + card.height + 44
            width: qrModel.pillWidth
            label: qrModel.doneLabel
            onAction: view.close()
        }
    }

    PadBackButton {
        objectName: "mediaQRBack"
        onAction: view.close()
    }
}
