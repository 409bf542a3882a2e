import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// Sign-in with e-mail and password. Until the sign-in screens arrive this is
// the plain form.
Rectangle {
    id: login
    objectName: "loginView"
    color: "#0A0A0B"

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
            text: "Sign in"
            color: "white"
            font.pixelSize: 28
            font.bold: true
        }
        TextField {
            objectName: "emailField"
            Layout.fillWidth: true
            placeholderText: "E-mail"
            text: form.email
            onTextEdited: form.email = text
        }
        TextField {
            objectName: "passwordField"
            Layout.fillWidth: true
            placeholderText: "Password"
            echoMode: TextInput.Password
            text: form.password
            onTextEdited: form.password = text
            onAccepted: form.signIn()
        }
        Label {
            Layout.fillWidth: true
            visible: form.errorMessage.length > 0
            text: form.errorMessage
            color: "#FF6B6B"
            wrapMode: Text.WordWrap
        }
        Button {
            objectName: "signInButton"
            Layout.fillWidth: true
            text: form.isSigningIn ? "Signing in…" : "Sign In"
            enabled: form.canSignIn
            onClicked: form.signIn()
        }
    }
}
