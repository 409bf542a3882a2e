pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vorquillane

// The Capture tab of the action sheet: the six capture type tiles and the
// countdown, GIF frame count and video length steppers.
ColumnLayout {
    id: tab
    required property EventActionSheetViewModel model
    objectName: "captureTab"
    spacing: 16
    SheetSectionHeader { title: qsTr("Capture Types") }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: tab.model.captureTiles
            delegate: SheetTile {
                required property int index
                required property string title
                required property string symbol
                required property bool isOn
                Layout.fillWidth: true
                objectName: "captureTile" + index
                tileTitle: title
                tileSymbol: symbol
                tileOn: isOn
                onToggled: on => tab.model.setCaptureMode(index, on)
            }
        }
    }
    SheetSectionHeader { title: qsTr("Capture Setup") }
    SheetStepperCard {
        objectName: "countdownStepper"
        Layout.fillWidth: true
        title: qsTr("Countdown timer")
        stepper: tab.model.countdown
    }
    SheetStepperCard {
        objectName: "gifFrameStepper"
        Layout.fillWidth: true
        title: qsTr("GIF frame count")
        stepper: tab.model.gifFrames
    }
    SheetStepperCard {
        objectName: "videoLengthStepper"
        Layout.fillWidth: true
        title: qsTr("Video length")
        stepper: tab.model.videoLength
    }
}
