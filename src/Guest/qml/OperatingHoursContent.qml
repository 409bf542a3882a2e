import QtQuick
import Vorquillane

// The closed screen of a booth closed by its own schedule: a clock, "Operating
// hours" and a glass panel with the hours and the start's date, over the
// event's auto-start background (shaded) or the dark backdrop.
Item {
    id: view
    property BoothSettings settings

    OperatingHoursContentModel {
        id: model
        settings: view.settings
    }

    Rectangle {
        anchors.fill: parent
        color: Brand.black
    }
    PadSubBackdrop {
        objectName: "hoursBackdrop"
        anchors.fill: parent
        visible: model.showsBackdrop
    }
    ClosedScreenMediaLayer {
        objectName: "hoursMedia"
        anchors.fill: parent
        source: model.mediaSource
        isVideo: model.mediaIsVideo
        hasMedia: model.hasMedia
    }
    Rectangle {
        objectName: "hoursShade"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.45)
        visible: model.hasMedia
    }

    PadClosedColumn {
        anchors.centerIn: parent
        width: parent.width
        icon: model.icon
        title: qsTr("Operating hours")
        titleSize: model.titleSize

        Item {
            width: parent.width
            height: 36 + panel.height

            Item {
                id: panel
                objectName: "hoursPanel"
                y: 36
                width: 640
                height: panelColumn.implicitHeight
                anchors.horizontalCenter: parent.horizontalCenter

                UltraThinMaterial {
                    anchors.fill: parent
                    radius: 36
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 36
                    color: Qt.rgba(1, 1, 1, 0.12)
                    border.color: Qt.rgba(1, 1, 1, 0.28)
                    border.width: 1
                }
                Column {
                    id: panelColumn
                    width: parent.width
                    leftPadding: 40
                    rightPadding: 40
                    topPadding: 34
                    bottomPadding: 34
                    spacing: 0

                    Text {
                        objectName: "hoursRange"
                        width: parent.width - 80
                        height: 60
                        text: model.hoursText
                        textFormat: Text.PlainText
                        font: Fonts.tracked(Fonts.lexend(48, Font.Bold), -1.5)
                        color: Brand.white
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        maximumLineCount: 1
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 24
                        elide: Text.ElideRight
                    }
                    Item {
                        width: parent.width - 80
                        height: 45
                        Rectangle {
                            anchors.centerIn: parent
                            width: 200
                            height: 1
                            color: Qt.rgba(1, 1, 1, 0.28)
                        }
                    }
                    Text {
                        objectName: "hoursDate"
                        width: parent.width - 80
                        text: model.dateText
                        textFormat: Text.PlainText
                        font.pixelSize: 22
                        font.weight: Font.Medium
                        color: Qt.rgba(1, 1, 1, 0.8)
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }
        }
    }
}
