import QtQuick
import QtQuick.Controls
import Vorquillane

// One row of a dropdown's list card: the title on one line at the leading
// edge, 14 points in from both sides, semibold when selected and medium
// otherwise, in the danger colour when the row is destructive; the selected
// and the hovered row share the muted background. A press emits chosen().
AbstractButton {
    id: rowView
    property AppMenuRow row: null
    property bool isSelected: false
    readonly property bool isHovering: hovered
    signal chosen()

    implicitHeight: 40
    leftPadding: 14
    rightPadding: 14
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true
    onClicked: rowView.chosen()

    background: Rectangle {
        objectName: "rowBackground"
        color: rowView.isSelected || rowView.isHovering ? AppTheme.muted : "transparent"
    }
    contentItem: Text {
        objectName: "rowTitle"
        text: rowView.row ? rowView.row.title : ""
        textFormat: Text.PlainText
        font: Fonts.brand(14, rowView.isSelected ? Font.DemiBold : Font.Medium)
        color: rowView.row && rowView.row.isDestructive ? AppTheme.danger : AppTheme.textPrimary
        elide: Text.ElideRight
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
    }
}
