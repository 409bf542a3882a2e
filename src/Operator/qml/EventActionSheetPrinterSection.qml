pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The device's printer block of the action sheet's Actions tab: the role
// picker, the role's printer chooser on a white card, the failover note for
// the secondary role, the alignment preview with its marker, the Scale,
// Horizontal and Vertical sliders, and Reset beside "Print Test Page".
ColumnLayout {
    id: section
    required property EventPrinterSectionModel model

    spacing: 16

    SheetSectionHeader { title: qsTr("Printer") }
    PlatformSegmentedPicker {
        objectName: "printerRolePicker"
        Layout.fillWidth: true
        light: DeviceIdiom.macLightPalette
        titles: section.model.roleTitles
        currentIndex: section.model.role
        onActivated: index => section.model.role = index
    }
    Rectangle {
        objectName: "printerCard"
        Layout.fillWidth: true
        implicitHeight: picker.implicitHeight + 28
        radius: 14
        color: "white"
        PrinterPickerButton {
            id: picker
            anchors.fill: parent
            anchors.margins: 14
            role: section.model.roleName
            card: false
            plainNameColor: Vorquil.cardInk
            plainMutedColor: Vorquil.cardInkSoft
        }
    }
    Text {
        objectName: "secondaryPrinterNote"
        visible: section.model.showsSecondaryNote
        Layout.fillWidth: true
        text: qsTr("Used automatically if the main printer's job fails — a paper jam, offline, or out of ribbon.")
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Vorquil.inkSoft
        font: Fonts.vorquil(12, Font.Normal)
    }
    SheetSectionHeader { title: qsTr("Alignment") }
    Text {
        Layout.fillWidth: true
        text: qsTr("Use if your print out is not correctly aligned or cropped")
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Vorquil.inkSoft
        font: Fonts.vorquil(12, Font.Normal)
    }
    Rectangle {
        id: previewBox
        objectName: "calibrationPreview"
        Layout.fillWidth: true
        implicitHeight: 120
        radius: 14
        color: Vorquil.cream2
        // The model places the marker in the box's size.
        Binding {
            target: section.model
            property: "previewSize"
            value: Qt.size(previewBox.width, previewBox.height)
            restoreMode: Binding.RestoreNone
        }
        Rectangle {
            objectName: "calibrationMarker"
            x: section.model.marker.x
            y: section.model.marker.y
            width: section.model.marker.width
            height: section.model.marker.height
            radius: 6
            color: Qt.rgba(Vorquil.ink.r, Vorquil.ink.g, Vorquil.ink.b, 0.25)
        }
    }
    Repeater {
        model: [
            {"key": "scale", "label": qsTr("Scale"), "from": 50, "to": 150},
            {"key": "horizontal", "label": qsTr("Horizontal"), "from": -50, "to": 50},
            {"key": "vertical", "label": qsTr("Vertical"), "from": -50, "to": 50}
        ]
        delegate: ColumnLayout {
            id: slider
            required property var modelData
            objectName: "calibrationSlider_" + slider.modelData.key
            Layout.fillWidth: true
            spacing: 4
            readonly property double stored: slider.modelData.key === "scale" ? section.model.scale
                                             : slider.modelData.key === "horizontal" ? section.model.horizontalOffset
                                                                                     : section.model.verticalOffset
            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: slider.modelData.label
                    textFormat: Text.PlainText
                    color: Vorquil.ink
                    font: Fonts.vorquil(14, Font.Normal)
                }
                Text {
                    objectName: "sliderValue"
                    text: slider.modelData.key === "scale" ? section.model.scaleLabel
                          : slider.modelData.key === "horizontal" ? section.model.horizontalLabel
                                                                  : section.model.verticalLabel
                    textFormat: Text.PlainText
                    color: Vorquil.inkSoft
                    font: Fonts.vorquil(12, Font.DemiBold)
                }
            }
            // The control limits its own position; only a move writes.
            Slider {
                objectName: "sliderControl"
                Layout.fillWidth: true
                from: slider.modelData.from
                to: slider.modelData.to
                stepSize: 1
                snapMode: Slider.SnapAlways
                value: isFinite(slider.stored) ? slider.stored : 0
                palette.dark: Vorquil.navy
                palette.highlight: Vorquil.navy
                onMoved: {
                    if (slider.modelData.key === "scale") section.model.setScale(value)
                    else if (slider.modelData.key === "horizontal") section.model.setHorizontalOffset(value)
                    else section.model.setVerticalOffset(value)
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        AbstractButton {
            objectName: "resetCalibrationButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            implicitHeight: contentItem.implicitHeight + 24
            padding: 0
            opacity: down ? 0.8 : 1
            background: Rectangle {
                radius: height / 2
                color: Vorquil.cream2
            }
            contentItem: Text {
                text: qsTr("Reset")
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Vorquil.ink
                font: Fonts.vorquil(14, Font.DemiBold)
            }
            onClicked: section.model.resetCalibration()
        }
        AbstractButton {
            id: testPageButton
            objectName: "printTestPageButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            implicitHeight: contentItem.implicitHeight + 24
            padding: 0
            enabled: section.model.canPrintTestPage
            opacity: enabled ? (down ? 0.8 : 1) : 0.4
            readonly property color labelColor: Vorquil.onNavy
            background: Rectangle {
                radius: height / 2
                color: Vorquil.navy
            }
            contentItem: RowLayout {
                spacing: 6
                Item {
                    Layout.fillWidth: true
                }
                    BrandSpinner {
                        objectName: "testPageSpinner"
                        visible: section.model.isPrintingTestPage
                        Layout.alignment: Qt.AlignVCenter
                        color: "white"
                        size: 46
                        lineWidth: 5
                    }
                    SymbolImage {
                        objectName: "testPageSymbol"
                        visible: !section.model.isPrintingTestPage
                        Layout.alignment: Qt.AlignVCenter
                        name: "printer.fill"
                        color: testPageButton.labelColor
                        size: 14
                    }
                    Text {
                        text: qsTr("Print Test Page")
                        textFormat: Text.PlainText
                        color: testPageButton.labelColor
                        font: Fonts.vorquil(14, Font.DemiBold)
                    }
                Item {
                    Layout.fillWidth: true
                }
            }
            onClicked: section.model.printTestPage()
        }
    }
}
