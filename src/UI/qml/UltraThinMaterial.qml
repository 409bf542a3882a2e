import QtQuick

// The lightest frosted backdrop of floating labels and pills: a translucent
// neutral fill, so no colour of the event's branding shows through it.
Rectangle {
    color: Qt.rgba(0.5, 0.5, 0.5, 0.22)
}
