pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vorquillane

// The Start tab of the action sheet: the two start-text lines, the gallery
// button and survey switches and the settings passcode, each written through
// on every keystroke or flip.
ColumnLayout {
    id: tab
    required property EventActionSheetViewModel model
    objectName: "startTab"
    spacing: 16
    SheetCard {
        Layout.fillWidth: true
        SheetCardTitle { title: qsTr("Capture Message — line 1") }
        SheetTextField {
            objectName: "startTitleField"
            Layout.fillWidth: true
            value: tab.model.startTitle
            onEdited: text => tab.model.setStartTitle(text)
        }
    }
    SheetCard {
        Layout.fillWidth: true
        SheetCardTitle { title: qsTr("Capture Message — line 2") }
        SheetTextField {
            objectName: "startSubtitleField"
            Layout.fillWidth: true
            value: tab.model.startSubtitle
            onEdited: text => tab.model.setStartSubtitle(text)
        }
    }
    SheetCard {
        Layout.fillWidth: true
        VorquilToggleStyle {
            labelColor: Vorquil.cardInk
            trackOnColor: Vorquil.cardInk
            objectName: "showGalleryButtonToggle"
            Layout.fillWidth: true
            text: qsTr("Show Gallery Button")
            isOn: tab.model.showGalleryButton
            onToggled: on => tab.model.setShowGalleryButton(on)
        }
    }
    SheetCard {
        Layout.fillWidth: true
        VorquilToggleStyle {
            labelColor: Vorquil.cardInk
            trackOnColor: Vorquil.cardInk
            objectName: "surveyToggle"
            Layout.fillWidth: true
            text: qsTr("Survey")
            isOn: tab.model.surveyEnabled
            onToggled: on => tab.model.setSurveyEnabled(on)
        }
    }
    SheetCard {
        Layout.fillWidth: true
        SheetCardTitle { title: qsTr("Settings Passcode — two-finger hold during event") }
        SheetTextField {
            objectName: "passcodeField"
            Layout.fillWidth: true
            value: tab.model.settingsPasscode
            onEdited: text => tab.model.setSettingsPasscode(text)
        }
    }
}
