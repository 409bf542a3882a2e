import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The password reset page, shown in place of the sign-in form: the wordmark
// 88 below the top, then the card (title, message, e-mail field, the red
// failure line, "Return to Login" and the send button at the trailing edge),
// 32 apart, at most 620 wide. "Return to Login" asks the host to go back.
Rectangle {
    id: page
    objectName: "resetPasswordView"
    signal back()
    property ResetPasswordModel model: ResetPasswordModel {}

    color: AppTheme.background

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(page.width - 48, 620)
            x: (page.width - width) / 2
            spacing: 32

            Text {
                Layout.topMargin: 88
                Layout.alignment: Qt.AlignHCenter
                text: "Vorquillane"
                font: Fonts.materialM(30, Font.ExtraBold)
                color: AppTheme.textPrimary
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: card.implicitHeight
                SoftShadow {
                    width: parent.width
                    height: card.height
                    cornerRadius: 18
                    blur: 20
                    offsetY: 6
                    strength: 0.06
                }
                Rectangle {
                    id: card
                    objectName: "resetCard"
                    width: parent.width
                    implicitHeight: cardColumn.implicitHeight + 44
                    radius: 18
                    color: AppTheme.card

                    ColumnLayout {
                        id: cardColumn
                        x: 22
                        y: 22
                        width: card.width - 44
                        spacing: 12

                        Text {
                            text: qsTr("Reset Password")
                            font: Fonts.materialM(20, Font.Bold)
                            color: AppTheme.textPrimary
                        }
                        Text {
                            objectName: "resetMessage"
                            Layout.fillWidth: true
                            text: page.model.message
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Fonts.materialM(13, Font.Normal)
                            color: AppTheme.textSecondary
                        }
                        AuthFieldStyle {
                            objectName: "resetEmailField"
                            Layout.fillWidth: true
                            placeholderText: qsTr("Your email")
                            text: page.model.email
                            onTextEdited: page.model.email = text
                            // Return sends nothing.
                            // The failure and "Send" stay in sight above the docked keyboard.
                            KeyboardKeep.items: [resetError, sendButton]
                        }
                        Text {
                            id: resetError
                            objectName: "resetError"
                            Layout.fillWidth: true
                            visible: page.model.errorText.length > 0
                            text: page.model.errorText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Fonts.materialM(12, Font.Normal)
                            color: KitColors.systemRed
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: 6
                            spacing: 12
                            Item { Layout.fillWidth: true }
                            AbstractButton {
                                objectName: "returnToLoginButton"
                                implicitHeight: 44
                                contentItem: Text {
                                    text: qsTr("Return to Login")
                                    font: Fonts.materialM(13, Font.Medium)
                                    color: AppTheme.textPrimary
                                    verticalAlignment: Text.AlignVCenter
                                }
                                onClicked: page.back()
                            }
                            AbstractButton {
                                id: sendButton
                                objectName: "sendResetButton"
                                readonly property bool filled: page.model.email.length > 0
                                enabled: page.model.canSend
                                implicitHeight: 44
                                leftPadding: 20
                                rightPadding: 20
                                background: Rectangle {
                                    radius: 12
                                    color: sendButton.filled ? "white" : AppTheme.disabledFill
                                }
                                contentItem: Text {
                                    opacity: page.model.sending ? 0 : 1
                                    text: page.model.sendTitle
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    font: Fonts.materialM(13, Font.DemiBold)
                                    color: sendButton.filled ? "black" : AppTheme.disabledText
                                }
                                BrandSpinner {
                                    anchors.centerIn: parent
                                    visible: page.model.sending
                                    color: "black"
                                    size: 46
                                    lineWidth: 5
                                }
                                onClicked: page.model.sendResetLink()
                            }
                        }
                    }
                }
            }

            Item { Layout.preferredHeight: 24 }
        }
    }
}
