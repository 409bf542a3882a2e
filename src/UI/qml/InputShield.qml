import QtQuick

// Takes every press, release, click and wheel turn that falls on it, so that
// nothing below a full-window layer reacts to them. Lay it under the layer's
// own content: the layer's controls get each event first, and a handler that
// only watches a press (a TapHandler's passive grab) still sees it, but the
// press goes no further down.
MouseArea {
    acceptedButtons: Qt.AllButtons
    hoverEnabled: true
    onWheel: wheel => wheel.accepted = true
}
