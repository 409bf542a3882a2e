import QtQuick
import QtQuick.Controls
import Vorquillane

// The save status and the "Save changes" button of the settings save row,
// bound to the save centre (SettingsSaveCenter, the shared one unless given).
// In a row 14 points apart: the status then the button, or the button first
// when `buttonFirst`. The status text comes from the store; the button is a
// 46-point ink capsule, disabled while saving or while no tab has
// registered an action; a press runs the registered action.
Row {
    id: controls
    property bool buttonFirst: false
    // The settings editor's row: "Saved" wins over "Saving…".
    property bool savedFirst: false
    readonly property string statusText: savedFirst ? saveCenter.savedFirstStatusText : saveCenter.statusText
    property SettingsSaveCenter saveCenter: SettingsSaveCenter

    spacing: 14

    Text {
        objectName: "saveStatusLeading"
        visible: !controls.buttonFirst
        anchors.verticalCenter: parent.verticalCenter
        text: controls.statusText
        textFormat: Text.PlainText
        font: Fonts.brand(13, Font.DemiBold)
        color: EventUI.mute
    }

    AbstractButton {
        id: saveButton
        objectName: "saveButton"
        anchors.verticalCenter: parent.verticalCenter
        enabled: controls.saveCenter.canSave
        hoverEnabled: false
        leftPadding: 26
        rightPadding: 26
        topPadding: 0
        bottomPadding: 0
        implicitHeight: 46
        implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
        // The framework's own dimming of a disabled plain button.
        opacity: enabled ? 1 : 0.5
        onClicked: controls.saveCenter.save()
        background: Rectangle {
            radius: height / 2
            color: EventUI.ink
        }
        contentItem: Text {
            text: qsTr("Save changes")
            textFormat: Text.PlainText
            font: Fonts.lexend(15, Font.DemiBold)
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Text {
        objectName: "saveStatusTrailing"
        visible: controls.buttonFirst
        anchors.verticalCenter: parent.verticalCenter
        text: controls.statusText
        textFormat: Text.PlainText
        font: Fonts.brand(13, Font.DemiBold)
        color: EventUI.mute
    }
}
