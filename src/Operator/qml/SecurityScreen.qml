import QtQuick
import QtQuick.Controls
import Vorquillane

// "Security": the account password's three fields with their eye buttons,
// the banners, "Change Password" and the reset-link button. Nothing loads
// when it is shown; leaving the section drops what was typed.
Column {
    id: screen
    objectName: "securityScreen"
    spacing: 20

    // The screen's state; its own unless one is handed in.
    property SecurityModel model: null
    readonly property SecurityModel screenModel: model ? model : ownModel
    SecurityModel {
        id: ownModel
    }

    Text {
        text: qsTr("Security")
        font: Fonts.materialM(22, Font.DemiBold)
        color: "black"
    }

    Column {
        width: screen.width
        spacing: 6
        AccountSectionHeader {
            text: qsTr("Account Password")
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("Change the password used for logging in to your account on the web and within the iOS app.")
            font: Fonts.materialM(13, Font.Normal)
            color: Qt.rgba(0, 0, 0, 0.6)
        }
    }

    Column {
        width: screen.width
        spacing: 10
        SecurityPasswordField {
            objectName: "currentPasswordField"
            width: parent.width
            label: qsTr("Current password")
            text: screen.screenModel.currentPassword
            onTextChanged: screen.screenModel.currentPassword = text
            shown: screen.screenModel.showCurrent
            onShownToggled: screen.screenModel.showCurrent = !screen.screenModel.showCurrent
        }
        SecurityPasswordField {
            objectName: "newPasswordField"
            width: parent.width
            label: qsTr("New password")
            text: screen.screenModel.newPassword
            onTextChanged: screen.screenModel.newPassword = text
            shown: screen.screenModel.showNew
            onShownToggled: screen.screenModel.showNew = !screen.screenModel.showNew
        }
        SecurityPasswordField {
            objectName: "confirmPasswordField"
            width: parent.width
            label: qsTr("New password (confirm)")
            text: screen.screenModel.confirmPassword
            onTextChanged: screen.screenModel.confirmPassword = text
            shown: screen.screenModel.showConfirm
            onShownToggled: screen.screenModel.showConfirm = !screen.screenModel.showConfirm
        }
    }

    AccountBanner {
        objectName: "securityError"
        width: screen.width
        visible: screen.screenModel.error.length > 0
        message: screen.screenModel.error
    }
    AccountBanner {
        objectName: "securitySuccess"
        width: screen.width
        visible: screen.screenModel.success.length > 0
        message: screen.screenModel.success
        success: true
    }

    Item {
        width: screen.width
        height: changeButton.implicitHeight
        AbstractButton {
            id: changeButton
            objectName: "changePasswordButton"
            enabled: screen.screenModel.canChange
            leftPadding: 22
            rightPadding: 22
            implicitWidth: implicitContentWidth + 44
            implicitHeight: 42
            opacity: changeButton.enabled ? 1 : 0.4
            onClicked: screen.screenModel.changePassword()
            contentItem: Text {
                text: screen.screenModel.changeTitle
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: Fonts.materialM(14, Font.DemiBold)
                color: "white"
            }
            background: Rectangle {
                radius: 21
                color: "black"
            }
        }
        AbstractButton {
            objectName: "resetLinkButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            enabled: !screen.screenModel.sendingLink
            implicitWidth: implicitContentWidth
            implicitHeight: implicitContentHeight
            onClicked: screen.screenModel.sendResetLink()
            contentItem: Text {
                text: screen.screenModel.linkTitle
                font: Fonts.materialM(13, Font.DemiBold)
                color: Qt.rgba(0, 0, 0, 0.6)
            }
        }
    }
}
