pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The print panel: a picture with no printer of its own waits here until the
// operator picks one of the computer's printers, or cancels. Shown over the
// whole window while PrintPanelModel holds a picture.
Item {
    id: panel
    objectName: "printPanel"
    anchors.fill: parent
    visible: presented

    property PrintPanelModel model: PrintPanelModel
    property bool presented: model ? model.isPresented : false

    // Blocks the screen below while the panel is up.
    InputShield {
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.45)
    }

    Rectangle {
        objectName: "printPanelCard"
        anchors.centerIn: parent
        width: 420
        height: column.implicitHeight + 48
        radius: 14
        color: EventUI.page
        border.color: EventUI.line

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 24
            spacing: 14

            Text {
                text: panel.model ? panel.model.title : ""
                textFormat: Text.PlainText
                color: EventUI.ink
                font: Fonts.brand(20, Font.Bold)
            }
            Text {
                objectName: "printPanelPaper"
                text: panel.model ? panel.model.paperText : ""
                textFormat: Text.PlainText
                color: EventUI.mute
                font: Fonts.brand(13, Font.Medium)
            }
            Text {
                objectName: "printPanelEmpty"
                visible: panel.model ? panel.model.printerNames.length === 0 : true
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: panel.model ? panel.model.emptyText : ""
                textFormat: Text.PlainText
                color: EventUI.mute
                font: Fonts.brand(14, Font.Normal)
            }
            ListView {
                objectName: "printPanelPrinters"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, 220)
                visible: count > 0
                clip: true
                model: panel.model ? panel.model.printerNames : []
                delegate: Rectangle {
                    id: row
                    required property string modelData
                    required property int index
                    width: ListView.view.width
                    height: 40
                    radius: 8
                    color: panel.model && panel.model.selectedIndex === index ? EventUI.soft : "transparent"
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 12
                        text: row.modelData
                        textFormat: Text.PlainText
                        color: EventUI.ink
                        font: Fonts.brand(15, Font.Medium)
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: panel.model.selectedIndex = row.index
                    }
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 10
                Button {
                    objectName: "printPanelCancel"
                    text: qsTr("Cancel")
                    onClicked: panel.model.cancel()
                }
                Button {
                    objectName: "printPanelPrint"
                    text: qsTr("Print")
                    enabled: panel.model ? panel.model.canPrint : false
                    onClicked: panel.model.printSelected()
                }
            }
        }
    }
}
