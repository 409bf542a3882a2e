import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The check before an event starts on this computer, as it stands: the
// event's name and booth type with "Start" (next) and "Back" (close); the
// check items come with the system check itself.
Rectangle {
    id: check
    objectName: "systemCheckView"
    property string eventName
    property string boothType
    signal next()
    signal close()

    color: "white"

    TapHandler {}

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 14

        Text {
            Layout.fillWidth: true
            text: qsTr("System check")
            textFormat: Text.PlainText
            font: Fonts.tracked(Fonts.lexend(24, Font.Bold), -0.7)
            color: EventUI.ink
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            objectName: "systemCheckEventName"
            Layout.fillWidth: true
            text: check.eventName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Fonts.brand(15, Font.Medium)
            color: EventUI.mute
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            Layout.fillWidth: true
            text: check.boothType
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Fonts.brand(13, Font.DemiBold)
            color: EventUI.mute
            horizontalAlignment: Text.AlignHCenter
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 10
            spacing: 14
            AbstractButton {
                objectName: "systemCheckBack"
                implicitHeight: 46
                leftPadding: 26
                rightPadding: 26
                hoverEnabled: false
                onClicked: check.close()
                background: Rectangle {
                    radius: height / 2
                    color: "transparent"
                    border.width: 1
                    border.color: "#CFCFCF"
                }
                contentItem: Text {
                    text: qsTr("Back")
                    textFormat: Text.PlainText
                    font: Fonts.lexend(15, Font.DemiBold)
                    color: EventUI.ink
                    verticalAlignment: Text.AlignVCenter
                }
            }
            AbstractButton {
                objectName: "systemCheckStart"
                implicitHeight: 46
                leftPadding: 26
                rightPadding: 26
                hoverEnabled: false
                onClicked: check.next()
                background: Rectangle {
                    radius: height / 2
                    color: EventUI.ink
                }
                contentItem: Text {
                    text: qsTr("Start")
                    textFormat: Text.PlainText
                    font: Fonts.lexend(15, Font.DemiBold)
                    color: "white"
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
