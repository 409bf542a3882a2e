pragma ComponentBehavior: Bound

import QtQuick
import Qt5Compat.GraphicalEffects
import Vorquillane

// StationAttractView(urls:logoURL:onDismiss:gap:): the idle station's cover.
// Drifting columns of the event's photos, dimmed and frosted, under a card
// with the station's logo, "Find your capture,\nshare your memories" and a
// pulsing "Touch the screen to start" pill. A tap anywhere dismisses it.
Item {
    id: view
    objectName: "stationAttractView"
    property list<url> urls
    property url logoURL
    property real gap: 10
    signal dismiss()

    // The wall clock, in seconds, of the frame being drawn.
    property real clock: Date.now() / 1000

    StationAttractViewModel {
        id: layout
        urls: view.urls
        gap: view.gap
        viewSize: Qt.size(view.width, view.height)
    }
    FrameAnimation {
        running: view.visible
        onTriggered: view.clock = Date.now() / 1000
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    // The drifting columns.
    Item {
        id: columns
        objectName: "attractColumns"
        anchors.fill: parent
        visible: view.urls.length > 0
        Repeater {
            model: view.urls.length > 0 ? layout.columnCount : 0
            delegate: Item {
                id: column
                required property int index
                readonly property var pictures: layout.columnURLs(index)
                objectName: "attractColumn" + index
                x: view.gap + index * (layout.columnWidth + view.gap)
                width: layout.columnWidth
                height: columns.height
                clip: true
                Column {
                    y: layout.columnOffset(column.index, view.clock)
                    spacing: view.gap
                    Repeater {
                        model: column.pictures.length * 2
                        delegate: Item {
                            id: slot
                            required property int index
                            readonly property bool masks: GraphicsInfo.api !== GraphicsInfo.Software
                            width: layout.columnWidth
                            height: layout.columnWidth
                            clip: !slot.masks
                            layer.enabled: slot.masks
                            layer.effect: OpacityMask {
                                maskSource: Rectangle {
                                    width: slot.width
                                    height: slot.height
                                    radius: 22
                                }
                            }
                            AttractImage {
                                anchors.fill: parent
                                url: column.pictures[slot.index % column.pictures.length]
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.5
    }
    UltraThinMaterial {
        anchors.fill: parent
        opacity: 0.55
    }

    // The card.
    Item {
        id: card
        objectName: "attractCard"
        anchors.centerIn: parent
        width: cardColumn.width + 128
        height: cardColumn.height + 48 + 44
        UltraThinMaterial {
            anchors.fill: parent
            radius: 36
        }
        Rectangle {
            anchors.fill: parent
            radius: 36
            color: Qt.rgba(1, 1, 1, 0.12)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.28)
        }
        Column {
            id: cardColumn
            x: 64
            y: 48
            spacing: 0
            Image {
                objectName: "attractLogo"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: String(view.logoURL) !== "" && status === Image.Ready
                source: view.logoURL
                height: visible ? 90 : 0
                width: visible && implicitHeight > 0 ? implicitWidth * 90 / implicitHeight : 0
                fillMode: Image.PreserveAspectFit
                asynchronous: true
            }
            Item {
                width: 1
                height: String(view.logoURL) !== "" ? 26 : 0
            }
            Text {
                objectName: "attractHeadline"
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                text: "Find your capture,\nshare your memories"
                textFormat: Text.PlainText
                color: "white"
                font: Fonts.tracked(Fonts.lexend(layout.headlineSize, Font.Bold), -1.6)
            }
            Item {
                width: 1
                height: 38
            }
            Rectangle {
                objectName: "attractPill"
                anchors.horizontalCenter: parent.horizontalCenter
                width: pillText.implicitWidth + 96
                height: 72
                radius: 36
                color: "white"
                opacity: layout.pillOpacity(view.clock)
                Text {
                    id: pillText
                    anchors.centerIn: parent
                    text: "Touch the screen to start"
                    textFormat: Text.PlainText
                    color: EventUI.ink
                    font: Fonts.lexend(22, Font.DemiBold)
                }
            }
        }
    }

    // A tap anywhere ends it.
    MouseArea {
        objectName: "attractDismissArea"
        anchors.fill: parent
        onClicked: view.dismiss()
    }
}
