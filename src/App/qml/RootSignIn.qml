import QtQuick
import Vorquillane

// Sign-in; success hands over to the application.
LoginView {
    id: signIn
    property VorquillaneApp app
    onSignedIn: { if (signIn.app) signIn.app.onSignedIn() }
}
