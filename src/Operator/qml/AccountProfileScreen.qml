pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vorquillane

// "My Account": the header with the account's ID, then (once loaded) the
// photo row, the personal and company fields, the push alerts switch, the
// error banner, the save row and the danger zone. The profile loads each time
// the screen is built.
Column {
    id: screen
    objectName: "accountProfileScreen"
    spacing: 28

    // The screen's state; its own unless one is handed in.
    // The screen's state; its own unless one is handed in.
    property AccountProfileModel model: null
    readonly property AccountProfileModel screenModel: model ? model : ownModel
    AccountProfileModel {
        id: ownModel
    }
    Component.onCompleted: screen.screenModel.load()

    Item {
        width: screen.width
        height: title.implicitHeight
        Text {
            id: title
            text: qsTr("My Account")
            font: Fonts.materialM(22, Font.DemiBold)
            color: "black"
        }
        Text {
            objectName: "accountIdText"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: screen.screenModel.hasProfile
            text: screen.screenModel.accountIdText
            textFormat: Text.PlainText
            font: Fonts.materialM(11, Font.Normal)
            color: Qt.rgba(0, 0, 0, 0.6)
        }
    }

    Item {
        visible: screen.screenModel.loading
        width: screen.width
        height: 40 + 46
        BrandSpinner {
            objectName: "accountProfileSpinner"
            y: 40
            anchors.horizontalCenter: parent.horizontalCenter
            color: AppTheme.textSecondary
            size: 46
            lineWidth: 5
        }
    }

    Column {
        objectName: "accountProfileContent"
        visible: !screen.screenModel.loading
        width: screen.width
        spacing: 28

        Row {
            spacing: 16
            Item {
                objectName: "accountAvatar"
                width: 64
                height: 64
                Rectangle {
                    anchors.fill: parent
                    radius: 32
                    color: "black"
                    Text {
                        anchors.centerIn: parent
                        text: screen.screenModel.initials
                        textFormat: Text.PlainText
                        font: Fonts.materialM(18, Font.DemiBold)
                        color: "white"
                    }
                }
                CircleImage {
                    anchors.fill: parent
                    source: screen.screenModel.avatarSource
                    visible: status === Image.Ready
                }
            }
            MacFilePickerButton {
                objectName: "accountPhotoButton"
                anchors.verticalCenter: parent.verticalCenter
                contentTypes: ["public.png", "public.jpeg", "public.heic"]
                limitBytes: screen.screenModel.photoLimitBytes
                enabled: !screen.screenModel.uploadingAvatar
                onPicked: (data, mimeType) => screen.screenModel.uploadAvatar(data, mimeType)
                onRefused: message => screen.screenModel.refusePhoto(message)
                Rectangle {
                    implicitWidth: photoLabel.implicitWidth + 32
                    implicitHeight: 38
                    radius: 19
                    color: "transparent"
                    border.width: 1
                    border.color: KitColors.accountLine
                    Text {
                        id: photoLabel
                        anchors.centerIn: parent
                        text: screen.screenModel.photoTitle
                        font: Fonts.materialM(13, Font.DemiBold)
                        color: Qt.rgba(0, 0, 0, 0.6)
                    }
                }
            }
        }

        Column {
            width: screen.width
            spacing: 12
            AccountSectionHeader {
                text: qsTr("Personal Details")
            }
            Grid {
                columns: 2
                columnSpacing: 16
                rowSpacing: 16
                Repeater {
                    model: [["First name", "firstName"], ["Last name", "lastName"], ["Email", "email"],
                            ["Phone number", "phone"]]
                    delegate: AccountLabeledField {
                        required property var modelData
                        objectName: "accountField_" + modelData[1]
                        width: (screen.width - 16) / 2
                        label: qsTranslate("AccountProfileScreen", modelData[0])
                        text: screen.screenModel.form[modelData[1]]
                        onTextChanged: screen.screenModel.setField(modelData[1], text)
                    }
                }
            }
        }

        Column {
            width: screen.width
            spacing: 12
            AccountSectionHeader {
                text: qsTr("Company Details")
            }
            Grid {
                columns: 2
                columnSpacing: 16
                rowSpacing: 16
                Repeater {
                    model: [["Company name", "companyName"], ["Company email", "companyEmail"],
                            ["Website URL", "websiteUrl"], ["Public phone number", "companyPhone"]]
                    delegate: AccountLabeledField {
                        required property var modelData
                        objectName: "accountField_" + modelData[1]
                        width: (screen.width - 16) / 2
                        label: qsTranslate("AccountProfileScreen", modelData[0])
                        text: screen.screenModel.form[modelData[1]]
                        onTextChanged: screen.screenModel.setField(modelData[1], text)
                    }
                }
            }
        }

        PushAlertsSection {
            width: screen.width
            push: screen.screenModel.pushAlerts
        }

        AccountBanner {
            objectName: "accountProfileError"
            width: screen.width
            visible: screen.screenModel.error.length > 0
            message: screen.screenModel.error
        }

        Row {
            spacing: 12
            AbstractButton {
                id: saveButton
                objectName: "accountSaveButton"
                enabled: !screen.screenModel.saving
                leftPadding: 24
                rightPadding: 24
                implicitWidth: implicitContentWidth + 48
                implicitHeight: 42
                onClicked: screen.screenModel.save()
                contentItem: Text {
                    text: screen.screenModel.saveTitle
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: Fonts.materialM(14, Font.DemiBold)
                    color: "white"
                }
                background: Rectangle {
                    radius: 21
                    color: "black"
                }
            }
            Text {
                objectName: "accountSavedNote"
                anchors.verticalCenter: parent.verticalCenter
                visible: screen.screenModel.saved
                text: qsTr("Saved")
                font: Fonts.materialM(13, Font.DemiBold)
                color: AppTheme.success
            }
        }

        Rectangle {
            objectName: "accountDangerZone"
            width: screen.width
            implicitHeight: danger.implicitHeight + 32
            radius: 14
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(AppTheme.danger.r, AppTheme.danger.g, AppTheme.danger.b, 0.2)
            Column {
                id: danger
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 8
                Text {
                    text: qsTr("Danger Zone")
                    font: Fonts.materialM(14, Font.DemiBold)
                    color: AppTheme.danger
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: qsTr("Permanently delete your account and all its data. This can't be undone.")
                    font: Fonts.materialM(13, Font.Normal)
                    color: Qt.rgba(0, 0, 0, 0.6)
                }
                AbstractButton {
                    objectName: "accountDeleteButton"
                    leftPadding: 16
                    rightPadding: 16
                    implicitWidth: implicitContentWidth + 32
                    implicitHeight: 38
                    onClicked: screen.screenModel.requestDelete()
                    contentItem: Text {
                        text: qsTr("Delete Account")
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: Fonts.materialM(13, Font.DemiBold)
                        color: AppTheme.danger
                    }
                    background: Rectangle {
                        radius: 19
                        color: "transparent"
                        border.width: 1
                        border.color: AppTheme.danger
                    }
                }
            }
        }
    }

    Dialog {
        id: confirmAlert
        objectName: "accountDeleteConfirm"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 320
        modal: true
        readonly property bool wanted: screen.screenModel.deleteConfirm
        onWantedChanged: confirmAlert.wanted ? confirmAlert.open() : confirmAlert.close()
        title: qsTr("Delete your account?")
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("This permanently deletes your account, all events, event photos, and paired devices. This can't be undone.")
        }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            spacing: 8
            padding: 12
            Button {
                objectName: "accountDeleteConfirmButton"
                text: qsTr("Delete Account")
                onClicked: screen.screenModel.confirmDelete()
            }
            Button {
                text: qsTr("Cancel")
                onClicked: screen.screenModel.cancelDelete()
            }
        }
        onClosed: if (screen.screenModel.deleteConfirm) screen.screenModel.cancelDelete()
    }

    Dialog {
        id: failedAlert
        objectName: "accountDeleteFailed"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 320
        modal: true
        readonly property bool wanted: screen.screenModel.deleteError.length > 0
        onWantedChanged: failedAlert.wanted ? failedAlert.open() : failedAlert.close()
        title: qsTr("Couldn't delete account")
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: screen.screenModel.deleteError
            textFormat: Text.PlainText
        }
        standardButtons: Dialog.Ok
        onClosed: screen.screenModel.dismissDeleteError()
    }
}
