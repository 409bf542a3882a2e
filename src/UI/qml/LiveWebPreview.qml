import QtQuick
import QtWebEngine
import Vorquillane

// A web page in an embedded web view that loads again only when the address
// or `reloadKey` changes, or, without an http(s) address, a dim placeholder:
// the "rectangle.on.rectangle" symbol over `emptyLabel` in upper case.
Item {
    id: view
    property url url
    property int reloadKey: 0
    property string emptyLabel
    readonly property LiveWebPreviewModel model: previewModel

    LiveWebPreviewModel {
        id: previewModel
        url: view.url
        reloadKey: view.reloadKey
        emptyLabel: view.emptyLabel
    }

    Column {
        objectName: "webPreviewPlaceholder"
        anchors.centerIn: parent
        visible: !previewModel.showsPage
        spacing: previewModel.placeholderSpacing
        opacity: previewModel.placeholderOpacity
        SymbolImage {
            objectName: "webPreviewSymbol"
            anchors.horizontalCenter: parent.horizontalCenter
            name: previewModel.placeholderSymbol
            size: previewModel.symbolSize
            color: "white"
        }
        Text {
            objectName: "webPreviewLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: previewModel.placeholderLabel
            textFormat: Text.PlainText
            font.pixelSize: previewModel.labelSize
            font.weight: Font.Medium
            color: "white"
        }
    }

    Loader {
        id: pageLoader
        objectName: "webPreviewPage"
        anchors.fill: parent
        active: WebProfiles.available && previewModel.showsPage
        sourceComponent: pageComponent
        onLoaded: previewModel.pageCreated()
    }

    // Not a bound component: Qt 6.4 refuses to make one from a loader of a
    // view that a component of another context created.
    Component {
        id: pageComponent
        // qmllint disable unqualified
        WebEngineView {
            id: page
            backgroundColor: "transparent"
            profile: WebProfiles.inapp as WebEngineProfile
            onLoadingChanged: previewModel.pageLoadingChanged(page.loading)
            // Certificates the engine does not trust are refused, unless the
            // chain is the service authority's.
            onCertificateError: error => WebCertificatePolicy.decide(error)
            Connections {
                target: previewModel
                function onLoadRequested(address) {
                    if (String(page.url) === String(address)) page.reload()
                    else page.url = address
                }
                function onStopRequested() { page.stop() }
            }
        }
    }
}
