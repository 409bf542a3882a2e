import QtQuick
import QtQuick.Layouts
import Vorquillane

// PlaceholderSettingsView(section:onDone:): the screen of a settings
// category without a screen of its own: the header with the category's
// title and subtitle, then its symbol at 36 points over "Coming in a later phase", on
// Brand.black.
Rectangle {
    id: placeholder
    objectName: "placeholderSettingsView"
    property alias section: texts.section
    signal done()

    color: Brand.black

    PlaceholderSettingsModel {
        id: texts
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SettingsScreenHeader {
            Layout.fillWidth: true
            title: texts.title
            subtitle: texts.subtitle
            onDone: placeholder.done()
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ColumnLayout {
                anchors.centerIn: parent
                spacing: 12
                SymbolImage {
                    Layout.alignment: Qt.AlignHCenter
                    name: texts.systemImage
                    color: Brand.textSecondary
                    size: 36
                }
                Text {
                    objectName: "placeholderNotice"
                    Layout.alignment: Qt.AlignHCenter
                    text: texts.notice
                    textFormat: Text.PlainText
                    color: Brand.textSecondary
                    font: Fonts.brandBody
                }
            }
        }
    }
}
