import QtQuick
import QtWebEngine
import Vorquillane

// The in-app web view on the "inapp" profile: loads `url`; a
// "vorquillane-open" link is cancelled and reported through `result`; a page
// that asks for a new window loads it here instead. The web view is made
// only with a link: the engine starts with the first page.
Item {
    id: representable
    property url url
    readonly property WebEngineView webView: pageLoader.item as WebEngineView
    signal result(url link)

    PayNavigationDelegate {
        id: delegate
        onResult: link => representable.result(link)
    }

    Loader {
        id: pageLoader
        anchors.fill: parent
        active: WebProfiles.available && String(representable.url).length > 0
        sourceComponent: pageComponent
    }

    Component {
        id: pageComponent
        // The page reads this view by id; qmllint cannot follow an id into
        // a component (a bound component does not load under Qt 6.4 here).
        // qmllint disable unqualified
        WebEngineView {
            id: page
            objectName: "inAppWebView"
            profile: WebProfiles.inapp as WebEngineProfile
            url: representable.url
            onCertificateError: error => WebCertificatePolicy.decide(error)
            onNavigationRequested: request => {
                if (delegate.navigationRequested(request.url)) request.reject()
            }
            onNewWindowRequested: request => page.url = request.requestedUrl
        }
    }
}
