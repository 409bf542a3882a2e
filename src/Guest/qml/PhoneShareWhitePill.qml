import QtQuick
import Vorquillane

// PhoneShareWhitePill(label:enabled:loading:action:): the phone-sized white
// capsule, as wide as its parent and 56 high; label Lexend semibold 18,
// spinner 22 with a 3-point line.
ShareKitPill {
    width: parent ? parent.width : implicitWidth
    pillHeight: 56
    labelSize: 18
    spinnerSize: 22
    spinnerLineWidth: 3
}
