import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The event action sheet: "Close" and the event's name on top, "Launch
// Event" and "Preview", the managed banner, the Start / Capture / Actions
// picker and the selected tab's cards in a scroll view, with the device's
// printer block under the Actions tab. Light or dark by
// DeviceIdiom.macLightPalette. The model decides every value and takes
// every edit; the launch flow covers the sheet while the model shows it.
Rectangle {
    id: sheet
    objectName: "eventActionSheet"
    required property EventActionSheetViewModel model
    // The application, for the launch flow's system check.
    property QtObject app

    color: Vorquil.cream

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Toolbar: "Close" in the cancellation place, the title in the middle.
        Item {
            Layout.fillWidth: true
            implicitHeight: 44
            Text {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 2 * 90)
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                objectName: "sheetTitle"
                text: sheet.model.name
                textFormat: Text.PlainText
                color: Vorquil.ink
                font: Fonts.vorquil(15, Font.DemiBold)
            }
            AbstractButton {
                objectName: "closeButton"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                padding: 0
                background: Item {}
                contentItem: Text {
                    text: qsTr("Close")
                    textFormat: Text.PlainText
                    color: Vorquil.navy
                    font: Fonts.vorquil(15, Font.Normal)
                }
                onClicked: sheet.model.close()
            }
        }

        // Launch buttons.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            spacing: 10
            LaunchCapsuleButton {
                objectName: "launchEventButton"
                Layout.fillWidth: true
                text: qsTr("Launch Event")
                fontSize: 15
                inset: 13
                enabled: sheet.model.hasRecord
                onClicked: sheet.model.launchEvent()
            }
            AbstractButton {
                id: previewButton
                objectName: "previewButton"
                Layout.fillWidth: true
                implicitHeight: contentItem.implicitHeight + 26
                padding: 0
                enabled: sheet.model.hasRecord
                opacity: enabled ? (down ? 0.8 : 1) : 0.4
                background: Rectangle {
                    radius: height / 2
                    color: "transparent"
                    border.width: 1.5
                    border.color: Vorquil.navy
                }
                contentItem: Text {
                    text: qsTr("Preview")
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: Vorquil.navy
                    font: Fonts.vorquil(15, Font.DemiBold)
                }
                onClicked: sheet.model.preview()
            }
        }

        // The managed banner.
        Rectangle {
            objectName: "managedBanner"
            visible: sheet.model.isManaged
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            implicitHeight: bannerRow.implicitHeight + 24
            radius: 12
            color: Vorquil.cream2
            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 10
                SymbolImage {
                    Layout.alignment: Qt.AlignVCenter
                    name: "lock.fill"
                    color: Vorquil.navy
                    size: 14
                }
                Text {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    text: sheet.model.managedNotice
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: Vorquil.inkSoft
                    font: Fonts.vorquil(12, Font.Normal)
                }
            }
        }

        PlatformSegmentedPicker {
            objectName: "tabPicker"
            Layout.fillWidth: true
            Layout.margins: 16
            light: DeviceIdiom.macLightPalette
            titles: sheet.model.tabTitles
            currentIndex: sheet.model.tab
            onActivated: index => sheet.model.tab = index
        }

        Flickable {
            id: scroller
            objectName: "sheetScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight + 24
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: content
                x: 16
                width: scroller.width - 32
                spacing: 16

                // The selected tab; read-only while the event is managed.
                ColumnLayout {
                    objectName: "tabContent"
                    Layout.fillWidth: true
                    spacing: 16
                    enabled: sheet.model.tabsEnabled
                    EventActionSheetStartTab {
                        Layout.fillWidth: true
                        visible: sheet.model.tab === 0
                        model: sheet.model
                    }
                    EventActionSheetCaptureTab {
                        Layout.fillWidth: true
                        visible: sheet.model.tab === 1
                        model: sheet.model
                    }
                    EventActionSheetActionsTab {
                        Layout.fillWidth: true
                        visible: sheet.model.tab === 2
                        model: sheet.model
                    }
                }
                EventActionSheetPrinterSection {
                    objectName: "printerSection"
                    visible: sheet.model.showsPrinterSection
                    Layout.fillWidth: true
                    model: sheet.model.printer
                }
            }
        }
    }

    // The launch flow over the sheet while the model shows it; its file is
    // compiled when it first opens.
    Loader {
        id: flowLayer
        objectName: "launchFlowLayer"
        anchors.fill: parent
        z: 5
    }
    Timer {
        id: flowUnload
        interval: 0
        onTriggered: if (!sheet.model.isShowingLaunchFlow) flowLayer.source = ""
    }
    Connections {
        target: sheet.model
        function onIsShowingLaunchFlowChanged() {
            if (sheet.model.isShowingLaunchFlow)
                flowLayer.setSource("qrc:/Vorquillane/LaunchEventFlowView.qml",
                                    { model: sheet.model.launchFlow, app: sheet.app })
            else
                // Later: the flow's own start or cancel hides it.
                flowUnload.restart()
        }
    }
}
