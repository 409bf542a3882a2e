import QtQuick
import QtQuick.Controls
import Vorquillane

// The chosen attract screen: its picture (the background video's still, or
// its first image, over the background colour) in a box of the screen's
// proportions, two round buttons at its top right, and its name under it.
Column {
    id: card
    property EventInterfaceSettingsTabModel tabModel

    width: card.tabModel.selectedAttractCardWidth
    spacing: 6

    Rectangle {
        objectName: "attractCardFrame"
        width: card.width
        height: thumb.height + 16
        radius: 16
        color: "white"
        border.color: EventUI.ink
        border.width: 2

        Rectangle {
            id: thumb
            objectName: "attractCardThumbnail"
            x: 8
            y: 8
            width: card.width - 16
            height: width / card.tabModel.selectedAttractAspect
            radius: 10
            clip: true
            color: card.tabModel.selectedAttractBackground

            VideoFrameThumbnail {
                anchors.fill: parent
                visible: card.tabModel.selectedAttractShowsVideo
                url: card.tabModel.selectedAttractVideoUrl
            }
            SymbolImage {
                anchors.centerIn: parent
                visible: card.tabModel.selectedAttractShowsVideo
                name: "play.circle.fill"
                size: 26
                color: "white"
                opacity: 0.85
            }
            Image {
                anchors.fill: parent
                visible: card.tabModel.selectedAttractShowsImage
                source: card.tabModel.selectedAttractImageUrl
                asynchronous: true
                fillMode: Image.PreserveAspectCrop
            }
        }

        Row {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 16
            anchors.rightMargin: 16
            spacing: 6
            RoundCardButton {
                objectName: "attractCardChooseAnother"
                symbol: "arrow.triangle.2.circlepath"
                ToolTip.text: qsTr("Choose another attract screen")
                onClicked: card.tabModel.openAttractPicker()
            }
            RoundCardButton {
                objectName: "attractCardRemove"
                symbol: "trash"
                ToolTip.text: qsTr("Remove attract screen")
                onClicked: card.tabModel.removeAttractScreen()
            }
        }
    }
    Text {
        objectName: "attractCardName"
        width: card.width
        text: card.tabModel.selectedAttractName
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignHCenter
        font: Fonts.brand(12, Font.DemiBold)
        color: EventUI.ink
    }

    component RoundCardButton: AbstractButton {
        id: round
        property string symbol
        width: 30
        height: 30
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: 500
        background: Item {
            SoftShadow {
                anchors.fill: parent
                cornerRadius: 15
                blur: 6
                offsetY: 1
                strength: 0.15
            }
            Rectangle {
                anchors.fill: parent
                radius: 15
                color: "white"
            }
        }
        contentItem: Item {
            SymbolImage {
                anchors.centerIn: parent
                name: round.symbol
                size: 13
                color: EventUI.ink
            }
        }
    }
}
