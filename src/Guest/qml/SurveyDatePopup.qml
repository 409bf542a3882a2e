import QtQuick
import QtQuick.Controls
import Vorquillane

// The survey date picker: a month grid in a popup centred over the window,
// opened on the month of the day shown, with the previous and next months a
// tap away. A tap on a day hands year, month (0–11) and day to the survey
// model for the field and closes the popup.
//
// The calendar's models hand their delegates context properties (required
// properties make them warn), so this file is not bound and reads them
// unqualified.
// qmllint disable unqualified
Popup {
    id: datePopup
    objectName: "surveyDatePopup"
    property SurveyViewModel surveyModel
    property string fieldId
    property int pickedYear
    property int pickedMonth
    property int pickedDay
    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: 380
    modal: true
    padding: 20
    property int shownYear: datePopup.pickedYear
    property int shownMonth: datePopup.pickedMonth
    onAboutToShow: {
        datePopup.shownYear = datePopup.pickedYear
        datePopup.shownMonth = datePopup.pickedMonth
    }
    background: Rectangle {
        radius: 24
        color: Qt.rgba(0.1, 0.1, 0.1, 0.96)
        border.color: Qt.rgba(1, 1, 1, 0.28)
        border.width: 1
    }
    Column {
        width: datePopup.availableWidth
        spacing: 12
        Item {
            width: parent.width
            height: 40
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "‹"
                font.pixelSize: 30
                color: "white"
                TapHandler {
                    onTapped: {
                        if (datePopup.shownMonth === 0) {
                            datePopup.shownMonth = 11
                            datePopup.shownYear -= 1
                        } else {
                            datePopup.shownMonth -= 1
                        }
                    }
                }
            }
            Text {
                anchors.centerIn: parent
                text: datePopup.surveyModel ? datePopup.surveyModel.monthTitle(datePopup.shownYear, datePopup.shownMonth) : ""
                textFormat: Text.PlainText
                font: Fonts.lexend(18, Font.DemiBold)
                color: "white"
            }
            Text {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "›"
                font.pixelSize: 30
                color: "white"
                TapHandler {
                    onTapped: {
                        if (datePopup.shownMonth === 11) {
                            datePopup.shownMonth = 0
                            datePopup.shownYear += 1
                        } else {
                            datePopup.shownMonth += 1
                        }
                    }
                }
            }
        }
        DayOfWeekRow {
            width: parent.width
            delegate: Text {
                text: model.shortName
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 13
                color: Qt.rgba(1, 1, 1, 0.6)
            }
        }
        MonthGrid {
            id: grid
            objectName: "surveyMonthGrid"
            width: parent.width
            year: datePopup.shownYear
            month: datePopup.shownMonth
            delegate: Item {
                id: dayCell
                readonly property int day: model.day
                readonly property int month: model.month
                readonly property int year: model.year
                readonly property bool picked: dayCell.day === datePopup.pickedDay && dayCell.month === datePopup.pickedMonth
                                               && dayCell.year === datePopup.pickedYear
                implicitWidth: 44
                implicitHeight: 40
                opacity: dayCell.month === grid.month ? 1 : 0.35
                Rectangle {
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    radius: 18
                    color: dayCell.picked ? "white" : "transparent"
                }
                Text {
                    anchors.centerIn: parent
                    text: dayCell.day
                    font.pixelSize: 16
                    font.weight: Font.Medium
                    color: dayCell.picked ? EventUI.ink : "white"
                }
                TapHandler {
                    onTapped: {
                        datePopup.surveyModel.pickDate(datePopup.fieldId, dayCell.year, dayCell.month, dayCell.day)
                        datePopup.close()
                    }
                }
            }
        }
    }
}
