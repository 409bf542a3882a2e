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
    readonly property AccountMenuView menu: menuLoader.item as AccountMenuView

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
        sourceComponent: menuComponent
    }

    Item {
        id: sheetLayer
        anchors.fill: parent
        visible: host.menu !== null && host.menu.model.showsWebView
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.45)
            MouseArea { anchors.fill: parent }
        }
        Loader {
            id: sheetLoader
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, Math.max(520, parent.width * 0.6))
            height: Math.min(parent.height - 40, Math.max(640, parent.height * 0.8))
            // Compiled when it first opens: the web engine stays out of start-up.
            source: sheetLayer.visible ? "qrc:/Vorquillane/WebViewSheet.qml" : ""
        }
    }

    Component {
        id: menuComponent
        AccountMenuView {}
    }
    Connections {
        target: host.menu
        function onSignedOut() { host.closed() }
        function onDismiss() { host.closed() }
    }

    Connections {
        target: sheetLoader.item
        ignoreUnknownSignals: true
        function onDone() { if (host.menu) host.menu.model.closeWebView() }
    }
    Binding {
        when: sheetLoader.item !== null && host.menu !== null
        target: sheetLoader.item
        property: "title"
        value: host.menu ? host.menu.model.webViewTitle : ""
    }
    Binding {
        when: sheetLoader.item !== null && host.menu !== null
        target: sheetLoader.item
        property: "url"
        value: host.menu ? host.menu.model.webViewURL : ""
    }
}
