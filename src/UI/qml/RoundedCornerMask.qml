import QtQuick

// Rounds the corners of whatever lies under it, inside its parent, by
// painting `maskColor` outside a rounded rectangle of `cornerRadius` that
// fills the parent: the clip of a rounded rectangle for content on a plain
// background, drawn the same on every scene graph back end (the software
// renderer cannot mask). It takes no input.
Rectangle {
    property real cornerRadius: 24
    property color maskColor: "black"

    x: -cornerRadius
    y: -cornerRadius
    width: parent ? parent.width + 2 * cornerRadius : 0
    height: parent ? parent.height + 2 * cornerRadius : 0
    color: "transparent"
    border.color: maskColor
    border.width: cornerRadius
    radius: 2 * cornerRadius
}
