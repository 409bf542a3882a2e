// The sections below are components that reach the tab's ids; Qt 6.4 runs
// them as unbound components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import Vorquillane

// The sharing tab of the settings editor: the "Sharing" panel with one
// navigation row per offered section (their switches add or remove the
// sharing methods), the e-mail rows, the text message, the AirDrop and QR
// code paragraphs and the survey editor. Every row writes through
// EventSharingSettingsTabModel, which decides what shows and every text.
SettingsTabBody {
    id: tab
    objectName: "eventSharingSettingsTab"
    property EventSettingsViewModel editorModel
    // A model made elsewhere (fixtures); else the tab's own.
    property EventSharingSettingsTabModel model: null
    readonly property EventSharingSettingsTabModel tabModel: tab.model ? tab.model : ownModel
    readonly property var values: tab.controller ? tab.controller.form.values : ({})

    controller: tab.tabModel.controller
    bannerSpacing: 12

    EventSharingSettingsTabModel {
        id: ownModel
        editor: tab.model ? null : tab.editorModel
    }

    MacSettingsPanel {
        objectName: "sharingPanel"
        width: tab.width
        navTitle: qsTr("Sharing")
        navDescription: qsTr("How guests receive their captures.")
        items: Array.from(tab.tabModel.navItems)
        selected: tab.tabModel.activeSub
        title: tab.tabModel.activeSub
        description: tab.tabModel.description
        hasHeaderToggle: tab.tabModel.hasHeaderToggle
        headerToggleOn: tab.tabModel.headerToggleOn
        showPreview: true
        onSelect: itemId => tab.tabModel.select(itemId)
        onHeaderToggled: on => tab.tabModel.setHeaderToggle(on)

        Loader {
            objectName: "emailSection"
            width: parent.width
            active: tab.tabModel.content === "email"
            visible: active
            sourceComponent: emailSection
        }
        Loader {
            objectName: "smsSection"
            width: parent.width
            active: tab.tabModel.content === "sms"
            visible: active
            sourceComponent: smsSection
        }
        Loader {
            objectName: "airDropSection"
            width: parent.width
            active: tab.tabModel.content === "airDrop"
            visible: active
            sourceComponent: HintParagraph {
                text: qsTr("Give photo booth guests the ability to share their captures via AirDrop.")
            }
        }
        Loader {
            objectName: "qrCodeSection"
            width: parent.width
            active: tab.tabModel.content === "qrCode"
            visible: active
            sourceComponent: HintParagraph {
                text: qsTr("Give photo booth guests the ability to share their captures hands-free by scanning a QR code with their phone.")
            }
        }
        Loader {
            objectName: "surveySection"
            width: parent.width
            active: tab.tabModel.content === "survey"
            visible: active
            sourceComponent: surveySection
        }
    }

    component HintParagraph: Text {
        width: parent ? parent.width : 0
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(13, Font.Medium)
        color: EventUI.mute
    }

    component Rule: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: EventUI.line
    }

    // A square button on a rounded fill holding the red "trash" symbol.
    component RemoveButton: Rectangle {
        id: removeButton
        property real symbolSize: 14
        property color fill
        signal clicked
        width: 40
        height: 40
        radius: 8
        color: removeButton.fill
        SymbolImage {
            anchors.centerIn: parent
            name: "trash"
            size: removeButton.symbolSize
            color: Vorquil.red
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: removeButton.clicked()
        }
    }

    Component {
        id: emailSection
        Column {
            objectName: "emailRows"
            width: parent ? parent.width : 0
            spacing: 22
            enabled: tab.tabModel.emailOn
            opacity: tab.tabModel.emailOn ? 1 : 0.4

            SettingsColumns {
                leftRows: [
                    SettingsTextFieldRow {
                        objectName: "senderNameRow"
                        label: qsTr("Sender's name")
                        placeholder: qsTr("Sender's name")
                        text: tab.values.emailSenderName ?? ""
                        onEdited: text => tab.tabModel.setOptionalText("emailSenderName", text)
                    }
                ]
                rightRows: [
                    SettingsTextFieldRow {
                        objectName: "replyToRow"
                        label: qsTr("Reply-to address")
                        placeholder: qsTr("Optional")
                        text: tab.values.emailReplyTo ?? ""
                        onEdited: text => tab.tabModel.setOptionalText("emailReplyTo", text)
                    }
                ]
            }
            SettingsTextFieldRow {
                objectName: "subjectRow"
                label: qsTr("Subject line")
                placeholder: tab.tabModel.subjectPlaceholder
                text: tab.values.emailSubject ?? ""
                onEdited: text => tab.tabModel.setOptionalText("emailSubject", text)
            }
            Rule {}
            SettingsToggleRow {
                objectName: "messagingRow"
                title: qsTr("Messaging")
                description: qsTr("A headline and message inside the email.")
                isOn: tab.values.emailMessagingEnabled === true
                onEdited: on => tab.tabModel.setEmailMessagingEnabled(on)
            }
            SettingsTextFieldRow {
                objectName: "headlineRow"
                visible: tab.values.emailMessagingEnabled === true
                label: qsTr("Headline")
                placeholder: qsTr("Headline")
                text: tab.values.emailMessagingHeadline ?? ""
                onEdited: text => tab.tabModel.setOptionalText("emailMessagingHeadline", text)
            }
            SettingsTextArea {
                objectName: "bodyRow"
                visible: tab.values.emailMessagingEnabled === true
                label: qsTr("Body")
                placeholder: qsTr("Body")
                text: tab.values.emailMessagingBody ?? ""
                onEdited: text => tab.tabModel.setOptionalText("emailMessagingBody", text)
            }
        }
    }

    Component {
        id: smsSection
        Column {
            objectName: "smsRows"
            width: parent ? parent.width : 0
            spacing: 16
            enabled: tab.tabModel.smsOn
            opacity: tab.tabModel.smsOn ? 1 : 0.4

            SettingsSectionHeader {
                title: qsTr("Text")
                hint: qsTr("Add a custom text message to be included with the shared capture.")
            }
            SettingsTextFieldRow {
                objectName: "messageBodyRow"
                label: qsTr("Message Body")
                placeholder: tab.tabModel.smsPlaceholder
                text: tab.values.textMessageBody ?? ""
                onEdited: text => tab.tabModel.setOptionalText("textMessageBody", text)
            }
        }
    }

    Component {
        id: surveySection
        Item {
            width: parent ? parent.width : 0
            implicitHeight: tab.tabModel.loadingSurvey ? 12 + 46 : (tab.tabModel.hasSurvey ? editor.implicitHeight : 0)
            height: implicitHeight

            BrandSpinner {
                objectName: "surveySpinner"
                visible: tab.tabModel.loadingSurvey
                anchors.horizontalCenter: parent.horizontalCenter
                y: 12
                size: 46
                lineWidth: 5
            }

            Column {
                id: editor
                objectName: "surveyEditor"
                visible: !tab.tabModel.loadingSurvey && tab.tabModel.hasSurvey
                width: parent.width
                spacing: 16
                enabled: tab.tabModel.surveyEnabled
                opacity: tab.tabModel.surveyEnabled ? 1 : 0.4

                SettingsSectionHeader {
                    title: qsTr("Survey")
                    hint: qsTr("Include a survey to gather additional information from your guests before sharing their captures.")
                }
                Column {
                    width: parent.width
                    spacing: 4
                    SettingsTextFieldRow {
                        id: titleRow
                        objectName: "surveyTitleRow"
                        label: qsTr("Survey title")
                        placeholder: qsTr("Survey title")
                        text: tab.tabModel.surveyTitle
                        onEdited: typed => {
                            tab.tabModel.setSurveyTitle(typed)
                            // A cut title: the field shows what was kept.
                            if (tab.tabModel.surveyTitle !== typed) {
                                titleRow.text = typed
                                titleRow.text = Qt.binding(() => tab.tabModel.surveyTitle)
                            }
                        }
                    }
                    Text {
                        objectName: "surveyTitleCounter"
                        text: tab.tabModel.surveyTitleCounter
                        textFormat: Text.PlainText
                        font: Fonts.brand(11, Font.Normal)
                        color: tab.tabModel.surveyColor("counter", DeviceIdiom.macLightPalette)
                    }
                }
                Repeater {
                    model: tab.tabModel.questions
                    delegate: QuestionEditor {
                        surveyModel: tab.tabModel
                    }
                }
                Rectangle {
                    objectName: "addQuestionButton"
                    width: parent.width
                    height: 44
                    radius: 10
                    color: tab.tabModel.surveyColor("buttonFill", DeviceIdiom.macLightPalette)
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "plus.circle"
                            size: 14
                            color: tab.tabModel.surveyColor("buttonInk", DeviceIdiom.macLightPalette)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Add Question")
                            textFormat: Text.PlainText
                            font: Fonts.brand(13, Font.DemiBold)
                            color: tab.tabModel.surveyColor("buttonInk", DeviceIdiom.macLightPalette)
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: tab.tabModel.addSurveyQuestion()
                    }
                }
            }
        }
    }

    // One question: its text with the remove button, Multiple Choice with
    // the choices, Open-Ended; 12 points of extra space above.
    component QuestionEditor: Item {
        id: question
        required property string questionId
        required property string text
        required property bool allowMultipleChoice
        required property var choices
        required property bool allowOpenEnded
        required property int number
        property EventSharingSettingsTabModel surveyModel
        objectName: "question_" + question.number
        width: parent ? parent.width : 0
        implicitHeight: 12 + questionColumn.implicitHeight
        height: implicitHeight

        Column {
            id: questionColumn
            y: 12
            width: parent.width
            spacing: 12

            Item {
                width: parent.width
                height: questionText.implicitHeight
                SettingsTextFieldRow {
                    id: questionText
                    objectName: "questionTextRow"
                    width: parent.width - 8 - 40
                    label: qsTr("Question %1").arg(question.number)
                    placeholder: qsTr("Question %1").arg(question.number)
                    text: question.text
                    onEdited: typed => question.surveyModel.setQuestionText(question.questionId, typed)
                }
                RemoveButton {
                    objectName: "removeQuestionButton"
                    fill: question.surveyModel.surveyColor("buttonFill", DeviceIdiom.macLightPalette)
                    x: parent.width - width
                    y: questionText.y + questionText.height - 54 + (54 - height) / 2
                    onClicked: question.surveyModel.removeQuestion(question.questionId)
                }
            }
            SettingsToggleRow {
                objectName: "multipleChoiceRow"
                title: qsTr("Multiple Choice")
                isOn: question.allowMultipleChoice
                onEdited: on => question.surveyModel.setMultipleChoice(question.questionId, on)
            }
            Column {
                objectName: "choiceList"
                visible: question.allowMultipleChoice
                x: 8
                width: parent.width - 8
                spacing: 8
                Repeater {
                    model: question.choices
                    delegate: Item {
                        id: choice
                        required property int index
                        required property string modelData
                        width: parent ? parent.width : 0
                        height: choiceText.implicitHeight
                        SettingsTextFieldRow {
                            id: choiceText
                            objectName: "choiceRow_" + choice.index
                            width: parent.width - 8 - 36
                            label: qsTr("Choice %1").arg(choice.index + 1)
                            placeholder: qsTr("Choice %1").arg(choice.index + 1)
                            text: choice.modelData
                            onEdited: typed => question.surveyModel.setChoice(question.questionId, choice.index, typed)
                        }
                        RemoveButton {
                            fill: question.surveyModel.surveyColor("buttonFill", DeviceIdiom.macLightPalette)
                            x: parent.width - width
                            y: choiceText.height - 54 + (54 - height) / 2
                            width: 36
                            height: 36
                            symbolSize: 12
                            onClicked: question.surveyModel.removeChoice(question.questionId, choice.index)
                        }
                    }
                }
                Item {
                    objectName: "addChoiceButton"
                    width: addChoiceRow.implicitWidth
                    height: addChoiceRow.implicitHeight
                    Row {
                        id: addChoiceRow
                        spacing: 6
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "plus.circle"
                            size: 12
                            color: question.surveyModel.surveyColor("buttonInk", DeviceIdiom.macLightPalette)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Add Choice")
                            textFormat: Text.PlainText
                            font: Fonts.brand(13, Font.DemiBold)
                            color: question.surveyModel.surveyColor("buttonInk", DeviceIdiom.macLightPalette)
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: question.surveyModel.addChoice(question.questionId)
                    }
                }
            }
            SettingsToggleRow {
                objectName: "openEndedRow"
                title: qsTr("Open-Ended")
                description: qsTr("User can enter their own answer.")
                isOn: question.allowOpenEnded
                onEdited: on => question.surveyModel.setOpenEnded(question.questionId, on)
            }
        }
    }
}
