import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// Sign-in with e-mail and password. Until the sign-in screens arrive this is
// the plain form.
Rectangle {
    id: login
    objectName: "loginView"
    color: AppTheme.background

    signal signedIn()

    LoginViewModel {
        id: form
        onSignedIn: login.signedIn()
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: 360
        spacing: 12

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Sign in")
            color: Brand.white
            font: Fonts.brandTitle
        }
        TextField {
            objectName: "emailField"
            Layout.fillWidth: true
            placeholderText: qsTr("E-mail")
            text: form.email
            onTextEdited: form.email = text
        }
        TextField {
            objectName: "passwordField"
            Layout.fillWidth: true
            placeholderText: qsTr("Password")
            echoMode: TextInput.Password
            text: form.password
            onTextEdited: form.password = text
            onAccepted: form.signIn()
        }
        Label {
            Layout.fillWidth: true
            visible: form.errorMessage.length > 0
            objectName: "signInError"
            text: form.errorMessage
            textFormat: Text.PlainText
            color: AppTheme.danger
            wrapMode: Text.WordWrap
        }
        Button {
            objectName: "signInButton"
            Layout.fillWidth: true
            text: form.isSigningIn ? qsTr("Signing in…") : qsTr("Sign In")
            enabled: form.canSignIn
            onClicked: form.signIn()
        }
    }
}
