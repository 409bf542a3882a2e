import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The sign-in screen on black: the logo 88 below the top, the white form card
// (title, the failure's text, e-mail, password with its eye button, "Forgot
// Your Password?", Login), the "Sharing Station" outline button and "Launch
// Lamp Mode", 32 apart in a column at most 620 wide that scrolls. The reset
// page takes the form's place with a 0.2 s cross-fade; lamp mode opens as a
// sheet of 480 × 640. Every decision is the model's.
Item {
    id: login
    objectName: "loginView"

    // After a successful sign-in.
    signal signedIn()
    // "Sharing Station" was pressed; the host opens the station.
    signal sharingStationRequested()

    property LoginViewModel model: ownModel
    LoginViewModel { id: ownModel }

    Connections {
        target: login.model
        function onSignedIn() { login.signedIn() }
    }
    Component.onCompleted: login.model.shown()

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    Item {
        id: form
        objectName: "loginForm"
        anchors.fill: parent
        opacity: login.model.showResetPassword ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }

        Flickable {
            id: scroller
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 24
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: column
                width: Math.min(login.width - 48, 620)
                x: (login.width - width) / 2
                spacing: 32

                // The logo: a spinner until branding arrives, the branding's
                // picture, or "LogoMark".
                Item {
                    id: logo
                    objectName: "loginLogo"
                    Layout.topMargin: 88
                    Layout.alignment: Qt.AlignHCenter
                    readonly property bool remote: login.model.logoKind === LoginViewModel.RemoteImage
                    readonly property bool loading: remote && picture.status !== Image.Ready
                    implicitWidth: remote && !loading ? picture.width : 96
                    implicitHeight: remote && !loading ? picture.height : 96

                    BrandSpinner {
                        objectName: "loginLogoSpinner"
                        anchors.centerIn: parent
                        visible: login.model.logoKind === LoginViewModel.Spinner || logo.loading
                        color: "white"
                        size: 36
                        lineWidth: 4
                    }
                    Image {
                        objectName: "loginLogoMark"
                        anchors.fill: parent
                        visible: login.model.logoKind === LoginViewModel.LogoMark
                        source: visible ? "qrc:/Vorquillane/LogoMark.svg" : ""
                        sourceSize.width: 192
                        sourceSize.height: 192
                        fillMode: Image.PreserveAspectFit
                    }
                    Rectangle {
                        // The picture clipped to its rounded rectangle, with
                        // the border drawn inside it.
                        objectName: "loginLogoFrame"
                        visible: logo.remote && !logo.loading
                        width: picture.width
                        height: picture.height
                        radius: login.model.logoCornerRadius
                        color: "transparent"
                        clip: true
                        Image {
                            id: picture
                            objectName: "loginLogoImage"
                            source: logo.remote ? login.model.logoURL : ""
                            asynchronous: true
                            height: login.model.logoHeight
                            width: implicitHeight > 0 ? implicitWidth * height / implicitHeight : height
                            fillMode: Image.PreserveAspectFit
                            onStatusChanged: if (status === Image.Error) login.model.logoImageFailed()
                        }
                        RoundedCornerMask {
                            cornerRadius: parent.radius
                            maskColor: "black"
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: parent.radius
                            color: "transparent"
                            border.width: login.model.logoBorderWidth
                            border.color: login.model.logoBorderColor
                        }
                    }
                }

                // The form card.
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
                        objectName: "loginCard"
                        width: parent.width
                        implicitHeight: cardColumn.implicitHeight + 44
                        radius: 18
                        color: "white"

                        ColumnLayout {
                            id: cardColumn
                            x: 22
                            y: 22
                            width: card.width - 44
                            spacing: 12
                            // In sight with either field above the docked keyboard.
                            KeyboardKeep.items: [signInError, loginButton, forgotPasswordButton, stationButton,
                                lampModeButton]

                            Text {
                                Layout.alignment: Qt.AlignHCenter
                                Layout.bottomMargin: 2
                                text: qsTr("Login to Vorquillane")
                                font: Fonts.materialM(20, Font.Bold)
                                color: "black"
                            }
                            Text {
                                id: signInError
                                objectName: "signInError"
                                Layout.fillWidth: true
                                visible: login.model.errorMessage.length > 0
                                text: login.model.errorMessage
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Fonts.materialM(12, Font.Normal)
                                color: KitColors.systemRed
                            }
                            AuthFieldStyle {
                                id: emailField
                                objectName: "emailField"
                                Layout.fillWidth: true
                                placeholderText: qsTr("Email")
                                text: login.model.email
                                onTextEdited: login.model.email = text
                                // Return only moves on to the password.
                                onAccepted: passwordField.forceActiveFocus()
                            }
                            Item {
                                objectName: "passwordRow"
                                Layout.fillWidth: true
                                implicitHeight: passwordField.implicitHeight
                                AuthFieldStyle {
                                    id: passwordField
                                    objectName: "passwordField"
                                    width: parent.width
                                    rightPadding: 14 + 32
                                    placeholderText: qsTr("Password")
                                    echoMode: login.model.isPasswordVisible ? TextInput.Normal : TextInput.Password
                                    text: login.model.password
                                    onTextEdited: login.model.password = text
                                    onAccepted: login.model.signIn()
                                }
                                AbstractButton {
                                    objectName: "passwordEyeButton"
                                    anchors.right: parent.right
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    implicitWidth: 20
                                    implicitHeight: 20
                                    focusPolicy: Qt.NoFocus
                                    contentItem: SymbolImage {
                                        name: login.model.isPasswordVisible ? "eye.slash" : "eye"
                                        color: KitColors.systemGray
                                        size: 14
                                    }
                                    onClicked: login.model.isPasswordVisible = !login.model.isPasswordVisible
                                }
                            }
                            AbstractButton {
                                id: forgotPasswordButton
                                objectName: "forgotPasswordButton"
                                Layout.alignment: Qt.AlignRight
                                contentItem: Text {
                                    text: qsTr("Forgot Your Password?")
                                    font: Fonts.materialM(12, Font.Medium)
                                    color: "black"
                                }
                                onClicked: login.model.showResetPassword = true
                            }
                            AbstractButton {
                                id: loginButton
                                objectName: "signInButton"
                                Layout.fillWidth: true
                                Layout.topMargin: 4
                                implicitHeight: 48
                                enabled: login.model.canSubmit
                                background: Rectangle {
                                    radius: 12
                                    color: login.model.canSubmit ? "black" : Qt.rgba(0, 0, 0, 0.1)
                                }
                                contentItem: Item {
                                    Text {
                                        anchors.centerIn: parent
                                        visible: !login.model.isSigningIn
                                        text: qsTr("Login")
                                        font: Fonts.materialM(14, Font.DemiBold)
                                        color: login.model.canSubmit ? "white" : Qt.rgba(0, 0, 0, 0.3)
                                    }
                                    BrandSpinner {
                                        objectName: "signInSpinner"
                                        anchors.centerIn: parent
                                        visible: login.model.isSigningIn
                                        color: "black"
                                        size: 46
                                        lineWidth: 5
                                    }
                                }
                                onClicked: login.model.signIn()
                            }
                        }
                    }
                }

                AbstractButton {
                    id: stationButton
                    objectName: "sharingStationButton"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 420
                    Layout.alignment: Qt.AlignHCenter
                    implicitHeight: 48
                    background: Rectangle {
                        radius: 12
                        color: "transparent"
                        border.width: 1
                        border.color: Qt.rgba(1, 1, 1, 0.35)
                    }
                    contentItem: Item {
                        Row {
                            anchors.centerIn: parent
                            spacing: 8
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "rectangle.grid.2x2"
                                color: "white"
                                size: 15
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("Sharing Station")
                                font: Fonts.materialM(15, Font.DemiBold)
                                color: "white"
                            }
                        }
                    }
                    onClicked: login.sharingStationRequested()
                }

                AbstractButton {
                    id: lampModeButton
                    objectName: "lampModeButton"
                    Layout.alignment: Qt.AlignHCenter
                    contentItem: Row {
                            spacing: 6
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "sun.max"
                                color: AppTheme.textSecondary
                                size: 13
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("Launch Lamp Mode")
                                font: Fonts.materialM(13, Font.Medium)
                                color: AppTheme.textSecondary
                            }
                    }
                    onClicked: login.model.showLampMode = true
                }

                Item { Layout.preferredHeight: 24 }
            }
        }
    }

    // The reset page in the form's place; made afresh each time it opens.
    Loader {
        id: resetPage
        objectName: "resetPasswordPage"
        anchors.fill: parent
        opacity: login.model.showResetPassword ? 1 : 0
        active: login.model.showResetPassword || opacity > 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        sourceComponent: resetPageComponent
    }

    // Lamp mode as a sheet over the screen.
    Item {
        id: lampSheet
        objectName: "lampModeSheet"
        anchors.fill: parent
        visible: login.model.showLampMode
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.45)
            MouseArea { anchors.fill: parent }
        }
        Loader {
            id: lampLoader
            anchors.centerIn: parent
            width: Math.min(480, parent.width)
            height: Math.min(640, parent.height)
            active: lampSheet.visible
            sourceComponent: lampComponent
        }
    }

    Component {
        id: resetPageComponent
        ResetPasswordView {}
    }
    Connections {
        target: resetPage.item
        ignoreUnknownSignals: true
        function onBack() { login.model.showResetPassword = false }
    }

    Component {
        id: lampComponent
        LampModeView {}
    }
    Connections {
        target: lampLoader.item
        ignoreUnknownSignals: true
        function onDismiss() { login.model.showLampMode = false }
    }
}
