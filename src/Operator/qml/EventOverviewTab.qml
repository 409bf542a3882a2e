pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The dashboard's Overview tab: the event's header card, four headline
// numbers, the links card (gallery link with its copy button, the main
// printer), the latest captures, and the device's own print setup and
// sharing screens of the event (pushed onto `navigation`). Two columns above
// 900 points. Pulling the page down past 60 points, F5 or Ctrl+R reloads.
// The callbacks the page offers are its signals; every decision is the
// model's.
Item {
    id: overview
    objectName: "eventOverviewTab"
    property EventDashboardViewModel dashboard
    property EventStore store
    property StackView navigation
    property EventOverviewTabModel model: ownModel
    // The dashboard always offers its captures tab.
    property bool seeAllAvailable: true
    signal start()
    signal sendGallery()
    signal seeAll()
    signal previewGallery()
    signal duplicate()
    signal deleteRequested()

    readonly property bool big: overview.model.big

    EventOverviewTabModel {
        id: ownModel
        dashboard: overview.dashboard
    }
    Binding {
        target: overview.model
        property: "width"
        value: overview.width
    }
    Component.onCompleted: overview.model.shown()

    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        onActivated: overview.model.refresh()
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Flickable {
        id: page
        objectName: "overviewScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 16 + 32
        clip: true
        onDragEnded: if (page.contentY < -60) overview.model.refresh()
        ScrollBar.vertical: ScrollBar {}

        GridLayout {
            id: content
            x: 32
            y: 16
            width: page.width - 64
            columns: overview.model.wide ? 2 : 1
            columnSpacing: 24
            rowSpacing: 16

            ColumnLayout {
                objectName: "overviewLeftColumn"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 16

                EventHeroCard {
                    Layout.fillWidth: true
                    dashboard: overview.dashboard
                    large: true
                    wide: overview.model.wide
                    onStart: overview.start()
                    onSendGallery: overview.sendGallery()
                }

                GridLayout {
                    objectName: "metricsGrid"
                    Layout.fillWidth: true
                    columns: 4
                    columnSpacing: 14
                    rowSpacing: 10

                    Repeater {
                        model: 4
                        delegate: Rectangle {
                            id: cell
                            required property int index
                            objectName: "metricCell"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.minimumWidth: 10
                            implicitHeight: cellColumn.implicitHeight + 2 * (overview.big ? 18 : 16)
                            radius: overview.big ? 22 : 20
                            color: "white"
                            border.width: 1
                            border.color: EventUI.line

                            ColumnLayout {
                                id: cellColumn
                                anchors.fill: parent
                                anchors.leftMargin: overview.big ? 20 : 16
                                anchors.rightMargin: overview.big ? 20 : 16
                                anchors.topMargin: overview.big ? 18 : 16
                                anchors.bottomMargin: overview.big ? 18 : 16
                                spacing: overview.big ? 8 : 6

                                Text {
                                    Layout.fillWidth: true
                                    text: overview.model.metricLabels[cell.index]
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Fonts.brand(overview.big ? 13 : 12, Font.DemiBold)
                                    color: EventUI.mute
                                }
                                Text {
                                    objectName: "metricValue"
                                    Layout.fillWidth: true
                                    text: overview.model.metricValues[cell.index]
                                    textFormat: Text.PlainText
                                    maximumLineCount: 1
                                    font: Fonts.tracked(Fonts.lexend(overview.big ? 40 : 34, Font.Bold),
                                                        overview.big ? -1.2 : -1.0)
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: Math.floor((overview.big ? 40 : 34) * 0.6)
                                    color: EventUI.ink
                                }
                            }
                        }
                    }
                }

                EventDeviceSetupButtons {
                    store: overview.store
                    eventID: overview.dashboard ? overview.dashboard.eventId : ""
                    navigation: overview.navigation
                }
            }

            ColumnLayout {
                objectName: "overviewRightColumn"
                Layout.fillWidth: !overview.model.wide
                Layout.preferredWidth: overview.model.wide ? overview.model.rightColumnWidth : -1
                Layout.maximumWidth: overview.model.wide ? overview.model.rightColumnWidth : content.width
                Layout.alignment: Qt.AlignTop
                spacing: 16

                Rectangle {
                    objectName: "linksCard"
                    Layout.fillWidth: true
                    implicitHeight: linksColumn.implicitHeight
                    radius: 22
                    color: "white"
                    border.width: 1
                    border.color: EventUI.line

                    ColumnLayout {
                        id: linksColumn
                        width: parent.width
                        spacing: 0

                        OverviewLinkRow {
                            objectName: "galleryLinkRow"
                            Layout.fillWidth: true
                            big: overview.big
                            icon: "link"
                            title: overview.model.linkTitle

                            AbstractButton {
                                objectName: "copyLinkButton"
                                implicitWidth: overview.big ? 40 : 36
                                implicitHeight: overview.big ? 40 : 36
                                hoverEnabled: false
                                padding: 0
                                onClicked: overview.model.copyLinkPressed()
                                Accessible.name: qsTr("Copy gallery link")
                                background: Rectangle {
                                    radius: width / 2
                                    color: EventUI.soft
                                }
                                contentItem: Item {
                                    EventIconView {
                                        anchors.centerIn: parent
                                        name: "copy"
                                        size: 17
                                        color: EventUI.ink
                                        weight: 1.8
                                    }
                                }
                            }
                        }
                        Rectangle {
                            visible: overview.model.showsPrinterRow
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            implicitHeight: 1
                            color: EventUI.line
                        }
                        OverviewLinkRow {
                            objectName: "printerRow"
                            visible: overview.model.showsPrinterRow
                            Layout.fillWidth: true
                            big: overview.big
                            icon: "printer"
                            title: qsTr("Printer")

                            Row {
                                spacing: 6
                                Rectangle {
                                    objectName: "printerDot"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 8
                                    height: 8
                                    radius: 4
                                    color: overview.model.printerSet ? EventUI.ink : EventUI.mute
                                }
                                Text {
                                    objectName: "printerStatus"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, 220)
                                    text: overview.model.printerStatus
                                    textFormat: Text.PlainText
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                    font: Fonts.brand(13, Font.Bold)
                                    color: EventUI.ink
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    objectName: "latestCapturesCard"
                    Layout.fillWidth: true
                    implicitHeight: latestColumn.implicitHeight + 2 * (overview.big ? 18 : 20)
                    radius: 24
                    color: "white"
                    border.width: 1
                    border.color: EventUI.line

                    ColumnLayout {
                        id: latestColumn
                        x: 20
                        y: overview.big ? 18 : 20
                        width: parent.width - 40
                        spacing: 12

                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                Layout.fillWidth: true
                                text: qsTr("Latest captures")
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Fonts.lexend(16, Font.DemiBold)
                                color: EventUI.ink
                            }
                            AbstractButton {
                                objectName: "seeAllButton"
                                visible: overview.big && overview.seeAllAvailable
                                implicitHeight: 44
                                leftPadding: 18
                                rightPadding: 18
                                hoverEnabled: false
                                onClicked: overview.seeAll()
                                background: Rectangle {
                                    radius: height / 2
                                    color: "transparent"
                                    border.width: 1
                                    border.color: EventUI.ink
                                }
                                contentItem: Text {
                                    text: qsTr("See all")
                                    textFormat: Text.PlainText
                                    font: Fonts.brand(13, Font.Bold)
                                    color: EventUI.ink
                                    verticalAlignment: Text.AlignVCenter
                                }
                            }
                        }
                        LatestCaptureStrip {
                            visible: overview.model.hasMedia
                            Layout.fillWidth: true
                            model: overview.model.strip
                        }
                        Text {
                            objectName: "noCapturesText"
                            visible: !overview.model.hasMedia
                            Layout.fillWidth: true
                            Layout.topMargin: 10
                            Layout.bottomMargin: 10
                            text: qsTr("Captures will appear here as guests take them.")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Fonts.brand(13, Font.Medium)
                            color: EventUI.mute
                        }
                    }
                }
            }
        }
    }
}
