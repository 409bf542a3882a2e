import QtQuick
import QtQuick.Controls
import Vorquillane

// The terms card a guest answers before a capture starts: the event's title
// and text on a glass card over a dark shade, with "Decline" and "Accept".
// Each press sends its signal once; the card never removes itself (its owner
// shows it while a start is pending). A tap on the shade does nothing.
Item {
    id: card
    property BoothSettings settings

    signal decline()
    signal accept()

    DisclaimerOverlayCardModel {
        id: model
        settings: card.settings
    }

    Rectangle {
        objectName: "disclaimerShade"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.62)
        MouseArea {
            anchors.fill: parent
            // Swallows taps: outside the card nothing happens.
        }
    }

    BoothGlassRounded {
        id: panel
        objectName: "disclaimerCard"
        radius: 40
        width: Math.max(0, Math.min(760, card.width - 64))
        height: stack.implicitHeight
        anchors.centerIn: parent

        Column {
            id: stack
            width: parent.width
            leftPadding: 48
            rightPadding: 48
            topPadding: 44
            bottomPadding: 40
            spacing: 0
            readonly property real inner: width - leftPadding - rightPadding

            Text {
                objectName: "disclaimerTitle"
                width: stack.inner
                height: 54
                text: model.title
                textFormat: Text.PlainText
                font: Fonts.tracked(Fonts.lexend(42, Font.Bold), -1.2)
                color: Brand.white
                maximumLineCount: 1
                verticalAlignment: Text.AlignVCenter
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 25
                elide: Text.ElideRight
            }
            Item {
                width: stack.inner
                height: 24 + 1 + 22
                Rectangle {
                    y: 24
                    width: parent.width
                    height: 1
                    color: Qt.rgba(1, 1, 1, 0.28)
                }
            }
            Flickable {
                id: scroller
                objectName: "disclaimerScroll"
                width: stack.inner
                height: Math.min(260, body.implicitHeight)
                contentWidth: width
                contentHeight: body.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                readonly property bool scrolls: contentHeight > height + 0.5
                ScrollBar.vertical: ScrollBar {
                    visible: scroller.scrolls
                    policy: ScrollBar.AlwaysOn
                }

                Text {
                    id: body
                    objectName: "disclaimerBody"
                    width: scroller.width
                    text: model.body
                    textFormat: Text.PlainText
                    font.pixelSize: 20
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.85)
                    wrapMode: Text.Wrap
                    lineHeightMode: Text.FixedHeight
                    lineHeight: bodyMetrics.lineSpacing + 5
                    horizontalAlignment: Text.AlignLeft
                    FontMetrics {
                        id: bodyMetrics
                        font: body.font
                    }
                }
            }
            Item {
                width: stack.inner
                height: 36
            }
            Row {
                spacing: 16
                width: stack.inner
                readonly property real buttonWidth: (width - spacing) / 2

                BoothGlassCapsule {
                    objectName: "disclaimerDecline"
                    width: parent.buttonWidth
                    height: 68
                    Text {
                        anchors.centerIn: parent
                        text: qsTr("Decline")
                        font: Fonts.lexend(20, Font.DemiBold)
                        color: Brand.white
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: card.decline()
                    }
                }
                Rectangle {
                    objectName: "disclaimerAccept"
                    width: parent.buttonWidth
                    height: 68
                    radius: height / 2
                    color: Brand.white
                    Text {
                        anchors.centerIn: parent
                        text: qsTr("Accept")
                        font: Fonts.lexend(20, Font.DemiBold)
                        color: EventUI.ink
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: card.accept()
                    }
                }
            }
        }
    }
}
