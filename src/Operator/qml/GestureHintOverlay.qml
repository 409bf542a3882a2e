import QtQuick
import Vorquillane

// GestureHintOverlay(onConfirm:): teaches the operator corner once per
// launch. Black at 72 % over the whole window; a pulsing target centred 30
// right of and 30 below the top-left corner (an expanding ring, a fixed ring
// and a dot), redrawn on every display frame from the clock; and the card,
// centred across the window, 640 wide and 130 from the top when the window
// is tall, 620 and 90 when wide. "Confirm and start" (confirm()) is the only
// way out: nothing else takes a tap or a key. GestureHintOverlayModel holds
// the geometry and the pulse.
Item {
    id: root
    objectName: "gestureHintOverlay"
    signal confirm()
    focus: true

    property alias model: hint

    GestureHintOverlayModel {
        id: hint
        windowWidth: root.width
        windowHeight: root.height
    }

    // 1: the dimming, which also keeps every tap and key from the booth.
    Rectangle {
        objectName: "gestureHintDimming"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, hint.dimmingOpacity)
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }
    Keys.onPressed: event => event.accepted = true

    // 2: the corner target, taking no taps.
    Item {
        objectName: "gestureHintTarget"
        x: hint.targetCentre
        y: hint.targetCentre
        width: 0
        height: 0
        enabled: false

        Rectangle {
            objectName: "gestureHintPulseRing"
            anchors.centerIn: parent
            width: hint.ringDiameter
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(1, 1, 1, hint.ringOpacity)
        }
        Rectangle {
            objectName: "gestureHintFixedRing"
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 20
            color: "transparent"
            border.width: 3
            border.color: "white"
        }
        Rectangle {
            objectName: "gestureHintDot"
            anchors.centerIn: parent
            width: 12
            height: 12
            radius: 6
            color: "white"
        }
        // Every display frame while the overlay is on screen; it stops with it.
        FrameAnimation {
            running: root.visible
            onTriggered: hint.tick()
        }
    }

    // 3: the card.
    Item {
        id: card
        objectName: "gestureHintCard"
        x: hint.cardX
        y: hint.cardTop
        width: hint.cardWidth
        height: column.implicitHeight + 80

        UltraThinMaterial {
            anchors.fill: parent
            radius: 40
        }
        Rectangle {
            anchors.fill: parent
            radius: 40
            color: Qt.rgba(1, 1, 1, 0.12)
            border.color: Qt.rgba(1, 1, 1, 0.28)
            border.width: 1
        }

        Column {
            id: column
            x: 44
            y: 40
            width: card.width - 88
            spacing: 0

            PadIconCircle {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "hand"
            }
            Item { width: 1; height: 28 }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Double-tap the top left corner"
                textFormat: Text.PlainText
                color: "white"
                font: Fonts.tracked(Fonts.lexend(34, Font.Bold), -0.9)
            }
            Item { width: 1; height: 14 }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "to view the Quick Gallery, open the Admin Menu or exit the event."
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.85)
                font: Fonts.system(19, Font.Medium)
            }
            Item { width: 1; height: 34 }
            PadWhitePill {
                objectName: "gestureHintConfirm"
                anchors.horizontalCenter: parent.horizontalCenter
                width: hint.buttonWidth
                label: "Confirm and start"
                onAction: root.confirm()
            }
        }
    }
}
