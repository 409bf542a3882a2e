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
    // The open menu's model, else null. Read by name from the loaded menu:
    // naming the menu's type here would compile its files with the window.
    readonly property AccountMenuModel menuModel: menuLoader.item?.model ?? null

    InputShield {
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
        // Compiled when it first opens.
        source: "qrc:/Vorquillane/AccountMenuView.qml"
    }

    Item {
        id: sheetLayer
        anchors.fill: parent
        visible: host.menuModel !== null && host.menuModel.showsWebView
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.45)
            InputShield { anchors.fill: parent }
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

    Connections {
        target: menuLoader.item
        ignoreUnknownSignals: true
        function onSignedOut() { host.closed() }
        function onDismiss() { host.closed() }
    }

    Connections {
        target: sheetLoader.item
        ignoreUnknownSignals: true
        function onDone() { if (host.menuModel) host.menuModel.closeWebView() }
    }
    Binding {
        when: sheetLoader.item !== null && host.menuModel !== null
        target: sheetLoader.item
        property: "title"
        value: host.menuModel ? host.menuModel.webViewTitle : ""
    }
    Binding {
        when: sheetLoader.item !== null && host.menuModel !== null
        target: sheetLoader.item
        property: "url"
        value: host.menuModel ? host.menuModel.webViewURL : ""
    }
}
