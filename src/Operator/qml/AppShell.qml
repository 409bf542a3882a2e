pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The operator's home while signed in: the header above a rounded panel that
// holds the current section's stack (the events list, or a page of the web
// dashboard), with the account menu, the Resource Center and the
// notifications panel over everything. The stack is built afresh only when
// the section changes.
Rectangle {
    id: shell
    objectName: "appShell"
    color: "black"

    property VorquillaneApp app
    // The id of the event whose dashboard the events list opens at once.
    property string initialEvent
    // The shell's state; its own unless one is handed in.
    property AppShellModel model: ownModel
    readonly property AppShellModel shellModel: model ? model : ownModel

    AppShellModel {
        id: ownModel
        app: shell.app
    }
    Component.onCompleted: shell.shellModel.shown()
    Component.onDestruction: shell.shellModel.hidden()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The compact home brings its own header in its place.
        AppShellHeader {
            Layout.fillWidth: true
            Layout.preferredHeight: 64
            visible: !shell.shellModel.compactHomeShown
            model: shell.shellModel
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Item {
                id: panel
                objectName: "contentPanel"
                anchors.fill: parent
                anchors.margins: shell.shellModel.compactHomeShown ? 0 : 24
                clip: true

                StackView {
                    id: stack
                    objectName: "shellStack"
                    anchors.fill: parent
                    initialItem: shell.shellModel.showsEventsList ? eventsSection : webSection
                }

                // The native account area over the section while the shell
                // has an account destination; its back button clears it.
                Loader {
                    id: accountAreaLayer
                    objectName: "accountAreaLayer"
                    anchors.fill: parent
                    InputShield {
                        anchors.fill: parent
                        z: -1
                        visible: accountAreaLayer.item !== null
                    }
                    readonly property bool shown: shell.shellModel.accountDestination >= 0
                    // It covers the section (the settings editor among them),
                    // so it draws in the operator's own palette.
                    DarkPaletteHold {
                        active: accountAreaLayer.shown
                    }
                    onShownChanged: {
                        if (accountAreaLayer.shown)
                            accountAreaLayer.setSource("AccountAreaView.qml",
                                                       { initialSection: shell.shellModel.accountDestination })
                        else
                            accountAreaLayer.source = ""
                    }
                    Binding {
                        target: accountAreaLayer.item
                        property: "initialSection"
                        value: shell.shellModel.accountDestination
                        when: accountAreaLayer.shown && accountAreaLayer.status === Loader.Ready
                    }
                    Connections {
                        target: accountAreaLayer.item
                        ignoreUnknownSignals: true
                        function onBack() { shell.shellModel.closeAccountArea() }
                    }
                }

                RoundedCornerMask {
                    visible: !shell.shellModel.compactHomeShown
                    cornerRadius: 24
                }
            }
        }
    }

    Connections {
        target: shell.shellModel
        function onSectionChanged() {
            stack.replace(null, shell.shellModel.showsEventsList ? eventsSection : webSection, {}, StackView.Immediate)
        }
    }

    Component {
        id: eventsSection
        EventsListView {
            app: shell.app
            shellModel: shell.shellModel
            initialEvent: shell.initialEvent
        }
    }

    // A web section: the section's page of the web dashboard.
    Component {
        id: webSection
        MacWebDashboardView {
            objectName: "webSectionPanel"
            path: shell.shellModel.sectionPath
        }
    }

    // The account menu: an all but invisible layer over the whole window that
    // closes it, and the menu 62 below the top and 20 from the trailing edge.
    Item {
        objectName: "accountMenuLayer"
        anchors.fill: parent
        visible: shell.shellModel.showAccountMenu
        Rectangle {
            anchors.fill: parent
            color: "black"
            opacity: 0.001
        }
        InputShield {
            objectName: "accountMenuDismiss"
            anchors.fill: parent
            onClicked: shell.shellModel.showAccountMenu = false
        }
        AppShellAccountDropdown {
            anchors.top: parent.top
            anchors.topMargin: 62
            anchors.right: parent.right
            anchors.rightMargin: 20
            model: shell.shellModel
        }
    }

    // The Resource Center and the notifications panel, compiled when first
    // shown: the web engine stays out of start-up.
    Item {
        id: resourceCenterLayer
        objectName: "resourceCenterSheet"
        anchors.fill: parent
        visible: shell.shellModel.showResourceCenter
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.45)
            InputShield { anchors.fill: parent }
        }
        Loader {
            id: resourceCenterLoader
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, Math.max(520, parent.width * 0.6))
            height: Math.min(parent.height - 40, Math.max(640, parent.height * 0.8))
            active: resourceCenterLayer.visible
            source: "qrc:/Vorquillane/WebViewSheet.qml"
            onLoaded: {
                resourceCenterLoader.item.title = qsTr("Resource Center")
                resourceCenterLoader.item.url = shell.shellModel.resourceCenterURL
            }
        }
        Connections {
            target: resourceCenterLoader.item
            ignoreUnknownSignals: true
            function onDone() { shell.shellModel.showResourceCenter = false }
        }
    }
    Loader {
        id: notificationsLoader
        objectName: "notificationsPanel"
        anchors.fill: parent
        active: shell.shellModel.showNotificationsPanel
        source: "qrc:/Vorquillane/NotificationsPanelOverlay.qml"
    }
    Connections {
        target: notificationsLoader.item
        ignoreUnknownSignals: true
        function onClose() { shell.shellModel.closeNotificationsPanel() }
        function onOpen(link: url) { shell.shellModel.openNotificationLink(link) }
    }
}
