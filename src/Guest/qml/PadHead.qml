import QtQuick
import Vorquillane

// PadHead(title:subtitle:size:alignment:): the pad sub-screens' title and
// subtitle, 12 apart; the title tracks −1.3 and shrinks to 70 % at most, the
// subtitle is 19 points.
ShareKitHead {
    spacing: 12
    tracking: -1.3
    minimumScale: 0.7
    subtitleSize: 19
    subtitleMaxWidth: 0
}
