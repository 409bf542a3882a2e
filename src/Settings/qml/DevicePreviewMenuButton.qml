pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vorquillane

// The preview sheet's menu: for a mirror booth the two orientations, else
// the devices of the booth type's classes in sections. The label shows the
// choice in force on a white capsule; a tick marks it in the list.
Item {
    id: menu
    required property DevicePreviewPanelModel model

    implicitHeight: 44
    height: 44

    Rectangle {
        objectName: "menuLabel"
        anchors.fill: parent
        radius: height / 2
        color: "white"
        border.color: SettingsForm.outline
        border.width: 1
        Row {
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: menu.model.menuSymbol
                size: 16
                color: EventUI.ink
            }
            Text {
                objectName: "menuTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: menu.model.menuTitle
                textFormat: Text.PlainText
                font: Fonts.lexend(14, Font.DemiBold)
                color: EventUI.ink
            }
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.down"
                size: 11
                color: EventUI.mute
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: list.open()
        }
    }

    Popup {
        id: list
        objectName: "menuList"
        y: menu.height + 4
        width: menu.width
        padding: 6
        background: Rectangle {
            radius: 14
            color: "white"
            border.color: SettingsForm.outline
        }
        Column {
            width: list.availableWidth
            Repeater {
                model: menu.model.showsMirrorMenu ? menu.model.mirrorMenuItems : menu.model.deviceMenu
                delegate: Item {
                    id: item
                    required property var modelData
                    readonly property bool isSection: item.modelData.kind === "section"
                    width: list.availableWidth
                    height: item.isSection ? 28 : 36
                    Text {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.modelData.title
                        textFormat: Text.PlainText
                        font: item.isSection ? Fonts.brand(11.5, Font.Bold) : Fonts.brand(14, Font.Medium)
                        color: item.isSection ? EventUI.mute : EventUI.ink
                    }
                    SymbolImage {
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        visible: item.modelData.checked === true
                        name: "checkmark"
                        size: 14
                        color: EventUI.ink
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: !item.isSection
                        onClicked: {
                            menu.model.chooseMenuItem(item.modelData.id)
                            list.close()
                        }
                    }
                }
            }
        }
    }
}
