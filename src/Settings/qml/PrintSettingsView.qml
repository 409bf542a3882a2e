pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// PrintSettingsView(store:eventID:onDone:): the device's print setup for one
// event on Brand.black: the header "Print Setup", the dashboard banner while
// the event is linked to the service, then, 16 apart and 24 in from every
// side in a scroll view: "Automatic Print" (disabled with the banner), the
// print method card (role tabs with their selection bar, AirPrint, the
// role's printer picker, the secondary caption) and the alignment card (the
// 140-point preview of the page and its print area, unclipped; Scale,
// Horizontal and Vertical; Reset and Print Test Page). PrintSettingsViewModel
// decides; done() closes.
Rectangle {
    id: view
    objectName: "printSettingsView"
    property EventStore store
    property string eventID
    property alias model: settingsModel
    signal done()

    color: Brand.black

    PrintSettingsViewModel {
        id: settingsModel
        store: view.store
        eventID: view.eventID
        previewWidth: preview.width
        previewHeight: preview.height
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SettingsScreenHeader {
            Layout.fillWidth: true
            title: "Print Setup"
            subtitle: "Configure automatic printing"
            onDone: view.done()
        }
        ManagedByDashboardBanner {
            visible: settingsModel.showsBanner
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 16
        }
        ScrollView {
            id: scroll
            objectName: "printSettingsScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                x: 24
                y: 24
                width: scroll.availableWidth - 48
                spacing: 16

                ToggleRow {
                    objectName: "automaticPrintRow"
                    Layout.fillWidth: true
                    title: "Automatic Print"
                    systemImage: "printer.fill"
                    isOn: settingsModel.printAutomatically
                    enabled: settingsModel.automaticPrintEnabled
                    onToggled: on => settingsModel.setPrintAutomatically(on)
                }

                SectionCard {
                    Layout.fillWidth: true
                    title: "Select print method"

                    // The role tabs and their bar.
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 4
                        spacing: 0
                        Row {
                            id: tabs
                            Layout.fillWidth: true
                            Repeater {
                                model: settingsModel.roleTabTitles
                                delegate: Item {
                                    id: tab
                                    required property string modelData
                                    required property int index
                                    objectName: "roleTab" + index
                                    width: tabs.width / 2
                                    height: tabLabel.implicitHeight + 20
                                    Text {
                                        id: tabLabel
                                        anchors.centerIn: parent
                                        text: tab.modelData
                                        textFormat: Text.PlainText
                                        color: settingsModel.selectedRole === tab.index ? Brand.white
                                                                                          : Brand.textSecondary
                                        font: Fonts.tracked(Fonts.vorquil(12, Font.DemiBold), 0.6)
                                    }
                                    TapHandler {
                                        onTapped: settingsModel.selectedRole = tab.index
                                    }
                                }
                            }
                        }
                        Rectangle {
                            id: tabLine
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: Brand.surfaceElevated
                            Rectangle {
                                objectName: "roleSelectionBar"
                                x: tabLine.width / 2 * settingsModel.selectedRole
                                y: 0
                                width: tabLine.width / 2
                                height: 2
                                color: Brand.white
                            }
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        RowLayout {
                            spacing: 10
                            SymbolImage {
                                name: "largecircle.fill.circle"
                                color: Brand.white
                                size: 16
                            }
                            Text {
                                text: "AirPrint"
                                textFormat: Text.PlainText
                                color: Brand.white
                                font: Fonts.vorquil(14, Font.DemiBold)
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            Layout.leftMargin: 26
                            wrapMode: Text.WordWrap
                            text: "Choose this if your printer supports AirPrint, or is connected through a print server on the same network."
                            textFormat: Text.PlainText
                            color: Brand.textSecondary
                            font: Fonts.brandCaption
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: picker.implicitHeight + 28
                            radius: 12
                            color: Brand.surface
                            PrinterPickerButton {
                                id: picker
                                anchors.fill: parent
                                anchors.margins: 14
                                role: settingsModel.selectedRoleName
                                card: false
                            }
                        }
                    }

                    Text {
                        objectName: "secondaryCaption"
                        Layout.fillWidth: true
                        Layout.leftMargin: 26
                        visible: settingsModel.showsSecondaryCaption
                        wrapMode: Text.WordWrap
                        text: "Used automatically if the main printer's job fails — a paper jam, offline, or out of ribbon."
                        textFormat: Text.PlainText
                        color: Brand.textSecondary
                        font: Fonts.brandCaption
                    }
                }

                SectionCard {
                    Layout.fillWidth: true
                    title: "Alignment"

                    Text {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: "Use if your print out is not correctly aligned or cropped"
                        textFormat: Text.PlainText
                        color: Brand.textSecondary
                        font: Fonts.brandCaption
                    }

                    // The page and its print area; the area is not clipped.
                    Item {
                        id: preview
                        objectName: "calibrationPreview"
                        Layout.fillWidth: true
                        implicitHeight: 140
                        z: 1
                        Rectangle {
                            objectName: "previewPage"
                            anchors.fill: parent
                            radius: 4
                            color: Brand.surfaceElevated
                        }
                        Rectangle {
                            objectName: "previewPrintArea"
                            x: settingsModel.printArea.x
                            y: settingsModel.printArea.y
                            width: settingsModel.printArea.width
                            height: settingsModel.printArea.height
                            radius: 2
                            color: Qt.alpha(Brand.textSecondary, 0.6)
                        }
                    }

                    CalibrationSlider {
                        objectName: "scaleSlider"
                        Layout.fillWidth: true
                        label: "Scale"
                        valueText: settingsModel.scaleLabel
                        value: settingsModel.scale
                        from: 50
                        to: 150
                        onMoved: v => settingsModel.setScale(v)
                    }
                    CalibrationSlider {
                        objectName: "horizontalSlider"
                        Layout.fillWidth: true
                        label: "Horizontal"
                        valueText: settingsModel.horizontalLabel
                        value: settingsModel.horizontalOffset
                        from: -50
                        to: 50
                        onMoved: v => settingsModel.setHorizontalOffset(v)
                    }
                    CalibrationSlider {
                        objectName: "verticalSlider"
                        Layout.fillWidth: true
                        label: "Vertical"
                        valueText: settingsModel.verticalLabel
                        value: settingsModel.verticalOffset
                        from: -50
                        to: 50
                        onMoved: v => settingsModel.setVerticalOffset(v)
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        spacing: 12

                        Rectangle {
                            objectName: "resetButton"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: resetLabel.implicitHeight + 24
                            radius: height / 2
                            color: Brand.surfaceElevated
                            Text {
                                id: resetLabel
                                anchors.centerIn: parent
                                text: "Reset"
                                textFormat: Text.PlainText
                                color: Brand.white
                                font: Fonts.brandBody
                            }
                            TapHandler {
                                onTapped: settingsModel.resetCalibration()
                            }
                        }
                        Rectangle {
                            id: testButton
                            objectName: "printTestPageButton"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: testLabel.implicitHeight + 24
                            radius: height / 2
                            color: Brand.white
                            enabled: settingsModel.canPrintTestPage
                            opacity: enabled ? 1 : 0.5
                            Row {
                                id: testLabel
                                anchors.centerIn: parent
                                spacing: 6
                                SymbolImage {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: !settingsModel.isPrintingTestPage
                                    name: "printer.fill"
                                    color: Brand.black
                                    size: 16
                                }
                                BrandSpinner {
                                    objectName: "testPageSpinner"
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: settingsModel.isPrintingTestPage
                                    color: Brand.black
                                    size: 46
                                    lineWidth: 5
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "Print Test Page"
                                    textFormat: Text.PlainText
                                    color: Brand.black
                                    font: Fonts.vorquil(14, Font.DemiBold)
                                }
                            }
                            TapHandler {
                                onTapped: settingsModel.printTestPage()
                            }
                        }
                    }
                }
                Item {
                    implicitHeight: 8
                }
            }
        }
    }
}
