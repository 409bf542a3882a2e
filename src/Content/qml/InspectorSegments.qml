pragma ComponentBehavior: Bound
import QtQuick
import Vorquillane

// A small segmented control of the editor's inspectors: equal segments in a
// 26-high outlined box. The segment whose value is `selection` is filled; a
// selection that no segment carries fills none. A click on a segment emits
// chosen(value), the selected one's too; the caller writes the value.
Rectangle {
    id: segmentsRoot
    // [{ value: "rect", title: "Rectangle" }, …]
    property var options: []
    property string selection
    signal chosen(string value)

    implicitWidth: 200
    implicitHeight: 26
    radius: 6
    color: "transparent"
    border.color: AppTheme.border
    border.width: 1

    Row {
        anchors.fill: parent
        anchors.margins: 2
        Repeater {
            model: segmentsRoot.options
            delegate: Rectangle {
                id: segment
                required property var modelData
                required property int index
                readonly property bool selected: segment.modelData.value === segmentsRoot.selection
                objectName: "segment-" + segment.modelData.value
                width: (segmentsRoot.width - 4) / Math.max(1, segmentsRoot.options.length)
                height: segmentsRoot.height - 4
                radius: 4
                color: segment.selected ? AppTheme.textPrimary : "transparent"
                Text {
                    anchors.centerIn: parent
                    width: parent.width - 4
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: segment.modelData.title
                    textFormat: Text.PlainText
                    font: Fonts.brand(11, Font.Medium)
                    color: segment.selected ? AppTheme.background : AppTheme.textPrimary
                }
                TapHandler {
                    onTapped: segmentsRoot.chosen(segment.modelData.value)
                }
            }
        }
    }
}
