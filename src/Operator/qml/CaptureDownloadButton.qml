import QtQuick
import QtQuick.Controls
import Vorquillane

// "Download" of a capture preview (Manrope 14 bold, white on ink, 46 high,
// radius 23). A capture on the service opens a menu: "Open in browser" and
// "Copy link"; a capture still on this computer shows its file in the file
// manager at once.
AbstractButton {
    id: button
    property bool localFile: false
    signal openInBrowser()
    signal copyLink()
    signal showFile()

    objectName: "previewDownload"
    implicitWidth: implicitContentWidth + 44
    implicitHeight: 46
    hoverEnabled: false
    onClicked: {
        if (button.localFile)
            button.showFile()
        else
            menu.popup(0, -menu.implicitHeight - 6)
    }

    background: Rectangle {
        radius: 23
        color: EventUI.ink
    }
    contentItem: Text {
        text: qsTr("Download")
        textFormat: Text.PlainText
        font: Fonts.brand(14, Font.Bold)
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    Menu {
        id: menu
        objectName: "downloadMenu"
        MenuItem {
            objectName: "downloadOpenInBrowser"
            text: qsTr("Open in browser")
            onTriggered: button.openInBrowser()
        }
        MenuItem {
            objectName: "downloadCopyLink"
            text: qsTr("Copy link")
            onTriggered: button.copyLink()
        }
    }
}
