// Delegates and loaded components here reach their outer ids: Qt 6.4 refuses
// to run this file's Loaders as bound components, so the lint of those
// accesses is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import Vorquillane

// The settings passcode gate: a lock badge, the heading, a masked entry on
// the glass field, "Incorrect passcode" after a wrong try, "Unlock" and
// "Cancel". Compact (no badge, a lower field, tighter gaps) while the touch
// keyboard is on, following the setting live. While shown it asks the touch
// keyboard for its number pad, and gives that back when it goes. After too
// many wrong tries a line says how long Unlock and Return wait. unlock() on a
// match, cancel() from Cancel; the caller hides it.
Item {
    id: view
    objectName: "passcodePromptView"
    property BoothSettings settings
    property string title: "Event Settings"
    signal unlock()
    signal cancel()

    readonly property bool compact: TouchKeyboardSetting.enabled

    property alias model: prompt

    PasscodePromptViewModel {
        id: prompt
        settings: view.settings
        onUnlock: view.unlock()
    }
    NumericOnlyRequest {
        active: view.visible
    }

    PadSubBackdrop {
        anchors.fill: parent
    }
    // Keeps presses from the screen below.
    InputShield {
        anchors.fill: parent
    }

    Column {
        objectName: "passcodeColumn"
        anchors.centerIn: parent
        width: 560
        spacing: 0

        PadIconCircle {
            objectName: "passcodeBadge"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !view.compact
            name: "lock"
        }
        Item {
            width: 1
            height: view.compact ? 0 : 30
        }
        PadHead {
            width: parent.width
            title: view.title
            subtitle: "Enter the settings passcode to continue."
            size: 46
            alignment: Qt.AlignHCenter
        }
        Item {
            width: 1
            height: view.compact ? 20 : 40
        }
        PadGlassField {
            width: parent.width
            fieldHeight: view.compact ? 68 : 80
            TextField {
                id: field
                objectName: "passcodeField"
                anchors.fill: parent
                background: null
                echoMode: TextInput.Password
                horizontalAlignment: TextInput.AlignHCenter
                verticalAlignment: TextInput.AlignVCenter
                text: prompt.enteredPasscode
                onTextEdited: prompt.enteredPasscode = text
                onAccepted: prompt.attemptUnlock()
                placeholderText: "Passcode"
                placeholderTextColor: Qt.rgba(1, 1, 1, 0.55)
                font: Fonts.system(28, Font.DemiBold)
                color: "white"
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                // The failure and waiting lines and Unlock stay above the docked pad.
                KeyboardKeep.items: [wrongPasscode, passcodeWait, unlockButton, passcodeCancel]
                cursorDelegate: Rectangle {
                    width: 2
                    color: "white"
                    visible: field.cursorVisible
                }
            }
        }
        Item {
            width: 1
            height: 14
            visible: prompt.showWrongPasscode
        }
        Text {
            id: wrongPasscode
            objectName: "wrongPasscode"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: prompt.showWrongPasscode
            text: "Incorrect passcode"
            textFormat: Text.PlainText
            color: Qt.rgba(1.0, 0.54, 0.5, 1.0)
            font: Fonts.system(16, Font.Medium)
        }
        Item {
            width: 1
            height: 6
            visible: prompt.isWaiting
        }
        Text {
            id: passcodeWait
            objectName: "passcodeWait"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            visible: prompt.isWaiting
            text: prompt.waitLine
            textFormat: Text.PlainText
            color: Qt.rgba(1.0, 0.54, 0.5, 1.0)
            font: Fonts.system(16, Font.Medium)
        }
        Item {
            width: 1
            height: view.compact ? 14 : 20
        }
        PadWhitePill {
            id: unlockButton
            objectName: "unlockButton"
            width: parent.width
            label: "Unlock"
            onAction: prompt.attemptUnlock()
        }
        Item {
            width: 1
            height: view.compact ? 14 : 26
        }
        Text {
            id: passcodeCancel
            objectName: "passcodeCancel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Cancel"
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.7)
            font: Fonts.lexend(18, Font.Medium)
            TapHandler {
                onTapped: view.cancel()
            }
        }
    }
}
