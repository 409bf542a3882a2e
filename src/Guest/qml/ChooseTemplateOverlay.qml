pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects
import Vorquillane

// ChooseTemplateOverlay(viewModel:): the guest picks one of the event's print
// templates over the live picture. A dimming gradient, the title, the glass
// back button at the top left, and a white sheet on the bottom edge holding
// one live thumbnail card per template in a sideways-scrolling row. The
// camera feeds every card's photo slots through one frame store while the
// chooser is shown. A tap on a card starts the photo session with it.
Item {
    id: root
    property BoothViewModel viewModel

    ChooseTemplateOverlayModel {
        id: screenModel
        viewModel: root.viewModel
        windowSize: Qt.size(root.width, root.height)
    }

    Component.onCompleted: screenModel.appear()
    Component.onDestruction: screenModel.disappear()

    Rectangle {
        objectName: "dimming"
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.4) }
            GradientStop { position: 0.5; color: "transparent" }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "title"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 66
        text: qsTr("Choose your template")
        font: Fonts.tracked(Fonts.lexend(screenModel.titleSize, Font.Bold), -1)
        color: "white"
    }

    T.AbstractButton {
        objectName: "backButton"
        x: 32
        y: 32
        implicitWidth: 56
        implicitHeight: 56
        Accessible.name: qsTr("Back")
        onClicked: screenModel.back()
        contentItem: BoothGlassCircle {
            icon: "back"
        }
    }

    Item {
        id: sheet
        objectName: "templateSheet"
        anchors.bottom: parent.bottom
        width: root.width
        height: 16 + 6 + 34 + screenModel.cardHeight + 28

        // White, rounded at the top corners only.
        Rectangle {
            anchors.fill: parent
            radius: 36
            color: "white"
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.height - 36
            color: "white"
        }

        Rectangle {
            objectName: "grabber"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 16
            width: 56
            height: 6
            radius: 3
            color: Qt.rgba(0.85, 0.85, 0.85, 1)
        }

        Flickable {
            id: strip
            objectName: "cardStrip"
            y: 22
            width: parent.width
            height: parent.height - 22
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: Math.max(width, cards.implicitWidth + 72)
            contentHeight: height
            clip: true

            Row {
                id: cards
                objectName: "cardRow"
                x: Math.max(36, (strip.contentWidth - implicitWidth) / 2)
                y: 34
                spacing: 22

                Repeater {
                    model: screenModel.cards
                    T.AbstractButton {
                        id: card
                        required property var modelData
                        readonly property bool masks: GraphicsInfo.api !== GraphicsInfo.Software
                        objectName: "templateCard" + modelData.index
                        width: modelData.width
                        height: screenModel.cardHeight
                        Accessible.name: modelData.id
                        onClicked: screenModel.choose(modelData.index)

                        background: RectangularGlow {
                            y: 4
                            width: card.width
                            height: card.height
                            glowRadius: 4.5
                            cornerRadius: 18 + glowRadius
                            color: Qt.rgba(0, 0, 0, 0.06)
                        }
                        contentItem: Item {
                            implicitWidth: card.width
                            implicitHeight: card.height
                            clip: true
                            layer.enabled: card.masks
                            layer.effect: OpacityMask {
                                maskSource: Rectangle {
                                    width: card.width
                                    height: card.height
                                    radius: 18
                                    antialiasing: true
                                }
                            }

                            TemplateThumbnailView {
                                objectName: "cardThumbnail"
                                // Whole: centred; two-up: the top or left half shows.
                                x: card.modelData.twoUp === 0 ? (card.width - width) / 2 : 0
                                y: 0
                                width: card.modelData.thumbnailWidth
                                height: card.modelData.thumbnailHeight
                                templateValue: card.modelData.template
                                previewImageUrls: screenModel.previewImageUrls
                                liveFrames: screenModel.liveFrames
                            }
                        }

                        Rectangle {
                            objectName: "cardBorder"
                            z: 1  // over the deferred content
                            anchors.fill: parent
                            radius: 18
                            color: "transparent"
                            border.width: 1
                            border.color: EventUI.line
                        }
                    }
                }
            }
        }
    }
}
