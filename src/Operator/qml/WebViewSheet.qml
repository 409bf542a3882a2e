import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtWebEngine
import Vorquillane

// A web page in a sheet: the title centred in a bar with "Done" at its
// trailing end, over an embedded web view of `url` (the caller hands over
// http(s) addresses only); a certificate the engine does not trust is
// refused unless its chain is the service authority's ("serviceCAFile").
// "Done" asks the host to close the sheet.
Rectangle {
    id: sheet
    objectName: "webViewSheet"
    property string title
    property url url
    signal done()

    implicitWidth: 520
    implicitHeight: 640
    color: AppTheme.background

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Item {
            Layout.fillWidth: true
            implicitHeight: 52
            Text {
                anchors.centerIn: parent
                text: sheet.title
                textFormat: Text.PlainText
                font: Fonts.system(15, Font.DemiBold)
                color: AppTheme.textPrimary
            }
            Button {
                objectName: "webViewDoneButton"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Done")
                onClicked: sheet.done()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppTheme.border
        }
        Loader {
            id: pageLoader
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: String(sheet.url).length > 0
            sourceComponent: pageComponent
        }
    }

    Component {
        id: pageComponent
        WebEngineView {
            objectName: "webViewPage"
            // Refused unless the chain is the service authority's.
            onCertificateError: error => WebCertificatePolicy.decide(error)
        }
    }
    Binding {
        when: pageLoader.item !== null
        target: pageLoader.item as WebEngineView
        property: "url"
        value: sheet.url
    }
}
