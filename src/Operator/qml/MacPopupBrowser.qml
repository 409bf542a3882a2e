import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtWebEngine
import Vorquillane

// A small browser window for a dashboard page that asked for a new window:
// 1060 × 840, titled "Preview" until the page names itself, with Back,
// Forward, Reload and Open in browser. The page's links follow the
// dashboard's rules. Closing the window, or the page closing it, frees it.
Window {
    id: popup
    objectName: "macPopupBrowser"
    property MacWebViewCoordinator coordinator
    readonly property WebEngineView view: pageLoader.item as WebEngineView
    readonly property string pageTitle: popup.view ? popup.view.title : ""
    // The page asks for yet another window; the dashboard's view makes it.
    signal popupRequested(var request)
    width: 1060
    height: 840
    title: popup.pageTitle.length > 0 ? popup.pageTitle : qsTr("Preview")
    visible: true
    onClosing: popup.destroy()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            spacing: 2
            ToolButton {
                objectName: "popupBack"
                implicitWidth: 30
                implicitHeight: 26
                text: "\u2039"
                ToolTip.text: qsTr("Back")
                ToolTip.visible: hovered
                enabled: popup.view !== null && popup.view.canGoBack
                onClicked: popup.view.goBack()
            }
            ToolButton {
                objectName: "popupForward"
                implicitWidth: 30
                implicitHeight: 26
                text: "\u203a"
                ToolTip.text: qsTr("Forward")
                ToolTip.visible: hovered
                enabled: popup.view !== null && popup.view.canGoForward
                onClicked: popup.view.goForward()
            }
            ToolButton {
                objectName: "popupReload"
                implicitWidth: 30
                implicitHeight: 26
                text: "\u21bb"
                ToolTip.text: qsTr("Reload")
                ToolTip.visible: hovered
                enabled: popup.view !== null
                onClicked: popup.view.reload()
            }
            ToolButton {
                objectName: "popupOpenInBrowser"
                implicitWidth: 30
                implicitHeight: 26
                text: "\u2197"
                ToolTip.text: qsTr("Open in browser")
                ToolTip.visible: hovered
                onClicked: if (popup.coordinator && popup.view) popup.coordinator.openExternally(popup.view.url)
            }
        }
        // Made once a coordinator decides its links (always, in the app).
        Loader {
            id: pageLoader
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: WebProfiles.available && popup.coordinator !== null
            sourceComponent: pageComponent
        }
    }

    Component {
        id: pageComponent
        // The page reads this view by id; qmllint cannot follow an id into
        // a component (a bound component does not load under Qt 6.4 here).
        // qmllint disable unqualified
        WebEngineView {
            id: popupView
            objectName: "popupWebView"
            profile: WebProfiles.dashboard as WebEngineProfile
            settings.unknownUrlSchemePolicy: WebEngineSettings.AllowAllUnknownUrlSchemes
            onCertificateError: error => WebCertificatePolicy.decide(error)
            onNavigationRequested: request => {
                const decision = popup.coordinator.decide(request.url, request.isMainFrame, false)
                if (decision === MacWebViewCoordinator.External) popup.coordinator.openExternally(request.url)
                if (decision !== MacWebViewCoordinator.Allow) request.reject()
            }
            onNewWindowRequested: request => {
                const decision = popup.coordinator.decide(request.requestedUrl, true, true)
                if (decision === MacWebViewCoordinator.External) popup.coordinator.openExternally(request.requestedUrl)
                else if (decision === MacWebViewCoordinator.Popup) popup.popupRequested(request)
            }
            onWindowCloseRequested: popup.close()
        }
    }
}
