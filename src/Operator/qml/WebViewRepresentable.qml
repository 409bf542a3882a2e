import QtQuick
import QtWebEngine
import Vorquillane

// The in-app web view on the "inapp" profile: loads `url`; a
// "vorquillane-open" link is cancelled and reported through `result`; a page
// that asks for a new window loads it here instead.
WebEngineView {
    id: page
    objectName: "inAppWebView"
    signal result(url link)

    profile: WebProfiles.inapp as WebEngineProfile
    onCertificateError: error => WebCertificatePolicy.decide(error)
    onNavigationRequested: request => {
        if (delegate.navigationRequested(request.url)) request.reject()
    }
    onNewWindowRequested: request => page.url = request.requestedUrl

    PayNavigationDelegate {
        id: delegate
        onResult: link => page.result(link)
    }
}
