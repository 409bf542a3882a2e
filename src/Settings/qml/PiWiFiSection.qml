pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vorquillane

// PiWiFiSection(): the collapsible "Print bridge Wi-Fi" panel that moves the
// print bridge onto another venue network. It makes its own model (and so
// its own bridge client) and asks for the bridge's status each time it comes
// on screen. What shows and every text is PiWiFiSectionModel's.
Rectangle {
    id: section
    objectName: "piWiFiSection"
    property PiWiFiSectionModel model: PiWiFiSectionModel {}

    width: parent ? parent.width : 360
    implicitHeight: column.implicitHeight + 24
    radius: 10
    color: section.model.panelColor

    Component.onCompleted: section.model.appear()

    // A single-line entry: 10 points of padding, a rounded field fill.
    component EntryField: Rectangle {
        id: entry
        property alias text: input.text
        property string prompt
        property bool secure: false
        property color ink
        property color promptInk
        signal edited(string value)
        Layout.fillWidth: true
        implicitHeight: input.implicitHeight + 20
        radius: 8
        TextInput {
            id: input
            anchors.fill: parent
            anchors.margins: 10
            color: entry.ink
            font: Fonts.brand(13, Font.Normal)
            echoMode: entry.secure ? TextInput.Password : TextInput.Normal
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            clip: true
            onTextEdited: entry.edited(input.text)
        }
        Text {
            anchors.fill: input
            visible: input.text.length === 0
            text: entry.prompt
            textFormat: Text.PlainText
            color: entry.promptInk
            font: Fonts.brand(13, Font.Normal)
        }
    }

    component PlainButton: Text {
        id: plain
        signal activated()
        textFormat: Text.PlainText
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: plain.activated()
        }
    }

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: section.width - 24
        spacing: 10

        // 1. The header.
        Item {
            objectName: "piWiFiHeader"
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight
            RowLayout {
                id: headerRow
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 8
                SymbolImage {
                    name: "wifi"
                    color: section.model.primaryColor
                    size: 13
                }
                Text {
                    text: qsTr("Print bridge Wi-Fi")
                    textFormat: Text.PlainText
                    color: section.model.primaryColor
                    font: Fonts.brand(13, Font.DemiBold)
                }
                Item { Layout.fillWidth: true }
                SymbolImage {
                    name: section.model.expanded ? "chevron.up" : "chevron.down"
                    color: section.model.secondaryColor
                    size: 11
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: section.model.toggleExpanded()
            }
        }

        // 2.1 The bridge does not answer.
        ColumnLayout {
            objectName: "piWiFiUnreachable"
            visible: section.model.expanded && section.model.body === "unreachable"
            Layout.fillWidth: true
            spacing: 10
            Text {
                Layout.fillWidth: true
                text: section.model.unreachableText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: section.model.secondaryColor
                font: Fonts.brand(11, Font.Normal)
            }
            PlainButton {
                objectName: "piWiFiCheckAgain"
                text: qsTr("Check again")
                color: section.model.primaryColor
                font: Fonts.brand(12, Font.DemiBold)
                onActivated: section.model.checkAgain()
            }
        }

        // 2.3 No answer yet.
        BrandSpinner {
            objectName: "piWiFiWaiting"
            visible: section.model.expanded && section.model.body === "waiting"
            color: section.model.primaryColor
            size: 16
            lineWidth: 2
        }

        // 2.2 The status block.
        ColumnLayout {
            objectName: "piWiFiStatus"
            visible: section.model.expanded && section.model.body === "status"
            Layout.fillWidth: true
            spacing: 10

            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                Rectangle {
                    objectName: "piWiFiDot"
                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: 10
                    implicitHeight: 10
                    radius: 5
                    color: section.model.dotColor
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "piWiFiStatusTitle"
                        Layout.fillWidth: true
                        text: section.model.statusTitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: section.model.primaryColor
                        font: Fonts.brand(13, Font.DemiBold)
                    }
                    Text {
                        Layout.fillWidth: true
                        text: section.model.statusDetail
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: section.model.secondaryColor
                        font: Fonts.brand(11, Font.Normal)
                    }
                }
            }

            RowLayout {
                objectName: "piWiFiProgress"
                visible: section.model.showsProgress
                Layout.fillWidth: true
                spacing: 8
                BrandSpinner {
                    color: section.model.primaryColor
                    size: 16
                    lineWidth: 2
                }
                Text {
                    Layout.fillWidth: true
                    text: section.model.progressText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: section.model.secondaryColor
                    font: Fonts.brand(11, Font.Normal)
                }
            }

            ColumnLayout {
                objectName: "piWiFiActions"
                visible: !section.model.showsProgress
                Layout.fillWidth: true
                spacing: 10

                Text {
                    objectName: "piWiFiFailure"
                    visible: text.length > 0
                    Layout.fillWidth: true
                    text: section.model.failureMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Vorquil.red
                    font: Fonts.brand(11, Font.Normal)
                }

                // The password entry.
                ColumnLayout {
                    objectName: "piWiFiPasswordEntry"
                    visible: section.model.isPicking
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        visible: !section.model.picksOtherNetwork
                        Layout.fillWidth: true
                        text: section.model.pickingName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: section.model.primaryColor
                        font: Fonts.brand(13, Font.DemiBold)
                    }
                    EntryField {
                        objectName: "piWiFiNetworkName"
                        color: section.model.fieldColor
                        ink: section.model.primaryColor
                        promptInk: section.model.secondaryColor
                        visible: section.model.picksOtherNetwork
                        prompt: qsTr("Network name")
                        text: section.model.manualSSID
                        onEdited: value => section.model.manualSSID = value
                    }
                    EntryField {
                        objectName: "piWiFiPassword"
                        color: section.model.fieldColor
                        ink: section.model.primaryColor
                        promptInk: section.model.secondaryColor
                        visible: section.model.pickingSecured
                        secure: true
                        prompt: qsTr("Wi-Fi password")
                        text: section.model.password
                        onEdited: value => section.model.password = value
                    }
                    RowLayout {
                        spacing: 12
                        Rectangle {
                            objectName: "piWiFiConnect"
                            implicitWidth: connectLabel.implicitWidth + 36
                            implicitHeight: 34
                            radius: height / 2
                            color: section.model.connectFill
                            Text {
                                id: connectLabel
                                anchors.centerIn: parent
                                text: qsTr("Connect")
                                textFormat: Text.PlainText
                                color: section.model.connectLabel
                                font: Fonts.brand(12, Font.DemiBold)
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: section.model.connectPicked()
                            }
                        }
                        PlainButton {
                            objectName: "piWiFiCancel"
                            text: qsTr("Cancel")
                            color: section.model.secondaryColor
                            font: Fonts.brand(12, Font.Normal)
                            onActivated: section.model.cancel()
                        }
                    }
                }

                // The list.
                ColumnLayout {
                    objectName: "piWiFiList"
                    visible: !section.model.isPicking
                    Layout.fillWidth: true
                    spacing: 10
                    Rectangle {
                        objectName: "piWiFiChange"
                        implicitWidth: changeRow.implicitWidth + 28
                        implicitHeight: 34
                        radius: height / 2
                        color: section.model.fieldColor
                        opacity: section.model.isScanning ? 0.5 : 1
                        RowLayout {
                            id: changeRow
                            anchors.centerIn: parent
                            spacing: 6
                            SymbolImage {
                                name: "arrow.triangle.2.circlepath"
                                color: section.model.primaryColor
                                size: 12
                            }
                            Text {
                                text: section.model.changeButtonText
                                textFormat: Text.PlainText
                                color: section.model.primaryColor
                                font: Fonts.brand(12, Font.DemiBold)
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: !section.model.isScanning
                            cursorShape: Qt.PointingHandCursor
                            onClicked: section.model.changeWiFi()
                        }
                    }
                    Repeater {
                        model: section.model.networks
                        delegate: Item {
                            id: networkRow
                            required property int index
                            required property string ssid
                            required property string signalText
                            required property bool secured
                            Layout.fillWidth: true
                            implicitHeight: rowContent.implicitHeight + 8
                            RowLayout {
                                id: rowContent
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                SymbolImage {
                                    name: networkRow.secured ? "lock.fill" : "lock.open"
                                    color: section.model.secondaryColor
                                    size: 11
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: networkRow.ssid
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: section.model.primaryColor
                                    font: Fonts.brand(13, Font.Normal)
                                }
                                Text {
                                    text: networkRow.signalText
                                    textFormat: Text.PlainText
                                    color: section.model.secondaryColor
                                    font: Fonts.brand(11, Font.Normal)
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: section.model.pick(networkRow.index)
                            }
                        }
                    }
                    PlainButton {
                        objectName: "piWiFiOtherNetwork"
                        visible: section.model.showsOtherNetwork
                        text: qsTr("Other network…")
                        color: section.model.secondaryColor
                        font: Fonts.brand(12, Font.DemiBold)
                        onActivated: section.model.pickOtherNetwork()
                    }
                    Text {
                        objectName: "piWiFiScanError"
                        visible: text.length > 0
                        Layout.fillWidth: true
                        text: section.model.scanError
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Vorquil.red
                        font: Fonts.brand(11, Font.Normal)
                    }
                }
            }
        }

        // 3. The QR block of the bridge's address.
        RowLayout {
            objectName: "piWiFiQRBlock"
            visible: section.model.expanded && section.model.showsQRCode
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 14
            Rectangle {
                implicitWidth: 110
                implicitHeight: 110
                radius: 8
                color: "white"
                clip: true
                PixelImage {
                    anchors.fill: parent
                    image: section.model.qrImage
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    text: qsTr("Scan to open the Wi-Fi page")
                    textFormat: Text.PlainText
                    color: section.model.primaryColor
                    font: Fonts.brand(12, Font.DemiBold)
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Connect the phone to Vorquillane-Print first, then scan.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: section.model.secondaryColor
                    font: Fonts.brand(11, Font.Normal)
                }
                Text {
                    Layout.fillWidth: true
                    text: section.model.baseURLText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: section.model.secondaryColor
                    font: Fonts.brand(11, Font.Normal)
                }
            }
        }
    }
}
