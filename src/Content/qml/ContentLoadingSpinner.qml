import QtQuick
import Vorquillane

// The spinner a content hub screen shows while it loads: white, 46 across,
// 5 wide, centred across the width, 40 below the row above.
Item {
    implicitHeight: 40 + 46
    BrandSpinner {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        color: "white"
        size: 46
        lineWidth: 5
    }
}
