import QtQuick
import QtQuick.Controls
import Vorquillane

// The button row of the content hub's sheets: flexible space, the plain
// close button (brand 13 semibold, secondary; never disabled), then, when
// `showsPrimary`, the primary button: white on a black capsule 40 high, 20
// in from the sides.
Row {
    id: row
    property string closeTitle: qsTr("Cancel")
    property string primaryTitle
    property bool primaryEnabled: true
    property bool showsPrimary: true
    signal closeClicked()
    signal primaryClicked()

    layoutDirection: Qt.RightToLeft
    spacing: 16

    AbstractButton {
        id: primary
        objectName: "contentSheetPrimary"
        visible: row.showsPrimary
        enabled: row.primaryEnabled
        implicitHeight: 40
        leftPadding: 20
        rightPadding: 20
        hoverEnabled: false
        opacity: enabled ? 1 : 0.4
        background: Rectangle {
            radius: height / 2
            color: "black"
        }
        contentItem: Text {
            textFormat: Text.PlainText
            text: row.primaryTitle
            verticalAlignment: Text.AlignVCenter
            font: Fonts.brand(13, Font.DemiBold)
            color: "white"
        }
        onClicked: row.primaryClicked()
    }
    AbstractButton {
        objectName: "contentSheetClose"
        implicitHeight: 40
        hoverEnabled: false
        contentItem: Text {
            textFormat: Text.PlainText
            text: row.closeTitle
            verticalAlignment: Text.AlignVCenter
            font: Fonts.brand(13, Font.DemiBold)
            color: AppTheme.textSecondary
        }
        onClicked: row.closeClicked()
    }
}
