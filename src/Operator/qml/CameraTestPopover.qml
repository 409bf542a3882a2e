import QtQuick
import QtQuick.Controls
import Vorquillane

// A popover under the tile it is declared in: shown while `open` is set,
// closed by a press outside or Escape, which reports closedByUser() so the
// owner clears its flag. Its content is the children given, boxWidth wide.
Popup {
    id: popover
    property bool open: false
    property real boxWidth: 260

    x: Math.round(((parent ? parent.width : 0) - width) / 2)
    y: (parent ? parent.height : 0) + 8
    padding: 0
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    visible: popover.open
    onClosed: if (popover.open) popover.closedByUser()
    signal closedByUser()

    background: Rectangle {
        radius: 12
        color: Vorquil.popover
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.12)
    }
    width: popover.boxWidth
}
