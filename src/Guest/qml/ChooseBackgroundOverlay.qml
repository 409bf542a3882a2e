pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Vorquillane

// ChooseBackgroundOverlay(viewModel:): the guest picks a background for the
// coming capture. One 190 × 300 card per background of the event's template,
// its picture only. A tap stores the choice and moves on to the camera;
// back abandons the session.
PadChooserFrame {
    id: root
    objectName: "chooseBackgroundOverlay"
    property BoothViewModel viewModel

    title: screenModel.title
    titleSize: screenModel.titleSize
    titleOneLine: false
    cardHeight: 300
    onBack: screenModel.back()

    ChooseBackgroundOverlayModel {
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
            objectName: "backgroundCard"
            required property int index
            required property string cardId
            required property real cardWidth
            required property var thumbnail
            required property bool hasThumbnail
            width: cardWidth
            height: 300
            Accessible.name: cardId
            onClicked: screenModel.choose(index)

            contentItem: Item {
                Rectangle {
                    anchors.fill: parent
                    radius: 22
                    color: EventUI.soft
                    visible: !card.hasThumbnail
                    EventIconView {
                        anchors.centerIn: parent
                        name: "image"
                        size: 26
                        color: EventUI.mute
                        weight: 1.8
                    }
                }
                AspectFillImage {
                    objectName: "backgroundPreview"
                    anchors.fill: parent
                    radius: 22
                    visible: card.hasThumbnail
                    image: card.thumbnail
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 22
                    color: "transparent"
                    border.width: 1
                    border.color: EventUI.line
                }
            }
        }
    }
}
