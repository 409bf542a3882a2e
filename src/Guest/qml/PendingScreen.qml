import QtQuick
import Vorquillane

// A full-window screen of the booth whose own view is not in the booth yet:
// black, with the screen's name at the bottom.
Rectangle {
    property alias name: label.name
    color: Brand.black

    StageOverlayPlaceholder {
        id: label
        anchors.fill: parent
    }
}
