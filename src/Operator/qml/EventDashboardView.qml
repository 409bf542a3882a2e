// The tab screens and the system check reach `page`: Qt 6.4 refuses to run
// this file's Loaders as bound components, so the lint of those accesses is
// off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The page of one event: the header (back, name, booth badge, date, the
// start control or "Send gallery email", the gallery menu), the tab bar with
// the save controls on Settings, the selected tab, the status toast, the
// delete confirmation and the system check over the page before a start.
// The shell gives `app`, `shellModel` and `eventId`; `dismiss` asks it to
// pop the page. Every decision is the model's.
Rectangle {
    id: page
    objectName: "eventDashboardView"
    property VorquillaneApp app
    property AppShellModel shellModel
    property string eventId
    property EventDashboardViewModel model: ownModel
    signal dismiss()

    color: EventUI.page

    EventDashboardViewModel {
        id: ownModel
        app: page.app
        shellModel: page.shellModel
        eventId: page.eventId
    }

    onWidthChanged: page.model.reportWidth(page.width)
    Component.onCompleted: page.model.reportWidth(page.width)

    Connections {
        target: page.model
        function onDismissRequested() { page.dismiss() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            id: header
            objectName: "dashboardHeader"
            visible: page.model.headerShown
            Layout.fillWidth: true
            implicitHeight: headerColumn.implicitHeight
            color: EventUI.page
            z: 1

            ColumnLayout {
                id: headerColumn
                width: parent.width
                spacing: 0

                RowLayout {
                    objectName: "titleRow"
                    Layout.fillWidth: true
                    Layout.leftMargin: 32
                    Layout.rightMargin: 32
                    Layout.topMargin: 24
                    spacing: 16

                    EventCircleButton {
                        objectName: "backButton"
                        icon: "back"
                        size: 48
                        fill: "white"
                        bordered: true
                        onAction: page.dismiss()
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        Text {
                            objectName: "eventName"
                            Layout.fillWidth: true
                            text: page.model.displayName
                            textFormat: Text.PlainText
                            font: Fonts.tracked(Fonts.lexend(34, Font.Bold), -1)
                            color: EventUI.ink
                            maximumLineCount: 1
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        Row {
                            spacing: 10

                            Rectangle {
                                objectName: "boothBadge"
                                anchors.verticalCenter: parent.verticalCenter
                                width: badgeText.implicitWidth + 20
                                height: badgeText.implicitHeight + 8
                                radius: height / 2
                                color: EventUI.ink
                                Text {
                                    id: badgeText
                                    anchors.centerIn: parent
                                    text: page.model.boothType
                                    textFormat: Text.PlainText
                                    font: Fonts.tracked(Fonts.brand(11, Font.Bold), 0.3)
                                    color: "white"
                                }
                            }
                            Text {
                                objectName: "eventDate"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: page.model.dateText !== ""
                                text: page.model.dateText
                                textFormat: Text.PlainText
                                font: Fonts.brand(14, Font.Medium)
                                color: EventUI.mute
                            }
                        }
                    }

                    // The start control or "Send gallery email"; a positioner,
                    // so the row follows either one appearing.
                    Row {
                        objectName: "titleRowAction"
                        Layout.alignment: Qt.AlignVCenter
                        AbstractButton {
                            id: startControl
                            objectName: "startControl"
                            visible: page.model.startInTitleRow
                            enabled: page.model.canStartHere
                            hoverEnabled: false
                            implicitHeight: 52
                            implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
                            leftPadding: 20
                            rightPadding: 20
                            topPadding: 0
                            bottomPadding: 0
                            onClicked: page.model.startPressed()
                            background: Rectangle {
                                radius: height / 2
                                color: page.model.startFill
                            }
                            contentItem: Text {
                                text: page.model.startLabel
                                textFormat: Text.PlainText
                                font: Fonts.lexend(14, Font.Bold)
                                color: page.model.startTextColor
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }

                        AbstractButton {
                            objectName: "sendGalleryButton"
                            visible: page.model.sendGalleryInTitleRow
                            hoverEnabled: false
                            implicitHeight: 52
                            implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
                            leftPadding: 20
                            rightPadding: 20
                            topPadding: 0
                            bottomPadding: 0
                            onClicked: page.model.sendGalleryEmail()
                            background: Rectangle {
                                radius: height / 2
                                color: EventUI.ink
                            }
                            contentItem: Text {
                                text: qsTr("Send gallery email")
                                textFormat: Text.PlainText
                                font: Fonts.lexend(14, Font.Bold)
                                color: "white"
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }

                    AbstractButton {
                        id: galleryMenuButton
                        objectName: "galleryMenu"
                        implicitWidth: 48
                        implicitHeight: 48
                        hoverEnabled: false
                        padding: 0
                        onClicked: galleryMenu.open()
                        background: Rectangle {
                            radius: width / 2
                            color: "white"
                            border.width: 1
                            border.color: EventUI.line
                        }
                        contentItem: Item {
                            EventIconView {
                                anchors.centerIn: parent
                                name: "dots"
                                size: 20
                                color: EventUI.ink
                                weight: 1.8
                            }
                        }

                        Menu {
                            id: galleryMenu
                            objectName: "galleryMenuItems"
                            y: galleryMenuButton.height + 6
                            x: galleryMenuButton.width - width

                            MenuItem {
                                objectName: "copyLinkItem"
                                text: qsTr("Copy Live Gallery Link")
                                icon.source: KitImages.symbolSource("link", EventUI.ink)
                                onTriggered: page.model.copyLinkPressed()
                            }
                            MenuItem {
                                objectName: "previewItem"
                                text: qsTr("Preview Live Gallery")
                                icon.source: KitImages.symbolSource("eye", EventUI.ink)
                                onTriggered: page.model.previewPressed()
                            }
                            MenuItem {
                                objectName: "duplicateItem"
                                text: qsTr("Duplicate event")
                                icon.source: KitImages.symbolSource("doc.on.doc", EventUI.ink)
                                onTriggered: page.model.duplicatePressed()
                            }
                            MenuItem {
                                objectName: "deleteItem"
                                text: qsTr("Delete event")
                                icon.source: KitImages.symbolSource("trash", Vorquil.red)
                                icon.color: Vorquil.red
                                onTriggered: page.model.requestDelete()
                            }
                        }
                    }
                }

                EventHeroCard {
                    objectName: "heroHeader"
                    visible: page.model.heroShown
                    Layout.fillWidth: true
                    Layout.leftMargin: 32
                    Layout.rightMargin: 32
                    Layout.topMargin: 22
                    dashboard: page.model
                    large: false
                    wide: true
                    onStart: page.model.startPressed()
                    onSendGallery: page.model.sendGalleryEmail()
                }

                RowLayout {
                    objectName: "tabRow"
                    Layout.fillWidth: true
                    Layout.leftMargin: 32
                    Layout.rightMargin: 32
                    Layout.topMargin: page.model.tabRowTopInset
                    Layout.bottomMargin: 6
                    spacing: 16

                    Rectangle {
                        objectName: "tabBar"
                        Layout.fillWidth: true
                        Layout.preferredWidth: page.model.wideLayout ? page.model.tabBarMaximumWidth : 0
                        Layout.maximumWidth: page.model.tabBarMaximumWidth
                        implicitHeight: 46 + 16
                        radius: height / 2
                        color: "white"
                        border.width: 1
                        border.color: EventUI.line

                        RowLayout {
                            anchors.fill: parent
                            anchors.margins: 8
                            spacing: 2

                            Repeater {
                                model: page.model.tabNames
                                delegate: AbstractButton {
                                    id: segment
                                    required property string modelData
                                    required property int index
                                    readonly property bool selected: page.model.tab === segment.modelData
                                    objectName: "tab" + segment.modelData
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    implicitHeight: 46
                                    hoverEnabled: false
                                    padding: 0
                                    onClicked: page.model.selectTab(segment.modelData)
                                    background: Rectangle {
                                        radius: height / 2
                                        color: segment.selected ? EventUI.ink : "transparent"
                                    }
                                    contentItem: Text {
                                        text: page.model.tabLabels[segment.index]
                                        textFormat: Text.PlainText
                                        font: Fonts.lexend(16, Font.DemiBold)
                                        fontSizeMode: Text.HorizontalFit
                                        minimumPixelSize: 13
                                        color: segment.selected ? "white" : EventUI.mute
                                        horizontalAlignment: Text.AlignHCenter
                                        verticalAlignment: Text.AlignVCenter
                                        elide: Text.ElideRight
                                    }
                                }
                            }
                        }
                    }

                    Item {
                        visible: page.model.showsSaveControls
                        Layout.fillWidth: true
                        Layout.minimumWidth: 12
                    }
                    MacSaveControls {
                        objectName: "saveControls"
                        visible: page.model.showsSaveControls
                        buttonFirst: false
                    }
                }
            }
        }

        Loader {
            id: tabContent
            objectName: "tabContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: {
                switch (page.model.tab) {
                case "Captures": return capturesTab
                case "Analytics": return analyticsTab
                case "Settings": return settingsTab
                default: return overviewTab
                }
            }
        }
    }

    Component {
        id: overviewTab
        EventOverviewTab {
            dashboard: page.model
            store: page.app ? page.app.eventStore : null
            navigation: page.StackView.view
            onStart: page.model.startPressed()
            onSendGallery: page.model.sendGalleryEmail()
            onSeeAll: page.model.seeAll()
            onPreviewGallery: page.model.previewPressed()
            onDuplicate: page.model.duplicatePressed()
            onDeleteRequested: page.model.requestDelete()
        }
    }
    Component {
        id: capturesTab
        EventCapturesTab {
            app: page.app
            eventId: page.model.eventId
        }
    }
    Component {
        id: analyticsTab
        EventAnalyticsTab {
            dashboard: page.model
        }
    }
    Component {
        id: settingsTab
        EventSettingsView {
            model: page.model.settingsModel()
        }
    }

    Rectangle {
        objectName: "statusToast"
        visible: page.model.toastShown
        anchors.horizontalCenter: parent.horizontalCenter
        y: page.model.toastTop
        z: 2
        width: Math.min(toastText.implicitWidth + 32, page.width - 64)
        height: toastText.implicitHeight + 20
        radius: 10
        color: page.model.toastFill

        Text {
            id: toastText
            objectName: "statusToastText"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 10
            anchors.bottomMargin: 10
            text: page.model.actionStatus
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.brand(13, Font.Medium)
            color: page.model.toastTextColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Loader {
        objectName: "sendGalleryEmailPage"
        anchors.fill: parent
        z: 3
        active: page.model.showSendGalleryEmail
        sourceComponent: SendGalleryEmailNowView {
            app: page.app
            eventId: page.model.eventId
            onDismiss: page.model.closeSendGalleryEmail()
        }
    }

    Item {
        objectName: "deleteConfirmation"
        anchors.fill: parent
        z: 4
        visible: page.model.deleteConfirm

        Rectangle {
            anchors.fill: parent
            color: "black"
            opacity: 0.3
            InputShield {
                anchors.fill: parent
            }
        }
        Rectangle {
            anchors.centerIn: parent
            width: 300
            height: alertColumn.implicitHeight + 40
            radius: 14
            color: "white"

            ColumnLayout {
                id: alertColumn
                anchors.fill: parent
                anchors.margins: 20
                spacing: 10

                Text {
                    Layout.fillWidth: true
                    text: page.model.deleteTitle
                    textFormat: Text.PlainText
                    font: Fonts.brand(15, Font.Bold)
                    color: EventUI.ink
                    horizontalAlignment: Text.AlignHCenter
                }
                Text {
                    objectName: "deleteMessage"
                    Layout.fillWidth: true
                    text: page.model.deleteMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 8
                    elide: Text.ElideRight
                    font: Fonts.brand(13, Font.Medium)
                    color: EventUI.mute
                    horizontalAlignment: Text.AlignHCenter
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    spacing: 10
                    AbstractButton {
                        objectName: "deleteCancel"
                        Layout.fillWidth: true
                        implicitHeight: 40
                        hoverEnabled: false
                        onClicked: page.model.cancelDelete()
                        background: Rectangle {
                            radius: height / 2
                            color: EventUI.soft
                        }
                        contentItem: Text {
                            text: qsTr("Cancel")
                            textFormat: Text.PlainText
                            font: Fonts.brand(14, Font.DemiBold)
                            color: EventUI.ink
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                    AbstractButton {
                        objectName: "deleteConfirm"
                        Layout.fillWidth: true
                        implicitHeight: 40
                        hoverEnabled: false
                        onClicked: page.model.confirmDelete()
                        background: Rectangle {
                            radius: height / 2
                            color: Vorquil.red
                        }
                        contentItem: Text {
                            text: qsTr("Delete")
                            textFormat: Text.PlainText
                            font: Fonts.brand(14, Font.DemiBold)
                            color: "white"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }
        }
    }

    MacFullWindowCover {
        objectName: "systemCheckCover"
        anchors.fill: parent
        z: 5
        coversWindow: true
        isPresented: page.model.isShowingSystemCheck
        overlay: Component {
            SystemCheckView {
                app: page.app
                eventId: page.model.eventId
                eventName: page.model.eventName
                boothType: page.model.boothType
                onNext: page.model.systemCheckNext()
                onClose: page.model.systemCheckClose()
            }
        }
    }
}
