import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Vorquillane

// ReviewView(viewModel:): the result of a capture for the guest to accept,
// retake, reshoot one shot of or try again (AI). Layers over black: the
// blurred photo (or the grey backdrop for a GIF or video), the review
// content in its portrait or landscape form, the countdown bar along the top
// and, in the clip phase, the digital host's clip over everything.
// ReviewViewModel decides the phases, texts and sizes.
Item {
    id: root
    objectName: "reviewView"
    property BoothViewModel viewModel

    ReviewViewModel {
        id: review
        viewModel: root.viewModel
        windowSize: Qt.size(root.width, root.height)
    }

    Component.onCompleted: review.appear()
    Component.onDestruction: review.disappear()

    readonly property color nearBlack: Qt.rgba(0.04, 0.04, 0.04, 1)

    // 1: black.
    Rectangle {
        anchors.fill: parent
        color: Brand.black
    }
    // 2: the grey backdrop without a photo.
    PadSubBackdrop {
        objectName: "reviewSubBackdrop"
        anchors.fill: parent
        visible: !review.hasBackdropImage
    }
    // 3: the photo, blurred and darkened.
    Item {
        objectName: "reviewBackdrop"
        anchors.fill: parent
        visible: review.hasBackdropImage
        AspectFillImage {
            anchors.fill: parent
            image: review.backdrop
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.35)
        }
    }

    // The parts below are components shared by both forms; qmllint cannot
    // follow an id into a component that a Loader instantiates.
    // qmllint disable unqualified

    // 4: the review content.
    Item {
        id: content
        objectName: "reviewContent"
        anchors.fill: parent
        visible: review.showsContent
        readonly property size card: review.card

        ColumnLayout {
            objectName: "portraitForm"
            anchors.fill: parent
            visible: review.isPortrait
            spacing: 0

            Loader {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 56
                active: review.isPortrait
                sourceComponent: titleText
            }
            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: 24
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 36
                Loader {
                    Layout.alignment: Qt.AlignHCenter
                    active: review.isPortrait
                    sourceComponent: resultCard
                }
                Loader {
                    Layout.alignment: Qt.AlignHCenter
                    active: review.isPortrait && review.showsShotsRow
                    visible: active
                    sourceComponent: filmStrip
                }
            }
            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: 24
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 60
                spacing: 18
                Loader {
                    Layout.alignment: Qt.AlignHCenter
                    active: review.isPortrait && review.canRerollAiPhoto
                    visible: active
                    sourceComponent: rerollButton
                }
                Loader {
                    Layout.alignment: Qt.AlignHCenter
                    active: review.isPortrait
                    sourceComponent: buttonRow
                }
            }
        }

        RowLayout {
            objectName: "landscapeForm"
            anchors.centerIn: parent
            visible: !review.isPortrait
            spacing: review.landscapeSpacing

            Loader {
                Layout.alignment: Qt.AlignVCenter
                active: !review.isPortrait
                sourceComponent: resultCard
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignVCenter
                spacing: 30
                Loader {
                    active: !review.isPortrait
                    sourceComponent: titleText
                }
                Loader {
                    active: !review.isPortrait && review.showsShotsRow
                    visible: active
                    sourceComponent: filmStrip
                }
                Loader {
                    active: !review.isPortrait && review.canRerollAiPhoto
                    visible: active
                    sourceComponent: rerollButton
                }
                Loader {
                    active: !review.isPortrait
                    sourceComponent: buttonRow
                }
            }
        }
    }

    // 5: the countdown bar, filling in the review duration.
    Rectangle {
        objectName: "countdownBar"
        x: 0
        y: 0
        height: 6
        color: Brand.white
        visible: review.showsCountdownBar
        width: root.width * review.progress
        Behavior on width {
            enabled: review.progressAnimated
            NumberAnimation { duration: review.reviewDurationMs; easing.type: Easing.Linear }
        }
    }

    // 6: the digital host's clip, over everything; a tap ends it.
    Item {
        objectName: "clipLayer"
        anchors.fill: parent
        z: 1
        opacity: review.showsClip ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }

        Rectangle {
            anchors.fill: parent
            color: Brand.black
        }
        Loader {
            anchors.fill: parent
            active: review.showsClip
            sourceComponent: VirtualAttendantClipView {
                videoURL: review.clipVideoURL
                audioURL: review.clipAudioURL
                loop: false
                onFinished: review.finishClipPhase()
            }
        }
        MouseArea {
            objectName: "clipTapArea"
            anchors.fill: parent
            enabled: review.showsClip
            onClicked: review.finishClipPhase()
        }
    }

    Component {
        id: titleText
        Text {
            objectName: "reviewTitle"
            text: qsTr("Looks good?")
            color: Brand.white
            font: Fonts.tracked(Fonts.lexend(review.titleSize, Font.Bold), review.titleTracking)
            wrapMode: Text.NoWrap
            maximumLineCount: 1
        }
    }

    Component {
        id: resultCard
        Item {
            objectName: "resultCard"
            implicitWidth: content.card.width
            implicitHeight: content.card.height
            width: implicitWidth
            height: implicitHeight
            visible: review.hasMedia

            // A soft shadow under a photo, where the renderer can draw one.
            Rectangle {
                id: shadowShape
                anchors.fill: parent
                anchors.topMargin: 24
                anchors.bottomMargin: -24
                radius: 24
                color: Qt.rgba(0, 0, 0, 0.35)
                visible: review.hasBackdropImage
                layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
                layer.effect: FastBlur { radius: 30 }
            }
            AspectFillImage {
                objectName: "cardImage"
                anchors.fill: parent
                radius: 24
                image: review.cardImage
            }
            CapturedMediaPreview {
                anchors.fill: parent
                visible: !review.hasBackdropImage
                radius: 24
                kind: review.cardKind
                image: review.cardImage
                gifData: review.cardGifData
                fileURL: review.cardVideoURL
            }
            BoothGlassCapsule {
                objectName: "typeBadge"
                visible: review.padTypeBadge !== ""
                x: 18
                y: parent.height - height - 18
                implicitWidth: badgeText.implicitWidth + 32
                implicitHeight: 32
                width: implicitWidth
                height: implicitHeight
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: review.padTypeBadge
                    textFormat: Text.PlainText
                    color: Brand.white
                    font: Fonts.lexend(14, Font.DemiBold)
                }
            }
        }
    }

    Component {
        id: filmStrip
        ColumnLayout {
            id: film
            objectName: "filmStrip"
            // Centred in the portrait form, on the leading edge in the landscape form.
            readonly property bool centered: review.isPortrait
            spacing: 16
            Text {
                Layout.alignment: film.centered ? Qt.AlignHCenter : Qt.AlignLeft
                text: qsTr("Not happy with one? Reshoot just that photo.")
                color: Qt.rgba(1, 1, 1, 0.8)
                font.pixelSize: 15
                font.weight: Font.Medium
            }
            ListView {
                objectName: "filmList"
                Layout.alignment: film.centered ? Qt.AlignHCenter : Qt.AlignLeft
                Layout.preferredWidth: review.filmStripWidth
                Layout.preferredHeight: 132
                orientation: ListView.Horizontal
                spacing: 16
                leftMargin: 8
                rightMargin: 8
                topMargin: 10
                bottomMargin: 10
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: review.shots
                delegate: Item {
                    id: tile
                    objectName: "filmTile"
                    required property var image
                    required property int index
                    width: 84
                    height: 112
                    AspectFillImage {
                        anchors.fill: parent
                        radius: 16
                        image: tile.image
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 16
                        color: "transparent"
                        border.width: 2
                        border.color: Qt.rgba(1, 1, 1, 0.9)
                    }
                    Rectangle {
                        x: parent.width - width + 8
                        y: parent.height - height + 8
                        width: 36
                        height: 36
                        radius: 18
                        color: Brand.white
                        EventIconView {
                            anchors.centerIn: parent
                            name: "retake"
                            size: 18
                            weight: 2
                            color: root.nearBlack
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: review.reshootShot(tile.index)
                    }
                }
            }
        }
    }

    Component {
        id: buttonRow
        RowLayout {
            objectName: "reviewButtons"
            spacing: 14
            BoothGlassCapsule {
                objectName: "retakeButton"
                visible: review.canRetake
                implicitWidth: retakeLabel.implicitWidth + 60
                implicitHeight: 64
                Row {
                    id: retakeLabel
                    anchors.centerIn: parent
                    spacing: 10
                    EventIconView {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "retake"
                        size: 22
                        weight: 1.9
                        color: Brand.white
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Retake")
                        color: Brand.white
                        font: Fonts.lexend(18, Font.DemiBold)
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: review.retake()
                }
            }
            Rectangle {
                objectName: "acceptButton"
                Layout.preferredWidth: acceptLabel.implicitWidth + 68
                Layout.preferredHeight: 64
                radius: 32
                color: Brand.white
                Row {
                    id: acceptLabel
                    anchors.centerIn: parent
                    spacing: 10
                    EventIconView {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "check"
                        size: 22
                        weight: 2.2
                        color: root.nearBlack
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: review.acceptLabel
                        textFormat: Text.PlainText
                        color: root.nearBlack
                        font: Fonts.lexend(18, Font.DemiBold)
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: review.accept()
                }
            }
        }
    }

    Component {
        id: rerollButton
        BoothGlassCapsule {
            objectName: "rerollButton"
            implicitWidth: rerollLabel.implicitWidth + 52
            implicitHeight: 56
            width: implicitWidth
            height: implicitHeight
            Row {
                id: rerollLabel
                anchors.centerIn: parent
                spacing: 10
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "wand.and.stars"
                    size: 20
                    color: Brand.white
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Try Another Version")
                    color: Brand.white
                    font: Fonts.lexend(17, Font.DemiBold)
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: review.rerollAiPhoto()
            }
        }
    }
    // qmllint enable unqualified
}
