import QtQuick

// Wraps one form row that may hold an AppDropdownMenu: while a menu inside
// it is open the row is raised (z 1) above its sibling rows, so the menu's
// inline list is drawn over them. The row's content goes inside; the
// wrapper is as large as what it holds.
Item {
    id: wrapper
    default property alias content: holder.data
    readonly property Item dropdownOpenWatcher: wrapper
    property int openMenus: 0
    readonly property bool isOpen: openMenus > 0

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    z: isOpen ? 1 : 0

    function noteOpen(open) {
        wrapper.openMenus = Math.max(0, wrapper.openMenus + (open ? 1 : -1))
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
