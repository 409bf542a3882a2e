pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Vorquillane

// WebTimeField(time:isOpen:placeholder:light:): a field for an optional time
// of day that opens the day's 96 quarter-hour slots, 62 points below its
// top-left corner, in the window's overlay: a list 340 points high and at
// most 240 wide, scrolled so that the chosen slot stands in the middle.
// Text, colours and slots come from WebTimeFieldModel. The caller owns
// `time` and `isOpen`: the field announces a pick through edited(value) and
// asks to open or close through openRequested(open). While open it is raised
// to z 10 and tells a ZIndexOnDropdownOpen above it.
Item {
    id: field
    property var time: null
    property bool isOpen: false
    property string placeholder
    property bool light: false
    signal edited(var value)
    signal openRequested(bool open)

    implicitWidth: 320
    implicitHeight: 54
    z: isOpen ? 10 : 0

    WebTimeFieldModel {
        id: timeModel
        time: field.time
        isOpen: field.isOpen
        placeholder: field.placeholder
        light: field.light
        onEdited: value => field.edited(value)
        onOpenRequested: open => field.openRequested(open)
    }

    InheritedValue {
        id: openWatcher
        from: field.parent
        name: "dropdownOpenWatcher"
    }
    onIsOpenChanged: {
        if (openWatcher.available)
            openWatcher.value.noteOpen(field.isOpen)
    }
    Component.onDestruction: {
        if (field.isOpen && openWatcher.available)
            openWatcher.value.noteOpen(false)
    }

    WebFieldFace {
        objectName: "timeFieldFace"
        width: parent.width
        height: 54
        label: timeModel.text
        labelColor: timeModel.textColor
        labelFont: timeModel.font
        iconName: "clock"
        iconSize: timeModel.iconSize
        iconTint: timeModel.iconTint
        surfaceRadius: timeModel.surfaceRadius
        ringRadius: timeModel.ringRadius
        open: field.isOpen
        onClicked: timeModel.toggleOpen()
    }

    Popup {
        parent: field
        x: 0
        y: 62
        width: Math.min(240, field.width)
        height: 340
        padding: 0
        // Opens, or moves, above the docked keyboard and never reaches the window's bottom edge.
        topMargin: TouchKeyboardSetting.popupTopMargin
        bottomMargin: TouchKeyboardSetting.popupBottomMargin
        modal: false
        focus: false
        closePolicy: Popup.NoAutoClose
        visible: field.isOpen
        onOpened: {
            slots.forceLayout()
            list.contentY = timeModel.scrollOffset(timeModel.chosenIndex, 44, 8, list.height, list.contentHeight)
        }

        background: Item {}

        // The card: white, radius 22, a 1-point "#CFCFCF" line inside its
        // edge and a shadow of black at 14 %, 24 blur, 12 down.
        Item {
            anchors.fill: parent
            Rectangle {
                id: listShape
                anchors.fill: parent
                radius: 22
                visible: false
            }
            DropShadow {
                anchors.fill: parent
                source: listShape
                color: Qt.rgba(0, 0, 0, 0.14)
                radius: 24
                samples: 49
                verticalOffset: 12
                transparentBorder: true
            }
            Rectangle {
                anchors.fill: parent
                radius: 22
                color: "white"
                border.color: SettingsForm.outline
                border.width: 1
            }

            Flickable {
                id: list
                objectName: "timeSlotList"
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: slots.height
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AlwaysOn
                }

                Column {
                    id: slots
                    width: list.width
                    padding: 8
                    spacing: 0
                    Repeater {
                        model: timeModel.slotLabels
                        AbstractButton {
                            id: slot
                            required property string modelData
                            required property int index
                            readonly property bool chosen: index === timeModel.chosenIndex
                            objectName: timeModel.slotIds[index]
                            width: slots.width - 16
                            height: 44
                            padding: 0
                            leftPadding: 18
                            rightPadding: 18
                            hoverEnabled: false
                            onClicked: timeModel.pickSlot(index)
                            background: Rectangle {
                                radius: 22
                                color: slot.chosen ? EventUI.ink : "transparent"
                            }
                            contentItem: Text {
                                text: slot.modelData
                                textFormat: Text.PlainText
                                verticalAlignment: Text.AlignVCenter
                                font: Fonts.brand(15, slot.chosen ? Font.Bold : Font.Medium)
                                color: slot.chosen ? "white" : EventUI.ink
                            }
                        }
                    }
                }
            }
        }
    }
}
