import QtQuick
import QtQuick.Layouts
import Vorquillane

// One row of the overview's links card: the icon in a soft circle, the
// title, and the trailing control given as the row's children.
Item {
    id: row
    property bool big: true
    property string icon
    property string title
    default property alias trailing: trailingSlot.data

    implicitHeight: rowLayout.implicitHeight + 2 * (row.big ? 16 : 14)

    RowLayout {
        id: rowLayout
        anchors.fill: parent
        anchors.leftMargin: row.big ? 20 : 16
        anchors.rightMargin: row.big ? 20 : 16
        anchors.topMargin: row.big ? 16 : 14
        anchors.bottomMargin: row.big ? 16 : 14
        spacing: 12

        Rectangle {
            implicitWidth: row.big ? 40 : 36
            implicitHeight: row.big ? 40 : 36
            radius: width / 2
            color: EventUI.soft
            EventIconView {
                anchors.centerIn: parent
                name: row.icon
                size: row.big ? 19 : 18
                color: EventUI.ink
                weight: 1.8
            }
        }
        Text {
            objectName: "rowTitle"
            Layout.fillWidth: true
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Fonts.brand(15, row.big ? Font.Bold : Font.DemiBold)
            color: EventUI.ink
        }
        Item {
            id: trailingSlot
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
    }
}
