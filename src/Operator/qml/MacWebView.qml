import QtQuick
import QtQuick.Dialogs
import QtQuick.Controls
import QtWebEngine
import Vorquillane

// The dashboard's embedded web view on the "dashboard" profile: loads `url`
// once; the coordinator decides each navigation (inside, to the desktop, or
// in a "Preview" pop-up), saves downloads and watches for the sign-in page.
// A page that cannot load shows the local offline page; a cancelled load
// does not. The web view may be made before its link: it loads the link
// once it is given (the section gives each link a new MacWebView).
Item {
    id: host
    objectName: "macWebView"
    property url url
    property int signInRetries: 0
    readonly property MacWebViewCoordinator coordinator: pageCoordinator
    readonly property WebEngineView webView: pageLoader.item as WebEngineView
    signal signedOut(int retries)

    MacWebViewCoordinator {
        id: pageCoordinator
        signInRetries: host.signInRetries
        onSignedOut: host.signedOut(pageCoordinator.signInRetries)
        onDownloadFailed: (message, reason) => {
            downloadAlert.text = message
            downloadAlert.informativeText = reason
            downloadAlert.open()
        }
    }

    Loader {
        id: pageLoader
        anchors.fill: parent
        active: WebProfiles.available
        sourceComponent: pageComponent
    }

    Component {
        id: pageComponent
        // The page reads this view by id; qmllint cannot follow an id into
        // a component (a bound component does not load under Qt 6.4 here).
        // qmllint disable unqualified
        WebEngineView {
            id: page
            objectName: "dashboardWebView"
            profile: WebProfiles.dashboard as WebEngineProfile
            backgroundColor: "transparent"
            settings.unknownUrlSchemePolicy: WebEngineSettings.AllowAllUnknownUrlSchemes
            url: host.url
            onCertificateError: error => WebCertificatePolicy.decide(error)
            onNavigationRequested: request => {
                const decision = pageCoordinator.decide(request.url, request.isMainFrame, false)
                if (decision === MacWebViewCoordinator.External) pageCoordinator.openExternally(request.url)
                if (decision !== MacWebViewCoordinator.Allow) request.reject()
            }
            onNewWindowRequested: request => {
                const decision = pageCoordinator.decide(request.requestedUrl, true, true)
                if (decision === MacWebViewCoordinator.External) pageCoordinator.openExternally(request.requestedUrl)
                else if (decision === MacWebViewCoordinator.Popup) request.openIn(popupComponent.createObject(host).view)
            }
            // Script alerts and confirmations, and file pickers, in panels of
            // the application; a dismissed confirmation answers false.
            onJavaScriptDialogRequested: request => {
                request.accepted = true
                scriptPanel.request = request
                scriptPanel.text = request.message
                scriptPanel.asksToConfirm = request.type === JavaScriptDialogRequest.DialogTypeConfirm
                if (request.type === JavaScriptDialogRequest.DialogTypeAlert || scriptPanel.asksToConfirm) scriptPanel.open()
                else request.dialogReject()
            }
            onFileDialogRequested: request => {
                request.accepted = true
                filePanel.request = request
                filePanel.fileMode = request.mode === FileDialogRequest.FileModeOpenMultiple ? FileDialog.OpenFiles : FileDialog.OpenFile
                filePanel.open()
            }
            onLoadingChanged: info => {
                if (info.status === WebEngineView.LoadSucceededStatus) pageCoordinator.pageFinished(page.url)
                else if (info.status === WebEngineView.LoadFailedStatus)
                    page.loadHtml(pageCoordinator.offlineHtml, pageCoordinator.serviceOrigin)
            }
        }
    }

    Connections {
        target: pageLoader.item ? WebProfiles.dashboard : null
        function onDownloadRequested(download: QtObject) { pageCoordinator.beginDownload(download) }
    }

    Component {
        id: popupComponent
        // qmllint disable unqualified
        MacPopupBrowser {
            coordinator: pageCoordinator
            onPopupRequested: request => request.openIn(popupComponent.createObject(host).view)
        }
    }

    MessageDialog {
        id: downloadAlert
    }

    Dialog {
        id: scriptPanel
        objectName: "scriptPanel"
        property var request: null
        property string text
        property bool asksToConfirm: false
        anchors.centerIn: parent
        modal: true
        standardButtons: scriptPanel.asksToConfirm ? (Dialog.Ok | Dialog.Cancel) : Dialog.Ok
        Label {
            text: scriptPanel.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            width: Math.min(420, host.width - 80)
        }
        onAccepted: if (scriptPanel.request) scriptPanel.request.dialogAccept()
        onRejected: if (scriptPanel.request) scriptPanel.request.dialogReject()
    }

    FileDialog {
        id: filePanel
        property var request: null
        onAccepted: if (filePanel.request) filePanel.request.dialogAccept(filePanel.selectedFiles)
        onRejected: if (filePanel.request) filePanel.request.dialogReject()
    }
}
