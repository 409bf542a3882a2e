import QtQuick
import Vorquillane

// The account menu as a popover under the window's top-right corner, and its
// web sheet over the whole window. A click outside the menu closes it; the
// menu is made afresh each time it opens. closed() asks the owner to set
// `open` back to false.
Item {
    id: host
    objectName: "accountMenuHost"
    property bool open: false
    signal closed()

    visible: host.open

    MouseArea {
        anchors.fill: parent
        enabled: host.open && !sheetLayer.visible
        onClicked: host.closed()
    }
    Loader {
        id: menuLoader
        objectName: "accountMenuLoader"
        active: host.open
        x: host.width - width - 12
        y: 8
        width: 340
        height: Math.min(host.height - 16, 600)
        sourceComponent: AccountMenuView {
            onSignedOut: host.closed()
            onDismiss: host.closed()
        }
    }

    Item {
        id: sheetLayer
        anchors.fill: parent
        visible: menuLoader.item !== null && menuLoader.item.model.showsWebView
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.45)
            MouseArea { anchors.fill: parent }
        }
        Loader {
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, Math.max(520, parent.width * 0.6))
            height: Math.min(parent.height - 40, Math.max(640, parent.height * 0.8))
            active: sheetLayer.visible
            sourceComponent: WebViewSheet {
                title: menuLoader.item.model.webViewTitle
                url: menuLoader.item.model.webViewURL
                onDone: menuLoader.item.model.closeWebView()
            }
        }
    }
}
