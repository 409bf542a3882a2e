import QtQuick
import Vorquillane

// PadBackButton(action:): the 56-point glass back button, 32 in from the
// leading edge and 32 down from the top. Only the disc takes taps.
Item {
    id: button
    signal action()

    implicitWidth: 32 + disc.width
    implicitHeight: 32 + disc.height

    BoothGlassCircle {
        id: disc
        objectName: "backButtonDisc"
        x: 32
        y: 32
        icon: "back"
        TapHandler {
            // A button's tap: grabbed on press, so nothing below reacts too.
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: button.action()
        }
    }
}
