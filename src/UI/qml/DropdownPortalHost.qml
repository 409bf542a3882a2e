pragma ComponentBehavior: Bound
import QtQuick
import Vorquillane

// Put at the root of a screen (the settings editor, the sharing-station
// settings), it lets every AppDropdownMenu inside it draw its list over the
// whole screen instead of under its own trigger: an open menu hands itself
// to the host (present), and the host draws the menu's list card over
// everything inside it, placed by DropdownGeometry.portalList from the
// trigger's frame in the host, above an invisible backdrop that closes the
// menu on any click outside the card. One menu at a time: the last one to
// open. The screen's content goes inside the host.
Item {
    id: host
    default property alias content: contentLayer.data
    readonly property Item dropdownPortalHost: host
    // The open menu (an AppDropdownMenu), or null.
    property var request: null
    readonly property var placement: request
        ? DropdownGeometry.portalList(request.rows.length,
                                      request.mapToItem(host, 0, 0, request.width, request.height),
                                      Qt.size(host.width, host.height))
        : null

    function present(menu) {
        host.request = menu
    }
    function dismiss(menu) {
        if (host.request === menu)
            host.request = null
    }

    Item {
        id: contentLayer
        anchors.fill: parent
    }

    Item {
        objectName: "dropdownPortalOverlay"
        anchors.fill: parent
        visible: host.request !== null

        Rectangle {
            objectName: "dropdownPortalBackdrop"
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.001)
            MouseArea {
                anchors.fill: parent
                onClicked: host.request.close()
            }
        }

        DropdownListCard {
            objectName: "dropdownPortalList"
            x: host.placement ? host.placement.x : 0
            y: host.placement ? host.placement.y : 0
            width: host.placement ? host.placement.width : 0
            height: host.placement ? host.placement.height : 0
            rows: host.request ? host.request.rows : []
            emptyMessage: host.request ? host.request.emptyMessage : ""
            selectedID: host.request ? host.request.selectedID : ""
            onClose: host.request.close()
        }
    }
}
