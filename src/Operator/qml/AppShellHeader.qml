pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vorquillane

// The shell's header bar: the logo badge, the five section buttons, the
// bell with its unread badge, the help button and the account button, 20
// points apart with 24 points of padding each side, 64 high on black.
Rectangle {
    id: header
    objectName: "shellHeader"
    property AppShellModel model

    implicitHeight: 64
    color: "black"

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        spacing: 20

        Item {
            objectName: "logoBadge"
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            Image {
                anchors.fill: parent
                source: "qrc:/Vorquillane/LogoBadgeIcon.svg"
                sourceSize.width: 96
                sourceSize.height: 96
                fillMode: Image.PreserveAspectFit
            }
            RoundedCornerMask {
                cornerRadius: 12
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.color: "white"
                border.width: 1.5
            }
        }

        Row {
            spacing: 12
            Repeater {
                model: [
                    {"title": "Events", "icon": "NavIconCalendar"},
                    {"title": "Business", "icon": "NavIconBriefcase"},
                    {"title": "Templates", "icon": "NavIconTemplates"},
                    {"title": "Content", "icon": "NavIconContent"},
                    {"title": "Account", "icon": "NavIconAccount"}
                ]
                AppShellNavButton {
                    required property var modelData
                    objectName: "navButton" + modelData.title
                    anchors.verticalCenter: parent.verticalCenter
                    title: qsTr(modelData.title)
                    icon: modelData.icon
                    active: header.model !== null && header.model.sectionName === modelData.title
                    onClicked: if (header.model) header.model.selectSectionNamed(modelData.title)
                }
            }
        }

        Item {
            Layout.fillWidth: true
        }

        Item {
            objectName: "bellButton"
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            Image {
                anchors.centerIn: parent
                width: 18
                height: 18
                sourceSize.width: 36
                sourceSize.height: 36
                source: KitImages.templateSource("NavIconBell", Qt.rgba(1, 1, 1, 0.6))
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: if (header.model) header.model.showNotificationsPanel = true
            }
            Rectangle {
                objectName: "unreadBadge"
                visible: badgeLabel.text.length > 0
                x: parent.width - width / 2 + 2
                y: -height / 2 - 1
                width: Math.max(15, badgeLabel.implicitWidth + 8)
                height: Math.max(15, badgeLabel.implicitHeight)
                radius: height / 2
                color: "white"
                Text {
                    id: badgeLabel
                    objectName: "unreadBadgeText"
                    anchors.centerIn: parent
                    text: header.model ? header.model.badgeText : ""
                    font: Fonts.system(9, Font.Bold)
                    color: "black"
                }
            }
        }

        Item {
            objectName: "helpButton"
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            Image {
                anchors.centerIn: parent
                width: 18
                height: 18
                sourceSize.width: 36
                sourceSize.height: 36
                source: KitImages.templateSource("NavIconHelp", Qt.rgba(1, 1, 1, 0.6))
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: if (header.model) header.model.showResourceCenter = true
            }
        }

        Item {
            objectName: "accountButton"
            Layout.preferredWidth: accountRow.implicitWidth
            Layout.maximumWidth: 260
            Layout.preferredHeight: 34
            Row {
                id: accountRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Rectangle {
                    width: 34
                    height: 34
                    radius: 17
                    color: "white"
                    Text {
                        objectName: "accountInitials"
                        anchors.centerIn: parent
                        text: header.model ? header.model.initials : "?"
                        textFormat: Text.PlainText
                        font: Fonts.brand(13, Font.DemiBold)
                        color: "black"
                    }
                }
                Text {
                    objectName: "accountName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 216)
                    text: header.model ? header.model.accountDisplayName : ""
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font: Fonts.brand(15, Font.DemiBold)
                    color: "white"
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: if (header.model) header.model.toggleAccountMenu()
            }
        }
    }
}
