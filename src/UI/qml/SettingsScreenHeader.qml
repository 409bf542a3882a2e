import QtQuick
import QtQuick.Layouts
import Vorquillane

// SettingsScreenHeader(title:subtitle:onDone:): the top bar of a device
// settings screen on Brand.black: the title centred (Vorquil 20 bold,
// white) with the white 32-point close circle ("chevron.down") over the
// row's trailing edge, the subtitle under it (4 apart) in the body font and
// the secondary text colour; 24 points left and right, 20 above, 16 below,
// and a Brand.border line along the bottom. done() on each tap of the circle.
Rectangle {
    id: header
    objectName: "settingsScreenHeader"
    property string title
    property string subtitle
    signal done()

    color: Brand.black
    implicitHeight: column.implicitHeight + 20 + 16 + 1

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 20
        spacing: 4

        Item {
            Layout.fillWidth: true
            implicitHeight: Math.max(titleText.implicitHeight, 32)
            Text {
                id: titleText
                objectName: "settingsHeaderTitle"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 2 * 40)
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: header.title
                textFormat: Text.PlainText
                color: Brand.white
                font: Fonts.vorquil(20, Font.Bold)
            }
            Rectangle {
                objectName: "settingsHeaderDone"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                radius: 16
                color: Brand.white
                SymbolImage {
                    anchors.centerIn: parent
                    name: "chevron.down"
                    color: Brand.black
                    size: 14
                }
                TapHandler {
                    onTapped: header.done()
                }
            }
        }
        Text {
            objectName: "settingsHeaderSubtitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: header.subtitle
            textFormat: Text.PlainText
            color: Brand.textSecondary
            font: Fonts.brandBody
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Brand.border
    }
}
