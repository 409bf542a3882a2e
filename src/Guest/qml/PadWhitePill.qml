import QtQuick
import Vorquillane

// PadWhitePill(label:width:enabled:loading:action:): the pad sub-screens'
// white capsule, `width` wide and 68 high; label Lexend semibold 20, spinner
// 46 with a 5-point line.
ShareKitPill {
    pillHeight: 68
    labelSize: 20
    spinnerSize: 46
    spinnerLineWidth: 5
}
