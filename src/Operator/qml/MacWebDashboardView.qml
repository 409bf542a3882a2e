import QtQuick
import QtQuick.Controls
import Vorquillane

// A page of the service's web dashboard in a section of the shell: a spinner
// while the sign-in hand-off runs, its failure with "Try again", or the page
// in the embedded dashboard web view, over white. Each new link brings a new
// web view, made hidden while its hand-off runs and shown with the link.
Rectangle {
    id: view
    objectName: "macWebDashboardView"
    property string path
    readonly property MacWebDashboardViewModel model: dashboard
    color: "white"

    MacWebDashboardViewModel {
        id: dashboard
        path: view.path
    }

    BusyIndicator {
        objectName: "dashboardSpinner"
        anchors.centerIn: parent
        visible: !dashboard.showsPage && !dashboard.showsError
        running: visible
    }

    Column {
        objectName: "dashboardError"
        anchors.centerIn: parent
        width: Math.min(parent.width, 520)
        visible: dashboard.showsError
        padding: 32
        spacing: 14
        Text {
            objectName: "dashboardErrorMessage"
            width: parent.width - 64
            text: dashboard.errorMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: Fonts.system(15, Font.Normal)
            color: EventUI.ink
        }
        Button {
            objectName: "dashboardTryAgain"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Try again")
            highlighted: true
            onClicked: dashboard.open()
        }
    }

    // Compiled when a hand-off first runs: the web engine stays out of start-up.
    Loader {
        id: pageLoader
        objectName: "dashboardPage"
        anchors.fill: parent
        active: dashboard.holdsWebView
        visible: dashboard.showsPage
        source: "qrc:/Vorquillane/MacWebView.qml"
        onLoaded: pageLoader.item.signInRetries = dashboard.carriedRetries
        Binding {
            target: pageLoader.item
            property: "url"
            value: dashboard.url
            when: pageLoader.item !== null
        }
    }
    Connections {
        target: pageLoader.item
        ignoreUnknownSignals: true
        function onSignedOut(retries: int) { dashboard.signedOut(retries) }
    }
}
