pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vorquillane

// The pill of segments of SettingsSegmentedRow and SettingsCompactSegments:
// one segment per option, 3 apart, inside a 1-point "#CFCFCF" capsule
// outline with a 4-point inset, 52 high. A segment is Lexend 14 semibold
// padded 18 across in a 44-high capsule, EventUI.ink with white text when
// its value is the bound `selection`, clear with ink text otherwise; the
// whole capsule is the click area and a click emits edited(value), the
// chosen segment's too. With `compact` the titles stay on one line at their
// natural width; otherwise the group is held to `maxWidth` and the titles
// wrap.
Item {
    id: group
    property var options: []
    property string selection
    property bool compact: true
    property real maxWidth: -1
    signal edited(string value)

    implicitWidth: segments.width + 8
    implicitHeight: 52

    SettingsOptionsModel {
        id: optionsModel
        options: group.options
        selection: group.selection
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.color: SettingsForm.outline
        border.width: 1
    }
    Row {
        id: segments
        x: 4
        y: 4
        spacing: 3
        Repeater {
            model: optionsModel.rows
            delegate: AbstractButton {
                id: segment
                required property int index
                required property string value
                required property string title
                required property bool selected
                objectName: "segment" + index
                readonly property real naturalWidth: implicitContentWidth + 36
                // Held to its share of the room when titles may wrap.
                width: group.compact || group.maxWidth < 0 ? naturalWidth
                     : Math.min(naturalWidth, Math.max(44, (group.maxWidth - 8 - 3 * (optionsModel.count - 1)) / optionsModel.count))
                height: 44
                topPadding: 0
                bottomPadding: 0
                leftPadding: 18
                rightPadding: 18
                hoverEnabled: false
                onClicked: group.edited(segment.value)
                background: Rectangle {
                    radius: height / 2
                    color: segment.selected ? EventUI.ink : "transparent"
                }
                contentItem: Text {
                    text: segment.title
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: group.compact ? Text.NoWrap : Text.Wrap
                    maximumLineCount: group.compact ? 1 : 2
                    elide: group.compact ? Text.ElideNone : Text.ElideRight
                    font: Fonts.lexend(14, Font.DemiBold)
                    color: segment.selected ? "white" : EventUI.ink
                }
            }
        }
    }
}
