pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// ContentAreaView(initialSection:): the content hub on the background
// colour. The header ("Content", the line under it, "Done" to close, a
// line along its bottom), then the 220-wide sidebar of the four sections
// and the section's screen, made anew each time the section changes. The
// screen is the scrolling part; it loads its own content through `store`.
Rectangle {
    id: hub
    objectName: "contentAreaView"

    property ContentStore store
    // The section shown first (a ContentSection); the first row when not given.
    property alias initialSection: ownModel.section
    // A model of its own unless one is given (the fixtures give theirs).
    property ContentAreaViewModel model: ownModel
    // Handed to the section's screen as its `screenModel` when set (the
    // fixtures give one).
    property QtObject screenModel: null
    signal closeRequested()

    color: AppTheme.background

    ContentAreaViewModel {
        id: ownModel
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            implicitHeight: headerColumn.implicitHeight + 36
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                anchors.topMargin: 20
                anchors.bottomMargin: 16
                spacing: 8
                ColumnLayout {
                    id: headerColumn
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        textFormat: Text.PlainText
                        text: qsTr("Content")
                        font: Fonts.brand(20, Font.DemiBold)
                        color: AppTheme.textPrimary
                    }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: qsTr("AI prompts, attract screens, sticker sets, and color filters available to your events.")
                        elide: Text.ElideRight
                        font: Fonts.brand(13, Font.Normal)
                        color: AppTheme.textSecondary
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "closeContentHub"
                    Layout.alignment: Qt.AlignTop
                    text: qsTr("Done")
                    font: Fonts.brand(13, Font.Medium)
                    color: AppTheme.textPrimary
                    TapHandler {
                        onTapped: hub.closeRequested()
                    }
                }
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: AppTheme.border
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Item {
                Layout.preferredWidth: 220
                Layout.fillHeight: true
                Column {
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 2
                    Repeater {
                        model: hub.model.sidebar
                        delegate: AbstractButton {
                            id: row
                            required property int section
                            required property string title
                            required property string iconName
                            readonly property bool selected: hub.model.section === row.section
                            objectName: "contentSidebarRow_" + row.index
                            required property int index
                            width: parent.width
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 10
                            bottomPadding: 10
                            hoverEnabled: false
                            background: Rectangle {
                                radius: 8
                                color: row.selected ? AppTheme.muted : "transparent"
                            }
                            contentItem: Row {
                                spacing: 10
                                Item {
                                    width: 20
                                    height: 20
                                    anchors.verticalCenter: parent.verticalCenter
                                    SymbolImage {
                                        anchors.centerIn: parent
                                        name: row.iconName
                                        size: 15
                                        color: row.selected ? AppTheme.textPrimary : AppTheme.textSecondary
                                    }
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: row.title
                                    font: Fonts.brand(14, Font.Medium)
                                    color: row.selected ? AppTheme.textPrimary : AppTheme.textSecondary
                                }
                            }
                            onClicked: hub.model.section = row.section
                        }
                    }
                }
                Rectangle {
                    anchors.right: parent.right
                    width: 1
                    height: parent.height
                    color: AppTheme.border
                }
            }

            Loader {
                id: screenLoader
                objectName: "contentScreenLoader"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                // The screen goes with all its state on each change of
                // section; a new one loads afresh.
                Component.onCompleted: screenLoader.setSource(hub.model.screenSource,
                                                              hub.model.takeScreenProperties(hub.store, hub.screenModel))
                Connections {
                    target: hub.model
                    function onSectionChanged() {
                        screenLoader.setSource(hub.model.screenSource,
                                               hub.model.takeScreenProperties(hub.store, hub.screenModel))
                    }
                }
            }
        }
    }
}
