import QtQuick
import Vorquillane

// PhoneShareBackButton(action:): the 44-point glass back button of
// phone-sized layouts, 16 in from the leading edge and 8 down from the top.
Item {
    id: button
    signal action()

    implicitWidth: 16 + disc.width
    implicitHeight: 8 + disc.height

    PhoneShareGlassCircle {
        id: disc
        objectName: "backButtonDisc"
        x: 16
        y: 8
        icon: "back"
        size: 44
        TapHandler {
            // A button's tap: grabbed on press, so nothing below reacts too.
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: button.action()
        }
    }
}
