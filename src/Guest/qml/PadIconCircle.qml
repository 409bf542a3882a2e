import QtQuick
import Vorquillane

// PadIconCircle(name:): the 88-point icon disc of the pad sub-screens (icon
// 38, ring 8 wide, 104 across the ring).
ShareKitIconCircle {
    diameter: 88
    iconSize: 38
    ringWidth: 8
}
