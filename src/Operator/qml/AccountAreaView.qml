pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vorquillane

// The account area on white: the "Account" back button, the 220-wide side
// list of the three sections and the chosen section's screen in a scroll
// view, 24 in on every side. The screen is built afresh only when another
// section is chosen.
Rectangle {
    id: area
    objectName: "accountArea"
    color: "white"

    // An AccountDestination (0 profile, 1 devices, 2 security).
    property int initialSection: 0
    // Models for the sections' screens, handed in (render-view's fixtures);
    // each screen makes its own otherwise.
    property AccountProfileModel profileModel: null
    property DevicesModel devicesModel: null
    property SecurityModel securityModel: null
    signal back()

    AccountAreaModel {
        id: areaModel
        initialSection: area.initialSection
        profileModel: area.profileModel
        devicesModel: area.devicesModel
        securityModel: area.securityModel
    }

    Column {
        anchors.fill: parent
        spacing: 0

        Item {
            width: parent.width
            height: 20 + backButton.height + 16
            AbstractButton {
                id: backButton
                objectName: "accountBackButton"
                x: 24
                y: 20
                implicitWidth: implicitContentWidth
                implicitHeight: implicitContentHeight
                onClicked: area.back()
                contentItem: Row {
                    spacing: 6
                    SolarStrokeIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12
                        height: 12
                        d: "M15 5L9 12L15 19"
                        color: "black"
                        lineWidth: 1.5
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: qsTr("Account")
                        font: Fonts.materialM(20, Font.DemiBold)
                        color: "black"
                    }
                }
            }
        }

        Row {
            width: parent.width
            height: parent.height - y
            spacing: 0

            Column {
                objectName: "accountSideList"
                width: 220
                padding: 12
                spacing: 2
                Repeater {
                    model: areaModel.labels
                    delegate: AbstractButton {
                        id: sideRow
                        required property int index
                        required property string modelData
                        readonly property bool selected: areaModel.section === sideRow.index
                        objectName: "accountSideRow" + sideRow.index
                        width: 220 - 24
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 10
                        bottomPadding: 10
                        implicitHeight: implicitContentHeight + 20
                        onClicked: areaModel.choose(sideRow.index)
                        background: Rectangle {
                            radius: 8
                            color: sideRow.selected ? KitColors.accountSelection : "transparent"
                        }
                        contentItem: Row {
                                spacing: 10
                                SymbolImage {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 20
                                    size: 15
                                    name: areaModel.symbols[sideRow.index]
                                    color: sideRow.selected ? "black" : Qt.rgba(0, 0, 0, 0.6)
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: sideRow.modelData
                                    font: Fonts.materialM(14, Font.Medium)
                                    color: sideRow.selected ? "black" : Qt.rgba(0, 0, 0, 0.6)
                                }
                        }
                    }
                }
            }

            ScrollView {
                id: scroller
                objectName: "accountContentScroll"
                width: parent.width - 220
                height: parent.height
                contentWidth: availableWidth
                ScrollBar.vertical.policy: ScrollBar.AsNeeded
                clip: true

                Item {
                    width: scroller.availableWidth
                    implicitHeight: screen.implicitHeight + 48
                    Loader {
                        id: screen
                        objectName: "accountSectionLoader"
                        x: 24
                        y: 24
                        width: parent.width - 48
                    }
                }
            }
        }
    }

    // The section's screen, built afresh: only when the section changes.
    Component.onCompleted: screen.setSource(areaModel.screenSource, { model: areaModel.screenModel })
    Connections {
        target: areaModel
        function onSectionChanged() { screen.setSource(areaModel.screenSource, { model: areaModel.screenModel }) }
    }
}
