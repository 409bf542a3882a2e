import QtQuick
import QtQuick.Layouts
import Vorquillane

// padRow(icon:title:subtitle:danger:toggle:action:): one row of the quick
// actions menu on the glass field, 92 high: a white 52-point badge with the
// line icon, the title (the warning colour for a danger row) over the
// subtitle, then the pad switch when the row has one, else a chevron. A row
// with an action takes taps over its whole area (tapped()); a switch row
// reacts only on its switch (toggled()).
PadGlassField {
    id: row
    property string icon
    property string title
    property string subtitle
    property bool danger: false
    property bool hasToggle: false
    property bool isOn: false
    // The menu's measures (QuickActionsMenuModel).
    property int rowHeight: 92
    property int badgeSize: 52
    property string switchName: "padRowSwitch"
    signal tapped()
    signal toggled(bool on)

    fieldHeight: row.rowHeight

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 28
        spacing: 20

        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: row.badgeSize
            implicitHeight: row.badgeSize
            radius: width / 2
            color: "white"
            EventIconView {
                anchors.centerIn: parent
                name: row.icon
                size: 24
                color: EventUI.ink
                weight: 1.8
            }
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            spacing: 3
            Text {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: row.danger ? Qt.rgba(1.0, 0.54, 0.5, 1.0) : "white"
                font: Fonts.lexend(20, Font.DemiBold)
            }
            Text {
                objectName: "padRowSubtitle"
                Layout.fillWidth: true
                text: row.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Qt.rgba(1, 1, 1, 0.7)
                font: Fonts.system(15, Font.Medium)
            }
        }
        Item {
            Layout.minimumWidth: 12
            Layout.fillWidth: false
            implicitWidth: 12
        }
        PadSwitch {
            objectName: row.switchName
            Layout.alignment: Qt.AlignVCenter
            visible: row.hasToggle
            isOn: row.isOn
            onToggled: on => row.toggled(on)
        }
        EventIconView {
            Layout.alignment: Qt.AlignVCenter
            visible: !row.hasToggle
            name: "next"
            size: 22
            color: Qt.rgba(1, 1, 1, 0.7)
            weight: 2.0
        }
    }

    TapHandler {
        enabled: !row.hasToggle
        onTapped: row.tapped()
    }
}
