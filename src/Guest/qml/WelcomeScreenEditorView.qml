pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// WelcomeScreenEditorView: the operator's designer of one stored event's start
// screen. A canvas draws the start screen as the record makes it; the
// inspector beside it edits the element selected on the canvas. The host makes
// the model (store, event id) and answers its doneRequested() and
// launchRequested(event).
Rectangle {
    id: editor
    objectName: "welcomeScreenEditor"
    required property WelcomeScreenEditorModel model

    color: Brand.black

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Top bar.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 14

            AbstractButton {
                objectName: "backButton"
                implicitWidth: 12
                implicitHeight: 12
                padding: 0
                background: Item {}
                contentItem: SolarStrokeIcon {
                    d: "M15 5L9 12L15 19"
                    color: Brand.white
                    lineWidth: 1.5
                }
                onClicked: editor.model.done()
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "eventName"
                    Layout.fillWidth: true
                    text: editor.model.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Brand.white
                    font: Fonts.vorquil(15, Font.DemiBold)
                }
                Text {
                    text: qsTr("Welcome Screen")
                    color: Brand.textSecondary
                    font: Fonts.brandCaption
                }
            }
            Button {
                id: launchButton
                objectName: "launchButton"
                enabled: editor.model.launchEnabled
                leftPadding: 12
                rightPadding: 12
                topPadding: 6
                bottomPadding: 6
                onClicked: editor.model.launch()
                background: Rectangle {
                    radius: 6
                    color: Brand.white
                    opacity: launchButton.enabled ? (launchButton.down ? 0.8 : 1) : 0.4
                }
                contentItem: RowLayout {
                    spacing: 6
                    SymbolImage {
                        name: "bolt.fill"
                        color: Brand.black
                        size: 13
                    }
                    Text {
                        text: qsTr("Launch Event")
                        color: Brand.black
                        font: Fonts.vorquil(13, Font.DemiBold)
                    }
                }
            }
        }

        ManagedByDashboardBanner {
            visible: editor.model.managedByDashboard
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 16
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Brand.border
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // The canvas: the start screen as the record draws it.
            Item {
                id: canvas
                objectName: "canvas"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                Rectangle {
                    objectName: "canvasBackground"
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0; color: editor.model.backgroundStartColor }
                        GradientStop { position: 1; color: editor.model.backgroundEndColor }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: editor.model.select("background")
                    }
                }

                ColumnLayout {
                    anchors.fill: parent
                    anchors.topMargin: 60
                    spacing: 16

                    Item { Layout.fillHeight: true }

                    WelcomeCanvasText {
                        objectName: "canvasTitle"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: canvas.width - 40
                        text: editor.model.startTitle
                        font: editor.model.titleFont
                        color: editor.model.titleColor
                        selected: editor.model.selectedElement === "title"
                        onTapped: editor.model.select("title")
                    }
                    WelcomeCanvasText {
                        objectName: "canvasSubtitle"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: canvas.width - 40
                        text: editor.model.startSubtitle
                        font: editor.model.subtitleFont
                        color: editor.model.subtitleColor
                        selected: editor.model.selectedElement === "subtitle"
                        onTapped: editor.model.select("subtitle")
                    }

                    Item { Layout.fillHeight: true }

                    RowLayout {
                        objectName: "chipRow"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.bottomMargin: 40
                        spacing: 16
                        Repeater {
                            model: editor.model.chips
                            delegate: ColumnLayout {
                                id: chip
                                required property string label
                                required property string iconName
                                objectName: "chip"
                                spacing: 8
                                Rectangle {
                                    Layout.alignment: Qt.AlignHCenter
                                    Layout.preferredWidth: 52
                                    Layout.preferredHeight: 52
                                    radius: 26
                                    color: Brand.white
                                    SymbolImage {
                                        anchors.centerIn: parent
                                        name: chip.iconName
                                        color: editor.model.primaryColor
                                        size: 20
                                    }
                                }
                                Text {
                                    Layout.alignment: Qt.AlignHCenter
                                    text: chip.label
                                    color: editor.model.titleColor
                                    font: Fonts.brandCaption
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                color: Brand.border
            }

            // The inspector of the selected element.
            Rectangle {
                Layout.fillHeight: true
                Layout.preferredWidth: 300
                color: Brand.surface

                ScrollView {
                    id: inspector
                    objectName: "inspector"
                    anchors.fill: parent
                    contentWidth: availableWidth
                    ScrollBar.vertical.policy: ScrollBar.AlwaysOn

                    // Scrolls even while its controls are disabled.
                    Item {
                        objectName: "inspectorContent"
                        width: inspector.availableWidth
                        implicitHeight: backgroundPanel.visible ? backgroundPanel.implicitHeight
                                                                : textPanel.implicitHeight
                        enabled: editor.model.inspectorEnabled

                        BackgroundPanel {
                            id: backgroundPanel
                            objectName: "backgroundPanel"
                            width: parent.width
                            visible: editor.model.selectedElement === "background"
                            event: editor.model
                        }
                        TextElementPanel {
                            id: textPanel
                            objectName: "textElementPanel"
                            width: parent.width
                            visible: !backgroundPanel.visible
                            element: editor.model.selectedElement === "subtitle" ? editor.model.subtitleElement
                                                                                 : editor.model.titleElement
                        }
                    }
                }
            }
        }
    }
}
