// Delegates and loaded components here reach their outer ids: Qt 6.4 refuses
// to run this file's Loaders as bound components, so the lint of those
// accesses is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The end-of-event gallery e-mail screen: the back button and "Send
// gallery" over the event's name, then one scrolling page: the capture
// display preference, the captures to tidy (count, selection, deletion,
// preview) and the client with the send button. The capture grid is the
// page's own scroller, the sections its header and footer, so tiles are
// made only as they come into view. Every decision is the model's.
Rectangle {
    id: screen
    objectName: "sendGalleryEmailNowView"
    property QtObject app
    property string eventId
    // The screen's state: its own, unless one is given.
    property SendGalleryEmailNowModel model: ownModel
    readonly property bool light: DeviceIdiom.macLightPalette
    signal dismiss()

    color: "white"

    // The page is white whatever the palette: the form's light/dark pairs
    // take their light values while it shows.
    LightPaletteHold {
        active: true
    }

    // One tile of the gallery e-mail screen's capture grid: a square on
    // AppTheme.muted with the still fitted whole or a video's first frame, the
    // selection mark (20) while selecting, and a 2-point ink border when
    // selected (1-point EventUI.line otherwise). A tap emits clicked().
    component GalleryCaptureTile: AbstractButton {
        id: tile
        required property int index
        required property string captureID
        required property url imageURL
        required property url videoURL
        required property bool selected
        property bool selecting: false
        property real side: 150

        objectName: "galleryTile" + index
        width: side
        height: side
        hoverEnabled: false

        background: Item {}
        contentItem: Item {
            Item {
                anchors.fill: parent
                clip: true
                Rectangle {
                    anchors.fill: parent
                    color: AppTheme.muted
                }
                Loader {
                    anchors.fill: parent
                    active: String(tile.videoURL) !== ""
                    sourceComponent: RemoteVideoThumbnail {
                        url: tile.videoURL
                        fit: false
                    }
                }
                Loader {
                    anchors.fill: parent
                    active: String(tile.imageURL) !== ""
                    sourceComponent: DownsampledRemoteImage {
                        url: tile.imageURL
                        maxPixel: Math.max(tile.side, 1) * Screen.devicePixelRatio
                        contentMode: DownsampledRemoteImageModel.Fit
                    }
                }
                Rectangle {
                    objectName: "galleryTileMark"
                    visible: tile.selecting
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.topMargin: 6
                    anchors.rightMargin: 6
                    width: 20
                    height: 20
                    radius: 10
                    color: tile.selected ? "white" : Qt.rgba(0, 0, 0, 0.35)
                    SymbolImage {
                        anchors.centerIn: parent
                        name: tile.selected ? "checkmark.circle.fill" : "circle"
                        color: tile.selected ? "black" : "white"
                        size: 20
                    }
                }
                RoundedCornerMask {
                    cornerRadius: 14
                    maskColor: "white"
                }
            }
            Rectangle {
                objectName: "galleryTileBorder"
                anchors.fill: parent
                radius: 14
                color: "transparent"
                border.width: tile.selected ? 2 : 1
                border.color: tile.selected ? EventUI.ink : EventUI.line
            }
        }
    }

    // The gallery e-mail screen's client menu: a 54-high face on the field
    // surface (the chosen client's name, or "Select a client" / "No clients
    // yet", and a chevron), disabled while there are no clients; it opens a
    // list headed "This event's client" and "Your clients", each entry
    // "name (email)"; choosing one hands its row to the model.
    component GalleryClientPicker: AbstractButton {
        id: picker
        property SendGalleryEmailNowModel model
        readonly property bool light: DeviceIdiom.macLightPalette

        objectName: "clientPicker"
        implicitHeight: 54
        enabled: picker.model.clientMenuEnabled
        hoverEnabled: false
        onClicked: menu.open()

        background: FieldSurface {
            requestedRadius: 18
            fallback: Vorquil.cream2
        }
        contentItem: RowLayout {
            spacing: 10
            Text {
                objectName: "clientPickerText"
                Layout.fillWidth: true
                Layout.leftMargin: 18
                text: picker.model.clientPickerText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Fonts.brand(15, Font.Medium)
                color: picker.model.clientChosen ? Vorquil.ink
                                                 : Vorquil.inkSoft
            }
            SymbolImage {
                Layout.rightMargin: 18
                Layout.leftMargin: 8
                name: "chevron.down"
                color: Vorquil.inkSoft
                size: 12
            }
        }

        Popup {
            id: menu
            objectName: "clientMenu"
            y: picker.height + 6
            width: picker.width
            height: Math.min(menuList.contentHeight + 16, 320)
            padding: 8
            background: Rectangle {
                radius: 12
                color: "white"
                border.width: 1
                border.color: EventUI.line
            }
            ListView {
                id: menuList
                anchors.fill: parent
                clip: true
                model: picker.model.clientOptions
                boundsBehavior: Flickable.StopAtBounds
                delegate: Column {
                    id: entry
                    required property int index
                    required property string sectionTitle
                    required property bool sectionStart
                    required property string title
                    width: ListView.view.width

                    Text {
                        visible: entry.sectionStart
                        width: parent.width
                        topPadding: entry.index === 0 ? 2 : 10
                        bottomPadding: 4
                        leftPadding: 10
                        text: entry.sectionTitle
                        textFormat: Text.PlainText
                        font: Fonts.brand(11, Font.Bold)
                        color: EventUI.mute
                    }
                    AbstractButton {
                        id: optionButton
                        objectName: "clientOption" + entry.index
                        width: parent.width
                        implicitHeight: 36
                        hoverEnabled: false
                        onClicked: {
                            menu.close()
                            picker.model.chooseClient(entry.index)
                        }
                        background: Rectangle {
                            radius: 8
                            color: optionButton.down ? EventUI.soft : "transparent"
                        }
                        contentItem: Text {
                            leftPadding: 10
                            rightPadding: 10
                            text: entry.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            verticalAlignment: Text.AlignVCenter
                            font: Fonts.brand(14, Font.Medium)
                            color: EventUI.ink
                        }
                    }
                }
            }
        }
    }

    SendGalleryEmailNowModel {
        id: ownModel
        app: screen.app
        eventId: screen.eventId
    }

    TapHandler {}

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "galleryHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 8
            Layout.bottomMargin: 4
            spacing: 16
            EventCircleButton {
                objectName: "sendGalleryBack"
                icon: "back"
                size: 48
                fill: "white"
                bordered: true
                onAction: screen.dismiss()
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    text: qsTr("Send gallery")
                    textFormat: Text.PlainText
                    font: Fonts.tracked(Fonts.lexend(30, Font.Bold), -0.9)
                    color: EventUI.ink
                }
                Text {
                    objectName: "galleryEventName"
                    Layout.fillWidth: true
                    text: screen.model.eventName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Fonts.brand(14, Font.Medium)
                    color: EventUI.mute
                }
            }
        }
        Text {
            objectName: "galleryDocumentError"
            visible: text !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 4
            text: screen.model.documentError
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(13, Font.Normal)
            color: Vorquil.red
        }

        GridView {
            id: page
            objectName: "galleryPage"
            readonly property real innerWidth: Math.max(0, width - 40)
            readonly property real column: screen.model.gridColumnWidth(innerWidth)
            Layout.fillWidth: true
            Layout.fillHeight: true
            leftMargin: 20
            rightMargin: 20
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            cellWidth: column + 8
            cellHeight: column + 8
            model: screen.model.loading ? null : screen.model.visibleMedia
            // The page opens at its top, the header's first line, and stays
            // there while the header and tiles grow, until the operator
            // scrolls.
            property bool keepsTop: true
            onMovementStarted: keepsTop = false
            onOriginYChanged: if (keepsTop) contentY = originY
            onContentHeightChanged: if (keepsTop) contentY = originY
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
            }

            header: ColumnLayout {
                width: page.innerWidth
                spacing: 28

                Item {
                    implicitHeight: 20
                }
                BrandSpinner {
                    objectName: "gallerySpinner"
                    visible: screen.model.loading
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 60
                    color: EventUI.ink
                    size: 46
                    lineWidth: 5
                }
                ColumnLayout {
                    objectName: "captureDisplaySection"
                    visible: !screen.model.loading
                    Layout.fillWidth: true
                    spacing: 12
                    SettingsSectionHeader {
                        Layout.fillWidth: true
                        title: qsTr("Capture Display Preferences")
                        hint: qsTr("Select which captures to show in Gallery")
                    }
                    SettingsRadioList {
                        textColor: EventUI.ink
                        objectName: "displayModeList"
                        Layout.fillWidth: true
                        value: screen.model.galleryCaptureDisplayMode
                        options: screen.model.displayModes
                        onEdited: value => screen.model.chooseDisplayMode(value)
                    }
                    Text {
                        objectName: "savingLine"
                        visible: screen.model.savingSettings
                        text: qsTr("Saving…")
                        textFormat: Text.PlainText
                        font: Fonts.brand(12, Font.Normal)
                        color: EventUI.mute
                    }
                }
                ColumnLayout {
                    objectName: "manageSection"
                    visible: !screen.model.loading
                    Layout.fillWidth: true
                    spacing: 12
                    SettingsSectionHeader {
                        Layout.fillWidth: true
                        title: screen.model.manageTitle
                        hint: screen.model.manageHint
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Text {
                            objectName: "galleryCount"
                            text: screen.model.countText
                            textFormat: Text.PlainText
                            font: Fonts.brand(13, Font.Normal)
                            color: EventUI.mute
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        AbstractButton {
                            objectName: "gallerySelect"
                            visible: !screen.model.selectionMode
                            enabled: screen.model.selectEnabled
                            opacity: enabled ? 1 : 0.35
                            implicitWidth: implicitContentWidth + 32
                            implicitHeight: 38
                            hoverEnabled: false
                            onClicked: screen.model.startSelecting()
                            background: Rectangle {
                                radius: height / 2
                                color: "transparent"
                                border.width: 1
                                border.color: EventUI.ink
                            }
                            contentItem: Text {
                                text: qsTr("Select")
                                textFormat: Text.PlainText
                                font: Fonts.brand(13, Font.Bold)
                                color: EventUI.ink
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                        Text {
                            objectName: "gallerySelectedCount"
                            visible: screen.model.selectionMode
                            text: screen.model.selectedText
                            textFormat: Text.PlainText
                            font: Fonts.brand(13, Font.Normal)
                            color: EventUI.mute
                        }
                        AbstractButton {
                            objectName: "galleryDeleteSelected"
                            visible: screen.model.selectionMode
                            enabled: screen.model.deleteSelectedEnabled
                            opacity: enabled ? 1 : 0.35
                            hoverEnabled: false
                            onClicked: screen.model.deleteSelection()
                            background: Item {}
                            contentItem: Text {
                                text: screen.model.deleteSelectedTitle
                                textFormat: Text.PlainText
                                font: Fonts.brand(13, Font.DemiBold)
                                color: AppTheme.danger
                            }
                        }
                        AbstractButton {
                            objectName: "galleryCancel"
                            visible: screen.model.selectionMode
                            hoverEnabled: false
                            onClicked: screen.model.cancelSelecting()
                            background: Item {}
                            contentItem: Text {
                                text: qsTr("Cancel")
                                textFormat: Text.PlainText
                                font: Fonts.brand(13, Font.Medium)
                                color: EventUI.ink
                            }
                        }
                    }
                    Text {
                        objectName: "galleryDeleteError"
                        visible: text !== ""
                        Layout.fillWidth: true
                        text: screen.model.deleteError
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Fonts.brand(13, Font.Normal)
                        color: Vorquil.red
                    }
                    Text {
                        objectName: "galleryEmpty"
                        visible: screen.model.visibleMedia.count === 0
                        Layout.fillWidth: true
                        Layout.topMargin: 24
                        Layout.bottomMargin: 24
                        text: qsTr("No captures for this event.")
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        font: Fonts.brand(13, Font.Normal)
                        color: EventUI.mute
                    }
                }
                Item {
                    implicitHeight: 0
                }
            }

            delegate: GalleryCaptureTile {
                side: page.column
                selecting: screen.model.selectionMode
                onClicked: screen.model.tileTapped(index)
            }

            footer: ColumnLayout {
                objectName: "endOfEventSection"
                visible: !screen.model.loading
                width: page.innerWidth
                spacing: 16

                Item {
                    implicitHeight: 12
                }
                SettingsSectionHeader {
                    Layout.fillWidth: true
                    title: qsTr("End of Event Gallery")
                    hint: qsTr("Emails the client who booked this event — not individual guests. The client can share the gallery link onward with whoever they want.")
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    SettingsFieldLabel {
                        text: qsTr("Choose a client")
                    }
                    GalleryClientPicker {
                        Layout.fillWidth: true
                        model: screen.model
                    }
                    Text {
                        objectName: "clientHint"
                        visible: !screen.model.clientMenuEnabled
                        Layout.fillWidth: true
                        text: qsTr("Clients from your bookings and enquiries appear here. You can still type a name and email below.")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Fonts.brand(12, Font.Medium)
                        color: Vorquil.inkSoft
                    }
                }
                SettingsTextFieldRow {
                    objectName: "clientNameRow"
                    Layout.fillWidth: true
                    label: qsTr("Client name")
                    text: screen.model.clientName
                    placeholder: qsTr("Optional")
                    onEdited: text => screen.model.editClientName(text)
                    onSubmitted: screen.model.submitField()
                }
                SettingsTextFieldRow {
                    objectName: "clientEmailRow"
                    Layout.fillWidth: true
                    label: qsTr("Client email")
                    text: screen.model.clientEmail
                    placeholder: qsTr("Required to send")
                    onEdited: text => screen.model.editClientEmail(text)
                    onSubmitted: screen.model.submitField()
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    AbstractButton {
                        objectName: "sendGalleryEmailButton"
                        enabled: !screen.model.sendingGalleryEmail
                        implicitWidth: implicitContentWidth + 56
                        implicitHeight: 52
                        hoverEnabled: false
                        onClicked: screen.model.send()
                        background: Rectangle {
                            radius: height / 2
                            color: EventUI.ink
                        }
                        contentItem: Text {
                            text: screen.model.sendTitle
                            textFormat: Text.PlainText
                            font: Fonts.lexend(15, Font.DemiBold)
                            color: "white"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                    Text {
                        objectName: "galleryEmailResult"
                        visible: text !== ""
                        Layout.fillWidth: true
                        text: screen.model.galleryEmailResult
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Fonts.brand(12, Font.Normal)
                        color: EventUI.mute
                    }
                }
                Item {
                    implicitHeight: 20
                }
            }
        }
    }

    Loader {
        anchors.fill: parent
        z: 15
        active: screen.model.previewShown
        sourceComponent: GalleryCapturePreviewSheet {
            model: screen.model
        }
    }

    CaptureConfirmAlert {
        objectName: "galleryDeleteCaptureAlert"
        visible: screen.model.deleteConfirmShown
        title: qsTr("Delete this capture?")
        onAccepted: screen.model.confirmDeleteCapture()
        onDismissed: screen.model.dismissDeleteCapture()
    }
}
