pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Vorquillane

// ChooseAiTemplateOverlay(viewModel:): the guest picks an AI style. One card
// per AI style of the event: its preview (373 wide for a landscape style,
// 210 otherwise, 280 high), its name and "Landscape" or "Portrait". A tap
// starts the AI capture with that style; back abandons the session.
PadChooserFrame {
    id: root
    objectName: "chooseAiTemplateOverlay"
    property BoothViewModel viewModel

    title: screenModel.title
    titleSize: screenModel.titleSize
    titleOneLine: true
    cardHeight: 330
    onBack: screenModel.back()

    ChooseAiTemplateOverlayModel {
        id: screenModel
        viewModel: root.viewModel
        windowSize: Qt.size(root.width, root.height)
    }
    Component.onCompleted: screenModel.appear()
    Component.onDestruction: screenModel.disappear()

    Repeater {
        model: screenModel.cards
        T.AbstractButton {
            id: card
            objectName: "aiStyleCard"
            required property int index
            required property string cardId
            required property string name
            required property string subtitle
            required property real cardWidth
            required property var thumbnail
            required property bool hasThumbnail
            width: cardWidth
            height: 330
            Accessible.name: name
            onClicked: screenModel.choose(index)

            contentItem: Column {
                width: card.cardWidth
                spacing: 0
                Item {
                    width: card.cardWidth
                    height: 280
                    // The soft shadow: black 6 %, 4 down.
                    Rectangle {
                        y: 4
                        width: parent.width
                        height: parent.height
                        radius: 18
                        color: Qt.rgba(0, 0, 0, 0.06)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 18
                        color: Qt.rgba(0.93, 0.93, 0.93, 1)
                        visible: !card.hasThumbnail
                        EventIconView {
                            anchors.centerIn: parent
                            name: "spark"
                            size: 34
                            color: KitColors.quietGrey
                            weight: 1.8
                        }
                    }
                    AspectFillImage {
                        objectName: "aiStylePreview"
                        anchors.fill: parent
                        radius: 18
                        visible: card.hasThumbnail
                        image: card.thumbnail
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 18
                        color: "transparent"
                        border.width: 1
                        border.color: EventUI.line
                    }
                }
                Text {
                    topPadding: 12
                    width: card.cardWidth
                    horizontalAlignment: Text.AlignHCenter
                    text: card.name
                    textFormat: Text.PlainText
                    color: Brand.black
                    font: Fonts.lexend(16, Font.DemiBold)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                Text {
                    topPadding: 2
                    width: card.cardWidth
                    horizontalAlignment: Text.AlignHCenter
                    text: card.subtitle
                    color: EventUI.mute
                    font: Fonts.brand(13, Font.Medium)
                }
            }
        }
    }
}
