import QtQuick
import Vorquillane

// DockedKeyboardRoot(model:insert:backspace:clear:returnKey:): the touch
// keyboard panel's content. The number pad while `model.numeric`, else the
// full keyboard, with a return key, keys `model.keyHeight` high; 28 points
// of inset left and right, 20 above and 24 below, on a near-black strip with
// a faint line along its top edge.
Rectangle {
    id: root
    property TouchKeyboardModel model: TouchKeyboardModel {}

    signal insert(string text)
    signal backspace()
    signal clear()
    signal returnKey()

    color: Qt.rgba(0.06, 0.06, 0.06, 1)

    BoothKeyboard {
        objectName: "dockedKeyboard"
        anchors.fill: parent
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        anchors.topMargin: 20
        anchors.bottomMargin: 24
        kind: root.model.numeric ? "phone" : "full"
        hasReturnKey: true
        startsShifted: false
        maxWidth: root.model.numeric ? 760 : 1500
        keyHeight: root.model.keyHeight
        onInsert: text => root.insert(text)
        onBackspace: root.backspace()
        onClear: root.clear()
        onReturnKey: root.returnKey()
    }

    Rectangle {
        objectName: "topEdge"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Qt.rgba(1, 1, 1, 0.16)
    }
}
