import QtQuick
import Vorquillane

// PadLoadingColumn(title:subtitle:): the loading ring over a large title and
// a subtitle, centred, 60 points from each side and at most 760 wide.
Item {
    id: root
    property string title
    property string subtitle

    implicitWidth: 760 + 120
    implicitHeight: stack.implicitHeight

    Column {
        id: stack
        objectName: "loadingStack"
        width: Math.max(0, Math.min(root.width - 120, 760))
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0

        PadLoadingRing {
            objectName: "loadingRing"
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Text {
            objectName: "loadingTitle"
            width: parent.width
            topPadding: 40
            text: root.title
            textFormat: Text.PlainText
            font: Fonts.tracked(Fonts.lexend(46, Font.Bold), -1.3)
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "loadingSubtitle"
            width: parent.width
            topPadding: 14
            text: root.subtitle
            textFormat: Text.PlainText
            font.pixelSize: 21
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.8)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }
}
