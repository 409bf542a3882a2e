import QtQuick
import Vorquillane

// PhoneShareIconCircle(name:): the 72-point icon disc of phone-sized layouts
// (icon 30, ring 6 wide, 84 across the ring).
ShareKitIconCircle {
    diameter: 72
    iconSize: 30
    ringWidth: 6
}
