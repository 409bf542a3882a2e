import QtQuick
import Vorquillane

// The printed status page: 600 × 900 points drawn at scale 2 into a
// 1200 × 1800 picture (PrinterStatusPageRenderer). White page, 48 points of
// margin, everything top-left; every text and colour choice is the model's
// (EventPrintingSettingsTabModel::statusPageFields).
Item {
    id: page
    required property string roleLabel
    required property string headline
    required property string serialLine
    required property string stateText
    required property bool ready
    required property string markerMessage
    required property string supplyLine
    required property bool supplyLow
    required property string dateLine

    readonly property color stateGreen: Qt.rgba(0.1, 0.55, 0.25, 1)

    width: 1200
    height: 1800

    Rectangle {
        objectName: "statusPage"
        width: 600
        height: 900
        scale: 2
        transformOrigin: Item.TopLeft
        color: "white"

        Column {
            x: 48
            y: 48
            width: parent.width - 96
            height: parent.height - 96
            spacing: 18

            Row {
                spacing: 16
                Image {
                    width: 72
                    height: 72
                    source: "qrc:/Vorquillane/LogoMark.svg"
                    sourceSize.width: 144
                    sourceSize.height: 144
                    fillMode: Image.PreserveAspectFit
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.roleLabel
                    textFormat: Text.PlainText
                    font: Fonts.system(18, Font.DemiBold)
                    color: "grey"
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: KitColors.divider
            }
            Text {
                objectName: "statusPageHeadline"
                width: parent.width
                text: page.headline
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font: Fonts.system(34, Font.Bold)
                color: "black"
            }
            Text {
                visible: page.serialLine.length > 0
                width: parent.width
                text: page.serialLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Fonts.system(22, Font.Normal)
                color: "black"
            }
            Rectangle {
                width: parent.width
                height: 1
                color: KitColors.divider
            }
            Text {
                objectName: "statusPageState"
                width: parent.width
                text: page.stateText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.system(40, Font.Bold)
                color: page.ready ? page.stateGreen : "red"
            }
            Text {
                visible: page.markerMessage.length > 0
                width: parent.width
                text: page.markerMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font: Fonts.system(26, Font.DemiBold)
                color: "black"
            }
            Text {
                visible: page.supplyLine.length > 0
                width: parent.width
                text: page.supplyLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Fonts.system(24, Font.Normal)
                color: page.supplyLow ? "red" : "black"
            }
        }
        Text {
            x: 48
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 48
            text: page.dateLine
            textFormat: Text.PlainText
            font: Fonts.system(20, Font.Normal)
            color: "grey"
        }
    }
}
