import QtQuick
import Vorquillane

// The full-window QR code of the share screen: one large code that opens the
// guest's capture on a phone, a title, a hint and a "Done" pill. The model
// finds the link (the service's, or the booth's own local server's) and says
// what shows; a caller that has the capture builds the model in C++ and
// passes it as `model`, else the view makes one from `mediaWord`.
// Landscape (wider than high): the card beside the texts; portrait above.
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

    Loader {
        anchors.fill: parent
        sourceComponent: view.model.isLandscape ? landscapeLayout : portraitLayout
    }

    PadBackButton {
        objectName: "backButton"
        onAction: view.model.done()
    }

    // The code on a white card, or the waiting face until it is ready.
    component QRCard: Item {
        id: card
        required property QRCodeFullScreenViewModel model
        readonly property real side: card.model.cardSide
        objectName: "qrCard"
        width: side + 64
        height: side + 64

        CardShadow {
            anchors.fill: parent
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
            width: card.side
            height: card.side
            visible: card.model.showsQRCode
            image: card.model.qrImage
        }
        Column {
            objectName: "qrWaitingFace"
            anchors.centerIn: parent
            visible: !card.model.showsQRCode
            spacing: 16
            BrandSpinner {
                anchors.horizontalCenter: parent.horizontalCenter
                color: EventUI.ink
                size: 46
                lineWidth: 5
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: card.model.waitingText
                textFormat: Text.PlainText
                font.pixelSize: 15
                color: EventUI.mute
            }
        }
    }

    // Black at 0.4 spread about 30 points around the card, 24 points down.
    component CardShadow: Item {
        Repeater {
            model: 10
            Rectangle {
                required property int index
                readonly property real spread: 15 - 3 * index
                x: -spread
                y: 24 - spread
                width: parent.width + 2 * spread
                height: parent.height + 2 * spread
                radius: 36 + spread
                color: Qt.rgba(0, 0, 0, 0.05)
            }
        }
    }

    Component {
        id: landscapeLayout
        Item {
            Row {
                anchors.centerIn: parent
                spacing: 90
                QRCard {
                    model: view.model
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    objectName: "qrTextColumn"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 540
                    spacing: 48
                    PadHead {
                        objectName: "qrHead"
                        width: parent.width
                        title: view.model.padQRTitle
                        subtitle: view.model.padQRHint
                        size: view.model.headSize
                        alignment: Qt.AlignLeft
                    }
                    PadWhitePill {
                        objectName: "donePill"
                        width: view.model.pillWidth
                        label: view.model.doneLabel
                        onAction: view.model.done()
                    }
                }
            }
        }
    }

    Component {
        id: portraitLayout
        Item {
            Column {
                anchors.centerIn: parent
                width: parent.width
                spacing: 44
                PadHead {
                    objectName: "qrHead"
                    x: 60
                    width: parent.width - 120
                    title: view.model.padQRTitle
                    subtitle: view.model.padQRHint
                    size: view.model.headSize
                    alignment: Qt.AlignHCenter
                }
                QRCard {
                    model: view.model
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                PadWhitePill {
                    objectName: "donePill"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: view.model.pillWidth
                    label: view.model.doneLabel
                    onAction: view.model.done()
                }
            }
        }
    }
}
