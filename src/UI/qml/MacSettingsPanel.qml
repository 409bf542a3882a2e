pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The two-card layout of a settings tab: a 270-point navigation card listing
// the tab's sections (MacNavItem rows, the selected one an ink capsule with
// white text, a row with a toggle ending in a MacMiniSwitch) and, 20 points
// to its right, a content card taking the remaining width with the
// section's title, description, optional "Preview" button and WebToggle,
// and the section's form (the panel's children). Both cards are white with
// a 24-point radius and a 1-point EventUI.line border, each as tall as its
// content, aligned at the top.
//
// The panel keeps no state: tapping a row emits select(itemId) and the
// caller changes `selected`; toggles ask through navItem.toggled(on) and
// headerToggled(on). The "Preview" button shows when `showPreview` is set
// and an item above provides `openSettingsPreview` (a function), which the
// button calls.
Item {
    id: panel
    property string navTitle
    property string navDescription
    property list<MacNavItem> items
    property string selected
    property string title
    property string description
    property bool hasHeaderToggle: false
    property bool headerToggleOn: false
    property bool showPreview: false
    default property alias content: contentHolder.data
    signal select(string itemId)
    signal headerToggled(bool on)

    implicitWidth: 270 + 20 + 400
    implicitHeight: Math.max(navCard.height, contentCard.height)

    InheritedValue {
        id: previewAction
        from: panel
        name: "openSettingsPreview"
    }

    Rectangle {
        id: navCard
        objectName: "navCard"
        width: 270
        height: navColumn.implicitHeight + 40
        radius: 24
        color: "white"
        border.color: EventUI.line
        border.width: 1

        Column {
            id: navColumn
            x: 14
            y: 20
            width: parent.width - 28
            spacing: 3

            Column {
                objectName: "navHeader"
                width: parent.width
                topPadding: 4
                bottomPadding: 14
                leftPadding: 6
                rightPadding: 6
                spacing: 5

                Text {
                    width: parent.width - 12
                    text: panel.navTitle
                    textFormat: Text.PlainText
                    font: Fonts.tracked(Fonts.lexend(20, Font.Bold), -0.5)
                    color: EventUI.ink
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "navDescription"
                    visible: panel.navDescription.length > 0
                    width: parent.width - 12
                    text: panel.navDescription
                    textFormat: Text.PlainText
                    font: Fonts.brand(13, Font.Medium)
                    color: EventUI.mute
                    wrapMode: Text.Wrap
                }
            }

            Repeater {
                model: panel.items
                delegate: AbstractButton {
                    id: row
                    required property MacNavItem modelData
                    readonly property bool isSelected: MacSettingsPanelModel.isSelected(modelData.itemId, panel.selected)
                    objectName: "navRow_" + modelData.itemId
                    width: navColumn.width
                    height: 46
                    leftPadding: 18
                    rightPadding: 14
                    topPadding: 0
                    bottomPadding: 0
                    hoverEnabled: false
                    onClicked: panel.select(row.modelData.itemId)
                    background: Rectangle {
                        radius: height / 2
                        color: MacSettingsPanelModel.rowBackground(row.isSelected)
                    }
                    contentItem: RowLayout {
                        spacing: 8
                        Text {
                            objectName: "navRowTitle"
                            Layout.fillWidth: true
                            Layout.preferredWidth: implicitWidth
                            text: row.modelData.title
                            textFormat: Text.PlainText
                            font: Fonts.lexend(14.5, Font.DemiBold)
                            color: MacSettingsPanelModel.rowForeground(row.isSelected)
                            maximumLineCount: 1
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 12
                            elide: Text.ElideRight
                        }
                        Item {
                            Layout.minimumWidth: 6
                            Layout.preferredWidth: 6
                        }
                        MacMiniSwitch {
                            objectName: "navRowSwitch"
                            visible: row.modelData.hasToggle
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 24
                            isOn: row.modelData.isOn
                            rowSelected: row.isSelected
                            onToggleRequested: on => row.modelData.toggled(on)
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: contentCard
        objectName: "contentCard"
        x: navCard.width + 20
        width: Math.max(0, panel.width - x)
        height: contentColumn.implicitHeight + 56
        radius: 24
        color: "white"
        border.color: EventUI.line
        border.width: 1

        Column {
            id: contentColumn
            x: 28
            y: 28
            width: parent.width - 56
            spacing: 22

            RowLayout {
                objectName: "contentHeader"
                width: parent.width
                spacing: 16

                // A layout, not a Column: a Column of wrapped texts keeps the
                // heights it had when the panel started narrow.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 5
                    Text {
                        Layout.fillWidth: true
                        text: panel.title
                        textFormat: Text.PlainText
                        font: Fonts.tracked(Fonts.lexend(24, Font.Bold), -0.7)
                        color: EventUI.ink
                        wrapMode: Text.Wrap
                    }
                    Text {
                        objectName: "contentDescription"
                        visible: panel.description.length > 0
                        Layout.fillWidth: true
                        text: panel.description
                        textFormat: Text.PlainText
                        font: Fonts.brand(13.5, Font.Medium)
                        color: EventUI.mute
                        wrapMode: Text.Wrap
                    }
                }
                Item {
                    Layout.preferredWidth: 16
                    Layout.minimumWidth: 16
                }
                AbstractButton {
                    id: previewButton
                    objectName: "previewButton"
                    visible: MacSettingsPanelModel.showsPreviewButton(panel.showPreview, previewAction.available)
                    Layout.alignment: Qt.AlignTop
                    implicitHeight: 40
                    implicitWidth: contentItem.implicitWidth + 40
                    leftPadding: 20
                    rightPadding: 20
                    hoverEnabled: false
                    onClicked: previewAction.call()
                    background: Rectangle {
                        radius: height / 2
                        color: "transparent"
                        border.color: SettingsForm.outline
                        border.width: 1
                    }
                    contentItem: Text {
                        text: qsTr("Preview")
                        textFormat: Text.PlainText
                        font: Fonts.lexend(13, Font.DemiBold)
                        color: EventUI.ink
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                WebToggle {
                    objectName: "headerToggle"
                    visible: panel.hasHeaderToggle
                    Layout.alignment: Qt.AlignTop
                    isOn: panel.headerToggleOn
                    onToggleRequested: on => panel.headerToggled(on)
                }
            }

            Item {
                id: contentHolder
                objectName: "contentHolder"
                width: parent.width
                implicitHeight: childrenRect.height
                height: implicitHeight
            }
        }
    }
}
