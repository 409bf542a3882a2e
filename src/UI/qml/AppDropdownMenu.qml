pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vorquillane

// The operator screens' dropdown: the caller's label (the menu's children)
// as a trigger that opens and closes a list card of `rows`, the row whose
// rowId is `selectedID` marked and scrolled into view, `emptyMessage` shown
// when there are no rows.
//
// Without a DropdownPortalHost above, the card hangs from the trigger
// (trailing edges lined up, 6 points away, upward when there is too little
// room below and more above; sizes from DropdownGeometry.inlineList) and an
// invisible 6000 × 6000 catcher around the trigger closes it on any click
// outside; the menu is raised (z 1000) while open, and a
// ZIndexOnDropdownOpen around its form row raises the row. With a host, the
// menu hands itself to the host, which draws the card over everything inside
// it. Choosing a row closes the menu, then runs the row's action.
Item {
    id: menu
    property list<AppMenuRow> rows
    property string emptyMessage
    property string selectedID
    default property alias label: labelHolder.data
    property bool isOpen: false
    // The trigger's frame in window coordinates, kept between openings.
    property rect triggerFrame: Qt.rect(0, 0, 0, 0)
    readonly property bool portalAvailable: portalHost.available
    readonly property var inlineList: DropdownGeometry.inlineList(menu.rows.length, menu.triggerFrame,
                                                                   menu.Window.window ? menu.Window.window.height : 0)

    implicitWidth: labelHolder.childrenRect.width
    implicitHeight: labelHolder.childrenRect.height
    z: isOpen ? 1000 : 0

    function close() {
        menu.isOpen = false
    }

    function refreshTriggerFrame() {
        if (menu.Window.window)
            menu.triggerFrame = menu.mapToItem(null, 0, 0, menu.width, menu.height)
    }

    InheritedValue {
        id: portalHost
        from: menu.parent
        name: "dropdownPortalHost"
    }
    InheritedValue {
        id: openWatcher
        from: menu.parent
        name: "dropdownOpenWatcher"
    }

    onXChanged: refreshTriggerFrame()
    onYChanged: refreshTriggerFrame()
    onWidthChanged: refreshTriggerFrame()
    onHeightChanged: refreshTriggerFrame()
    onIsOpenChanged: {
        if (menu.portalAvailable) {
            if (menu.isOpen)
                portalHost.value.present(menu)
            else
                portalHost.value.dismiss(menu)
        }
        if (openWatcher.available)
            openWatcher.value.noteOpen(menu.isOpen)
    }
    Component.onDestruction: {
        if (!menu.isOpen)
            return
        if (menu.portalAvailable)
            portalHost.value.dismiss(menu)
        if (openWatcher.available)
            openWatcher.value.noteOpen(false)
    }

    Item {
        id: labelHolder
        anchors.fill: parent
    }

    // Over the label: the whole trigger is the hit area.
    AbstractButton {
        objectName: "dropdownTrigger"
        anchors.fill: parent
        hoverEnabled: false
        padding: 0
        onClicked: {
            menu.refreshTriggerFrame()
            menu.isOpen = !menu.isOpen
        }
        background: Item {}
        contentItem: Item {}
    }

    Rectangle {
        objectName: "dropdownClickCatcher"
        visible: menu.isOpen && !menu.portalAvailable
        width: 6000
        height: 6000
        anchors.centerIn: parent
        color: Qt.rgba(0, 0, 0, 0.001)
        MouseArea {
            anchors.fill: parent
            onClicked: menu.close()
        }
    }

    DropdownListCard {
        objectName: "dropdownInlineList"
        visible: menu.isOpen && !menu.portalAvailable
        // Trailing edges lined up, 6 points from the trigger.
        x: menu.width - width
        y: menu.inlineList.upward ? -height - 6 : menu.height + 6
        width: menu.inlineList.width
        height: menu.inlineList.height
        rows: menu.rows
        emptyMessage: menu.emptyMessage
        selectedID: menu.selectedID
        onClose: menu.close()
    }
}
