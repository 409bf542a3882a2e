pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vorquillane

// The short survey between the capture and the share screen: the head, the
// event's questions and an always enabled "Continue" over the sub-screen
// backdrop. The model keeps the choices and typed answers by question id and
// hands them over. Landscape (height below width): the head and the 300-wide
// pill in a 440-wide column beside the 520-wide question column, 90 apart;
// portrait: the head 150 from the top, the 640-wide column 36 below it taking
// the height left, and the 340-wide pill 28 below that with 64 under it.
Item {
    id: overlay
    objectName: "sharingSurveyOverlay"
    property BoothViewModel viewModel

    SharingSurveyOverlayModel {
        id: surveyModel
        viewModel: overlay.viewModel
        viewSize: Qt.size(overlay.width, overlay.height)
    }

    PadSubBackdrop {
        anchors.fill: parent
    }

    Row {
        objectName: "sharingSurveyLandscape"
        visible: surveyModel.isLandscape
        anchors.centerIn: parent
        height: parent.height
        spacing: 90
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: 440
            spacing: 48
            PadSurveyHead {
                objectName: "sharingSurveyHeadLandscape"
                width: 440
                title: surveyModel.padTitle
                subtitle: surveyModel.subtitle
                size: surveyModel.headSize
                alignment: Qt.AlignLeft
            }
            PadContinuePill {
                objectName: "sharingSurveyContinueLandscape"
                width: surveyModel.pillWidth
                onAction: surveyModel.submitAnswers()
            }
        }
        QuestionColumn {
            objectName: "sharingSurveyQuestionsLandscape"
            width: surveyModel.columnWidth
            height: parent.height
            surveyModel: surveyModel
            active: surveyModel.isLandscape
        }
    }

    Column {
        objectName: "sharingSurveyPortrait"
        visible: !surveyModel.isLandscape
        anchors.fill: parent
        Item { width: 1; height: 150 }
        PadSurveyHead {
            objectName: "sharingSurveyHeadPortrait"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, surveyModel.columnWidth)
            title: surveyModel.padTitle
            subtitle: surveyModel.subtitle
            size: surveyModel.headSize
            alignment: Qt.AlignHCenter
        }
        Item { width: 1; height: 36 }
        QuestionColumn {
            objectName: "sharingSurveyQuestionsPortrait"
            anchors.horizontalCenter: parent.horizontalCenter
            width: surveyModel.columnWidth
            height: Math.max(0, overlay.height - y - 28 - portraitPill.height - 28 - 36)
            surveyModel: surveyModel
            active: !surveyModel.isLandscape
        }
        Item { width: 1; height: 28 }
        PadContinuePill {
            id: portraitPill
            objectName: "sharingSurveyContinuePortrait"
            anchors.horizontalCenter: parent.horizontalCenter
            width: surveyModel.pillWidth
            onAction: surveyModel.submitAnswers()
        }
    }

    // The questions, 26 apart, 4 inside the top and bottom, centred while
    // shorter than the column; a long list scrolls.
    component QuestionColumn: ListView {
        id: list
        property SharingSurveyOverlayModel surveyModel
        property bool active: true
        clip: true
        spacing: 26
        boundsBehavior: Flickable.StopAtBounds
        bottomMargin: 4
        topMargin: 4
        // A short list sits centred: set on changes rather than bound, since
        // a new margin makes the view lay out (and report its height) again.
        function recentre() {
            const margin = Math.max(4, (list.height - list.contentHeight) / 2)
            if (Math.abs(margin - list.topMargin) > 0.5) list.topMargin = margin
        }
        onHeightChanged: list.recentre()
        onContentHeightChanged: list.recentre()
        onCountChanged: list.recentre()
        model: list.active && list.surveyModel ? list.surveyModel.questions : null
        delegate: Component {
            QuestionView {
                width: list.width
                surveyModel: list.surveyModel
            }
        }
    }

    // One question: its text, its choices as radio rows, its own answer field.
    component QuestionView: Column {
        id: question
        required property string questionId
        required property string questionText
        required property var choices
        required property bool allowOpenEnded
        required property string placeholder
        required property string selectedChoice
        required property string openEndedText
        required property int index
        property SharingSurveyOverlayModel surveyModel
        objectName: "sharingQuestion_" + question.index
        spacing: 14

        Text {
            objectName: "questionText"
            width: question.width
            text: question.questionText
            textFormat: Text.PlainText
            font: Fonts.lexend(22, Font.DemiBold)
            color: "white"
            wrapMode: Text.WordWrap
        }
        Column {
            objectName: "questionChoices"
            visible: question.choices.length > 0
            width: question.width
            spacing: 14
            Repeater {
                model: question.choices
                Item {
                    id: choiceRow
                    required property string modelData
                    required property int index
                    readonly property bool selected: choiceRow.modelData === question.selectedChoice
                    objectName: "choiceRow_" + choiceRow.index
                    width: question.width
                    height: 64

                    PadGlassField {
                        visible: !choiceRow.selected
                        anchors.fill: parent
                        fieldHeight: 64
                    }
                    Rectangle {
                        visible: choiceRow.selected
                        anchors.fill: parent
                        radius: height / 2
                        color: "white"
                    }
                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: 26
                        anchors.right: parent.right
                        anchors.rightMargin: 26
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 16
                        Rectangle {
                            objectName: "radioMark"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 26
                            height: 26
                            radius: 13
                            color: "transparent"
                            border.width: 2
                            border.color: choiceRow.selected ? EventUI.ink : Qt.rgba(1, 1, 1, 0.6)
                            Rectangle {
                                visible: choiceRow.selected
                                anchors.centerIn: parent
                                width: 12
                                height: 12
                                radius: 6
                                color: EventUI.ink
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 26 - 16
                            text: choiceRow.modelData
                            textFormat: Text.PlainText
                            font: Fonts.lexend(19, Font.DemiBold)
                            color: choiceRow.selected ? EventUI.ink : "white"
                            elide: Text.ElideRight
                        }
                    }
                    TapHandler {
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: question.surveyModel.selectChoice(question.questionId, choiceRow.modelData)
                    }
                }
            }
        }
        PadGlassField {
            objectName: "questionOpenField"
            visible: question.allowOpenEnded
            width: question.width
            fieldHeight: 64
            TextField {
                id: openField
                objectName: "questionOpenInput"
                anchors.fill: parent
                background: null
                leftPadding: 26
                rightPadding: 26
                verticalAlignment: TextInput.AlignVCenter
                text: question.openEndedText
                onTextEdited: question.surveyModel.setOpenEnded(question.questionId, openField.text)
                placeholderText: question.placeholder
                placeholderTextColor: Qt.rgba(1, 1, 1, 0.55)
                font.pixelSize: 20
                font.weight: Font.Medium
                color: "white"
                selectionColor: "white"
                selectedTextColor: EventUI.ink
                cursorDelegate: Rectangle {
                    width: 2
                    color: "white"
                    visible: openField.cursorVisible
                }
            }
        }
    }
}
