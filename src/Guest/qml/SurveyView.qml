pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vorquillane

// The guest survey screen, before the camera (pre-session) or after the
// capture (post-capture): the head, the stage's fields and "Continue" over
// the sub-screen backdrop. The model keeps the answers, decides the rows,
// "Continue" and the arrangement. Landscape (wider than high): the head and
// the 300-wide pill in a 440-wide column beside the 520-wide list, 90
// apart; portrait: the head 150 from the top, the 640-wide list 36 below it
// taking the height left, and the 340-wide pill 28 below that with 64 under
// it. A short list sits vertically centred in its area; a long one scrolls.
Item {
    id: view
    objectName: "surveyView"
    property BoothViewModel viewModel
    property bool postCapture: false

    SurveyViewModel {
        id: surveyModel
        viewModel: view.viewModel
        isPostCapture: view.postCapture
        viewSize: Qt.size(view.width, view.height)
    }

    PadSubBackdrop {
        anchors.fill: parent
    }

    // Landscape.
    Row {
        objectName: "surveyLandscape"
        visible: surveyModel.isLandscape
        anchors.centerIn: parent
        height: parent.height
        spacing: 90
        Column {
            objectName: "surveyHeadColumn"
            anchors.verticalCenter: parent.verticalCenter
            width: 440
            spacing: 48
            PadSurveyHead {
                objectName: "surveyHeadLandscape"
                width: 440
                title: surveyModel.title
                subtitle: surveyModel.subtitle
                size: surveyModel.headSize
                alignment: Qt.AlignLeft
            }
            PadContinuePill {
                objectName: "surveyContinueLandscape"
                width: surveyModel.pillWidth
                enabled: surveyModel.canContinue
                onAction: surveyModel.submit()
            }
        }
        SurveyFieldList {
            objectName: "surveyListLandscape"
            width: surveyModel.listWidth
            height: parent.height
            surveyModel: surveyModel
            active: surveyModel.isLandscape
        }
    }

    // Portrait (a square included).
    Column {
        objectName: "surveyPortrait"
        visible: !surveyModel.isLandscape
        anchors.fill: parent
        Item { width: 1; height: 150 }
        PadSurveyHead {
            objectName: "surveyHeadPortrait"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, surveyModel.listWidth)
            title: surveyModel.title
            subtitle: surveyModel.subtitle
            size: surveyModel.headSize
            alignment: Qt.AlignHCenter
        }
        Item { width: 1; height: 36 }
        SurveyFieldList {
            id: portraitList
            objectName: "surveyListPortrait"
            anchors.horizontalCenter: parent.horizontalCenter
            width: surveyModel.listWidth
            height: Math.max(0, view.height - y - 28 - portraitPill.height - 28 - 36)
            surveyModel: surveyModel
            active: !surveyModel.isLandscape
        }
        Item { width: 1; height: 28 }
        PadContinuePill {
            id: portraitPill
            objectName: "surveyContinuePortrait"
            anchors.horizontalCenter: parent.horizontalCenter
            width: surveyModel.pillWidth
            enabled: surveyModel.canContinue
            onAction: surveyModel.submit()
        }
    }

    // The field list: one row per field, 20 apart, 4 inside the top and
    // bottom, centred while it is shorter than its area.
    component SurveyFieldList: ListView {
        id: list
        property SurveyViewModel surveyModel
        property bool active: true
        clip: true
        spacing: 20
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
        model: list.active && list.surveyModel ? list.surveyModel.fields : null
        delegate: Component {
            SurveyFieldRow {
                width: list.width
                surveyModel: list.surveyModel
            }
        }
    }

    component RowLabel: Text {
        textFormat: Text.PlainText
        font: Fonts.lexend(15, Font.DemiBold)
        color: "white"
        wrapMode: Text.WordWrap
    }

    // One field: a heading, body text, toggle, date, segment or text input.
    component SurveyFieldRow: Column {
        id: row
        required property string fieldId
        required property string rowKind
        required property string rowLabel
        required property string placeholder
        required property string textValue
        required property bool isOn
        required property string segmentSelection
        required property string dateText
        required property int dateYear
        required property int dateMonth
        required property int dateDay
        required property int index
        property SurveyViewModel surveyModel
        objectName: "surveyRow_" + row.index
        spacing: 10

        readonly property bool isTextInput: row.rowKind === "password" || row.rowKind === "email"
                                            || row.rowKind === "plainText"

        Text {
            objectName: "surveySectionTitle"
            visible: row.rowKind === "sectionTitle"
            width: row.width
            text: row.rowLabel
            textFormat: Text.PlainText
            font: Fonts.lexend(24, Font.Bold)
            color: "white"
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "surveyRichText"
            visible: row.rowKind === "richText"
            width: row.width
            text: row.rowLabel
            textFormat: Text.PlainText
            font.pixelSize: 17
            color: Qt.rgba(1, 1, 1, 0.85)
            wrapMode: Text.WordWrap
        }
        PadSurveyToggle {
            objectName: "surveyToggle"
            visible: row.rowKind === "checkbox"
            width: row.width
            label: row.rowLabel
            isOn: row.isOn
            onToggled: function(on) { row.surveyModel.setOn(row.fieldId, on) }
        }
        RowLabel {
            objectName: "surveyRowLabel"
            visible: row.rowKind === "date" || row.rowKind === "segment" || row.isTextInput
            width: row.width
            text: row.rowLabel
        }
        PadGlassField {
            id: dateFace
            objectName: "surveyDate"
            visible: row.rowKind === "date"
            width: 220
            fieldHeight: 48
            Text {
                anchors.centerIn: parent
                text: row.dateText
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.weight: Font.Medium
                color: "white"
            }
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: datePopup.open()
            }
        }
        PadSurveySegment {
            objectName: "surveySegment"
            visible: row.rowKind === "segment"
            options: row.surveyModel ? row.surveyModel.segmentOptions() : []
            selection: row.segmentSelection
            onSelected: function(option) { row.surveyModel.setSegment(row.fieldId, option) }
        }
        PadGlassField {
            objectName: "surveyTextField"
            visible: row.isTextInput
            width: row.width
            fieldHeight: 64
            TextField {
                id: input
                objectName: "surveyInput"
                anchors.fill: parent
                background: null
                leftPadding: 26
                rightPadding: 26
                verticalAlignment: TextInput.AlignVCenter
                echoMode: row.rowKind === "password" ? TextInput.Password : TextInput.Normal
                text: row.textValue
                onTextEdited: row.surveyModel.setText(row.fieldId, input.text)
                placeholderText: row.placeholder
                placeholderTextColor: Qt.rgba(1, 1, 1, 0.55)
                font.pixelSize: 20
                font.weight: Font.Medium
                color: "white"
                selectionColor: "white"
                selectedTextColor: EventUI.ink
                cursorDelegate: Rectangle {
                    width: 2
                    color: "white"
                    visible: input.cursorVisible
                }
            }
        }

        // The date picker over the window.
        SurveyDatePopup {
            id: datePopup
            surveyModel: row.surveyModel
            fieldId: row.fieldId
            pickedYear: row.dateYear
            pickedMonth: row.dateMonth
            pickedDay: row.dateDay
        }
    }
}
