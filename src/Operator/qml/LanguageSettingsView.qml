pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The interface language in a sheet: one row per language, the check mark on
// the device's, a press storing the row's language at once (the title turns
// to it while the sheet stays open). "Done" only closes.
Rectangle {
    id: language
    objectName: "languageSettingsView"
    signal done()

    property LanguageSettingsModel model: LanguageSettingsModel {}

    color: Vorquil.cream

    Item {
        id: bar
        width: parent.width
        height: 52
        Text {
            textFormat: Text.PlainText
            objectName: "languageTitle"
            anchors.centerIn: parent
            text: language.model.title
            color: Vorquil.ink
            font: Fonts.vorquil(15, Font.DemiBold)
        }
        AbstractButton {
            objectName: "languageDone"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: implicitContentWidth + 20
            implicitHeight: 30
            onClicked: language.done()
            contentItem: Text {
                textFormat: Text.PlainText
                text: qsTr("Done")
                color: Vorquil.ink
                font: Fonts.vorquil(14, Font.Medium)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: 8
                color: Vorquil.ink
                opacity: 0.08
            }
        }
    }

    ColumnLayout {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 24
        spacing: 8

        Repeater {
            model: language.model.languages
            AbstractButton {
                id: row
                required property var modelData
                readonly property bool isChosen: row.modelData.code === language.model.languageCode
                objectName: "languageRow_" + row.modelData.code
                Layout.fillWidth: true
                implicitHeight: 52
                onClicked: language.model.choose(row.modelData.code)
                contentItem: RowLayout {
                    spacing: 10
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        text: row.modelData.name
                        color: Vorquil.ink
                        font: Fonts.vorquil(15, Font.Medium)
                    }
                    SymbolImage {
                        objectName: "languageCheck"
                        Layout.rightMargin: 16
                        visible: row.isChosen
                        name: "checkmark.circle.fill"
                        color: Vorquil.navy
                        size: 18
                    }
                }
                background: Rectangle {
                    radius: 16
                    color: row.isChosen ? Qt.rgba(Vorquil.navy.r, Vorquil.navy.g, Vorquil.navy.b, 0.1)
                                        : language.model.plainFill
                    border.width: 1
                    border.color: Vorquil.border
                }
            }
        }
    }
}
