import QtQuick
import Vorquillane

// A caption over a pill of segments (SettingsSegmentGroup), 8 apart. The
// group is held to the row's width, so long titles wrap. Clicking a segment
// emits edited(value); the caller writes `selection`.
Column {
    id: row
    property string label
    property string selection
    property var options: []
    signal edited(string value)

    width: parent ? parent.width : implicitWidth
    spacing: 8

    SettingsFieldLabel {
        width: row.width
        text: row.label
    }
    SettingsSegmentGroup {
        objectName: "segmentGroup"
        options: row.options
        selection: row.selection
        compact: false
        maxWidth: row.width
        onEdited: value => row.edited(value)
    }
}
