pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Vorquillane

// WebDateField(date:isOpen:placeholder:light:): a field for an optional day
// that opens a month calendar 62 points below its top-left corner, in the
// window's overlay, over whatever follows. Text, colours and the calendar
// come from WebDateFieldModel. The caller owns `date` and `isOpen`: the
// field announces a pick through edited(value) (a date, or null) and asks to
// open or close through openRequested(open). While open it is raised to z 10
// and tells a ZIndexOnDropdownOpen above it.
Item {
    id: field
    property var date: null
    property bool isOpen: false
    property string placeholder
    property bool light: false
    signal edited(var value)
    signal openRequested(bool open)

    implicitWidth: 320
    implicitHeight: 54
    z: isOpen ? 10 : 0

    WebDateFieldModel {
        id: dateModel
        date: field.date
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
        objectName: "dateFieldFace"
        width: parent.width
        height: 54
        label: dateModel.text
        labelColor: dateModel.textColor
        labelFont: dateModel.font
        iconName: "calendar"
        iconSize: dateModel.iconSize
        iconTint: dateModel.iconTint
        surfaceRadius: dateModel.surfaceRadius
        ringRadius: dateModel.ringRadius
        open: field.isOpen
        onClicked: dateModel.toggleOpen()
    }

    Popup {
        parent: field
        x: 0
        y: 62
        width: Math.min(340, field.width)
        padding: 0
        // Opens, or moves, above the docked keyboard and never reaches the window's bottom edge.
        topMargin: TouchKeyboardSetting.popupTopMargin
        bottomMargin: TouchKeyboardSetting.popupBottomMargin
        modal: false
        focus: false
        height: calendar.implicitHeight
        closePolicy: Popup.NoAutoClose
        visible: field.isOpen

        background: Item {}

        // The card: white, radius 24, a 1-point "#CFCFCF" line inside its
        // edge and a shadow of black at 14 %, 24 blur, 12 down.
        Item {
            anchors.fill: parent
            Rectangle {
                id: cardShape
                anchors.fill: parent
                radius: 24
                visible: false
            }
            DropShadow {
                anchors.fill: parent
                source: cardShape
                color: Qt.rgba(0, 0, 0, 0.14)
                radius: 24
                samples: 49
                verticalOffset: 12
                transparentBorder: true
            }
            Rectangle {
                anchors.fill: parent
                radius: 24
                color: "white"
                border.color: SettingsForm.outline
                border.width: 1
            }

            ColumnLayout {
                id: calendar
                objectName: "dateCalendar"
                width: parent.width
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.topMargin: 20
                    Layout.bottomMargin: 14
                    spacing: 0
                    WebMonthArrow {
                        objectName: "calendarBack"
                        symbol: "chevron.left"
                        onClicked: dateModel.stepMonth(-1)
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "calendarTitle"
                        text: dateModel.monthTitle
                        textFormat: Text.PlainText
                        font: Fonts.lexend(17, Font.DemiBold)
                        color: FormLight.text
                    }
                    Item { Layout.fillWidth: true }
                    WebMonthArrow {
                        objectName: "calendarForward"
                        symbol: "chevron.right"
                        onClicked: dateModel.stepMonth(1)
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    spacing: 4
                    Repeater {
                        model: dateModel.weekdayLetters
                        Text {
                            required property string modelData
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData
                            textFormat: Text.PlainText
                            font: Fonts.tracked(Fonts.brand(11, Font.Bold), 0.6)
                            color: FormLight.textSecondary
                        }
                    }
                }

                Grid {
                    id: grid
                    objectName: "calendarGrid"
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.topMargin: 4
                    columns: 7
                    columnSpacing: 4
                    rowSpacing: 4
                    Repeater {
                        model: dateModel.cells
                        Item {
                            id: cell
                            required property int modelData
                            readonly property bool chosen: modelData > 0 && modelData === dateModel.chosenDay
                            readonly property bool today: modelData > 0 && modelData === dateModel.todayDay
                            width: (grid.width - 6 * grid.columnSpacing) / 7
                            height: 40

                            AbstractButton {
                                objectName: "day" + cell.modelData
                                visible: cell.modelData > 0
                                anchors.fill: parent
                                padding: 0
                                hoverEnabled: false
                                onClicked: dateModel.pickDay(cell.modelData)
                                background: Item {
                                    Rectangle {
                                        anchors.centerIn: parent
                                        width: 40
                                        height: 40
                                        radius: 20
                                        color: cell.chosen ? EventUI.ink : "transparent"
                                        border.width: cell.today && !cell.chosen ? 1.5 : 0
                                        border.color: EventUI.ink
                                    }
                                }
                                contentItem: Text {
                                    text: dateModel.dayText(cell.modelData)
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    font: Fonts.brand(14, cell.chosen || cell.today ? Font.Bold : Font.Medium)
                                    color: cell.chosen ? "white" : EventUI.ink
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.topMargin: 14
                    Layout.preferredHeight: 1
                    color: SettingsForm.outline
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.topMargin: 14
                    Layout.bottomMargin: 20
                    spacing: 0
                    AbstractButton {
                        objectName: "calendarClear"
                        visible: dateModel.hasValue
                        padding: 0
                        hoverEnabled: false
                        onClicked: dateModel.clear()
                        contentItem: Text {
                            text: qsTr("Clear")
                            textFormat: Text.PlainText
                            font: Fonts.brand(14, Font.Bold)
                            color: FormLight.textSecondary
                        }
                    }
                    Item { Layout.fillWidth: true }
                    AbstractButton {
                        objectName: "calendarToday"
                        padding: 0
                        hoverEnabled: false
                        onClicked: dateModel.pickToday()
                        contentItem: Text {
                            text: qsTr("Today")
                            textFormat: Text.PlainText
                            font: Fonts.lexend(14, Font.DemiBold)
                            color: EventUI.ink
                        }
                    }
                }
            }
        }
    }
}
