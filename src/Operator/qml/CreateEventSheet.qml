pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// CreateEventSheet(store:asPage:onClose:): the new-event form, as the
// "Create Event" modal card over what it covers, or as the "New event" page.
// Name, date and start time, booth type, cover and the event to copy from,
// then "Create event"; after a creation the service had something to say
// about, "Event created" with its message and "Continue". CreateEventSheetModel
// decides; close() asks the presenter to dismiss the sheet.
Item {
    id: sheet
    objectName: "createEventSheet"
    property EventStore store
    property bool asPage: false
    // The sheet's own form unless its presenter hands it one.
    property CreateEventSheetModel sheetModel: CreateEventSheetModel {
        store: sheet.store
    }
    signal close

    Connections {
        target: sheet.sheetModel
        function onClose() { sheet.close() }
    }

    // --- the modal card --------------------------------------------------------

    WebModal {
        objectName: "createEventModal"
        anchors.fill: parent
        visible: !sheet.asPage
        title: qsTr("Create Event")
        loading: sheet.sheetModel.isSaving
        noShadow: true
        onClose: sheet.close()

        Item {
            id: modalHolder
            Layout.fillWidth: true
            implicitHeight: sheet.asPage ? 0 : sheetContent.implicitHeight
        }
    }

    // --- the page -------------------------------------------------------------

    Rectangle {
        objectName: "createEventPage"
        anchors.fill: parent
        visible: sheet.asPage
        color: "white"
        // The page's "Create event" stays in sight with its fields above the docked keyboard.
        KeyboardKeep.items: [pageActions]

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 12
                Layout.bottomMargin: 28
                spacing: 14
                EventCircleButton {
                    objectName: "createEventBack"
                    icon: "back"
                    size: 44
                    fill: "white"
                    bordered: true
                    onAction: sheet.close()
                }
                Text {
                    text: qsTr("New event")
                    textFormat: Text.PlainText
                    font: Fonts.tracked(Fonts.lexend(26, Font.Bold), -0.8)
                    color: EventUI.ink
                }
                Item {
                    Layout.fillWidth: true
                }
            }

            Flickable {
                id: pageScroll
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: width
                contentHeight: pageHolder.height + 48
                clip: true
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AsNeeded
                }
                onMovementStarted: pageScroll.forceActiveFocus()
                Item {
                    id: pageHolder
                    x: 20
                    y: 8
                    width: pageScroll.width - 40
                    height: sheet.asPage ? sheetContent.implicitHeight : 0
                }
            }

            ColumnLayout {
                visible: !sheet.sheetModel.created
                Layout.fillWidth: true
                spacing: 0
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: SettingsForm.outline
                }
                ActionRow {
                    id: pageActions
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.topMargin: 14
                    Layout.bottomMargin: 12
                    sheetForm: sheet.sheetModel
                    onCancel: sheet.close()
                }
            }
        }

        // While saving: a white veil with a spinner over the whole page.
        Rectangle {
            objectName: "createEventPageVeil"
            anchors.fill: parent
            visible: sheet.sheetModel.isSaving
            color: Qt.rgba(1, 1, 1, 0.6)
            InputShield {
                anchors.fill: parent
            }
            BrandSpinner {
                anchors.centerIn: parent
                color: "white"
                size: 32
                lineWidth: 3
            }
        }
    }

    // --- the content both presentations show --------------------------------------

    // One form for both presentations, in the card or on the page.
    SheetContent {
        id: sheetContent
        parent: sheet.asPage ? pageHolder : modalHolder
        width: parent ? parent.width : 0
        sheetForm: sheet.sheetModel
        asPage: sheet.asPage
        onCloseRequested: sheet.close()
    }

    component SheetContent: Item {
            id: content
            required property CreateEventSheetModel sheetForm
            required property bool asPage
            signal closeRequested

            implicitHeight: content.sheetForm.created ? createdView.implicitHeight : form.implicitHeight

            // The created view: the warning sign, "Event created", the message, "Continue".
            ColumnLayout {
                id: createdView
                objectName: "createEventCreatedView"
                visible: content.sheetForm.created
                width: parent.width
                spacing: 12
                Item {
                    Layout.preferredHeight: 8
                }
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 48
                    implicitHeight: 48
                    radius: 24
                    color: Qt.rgba(AppTheme.gold.r, AppTheme.gold.g, AppTheme.gold.b, 0.15)
                    SymbolImage {
                        anchors.centerIn: parent
                        name: "exclamationmark.triangle.fill"
                        color: AppTheme.gold
                        size: 22
                    }
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Event created")
                    textFormat: Text.PlainText
                    font: Fonts.brand(15, Font.DemiBold)
                    color: FormLight.text
                }
                Text {
                    objectName: "createEventCreatedMessage"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: content.sheetForm.createdMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Fonts.brand(13, Font.Normal)
                    color: FormLight.textSecondary
                }
                Rectangle {
                    objectName: "createEventContinue"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 6
                    implicitWidth: continueLabel.implicitWidth + 44
                    implicitHeight: 42
                    radius: 21
                    color: "black"
                    Text {
                        id: continueLabel
                        anchors.centerIn: parent
                        text: qsTr("Continue")
                        textFormat: Text.PlainText
                        font: Fonts.brand(14, Font.DemiBold)
                        color: "white"
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: content.closeRequested()
                    }
                }
                Item {
                    Layout.preferredHeight: 8
                }
            }

            ColumnLayout {
                id: form
                visible: !content.sheetForm.created
                width: parent.width
                // Tighter in the card while the docked keyboard leaves it the window's upper part.
                spacing: content.asPage ? 22 : TouchKeyboardSetting.dockedHeight > 0 ? 8 : 16

                FormTextField {
                    objectName: "createEventName"
                    // The failure and "Create event" stay in sight above the docked keyboard.
                    KeyboardKeep.items: [createEventError, modalActions]
                    Layout.fillWidth: true
                    placeholder: qsTr("e.g. Wedding, Birthday Party…")
                    text: content.sheetForm.name
                    onEdited: value => content.sheetForm.name = value
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    z: content.sheetForm.dateOpen || content.sheetForm.timeOpen ? 10 : 0
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        spacing: 6
                        z: content.sheetForm.dateOpen ? 2 : 0
                        FormFieldLabel {
                            text: qsTr("Event Date")
                        }
                        WebDateField {
                            objectName: "createEventDate"
                            Layout.fillWidth: true
                            date: content.sheetForm.eventDate
                            isOpen: content.sheetForm.dateOpen
                            placeholder: qsTr("Select date")
                            light: true
                            onEdited: value => content.sheetForm.editEventDate(value)
                            onOpenRequested: open => content.sheetForm.dateOpen = open
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        spacing: 6
                        z: content.sheetForm.timeOpen ? 2 : 0
                        FormFieldLabel {
                            text: qsTr("Event Start Time")
                        }
                        WebTimeField {
                            objectName: "createEventTime"
                            Layout.fillWidth: true
                            time: content.sheetForm.startTime
                            isOpen: content.sheetForm.timeOpen
                            placeholder: qsTr("Select time")
                            light: true
                            onEdited: value => content.sheetForm.editStartTime(value)
                            onOpenRequested: open => content.sheetForm.timeOpen = open
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: SettingsForm.outline
                }

                BoothTypeSegmented {
                    objectName: "createEventBoothType"
                    Layout.fillWidth: true
                    selection: content.sheetForm.boothType
                    onChosen: type => content.sheetForm.boothType = type
                }

                RowLayout {
                    id: pills
                    Layout.fillWidth: true
                    spacing: 8
                    z: content.sheetForm.copyMenuOpen ? 10 : 0

                    MacFilePickerButton {
                        objectName: "createEventCover"
                        Layout.alignment: Qt.AlignTop
                        contentTypes: ["public.png", "public.jpeg", "public.heic"]
                        onPicked: (data, mimeType) => content.sheetForm.pickCover(data)
                        WebPillContent {
                            icon: content.sheetForm.coverIcon
                            label: content.sheetForm.coverLabel
                            active: content.sheetForm.coverSelected
                        }
                    }

                    WebPillContent {
                        id: copyPill
                        objectName: "createEventCopy"
                        Layout.alignment: Qt.AlignTop
                        maximumWidth: Math.max(120, pills.width - 200)
                        icon: "copy"
                        label: content.sheetForm.copyLabel
                        active: content.sheetForm.copyChosen
                        opacity: content.sheetForm.copyEnabled ? 1 : 0.5
                        MouseArea {
                            anchors.fill: parent
                            enabled: content.sheetForm.copyEnabled
                            cursorShape: Qt.PointingHandCursor
                            onClicked: content.sheetForm.toggleCopyMenu()
                        }

                        // The events to copy from, under the pill, inside the window.
                        Popup {
                            id: copyList
                            objectName: "createEventCopyList"
                            y: 42
                            width: 200
                            height: 34
                            // Every row while they fit below the pill, else as much as
                            // the window has there; the rest scrolls.
                            onAboutToShow: copyList.height = content.sheetForm.copyListHeight(
                                               copyRows.count,
                                               (copyPill.Window.window ? copyPill.Window.window.height : 600)
                                               - copyPill.mapToItem(null, 0, 0).y - 42 - 20)
                            margins: 20
                            topMargin: Math.max(20, TouchKeyboardSetting.popupTopMargin)
                            bottomMargin: Math.max(20, TouchKeyboardSetting.popupBottomMargin)
                            padding: 0
                            visible: content.sheetForm.copyMenuOpen
                            closePolicy: Popup.NoAutoClose
                            background: Rectangle {
                                radius: 12
                                color: "white"
                                border.width: 1
                                border.color: SettingsForm.outline
                            }
                            ListView {
                                id: copyRows
                                objectName: "createEventCopyRows"
                                anchors.fill: parent
                                anchors.margins: 1
                                clip: true
                                model: content.sheetForm.copyList
                                boundsBehavior: Flickable.StopAtBounds
                                ScrollBar.vertical: ScrollBar {
                                    policy: ScrollBar.AsNeeded
                                }
                                delegate: Item {
                                    id: copyRow
                                    required property string eventID
                                    required property string name
                                    readonly property bool choosable: content.sheetForm.canCopyFrom(eventID)
                                    width: copyRows.width
                                    height: 34
                                    opacity: choosable ? 1 : 0.4
                                    Text {
                                        anchors.fill: parent
                                        anchors.leftMargin: 14
                                        anchors.rightMargin: 14
                                        verticalAlignment: Text.AlignVCenter
                                        text: copyRow.name
                                        textFormat: Text.PlainText
                                        maximumLineCount: 1
                                        elide: Text.ElideRight
                                        font: Fonts.brand(13, Font.Normal)
                                        color: FormLight.text
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        enabled: copyRow.choosable
                                        onClicked: content.sheetForm.chooseCopy(copyRow.eventID)
                                    }
                                }
                            }
                        }
                    }

                    Item {
                        objectName: "createEventCopyClear"
                        visible: content.sheetForm.copyChosen
                        Layout.alignment: Qt.AlignVCenter
                        implicitWidth: 16
                        implicitHeight: 16
                        Rectangle {
                            anchors.fill: parent
                            radius: 8
                            color: "transparent"
                            border.width: 1.2
                            border.color: FormLight.textSecondary
                        }
                        EventIconView {
                            anchors.centerIn: parent
                            name: "x"
                            size: 10
                            color: FormLight.textSecondary
                        }
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -6
                            onClicked: content.sheetForm.clearCopy()
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                    }
                }

                Rectangle {
                    id: createEventError
                    objectName: "createEventError"
                    visible: content.sheetForm.error.length > 0
                    Layout.fillWidth: true
                    implicitHeight: errorText.implicitHeight + 20
                    radius: 8
                    color: Qt.rgba(AppTheme.danger.r, AppTheme.danger.g, AppTheme.danger.b, 0.08)
                    Text {
                        id: errorText
                        x: 10
                        y: 10
                        width: parent.width - 20
                        text: content.sheetForm.error
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Fonts.brand(13, Font.Normal)
                        color: AppTheme.danger
                    }
                }

                Rectangle {
                    visible: !content.asPage
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: SettingsForm.outline
                }
                ActionRow {
                    id: modalActions
                    visible: !content.asPage
                    Layout.fillWidth: true
                    sheetForm: content.sheetForm
                    onCancel: content.closeRequested()
                }
            }
        }

    component ActionRow: RowLayout {
            id: row
            required property CreateEventSheetModel sheetForm
            signal cancel

            spacing: 20
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "createEventCancel"
                text: qsTr("Cancel")
                textFormat: Text.PlainText
                font: Fonts.brand(15, Font.Bold)
                color: FormLight.text
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    cursorShape: Qt.PointingHandCursor
                    onClicked: row.cancel()
                }
            }
            Rectangle {
                objectName: "createEventSubmit"
                implicitWidth: createLabel.implicitWidth + 68
                implicitHeight: 54
                radius: 27
                color: "black"
                opacity: row.sheetForm.createEnabled ? 1 : 0.6
                Text {
                    id: createLabel
                    anchors.centerIn: parent
                    text: row.sheetForm.createTitle
                    textFormat: Text.PlainText
                    font: Fonts.lexend(16, Font.DemiBold)
                    color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: row.sheetForm.createEnabled
                    cursorShape: Qt.PointingHandCursor
                    onClicked: row.sheetForm.create()
                }
            }
        }
}
