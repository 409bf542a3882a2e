pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// The account menu under the header's trailing end: the account's header
// row, Devices and Security, the push-alert row, Log Out and the version
// line, 260 wide on the theme's card with a hairline border and a soft
// shadow. Every row but the push-alert row closes it.
Item {
    id: dropdown
    objectName: "accountDropdown"
    property AppShellModel model

    readonly property var devicesIcon: [
        "M10 20C6.22876 20 4.34315 20 3.17157 18.8284C2 17.6569 2 15.7712 2 12C2 8.22876 2 6.34315 3.17157 5.17157C4.34315 4 6.22876 4 10 4L14 4C17.7712 4 19.6569 4 20.8284 5.17157C22 6.34315 22 8.22876 22 12C22 15.7712 22 17.6569 20.8284 18.8284C19.6569 20 17.7712 20 14 20H10Z",
        "M15 17H9"
    ]
    readonly property var securityIcon: [
        "M3 10.4167C3 7.21907 3 5.62028 3.37752 5.08241C3.75503 4.54454 5.25832 4.02996 8.26491 3.00079L8.83772 2.80472C10.405 2.26824 11.1886 2 12 2C12.8114 2 13.595 2.26824 15.1623 2.80472L15.7351 3.00079C18.7417 4.02996 20.245 4.54454 20.6225 5.08241C21 5.62028 21 7.21907 21 10.4167C21 10.8996 21 11.4234 21 11.9914C21 17.6294 16.761 20.3655 14.1014 21.5273C13.38 21.8424 13.0193 22 12 22C10.9807 22 10.62 21.8424 9.89856 21.5273C7.23896 20.3655 3 17.6294 3 11.9914C3 11.4234 3 10.8996 3 10.4167Z",
        "M9.5 12.4L10.9286 14L14.5 10"
    ]
    readonly property var logOutIcon: [
        "M8.00195 7C8.01406 4.82497 8.11051 3.64706 8.87889 2.87868C9.75757 2 11.1718 2 14.0002 2H15.0002C17.8286 2 19.2429 2 20.1215 2.87868C21.0002 3.75736 21.0002 5.17157 21.0002 8V16C21.0002 18.8284 21.0002 20.2426 20.1215 21.1213C19.2429 22 17.8286 22 15.0002 22H14.0002C11.1718 22 9.75757 22 8.87889 21.1213C8.11051 20.3529 8.01406 19.175 8.00195 17",
        "M8 19.5C5.64298 19.5 4.46447 19.5 3.73223 18.7678C3 18.0355 3 16.857 3 14.5V9.5C3 7.14298 3 5.96447 3.73223 5.23223C4.46447 4.5 5.64298 4.5 8 4.5",
        "M15 12L6 12M8 10L6 12L8 14"
    ]

    width: 260
    height: panel.height

    // Black at 20 %, blurred 24, 8 down.
    SoftShadow {
        width: panel.width
        height: panel.height
        cornerRadius: 14
        blur: 24
        offsetY: 8
        strength: 0.2
    }

    Rectangle {
        id: panel
        width: 260
        height: rows.implicitHeight
        radius: 14
        color: AppTheme.card
        border.color: AppTheme.border
        border.width: 1

        // Clicks inside the panel never reach the layer that closes it.
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: rows
            width: parent.width

            Item {
                objectName: "accountHeaderRow"
                width: parent.width
                height: 68
                Row {
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    Rectangle {
                        width: 40
                        height: 40
                        radius: 20
                        color: "black"
                        Text {
                            anchors.centerIn: parent
                            text: dropdown.model ? dropdown.model.initials : "?"
                            textFormat: Text.PlainText
                            font: Fonts.brand(14, Font.DemiBold)
                            color: "white"
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            width: 182
                            text: dropdown.model ? dropdown.model.accountDisplayName : ""
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            font: Fonts.brand(14, Font.DemiBold)
                            color: AppTheme.textPrimary
                        }
                        Text {
                            text: qsTr("View my account")
                            font: Fonts.brand(12, Font.Medium)
                            color: AppTheme.textPrimary
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (dropdown.model) dropdown.model.chooseAccountPage("profile")
                }
            }

            Rectangle { width: parent.width; height: 1; color: AppTheme.border }

            Repeater {
                model: [
                    {"title": "Devices", "page": "devices"},
                    {"title": "Security", "page": "security"}
                ]
                Item {
                    id: menuRow
                    required property var modelData
                    objectName: "accountMenuRow" + modelData.title
                    width: rows.width
                    height: 40
                    Row {
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        SolarLinearIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16
                            height: 16
                            paths: menuRow.modelData.page === "devices" ? dropdown.devicesIcon : dropdown.securityIcon
                            color: AppTheme.textSecondary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr(menuRow.modelData.title)
                            font: Fonts.brand(14, Font.Medium)
                            color: AppTheme.textPrimary
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: if (dropdown.model) dropdown.model.chooseAccountPage(menuRow.modelData.page)
                    }
                }
            }

            Rectangle { width: parent.width; height: 1; color: AppTheme.border }

            PushAlertsMenuRow {
                width: parent.width
                push: dropdown.model ? dropdown.model.pushAlerts : null
            }

            Rectangle { width: parent.width; height: 1; color: AppTheme.border }

            Item {
                objectName: "logOutRow"
                width: parent.width
                height: 40
                Row {
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    SolarLinearIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        paths: dropdown.logOutIcon
                        color: AppTheme.danger
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Log Out")
                        font: Fonts.brand(14, Font.DemiBold)
                        color: AppTheme.danger
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (dropdown.model) dropdown.model.logOut()
                }
            }

            Text {
                objectName: "versionLine"
                width: parent.width
                leftPadding: 14
                rightPadding: 14
                topPadding: 6
                bottomPadding: 10
                text: dropdown.model ? dropdown.model.versionText : ""
                textFormat: Text.PlainText
                font: Fonts.brand(11, Font.Normal)
                color: AppTheme.textSecondary
                opacity: 0.6
            }
        }
    }
}
