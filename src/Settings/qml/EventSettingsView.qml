// Delegates and loaded components here reach their outer ids: Qt 6.4 refuses
// to run this file's Loaders as bound components, so the lint of those
// accesses is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The event settings editor: the header (back control, name, booth type,
// start control) and the save row unless `model.embedded`, the pills of the
// visible tabs, the selected tab's panel and, beside the camera tab of a
// DSLR or Mirror event in a wide enough area, the device preview. Elsewhere
// a tab that has a preview offers it through `openSettingsPreview`, which
// opens the preview sheet. The system check covers the editor while shown.
// Every decision is the model's; `dismiss` asks the caller to close it.
Rectangle {
    id: editor
    objectName: "eventSettingsView"
    required property EventSettingsViewModel model
    signal dismiss()

    color: "white"
    Component.onCompleted: editor.model.shown()
    Component.onDestruction: editor.model.hidden()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Column {
            objectName: "editorHeader"
            visible: !editor.model.embedded
            Layout.fillWidth: true

            RowLayout {
                width: parent.width
                height: 20 + 42
                spacing: 0

                AbstractButton {
                    objectName: "backButton"
                    Layout.leftMargin: 24
                    Layout.topMargin: 20
                    hoverEnabled: false
                    padding: 0
                    onClicked: editor.dismiss()
                    contentItem: Row {
                        spacing: 6
                        SolarStrokeIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 12
                            height: 12
                            d: "M15 5L9 12L15 19"
                            lineWidth: 1.5
                            color: editor.model.headerText
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Event Settings")
                            textFormat: Text.PlainText
                            font: Fonts.materialMDisplay(20, Font.DemiBold)
                            color: editor.model.headerText
                        }
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                AbstractButton {
                    id: startButton
                    objectName: "startButton"
                    Layout.rightMargin: 24
                    Layout.topMargin: 20
                    enabled: editor.model.startEnabled
                    hoverEnabled: false
                    implicitHeight: 42
                    leftPadding: 20
                    rightPadding: 20
                    topPadding: 0
                    bottomPadding: 0
                    onClicked: editor.model.startPressed()
                    background: Rectangle {
                        radius: 8
                        color: editor.model.startFill
                    }
                    contentItem: Text {
                        objectName: "startLabel"
                        text: editor.model.startLabel
                        textFormat: Text.PlainText
                        font: Fonts.brand(14, Font.DemiBold)
                        color: editor.model.startTextColor
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }

            Row {
                leftPadding: 32
                topPadding: 4
                spacing: 8
                Text {
                    objectName: "eventNameText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, Math.max(0, editor.width - 32 - 8 - boothCapsule.width - 28))
                    text: editor.model.eventName
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font: Fonts.brand(14, Font.Normal)
                    color: editor.model.nameText
                }
                Rectangle {
                    id: boothCapsule
                    objectName: "boothTypeCapsule"
                    anchors.verticalCenter: parent.verticalCenter
                    width: boothText.implicitWidth + 16
                    height: boothText.implicitHeight + 6
                    radius: height / 2
                    color: editor.model.capsuleFill
                    Text {
                        id: boothText
                        anchors.centerIn: parent
                        text: editor.model.boothType
                        textFormat: Text.PlainText
                        font: Fonts.brand(11, Font.DemiBold)
                        color: editor.model.headerText
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "settingsBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 14

            RowLayout {
                objectName: "saveRow"
                visible: !editor.model.embedded
                Layout.fillWidth: true
                spacing: 14
                Item {
                    Layout.fillWidth: true
                }
                MacSaveControls {
                    savedFirst: true
                }
            }

            Flickable {
                objectName: "tabPills"
                Layout.fillWidth: true
                Layout.preferredHeight: 42 + 28
                contentWidth: pillRow.width
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Row {
                    id: pillRow
                    y: 14
                    spacing: 8
                    Repeater {
                        model: editor.model.tabs
                        delegate: AbstractButton {
                            id: pill
                            required property string modelData
                            readonly property bool selected: modelData === editor.model.tab
                            objectName: "pill_" + modelData
                            implicitHeight: 42
                            leftPadding: 20
                            rightPadding: 20
                            topPadding: 0
                            bottomPadding: 0
                            hoverEnabled: false
                            onClicked: editor.model.selectTab(pill.modelData)
                            background: Rectangle {
                                radius: height / 2
                                color: pill.selected ? EventUI.ink : "transparent"
                                border.width: 1
                                border.color: pill.selected ? EventUI.ink : SettingsForm.outline
                            }
                            contentItem: Text {
                                text: pill.modelData
                                textFormat: Text.PlainText
                                font: Fonts.lexend(14, Font.DemiBold)
                                color: pill.selected ? "white" : EventUI.ink
                                verticalAlignment: Text.AlignVCenter
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }
                    }
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    color: EventUI.line
                }
                Rectangle {
                    y: parent.height - 1
                    width: parent.width
                    height: 1
                    color: EventUI.line
                }
            }

            Item {
                id: contentArea
                objectName: "contentArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                readonly property bool sidePreview: editor.model.sidePreview
                onWidthChanged: editor.model.contentWidth = width
                Component.onCompleted: editor.model.contentWidth = width

                Item {
                    id: panelHolder
                    objectName: "panelHolder"
                    width: contentArea.sidePreview ? contentArea.width - 400 - 20 : contentArea.width
                    height: contentArea.height
                    // What a tab's "Preview" button runs; absent where the
                    // preview stands beside the panel or the tab has none.
                    property var openSettingsPreview: editor.model.previewOffered
                                                      ? function() { editor.model.openPreviewSheet() } : null

                    Loader {
                        anchors.fill: parent
                        active: editor.model.tab === "Info"
                        sourceComponent: infoTab
                    }
                    Loader {
                        anchors.fill: parent
                        active: editor.model.tab === "Interface"
                        sourceComponent: interfaceTab
                    }
                    Loader {
                        anchors.fill: parent
                        active: editor.model.tab === "Camera"
                        sourceComponent: cameraTab
                    }
                    Loader {
                        anchors.fill: parent
                        active: editor.model.tab === "Modes"
                        sourceComponent: modesTab
                    }
                    Loader {
                        anchors.fill: parent
                        active: editor.model.tab === "Effects"
                        sourceComponent: effectsTab
                    }
                    Loader {
                        anchors.fill: parent
                        active: editor.model.tab === "Branding"
                        sourceComponent: brandingTab
                    }
                    Loader {
                        anchors.fill: parent
                        active: editor.model.tab === "Live Gallery"
                        sourceComponent: liveGalleryTab
                    }
                    Loader {
                        anchors.fill: parent
                        active: editor.model.tab === "Sharing"
                        sourceComponent: sharingTab
                    }
                    Loader {
                        anchors.fill: parent
                        active: editor.model.tab === "Sharing Station"
                        sourceComponent: sharingStationTab
                    }
                    Loader {
                        anchors.fill: parent
                        active: editor.model.tab === "Printing"
                        sourceComponent: printingTab
                    }
                }

                DevicePreviewPanel {
                    objectName: "sidePreview"
                    visible: contentArea.sidePreview
                    x: contentArea.width - width
                    width: 400
                    height: contentArea.height
                    macCard: true
                    editor: editor.model
                }
            }
        }
    }

    Popup {
        id: previewSheet
        objectName: "previewSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.max(700, implicitWidth)
        height: Math.max(860, implicitHeight)
        modal: true
        padding: 0
        visible: editor.model.isShowingPreviewSheet
        onClosed: editor.model.closePreviewSheet()
        background: Rectangle {
            color: "white"
        }
        contentItem: ColumnLayout {
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 20
                Layout.bottomMargin: 12
                Text {
                    text: qsTr("Preview")
                    textFormat: Text.PlainText
                    font: Fonts.tracked(Fonts.lexend(24, Font.Bold), -0.7)
                    color: EventUI.ink
                }
                Item {
                    Layout.fillWidth: true
                }
                EventCircleButton {
                    objectName: "closePreviewButton"
                    icon: "x"
                    size: 44
                    fill: "white"
                    bordered: true
                    onAction: editor.model.closePreviewSheet()
                }
            }
            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                Item {
                    width: parent.width
                    implicitHeight: childrenRect.height + 28
                    DevicePreviewPanel {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 580
                        macCard: false
                        editor: editor.model
                    }
                }
            }
        }
        Shortcut {
            sequences: ["Return", "Enter"]
            enabled: previewSheet.visible
            onActivated: editor.model.closePreviewSheet()
        }
    }

    MacFullWindowCover {
        objectName: "systemCheckCover"
        anchors.fill: parent
        z: 5
        coversWindow: true
        isPresented: editor.model.isShowingSystemCheck
        overlay: Component {
            SystemCheckView {
                app: editor.model.app
                eventId: editor.model.eventId
                eventName: editor.model.eventName
                boothType: editor.model.boothType
                onNext: editor.model.systemCheckNext()
                onClose: editor.model.systemCheckClose()
            }
        }
    }

    Component {
        id: infoTab
        EventInfoSettingsTab {
            model: editor.model.infoTab
        }
    }
    Component {
        id: interfaceTab
        EventInterfaceSettingsTab {
            editorModel: editor.model
        }
    }
    Component {
        id: cameraTab
        EventCameraSettingsTab {
            editorModel: editor.model
        }
    }
    Component {
        id: modesTab
        EventModesSettingsTab {
            editorModel: editor.model
        }
    }
    Component {
        id: effectsTab
        EventEffectsSettingsTab {
            editorModel: editor.model
        }
    }
    Component {
        id: brandingTab
        EventBrandingSettingsTab {
            editorModel: editor.model
        }
    }
    Component {
        id: liveGalleryTab
        EventLiveGallerySettingsTab {
            editorModel: editor.model
        }
    }
    Component {
        id: sharingTab
        EventSharingSettingsTab {
            editorModel: editor.model
        }
    }
    Component {
        id: sharingStationTab
        EventSharingStationSettingsTab {
            editorModel: editor.model
        }
    }
    Component {
        id: printingTab
        EventPrintingSettingsTab {
            controller: editor.model.controller("Printing")
            initialSub: editor.model.printingSub
            onSubChosen: sub => editor.model.printingSub = sub
        }
    }
}
