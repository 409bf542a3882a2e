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
    readonly property CreateEventSheetModel sheetModel: createModel
    signal close

    CreateEventSheetModel {
        id: createModel
        store: sheet.store
        onClose: sheet.close()
    }

    // --- the modal card --------------------------------------------------------

    WebModal {
        objectName: "createEventModal"
        anchors.fill: parent
        visible: !sheet.asPage
        title: qsTr("Create Event")
        loading: createModel.isSaving
        noShadow: true
        onClose: sheet.close()

        Loader {
            Layout.fillWidth: true
            active: !sheet.asPage
            sourceComponent: sheetContent
        }
    }

    // --- the page -------------------------------------------------------------

    Rectangle {
        objectName: "createEventPage"
        anchors.fill: parent
        visible: sheet.asPage
        color: "white"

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
                contentHeight: pageContent.height + 48
                clip: true
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AsNeeded
                }
                onMovementStarted: pageScroll.forceActiveFocus()
                Loader {
                    id: pageContent
                    x: 20
                    y: 8
                    width: pageScroll.width - 40
                    active: sheet.asPage
                    sourceComponent: sheetContent
                }
            }

            ColumnLayout {
                visible: !createModel.created
                Layout.fillWidth: true
                spacing: 0
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: "#CFCFCF"
                }
                Loader {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.topMargin: 14
                    Layout.bottomMargin: 12
                    active: sheet.asPage
                    sourceComponent: actionRow
                }
            }
        }

        // While saving: a white veil with a spinner over the whole page.
        Rectangle {
            objectName: "createEventPageVeil"
            anchors.fill: parent
            visible: createModel.isSaving
            color: Qt.rgba(1, 1, 1, 0.6)
            MouseArea {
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

    Component {
        id: sheetContent
        Item {
            implicitHeight: createModel.created ? createdView.implicitHeight : form.implicitHeight

            // The created view: the warning sign, "Event created", the message, "Continue".
            ColumnLayout {
                id: createdView
                objectName: "createEventCreatedView"
                visible: createModel.created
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
                    text: createModel.createdMessage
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
                        onClicked: sheet.close()
                    }
                }
                Item {
                    Layout.preferredHeight: 8
                }
            }

            ColumnLayout {
                id: form
                visible: !createModel.created
                width: parent.width
                spacing: sheet.asPage ? 22 : 16

                FormTextField {
                    objectName: "createEventName"
                    Layout.fillWidth: true
                    placeholder: qsTr("e.g. Wedding, Birthday Party…")
                    text: createModel.name
                    onEdited: value => createModel.name = value
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    z: createModel.dateOpen || createModel.timeOpen ? 10 : 0
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        spacing: 6
                        z: createModel.dateOpen ? 2 : 0
                        FormFieldLabel {
                            text: qsTr("Event Date")
                        }
                        WebDateField {
                            objectName: "createEventDate"
                            Layout.fillWidth: true
                            date: createModel.eventDate
                            isOpen: createModel.dateOpen
                            placeholder: qsTr("Select date")
                            light: true
                            onEdited: value => createModel.editEventDate(value)
                            onOpenRequested: open => createModel.dateOpen = open
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        spacing: 6
                        z: createModel.timeOpen ? 2 : 0
                        FormFieldLabel {
                            text: qsTr("Event Start Time")
                        }
                        WebTimeField {
                            objectName: "createEventTime"
                            Layout.fillWidth: true
                            time: createModel.startTime
                            isOpen: createModel.timeOpen
                            placeholder: qsTr("Select time")
                            light: true
                            onEdited: value => createModel.editStartTime(value)
                            onOpenRequested: open => createModel.timeOpen = open
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: "#CFCFCF"
                }

                BoothTypeSegmented {
                    objectName: "createEventBoothType"
                    Layout.fillWidth: true
                    selection: createModel.boothType
                    onChosen: type => createModel.boothType = type
                }

                RowLayout {
                    id: pills
                    Layout.fillWidth: true
                    spacing: 8
                    z: createModel.copyMenuOpen ? 10 : 0

                    MacFilePickerButton {
                        objectName: "createEventCover"
                        Layout.alignment: Qt.AlignTop
                        contentTypes: ["public.png", "public.jpeg", "public.heic"]
                        onPicked: (data, mimeType) => createModel.pickCover(data)
                        WebPillContent {
                            icon: createModel.coverIcon
                            label: createModel.coverLabel
                            active: createModel.coverSelected
                        }
                    }

                    WebPillContent {
                        id: copyPill
                        objectName: "createEventCopy"
                        Layout.alignment: Qt.AlignTop
                        maximumWidth: Math.max(120, pills.width - 200)
                        icon: "copy"
                        label: createModel.copyLabel
                        active: createModel.copyChosen
                        opacity: createModel.copyEnabled ? 1 : 0.5
                        MouseArea {
                            anchors.fill: parent
                            enabled: createModel.copyEnabled
                            cursorShape: Qt.PointingHandCursor
                            onClicked: createModel.toggleCopyMenu()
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
                            onAboutToShow: copyList.height = createModel.copyListHeight(
                                               copyRows.count,
                                               (copyPill.Window.window ? copyPill.Window.window.height : 600)
                                               - copyPill.mapToItem(null, 0, 0).y - 42 - 20)
                            margins: 20
                            padding: 0
                            visible: createModel.copyMenuOpen
                            closePolicy: Popup.NoAutoClose
                            background: Rectangle {
                                radius: 12
                                color: "white"
                                border.width: 1
                                border.color: "#CFCFCF"
                            }
                            ListView {
                                id: copyRows
                                objectName: "createEventCopyRows"
                                anchors.fill: parent
                                anchors.margins: 1
                                clip: true
                                model: createModel.copyList
                                boundsBehavior: Flickable.StopAtBounds
                                ScrollBar.vertical: ScrollBar {
                                    policy: ScrollBar.AsNeeded
                                }
                                delegate: Item {
                                    id: copyRow
                                    required property string eventID
                                    required property string name
                                    readonly property bool choosable: createModel.canCopyFrom(eventID)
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
                                        onClicked: createModel.chooseCopy(copyRow.eventID)
                                    }
                                }
                            }
                        }
                    }

                    Item {
                        objectName: "createEventCopyClear"
                        visible: createModel.copyChosen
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
                            onClicked: createModel.clearCopy()
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                    }
                }

                Rectangle {
                    objectName: "createEventError"
                    visible: createModel.error.length > 0
                    Layout.fillWidth: true
                    implicitHeight: errorText.implicitHeight + 20
                    radius: 8
                    color: Qt.rgba(AppTheme.danger.r, AppTheme.danger.g, AppTheme.danger.b, 0.08)
                    Text {
                        id: errorText
                        x: 10
                        y: 10
                        width: parent.width - 20
                        text: createModel.error
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Fonts.brand(13, Font.Normal)
                        color: AppTheme.danger
                    }
                }

                Rectangle {
                    visible: !sheet.asPage
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: "#CFCFCF"
                }
                Loader {
                    visible: !sheet.asPage
                    Layout.fillWidth: true
                    active: !sheet.asPage
                    sourceComponent: actionRow
                }
            }
        }
    }

    Component {
        id: actionRow
        RowLayout {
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
                    onClicked: sheet.close()
                }
            }
            Rectangle {
                objectName: "createEventSubmit"
                implicitWidth: createLabel.implicitWidth + 68
                implicitHeight: 54
                radius: 27
                color: "black"
                opacity: createModel.createEnabled ? 1 : 0.6
                Text {
                    id: createLabel
                    anchors.centerIn: parent
                    text: createModel.createTitle
                    textFormat: Text.PlainText
                    font: Fonts.lexend(16, Font.DemiBold)
                    color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: createModel.createEnabled
                    cursorShape: Qt.PointingHandCursor
                    onClicked: createModel.create()
                }
            }
        }
    }
}
