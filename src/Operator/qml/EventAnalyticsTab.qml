pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The dashboard's Stats tab: the offline banner along the top, the total
// card (total captures, the breakdown bars) and the stat list, side by side
// above 900 points; the error line when the numbers could not be had.
// Pulling the page down past 60 points, F5 or Ctrl+R reloads. Every number
// and text is the model's.
Item {
    id: tab
    objectName: "eventAnalyticsTab"
    property Item leadingAccessory
    property EventDashboardViewModel dashboard
    property EventAnalyticsTabModel model: ownModel
    property OfflineBannerModel bannerModel: null

    EventAnalyticsTabModel {
        id: ownModel
        dashboard: tab.dashboard
    }
    Binding {
        target: tab.model
        property: "width"
        value: tab.width
    }
    Component.onCompleted: tab.model.shown()

    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        onActivated: tab.model.refresh()
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    OfflineBanner {
        id: banner
        x: 14
        y: banner.visible ? 14 : 0
        width: tab.width - 28
        model: tab.bannerModel ? tab.bannerModel : ownBanner
    }
    OfflineBannerModel {
        id: ownBanner
    }

    Flickable {
        id: page
        objectName: "analyticsScroll"
        anchors.fill: parent
        anchors.topMargin: banner.visible ? banner.height + 14 : 0
        contentWidth: width
        contentHeight: content.implicitHeight + 16 + 32
        clip: true
        onDragEnded: if (page.contentY < -60) tab.model.refresh()
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: 32
            y: 16
            width: page.width - 64
            spacing: 14

            GridLayout {
                Layout.fillWidth: true
                columns: tab.model.wide ? 2 : 1
                columnSpacing: 24
                rowSpacing: 14

                Rectangle {
                    objectName: "totalCard"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    implicitHeight: totalColumn.implicitHeight + 56
                    radius: 26
                    color: EventUI.ink

                    ColumnLayout {
                        id: totalColumn
                        x: 28
                        y: 28
                        width: parent.width - 56
                        spacing: 0

                        Text {
                            text: qsTr("TOTAL CAPTURES")
                            textFormat: Text.PlainText
                            font: Fonts.tracked(Fonts.brand(12, Font.DemiBold), 0.3)
                            color: Qt.rgba(1, 1, 1, 0.6)
                        }
                        Text {
                            objectName: "totalValue"
                            Layout.fillWidth: true
                            Layout.topMargin: 6
                            text: tab.model.totalText
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            font: Fonts.tracked(Fonts.lexend(64, Font.Bold), -1.5)
                            color: "white"
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: 16
                            spacing: 14

                            Repeater {
                                model: tab.model.bars
                                delegate: ColumnLayout {
                                    id: bar
                                    required property var modelData
                                    objectName: "breakdownBar"
                                    Layout.fillWidth: true
                                    spacing: 7

                                    RowLayout {
                                        Layout.fillWidth: true
                                        Text {
                                            Layout.fillWidth: true
                                            text: bar.modelData.label
                                            textFormat: Text.PlainText
                                            font: Fonts.brand(13, Font.Bold)
                                            color: "white"
                                        }
                                        Text {
                                            text: bar.modelData.countText
                                            textFormat: Text.PlainText
                                            font: Fonts.brand(13, Font.Bold)
                                            color: "white"
                                        }
                                    }
                                    Item {
                                        id: track
                                        Layout.fillWidth: true
                                        implicitHeight: 6
                                        Rectangle {
                                            anchors.fill: parent
                                            radius: 3
                                            color: Qt.rgba(1, 1, 1, 0.18)
                                        }
                                        Rectangle {
                                            objectName: "barFill"
                                            width: tab.model.fill(track.width, bar.modelData.count)
                                            height: 6
                                            radius: 3
                                            color: "white"
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    objectName: "statList"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    implicitHeight: statColumn.implicitHeight
                    radius: 22
                    color: "white"
                    border.width: 1
                    border.color: EventUI.line

                    ColumnLayout {
                        id: statColumn
                        width: parent.width
                        spacing: 0

                        Repeater {
                            model: tab.model.statRows
                            delegate: Item {
                                id: row
                                required property var modelData
                                objectName: "statRow"
                                Layout.fillWidth: true
                                implicitHeight: rowLayout.implicitHeight + 28

                                RowLayout {
                                    id: rowLayout
                                    x: 16
                                    y: 14
                                    width: parent.width - 32
                                    spacing: 12

                                    Rectangle {
                                        implicitWidth: 38
                                        implicitHeight: 38
                                        radius: 19
                                        color: EventUI.soft
                                        EventIconView {
                                            anchors.centerIn: parent
                                            name: row.modelData.icon
                                            size: 19
                                            color: EventUI.ink
                                            weight: 1.8
                                        }
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 2
                                        Text {
                                            Layout.fillWidth: true
                                            text: row.modelData.title
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            font: Fonts.brand(15, Font.DemiBold)
                                            color: EventUI.ink
                                        }
                                        Text {
                                            objectName: "statDetail"
                                            visible: row.modelData.detail !== ""
                                            Layout.fillWidth: true
                                            text: row.modelData.detail
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            font: Fonts.brand(12, Font.Medium)
                                            color: EventUI.mute
                                        }
                                    }
                                    Text {
                                        objectName: "statValue"
                                        text: row.modelData.value
                                        textFormat: Text.PlainText
                                        font: Fonts.tracked(Fonts.lexend(24, Font.Bold), -0.6)
                                        color: EventUI.ink
                                    }
                                }
                                Rectangle {
                                    visible: row.modelData.divider
                                    x: 16
                                    y: parent.height - 1
                                    width: parent.width - 16
                                    height: 1
                                    color: EventUI.line
                                }
                            }
                        }
                    }
                }
            }

            Text {
                objectName: "analyticsError"
                visible: tab.model.errorShown
                Layout.fillWidth: true
                text: qsTr("Couldn't load the numbers. Pull down to try again.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.brand(12, Font.Medium)
                color: EventUI.mute
            }
        }
    }
}
