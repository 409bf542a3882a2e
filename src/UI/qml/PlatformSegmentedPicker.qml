pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vorquillane

// A segmented picker with no label, as the platform draws it: equal
// segments in a rounded track (radius 8, 28 high), the chosen one a raised
// rounded rectangle; titles at 13 medium. `light` picks the light or the
// dark look. activated(index) on a click; `currentIndex` stays the caller's.
Rectangle {
    id: picker
    property var titles: []
    property int currentIndex: 0
    property bool light: true
    signal activated(int index)

    implicitHeight: 28
    implicitWidth: segments.implicitWidth + 4
    radius: 8
    color: picker.light ? Qt.rgba(0, 0, 0, 0.06) : Qt.rgba(1, 1, 1, 0.1)

    RowLayout {
        id: segments
        anchors.fill: parent
        anchors.margins: 2
        spacing: 0

        Repeater {
            model: picker.titles
            delegate: Rectangle {
                id: segment
                required property string modelData
                required property int index
                readonly property bool chosen: picker.currentIndex === segment.index
                objectName: "segment" + segment.index
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                implicitWidth: label.implicitWidth + 24
                radius: 6
                color: segment.chosen ? (picker.light ? "white" : Qt.rgba(1, 1, 1, 0.22)) : "transparent"
                border.width: segment.chosen && picker.light ? 0.5 : 0
                border.color: Qt.rgba(0, 0, 0, 0.08)

                Text {
                    id: label
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, segment.width - 8)
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: segment.modelData
                    textFormat: Text.PlainText
                    color: picker.light ? Vorquil.cardInk : "white"
                    font: Fonts.vorquil(13, Font.Medium)
                }
                TapHandler {
                    enabled: picker.enabled
                    onTapped: picker.activated(segment.index)
                }
            }
        }
    }
}
