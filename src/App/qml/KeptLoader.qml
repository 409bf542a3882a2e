import QtQuick

// A Loader whose item is made the first time `wanted` turns true and then
// kept: what it holds is left out of the window's first frame, and may close
// itself from its own handlers without being unmade under them.
Loader {
    property bool wanted: false
    active: false
    onWantedChanged: if (wanted) active = true
    Component.onCompleted: if (wanted) active = true
}
