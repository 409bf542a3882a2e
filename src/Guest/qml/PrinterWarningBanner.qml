pragma ComponentBehavior: Bound

import QtQuick
import Qt5Compat.GraphicalEffects
import Vorquillane

// PrinterWarningBanner(monitor:): one card per printer warning, 12 apart,
// centred. A card holds an icon disc ("stop" for a printer that cannot
// print, "warn" for low supplies) and the warning's sentence; a blocked card
// is white with ink text and a shadow, a low-supply card is glass with white
// text. Cards grow to at most 800 points, inset 40 from the sides. Nothing
// shows while there are no warnings; it takes no taps.
Item {
    id: banner
    property PrinterHealthMonitor monitor: null
    // The monitor's warnings ({"id", "text", "blocked"} each), unless given.
    property var warnings: banner.monitor ? banner.monitor.warnings : []

    width: parent ? parent.width : 0
    height: cards.implicitHeight
    visible: banner.warnings.length > 0
    enabled: false

    Column {
        id: cards
        x: 40
        width: Math.max(0, banner.width - 80)
        spacing: 12

        Repeater {
            model: banner.warnings
            delegate: Item {
                id: card
                required property var modelData
                readonly property bool blocked: card.modelData.blocked
                objectName: card.blocked ? "blockedWarningCard" : "lowWarningCard"
                anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                width: Math.min(800, cards.width)
                height: Math.max(52, label.implicitHeight) + 28

                // The blocked card: white, with a shadow below.
                Rectangle {
                    id: plate
                    anchors.fill: parent
                    visible: card.blocked
                    radius: 40
                    color: "white"
                    layer.enabled: card.blocked && GraphicsInfo.api !== GraphicsInfo.Software
                    layer.effect: DropShadow {
                        color: Qt.rgba(0, 0, 0, 0.35)
                        radius: 14
                        verticalOffset: 8
                        transparentBorder: true
                    }
                }
                BoothGlassRounded {
                    anchors.fill: parent
                    visible: !card.blocked
                    radius: 40
                }
                Row {
                    x: 14
                    width: card.width - 14 - 28
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 52
                        height: 52
                        radius: 26
                        color: card.blocked ? EventUI.ink : "white"
                        EventIconView {
                            anchors.centerIn: parent
                            name: card.blocked ? "stop" : "warn"
                            size: 26
                            weight: 1.8
                            color: card.blocked ? "white" : EventUI.ink
                        }
                    }
                    Text {
                        id: label
                        objectName: "warningText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 52 - 16
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        text: card.modelData.text
                        textFormat: Text.PlainText
                        color: card.blocked ? EventUI.ink : "white"
                        font: Fonts.lexend(17, Font.DemiBold)
                    }
                }
            }
        }
    }
}
