import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// A web page in a sheet: the title centred in a bar with "Done" at its
// trailing end, over the in-app web view of `url` (the caller hands over
// http(s) addresses only). "Done" asks the host to close the sheet; a
// "vorquillane-open" link the page follows goes to `payResult`, then the
// sheet asks to close.
Rectangle {
    id: sheet
    objectName: "webViewSheet"
    property string title
    property url url
    signal done()
    signal payResult(url link)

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
        // qmllint disable unqualified
        WebViewRepresentable {
            objectName: "webViewPage"
            url: sheet.url
            onResult: link => {
                sheet.payResult(link)
                sheet.done()
            }
        }
    }
}
