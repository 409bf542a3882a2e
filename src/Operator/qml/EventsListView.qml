pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The Events section: the header (title, search, new event), the sync error
// line, UPCOMING and PAST as grids of event cards, or the empty text. "New
// event" opens the create card, a card's "Edit info" the information card. An
// opened event's page (its dashboard, or the booth-type choice of a booking)
// is pushed on the shell's stack and follows the store; going back pops it.
Rectangle {
    id: list
    objectName: "eventsListView"
    color: EventUI.page

    property VorquillaneApp app
    property AppShellModel shellModel
    property string initialEvent
    property alias searchQuery: listModel.searchQuery
    readonly property EventsListModel model: listModel

    EventsListModel {
        id: listModel
        initialEvent: list.initialEvent
        store: list.app ? list.app.eventStore : null
    }

    // --- the pushed page ---------------------------------------------------

    property string shownPage: ""

    function syncPage() {
        const stackView = list.StackView.view
        if (!stackView || list.shownPage === listModel.openPageName) return
        // Recorded first: popping back activates the list, which asks again.
        const previous = list.shownPage
        list.shownPage = listModel.openPageName
        if (previous !== "") stackView.pop(list, StackView.Immediate)
        if (list.shownPage === "dashboard")
            stackView.push(dashboardPage, {"eventId": listModel.openEventId}, StackView.Immediate)
        else if (list.shownPage === "chooseBoothType")
            stackView.push(boothTypePage, {"eventId": listModel.openEventId}, StackView.Immediate)
    }

    Connections {
        target: listModel
        function onOpenEventChanged() { list.syncPage() }
    }
    StackView.onActivated: list.syncPage()

    Component {
        id: dashboardPage
        EventDashboardView {
            id: dashboard
            app: list.app
            shellModel: list.shellModel
            onDismiss: listModel.closeEvent()
            // The window's View menu offers the event menu while this shows.
            Component.onCompleted: {
                if (list.shellModel) list.shellModel.dashboardEventId = dashboard.eventId
                if (listModel.takeStartOnOpen()) dashboard.model.startPressed()
            }
            Component.onDestruction: {
                if (list.shellModel && list.shellModel.dashboardEventId === dashboard.eventId)
                    list.shellModel.dashboardEventId = ""
            }
        }
    }
    Component {
        id: boothTypePage
        ChooseBoothTypeView {
            store: list.app ? list.app.eventStore : null
            onDismiss: listModel.closeEvent()
        }
    }

    Shortcut {
        sequence: "Ctrl+R"
        enabled: list.visible
        onActivated: listModel.refresh()
    }

    // --- the list -------------------------------------------------------------

    // The compact home in place of the list, when the user default asks for
    // it; while it shows (no event's page over it) it fills the shell.
    Binding {
        when: list.shellModel !== null
        target: list.shellModel
        property: "compactHomeShown"
        value: listModel.compactHome && list.shownPage === ""
        restoreMode: Binding.RestoreNone
    }
    Component.onDestruction: if (list.shellModel) list.shellModel.compactHomeShown = false
    Loader {
        id: compactHome
        objectName: "compactHomeLoader"
        anchors.fill: parent
        z: 1
        Component.onCompleted: if (listModel.compactHome)
            compactHome.setSource("qrc:/Vorquillane/iOSEventDashboardView.qml",
                                  { app: list.app, shellModel: list.shellModel })
        Connections {
            target: compactHome.item
            ignoreUnknownSignals: true
            function onDashboardRequested(eventId: string, start: bool) { listModel.openDashboard(eventId, start) }
        }
    }

    Flickable {
        id: scroller
        objectName: "eventsScroll"
        visible: !listModel.compactHome
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height + 32
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }
        // Pull down past 80 points and let go: a sync, shown until it ends.
        onDragEnded: if (contentY < -80) listModel.refresh()
        // Scrolling puts the on-screen keyboard away (it follows the focused field).
        onMovementStarted: if (searchField.activeFocus) scroller.forceActiveFocus()

        ColumnLayout {
            id: content
            x: 32
            y: 24
            width: scroller.width - 64
            spacing: 0

            // The header: one row from 1060 points on, else title over pills.
            GridLayout {
                id: headerGrid
                objectName: "eventsHeader"
                readonly property bool wide: listModel.isWideHeader(content.width)
                Layout.fillWidth: true
                columns: wide ? 4 : 1
                rowSpacing: 16
                columnSpacing: 12

                Text {
                    objectName: "eventsTitle"
                    text: qsTr("Events")
                    font: Fonts.tracked(Fonts.lexend(44, Font.Bold), -1.4)
                    color: EventUI.ink
                }
                Item {
                    visible: headerGrid.wide
                    Layout.fillWidth: true
                }
                RowLayout {
                    Layout.fillWidth: !headerGrid.wide
                    Layout.columnSpan: headerGrid.wide ? 2 : 1
                    spacing: 12

                    Rectangle {
                        id: searchPill
                        objectName: "searchPill"
                        Layout.preferredWidth: headerGrid.wide ? 380 : -1
                        Layout.fillWidth: !headerGrid.wide
                        Layout.preferredHeight: 52
                        radius: 26
                        color: EventUI.soft
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 18
                            anchors.rightMargin: 18
                            spacing: 10
                            EventIconView {
                                name: "search"
                                size: 20
                                color: EventUI.mute
                                weight: 1.8
                            }
                            TextField {
                                id: searchField
                                objectName: "searchField"
                                Layout.fillWidth: true
                                placeholderText: qsTr("Search events")
                                placeholderTextColor: EventUI.mute
                                text: listModel.searchQuery
                                onTextEdited: listModel.searchQuery = text
                                font: Fonts.brand(15, Font.Medium)
                                color: EventUI.ink
                                inputMethodHints: Qt.ImhNoPredictiveText
                                background: null
                                leftPadding: 0
                                rightPadding: 0
                            }
                            EventIconView {
                                objectName: "searchClear"
                                visible: listModel.searchQuery.length > 0
                                name: "x"
                                size: 16
                                color: EventUI.mute
                                weight: 1.8
                                TapHandler {
                                    onTapped: listModel.searchQuery = ""
                                }
                            }
                        }
                    }

                    Rectangle {
                        objectName: "newEventPill"
                        Layout.preferredWidth: newLabel.implicitWidth + 44
                        Layout.preferredHeight: 52
                        radius: 26
                        color: EventUI.ink
                        Row {
                            id: newLabel
                            anchors.centerIn: parent
                            spacing: 8
                            EventIconView {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "plus"
                                size: 18
                                color: "white"
                                weight: 2.2
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("New event")
                                font: Fonts.lexend(15, Font.DemiBold)
                                color: "white"
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: listModel.showCreate = true
                        }
                    }
                }
            }

            Text {
                objectName: "syncErrorLine"
                visible: text.length > 0
                Layout.topMargin: 16
                Layout.fillWidth: true
                text: listModel.syncErrorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.brand(13, Font.Normal)
                color: Vorquil.red
            }

            EventsListSection {
                objectName: "upcomingSection"
                visible: listModel.upcomingCount > 0
                Layout.fillWidth: true
                title: qsTr("UPCOMING")
                events: listModel.upcoming
                dim: false
                listModel: listModel
            }

            EventsListSection {
                objectName: "pastSection"
                visible: listModel.pastCount > 0
                Layout.fillWidth: true
                title: qsTr("PAST")
                events: listModel.past
                dim: true
                listModel: listModel
            }

            Text {
                objectName: "emptyText"
                visible: text.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 48
                Layout.bottomMargin: 48
                horizontalAlignment: Text.AlignHCenter
                text: listModel.emptyText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.WrapAnywhere
                font: Fonts.brand(14, Font.Medium)
                color: EventUI.mute
            }
        }
    }

    BrandSpinner {
        objectName: "refreshSpinner"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        visible: listModel.isRefreshing
        color: EventUI.ink
        size: 28
        lineWidth: 3
    }

    // The new-event card over the whole list, made anew at each showing.
    property Item createSheet: null
    Component {
        id: createSheetComponent
        CreateEventSheet {
            anchors.fill: parent
            store: list.app ? list.app.eventStore : null
            onClose: listModel.showCreate = false
        }
    }

    // An event's information card, from its menu.
    property Item editSheet: null
    Component {
        id: editSheetComponent
        EditEventInfoSheet {
            anchors.fill: parent
            store: list.app ? list.app.eventStore : null
            onClose: listModel.closeEditInfo()
        }
    }

    function syncSheets() {
        if (listModel.showCreate && !list.createSheet)
            list.createSheet = createSheetComponent.createObject(list)
        else if (!listModel.showCreate && list.createSheet) {
            list.createSheet.destroy()
            list.createSheet = null
        }
        if (list.editSheet && list.editSheet.eventId !== listModel.editInfoEventId) {
            list.editSheet.destroy()
            list.editSheet = null
        }
        if (listModel.editInfoEventId.length > 0 && !list.editSheet)
            list.editSheet = editSheetComponent.createObject(list, {"eventId": listModel.editInfoEventId})
    }
    Connections {
        target: listModel
        function onShowCreateChanged() { list.syncSheets() }
        function onEditInfoEventIdChanged() { list.syncSheets() }
    }
}
