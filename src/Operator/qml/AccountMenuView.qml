pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The account menu: the title bar, then a scrolling column of the profile
// card, "Devices" with the one device row, and the six rows, with 1-point
// rules between them, in the palette DeviceIdiom.macLightPalette picks.
// Privacy and terms open the web sheet; deletion asks first, covers the menu
// with a spinner while it runs and shows its failure in an alert.
Rectangle {
    id: menu
    objectName: "accountMenuView"
    // After a sign-out or a successful deletion.
    signal signedOut()
    // Asks the host to close the menu ("Cancel All Uploads").
    signal dismiss()

    property AccountMenuModel model: ownModel
    AccountMenuModel {
        id: ownModel
        light: DeviceIdiom.macLightPalette
    }
    Connections {
        target: menu.model
        function onSignedOut() { menu.signedOut() }
        function onDismissRequested() { menu.dismiss() }
    }

    implicitWidth: 340
    implicitHeight: 560
    color: menu.model.pageBackground

    component Rule: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Vorquil.border
    }

    component MenuRow: AbstractButton {
        id: row
        property string symbol
        property string title
        property color tint
        property bool showsChevron: false
        Layout.fillWidth: true
        leftPadding: 16
        rightPadding: 16
        topPadding: 14
        bottomPadding: 14
        enabled: !menu.model.isDeletingAccount
        background: Item {}
        contentItem: RowLayout {
            spacing: 12
            Item {
                implicitWidth: 20
                implicitHeight: 20
                SymbolImage {
                    anchors.centerIn: parent
                    name: row.symbol
                    color: row.tint
                    size: 17
                }
            }
            Text {
                text: row.title
                font: Fonts.vorquil(14, Font.Medium)
                color: row.tint
            }
            Item { Layout.fillWidth: true }
            SymbolImage {
                visible: row.showsChevron
                name: "chevron.right"
                color: menu.model.secondaryText
                size: 12
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Text {
            Layout.fillWidth: true
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Account")
            font: Fonts.vorquil(15, Font.Bold)
            color: menu.model.primaryText
        }
        Rule {}

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            ColumnLayout {
                width: parent.width
                spacing: 0

                // The profile card.
                RowLayout {
                    objectName: "accountProfileCard"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.margins: 16
                    spacing: 14
                    Rectangle {
                        objectName: "accountAvatar"
                        implicitWidth: 52
                        implicitHeight: 52
                        radius: 26
                        color: menu.model.avatarFill
                        Text {
                            objectName: "accountInitials"
                            anchors.centerIn: parent
                            text: menu.model.initials
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            font: Fonts.vorquil(16, Font.Bold)
                            color: menu.model.avatarText
                        }
                    }
                    ColumnLayout {
                        spacing: 3
                        Text {
                            objectName: "accountName"
                            Layout.maximumWidth: 220
                            text: menu.model.displayName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: Fonts.vorquil(15, Font.Bold)
                            color: menu.model.primaryText
                        }
                        Text {
                            objectName: "accountEmail"
                            Layout.maximumWidth: 220
                            visible: menu.model.email.length > 0
                            text: menu.model.email
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Fonts.vorquil(12, Font.Normal)
                            color: menu.model.secondaryText
                        }
                    }
                }
                Rule {}

                Text {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 12
                    Layout.bottomMargin: 8
                    text: qsTr("Devices").toUpperCase()
                    font: Fonts.vorquil(11, Font.Bold)
                    color: menu.model.secondaryText
                }
                // The one fixed device row.
                RowLayout {
                    objectName: "accountDeviceRow"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 12
                    Layout.bottomMargin: 12
                    spacing: 12
                    Rectangle {
                        implicitWidth: 26
                        implicitHeight: 26
                        radius: 8
                        color: menu.model.avatarFill
                        Text {
                            anchors.centerIn: parent
                            text: "1"
                            font: Fonts.vorquil(13, Font.Bold)
                            color: menu.model.avatarText
                        }
                    }
                    SymbolImage {
                        name: "desktopcomputer"
                        color: menu.model.secondaryText
                        size: 17
                    }
                    Text {
                        text: qsTr("computer")
                        font: Fonts.vorquil(14, Font.Medium)
                        color: menu.model.primaryText
                    }
                    Item { Layout.fillWidth: true }
                }
                Rule {}

                MenuRow {
                    objectName: "cancelUploadsRow"
                    symbol: "xmark.circle"
                    title: qsTr("Cancel All Uploads")
                    tint: menu.model.secondaryText
                    onClicked: menu.model.cancelAllUploads()
                }
                Rule {}
                MenuRow {
                    objectName: "rateUsRow"
                    symbol: "star"
                    title: qsTr("Rate Us")
                    tint: menu.model.secondaryText
                    showsChevron: true
                    onClicked: menu.model.rateUs()
                }
                Rule {}
                MenuRow {
                    objectName: "privacyRow"
                    symbol: "hand.raised"
                    title: qsTr("Privacy Policy")
                    tint: menu.model.secondaryText
                    showsChevron: true
                    onClicked: menu.model.openPrivacyPolicy()
                }
                Rule {}
                MenuRow {
                    objectName: "termsRow"
                    symbol: "doc.text"
                    title: qsTr("Terms & Conditions")
                    tint: menu.model.secondaryText
                    showsChevron: true
                    onClicked: menu.model.openTerms()
                }
                Rule {}
                MenuRow {
                    objectName: "signOutRow"
                    symbol: "rectangle.portrait.and.arrow.right"
                    title: qsTr("Sign Out")
                    tint: Vorquil.red
                    onClicked: menu.model.signOut()
                }
                Rule {}
                MenuRow {
                    objectName: "deleteAccountRow"
                    symbol: "trash"
                    title: qsTr("Delete My Account")
                    tint: Vorquil.red
                    onClicked: menu.model.isShowingDeleteConfirm = true
                }
            }
        }
    }

    // Deletion under way: the spinner over the whole menu, which takes no clicks.
    Item {
        objectName: "accountDeletingCover"
        anchors.fill: parent
        visible: menu.model.isDeletingAccount
        MouseArea { anchors.fill: parent }
        BrandSpinner {
            anchors.centerIn: parent
            color: menu.model.avatarFill
            size: 46
            lineWidth: 5
        }
    }

    Dialog {
        id: confirmAlert
        objectName: "deleteConfirmAlert"
        anchors.centerIn: parent
        width: Math.min(menu.width - 32, 300)
        modal: true
        readonly property bool wanted: menu.model.isShowingDeleteConfirm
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
                objectName: "deleteConfirmButton"
                text: qsTr("Delete Account")
                onClicked: menu.model.deleteAccount()
            }
            Button {
                objectName: "deleteCancelButton"
                text: qsTr("Cancel")
                onClicked: confirmAlert.close()
            }
        }
        onRejected: menu.model.isShowingDeleteConfirm = false
        onClosed: menu.model.isShowingDeleteConfirm = false
    }

    Dialog {
        id: failedAlert
        objectName: "deleteFailedAlert"
        anchors.centerIn: parent
        width: Math.min(menu.width - 32, 300)
        modal: true
        readonly property bool wanted: menu.model.deleteError.length > 0
        onWantedChanged: failedAlert.wanted ? failedAlert.open() : failedAlert.close()
        title: qsTr("Couldn't delete account")
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: menu.model.deleteError
            textFormat: Text.PlainText
        }
        standardButtons: Dialog.Ok
        onClosed: menu.model.clearDeleteError()
    }
}
