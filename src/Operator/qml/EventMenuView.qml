pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The event menu on Brand.black: the event's name with "Launch Event", the
// welcome screen preview card, and one card per settings group in adaptive
// columns (220 to 320 wide, 20 apart, 24 between rows). A press reports the
// category or the launch to the model; the menu changes nothing itself.
Rectangle {
    id: menu
    objectName: "eventMenuView"
    required property EventMenuViewModel model

    color: Brand.black

    Flickable {
        id: scroller
        objectName: "eventMenuScroll"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: scroller.width - 48
            spacing: 24

            RowLayout {
                Layout.fillWidth: true
                Text {
                    objectName: "eventMenuTitle"
                    Layout.fillWidth: true
                    text: menu.model.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Brand.white
                    font: Fonts.brandTitle
                }
                AbstractButton {
                    id: launchButton
                    objectName: "eventMenuLaunchButton"
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 7
                    bottomPadding: 7
                    opacity: down ? 0.8 : 1
                    background: Rectangle {
                        radius: 8
                        color: Brand.white
                    }
                    contentItem: RowLayout {
                            spacing: 6
                            SymbolImage {
                                name: "bolt.fill"
                                color: Brand.black
                                size: 14
                            }
                            Text {
                                text: qsTr("Launch Event")
                                textFormat: Text.PlainText
                                color: Brand.black
                                font: Fonts.vorquil(14, Font.DemiBold)
                            }
                    }
                    onClicked: menu.model.launch()
                }
            }

            // The welcome screen preview.
            Item {
                id: preview
                objectName: "welcomePreview"
                Layout.fillWidth: true
                implicitHeight: 180
                signal clicked()
                onClicked: menu.model.selectCategory(menu.model.welcomeScreenSection)
                TapHandler {
                    onTapped: preview.clicked()
                }
                Item {
                    anchors.fill: parent
                    Rectangle {
                        id: card
                        anchors.fill: parent
                        radius: 14
                        gradient: Gradient {
                            GradientStop { position: 0; color: menu.model.backgroundStartColor }
                            GradientStop { position: 1; color: menu.model.backgroundEndColor }
                        }
                    }
                    ColumnLayout {
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 12
                        spacing: 4
                        Text {
                            objectName: "previewTitle"
                            visible: text !== ""
                            Layout.alignment: Qt.AlignRight
                            Layout.maximumWidth: preview.width - 24
                            horizontalAlignment: Text.AlignRight
                            elide: Text.ElideRight
                            text: menu.model.startTitle
                            textFormat: Text.PlainText
                            color: menu.model.titleColor
                            font: menu.model.titleFont
                        }
                        Text {
                            objectName: "previewSubtitle"
                            visible: text !== ""
                            Layout.alignment: Qt.AlignRight
                            Layout.maximumWidth: preview.width - 24
                            horizontalAlignment: Text.AlignRight
                            elide: Text.ElideRight
                            text: menu.model.startSubtitle
                            textFormat: Text.PlainText
                            color: menu.model.subtitleColor
                            font: Fonts.brandBody
                        }
                        Rectangle {
                            objectName: "previewLabel"
                            Layout.alignment: Qt.AlignRight
                            implicitWidth: labelRow.implicitWidth + 20
                            implicitHeight: labelRow.implicitHeight + 12
                            radius: height / 2
                            color: Qt.rgba(0, 0, 0, 0.5)
                            RowLayout {
                                id: labelRow
                                anchors.centerIn: parent
                                spacing: 4
                                SymbolImage {
                                    name: "pencil"
                                    color: Brand.white
                                    size: 11
                                }
                                Text {
                                    text: qsTr("Welcome Screen")
                                    textFormat: Text.PlainText
                                    color: Brand.white
                                    font: Fonts.brandCaption
                                }
                            }
                        }
                    }
                    // The border, drawn inside the shape.
                    Rectangle {
                        anchors.fill: parent
                        radius: 14
                        color: "transparent"
                        border.width: 1
                        border.color: Brand.border
                    }
                }
            }

            Grid {
                id: groups
                objectName: "eventMenuGroups"
                Layout.fillWidth: true
                columns: menu.model.columnCount(column.width)
                columnSpacing: 20
                rowSpacing: 24
                readonly property real cardWidth: menu.model.columnWidth(column.width)

                Repeater {
                    model: menu.model.groups
                    delegate: SectionCard {
                        id: group
                        required property int index
                        required property var rows
                        objectName: "groupCard" + group.index
                        width: groups.cardWidth
                        title: rawTitle
                        required property string rawTitle

                        Repeater {
                            model: group.rows
                            delegate: ColumnLayout {
                                id: row
                                required property var modelData
                                objectName: "sectionRow_" + row.modelData.section
                                Layout.fillWidth: true
                                spacing: 14
                                AbstractButton {
                                    objectName: "sectionButton"
                                    Layout.fillWidth: true
                                    padding: 0
                                    implicitHeight: contentItem.implicitHeight
                                    background: Rectangle {
                                        color: "transparent"
                                    }
                                    contentItem: RowLayout {
                                        spacing: 10
                                        Item {
                                            implicitWidth: 18
                                            implicitHeight: 18
                                            SymbolImage {
                                                anchors.centerIn: parent
                                                name: row.modelData.systemImage
                                                color: row.modelData.isImplemented ? Brand.white : Brand.textSecondary
                                                size: 13
                                            }
                                        }
                                        Text {
                                            objectName: "sectionTitle"
                                            Layout.fillWidth: true
                                            text: row.modelData.title
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            color: row.modelData.isImplemented ? Brand.white : Brand.textSecondary
                                            font: Fonts.brandBody
                                        }
                                        SymbolImage {
                                            name: "chevron.right"
                                            color: Brand.textSecondary
                                            size: 11
                                        }
                                    }
                                    onClicked: menu.model.selectCategory(row.modelData.section)
                                }
                                Rectangle {
                                    objectName: "sectionDivider"
                                    visible: !row.modelData.isLast
                                    Layout.fillWidth: true
                                    implicitHeight: 1
                                    color: Brand.border
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
