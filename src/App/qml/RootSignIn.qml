import QtQuick
import Vorquillane

// Sign-in; success hands over to the application. The sharing station's
// screens (code entry, kiosk) lie over it when asked for, or at once when a
// station code is stored.
LoginView {
    id: signIn
    property VorquillaneApp app
    onSignedIn: { if (signIn.app) signIn.app.onSignedIn() }
    // The sign-in screen's "Sharing Station" control.
    onSharingStationRequested: stationRoad.openEntry()

    StationSignInRoad {
        id: stationRoad
        objectName: "stationSignInRoad"
        anchors.fill: parent
        z: 100
    }
}
