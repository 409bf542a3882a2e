pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Vorquillane

// BackgroundPanel: the inspector of the start screen's background: the
// gradient's two colours or one of the theme presets, the accent colour and
// the gallery button, all read from and written through the editor `event`.
// It keeps nothing of its own.
ColumnLayout {
    id: panel
    property WelcomeScreenEditorModel event

    spacing: 24

    ColumnLayout {
        Layout.leftMargin: 18
        Layout.rightMargin: 18
        Layout.topMargin: 18
        Layout.fillWidth: true
        spacing: 12
        Text {
            textFormat: Text.PlainText
            text: qsTr("BACKGROUND")
            color: Brand.textSecondary
            font: Fonts.tracked(Fonts.brandCaption, 0.8)
        }
        WelcomeColorRow {
            objectName: "startColorRow"
            Layout.fillWidth: true
            title: qsTr("Start Color")
            color: panel.event ? panel.event.backgroundStartColor : "white"
            readout: panel.event ? panel.event.backgroundStartHex : ""
            onPicked: chosen => { if (panel.event) panel.event.setBackgroundStartColor(chosen) }
        }
        WelcomeColorRow {
            objectName: "endColorRow"
            Layout.fillWidth: true
            title: qsTr("End Color")
            color: panel.event ? panel.event.backgroundEndColor : "white"
            readout: panel.event ? panel.event.backgroundEndHex : ""
            onPicked: chosen => { if (panel.event) panel.event.setBackgroundEndColor(chosen) }
        }
    }

    ColumnLayout {
        Layout.leftMargin: 18
        Layout.rightMargin: 18
        Layout.fillWidth: true
        spacing: 12
        Text {
            textFormat: Text.PlainText
            text: qsTr("THEME PRESETS")
            color: Brand.textSecondary
            font: Fonts.tracked(Fonts.brandCaption, 0.8)
        }
        GridLayout {
            objectName: "presetGrid"
            Layout.fillWidth: true
            columns: 3
            columnSpacing: 8
            rowSpacing: 12
            Repeater {
                model: panel.event ? panel.event.presets : null
                delegate: Item {
                    id: swatch
                    required property string name
                    required property color startColor
                    required property color endColor
                    required property bool current
                    required property int presetIndex
                    objectName: "presetSwatch"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 10
                    Layout.preferredWidth: 10
                    Layout.preferredHeight: 44

                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        gradient: Gradient {
                            GradientStop { position: 0; color: swatch.startColor }
                            GradientStop { position: 1; color: swatch.endColor }
                        }
                    }
                    Shape {
                        objectName: "presetOutline"
                        anchors.fill: parent
                        visible: swatch.current
                        ShapePath {
                            strokeColor: Brand.white
                            strokeWidth: 2
                            fillColor: "transparent"
                            PathSvg { path: KitShapes.roundedRectShape(swatch.width, swatch.height, 8, 1) }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: if (panel.event) panel.event.choosePreset(swatch.presetIndex)
                    }
                }
            }
        }
    }

    ColumnLayout {
        Layout.leftMargin: 18
        Layout.rightMargin: 18
        Layout.fillWidth: true
        spacing: 12
        Text {
            textFormat: Text.PlainText
            text: qsTr("ACCENT COLOR")
            color: Brand.textSecondary
            font: Fonts.tracked(Fonts.brandCaption, 0.8)
        }
        WelcomeColorRow {
            objectName: "primaryColorRow"
            Layout.fillWidth: true
            title: qsTr("Primary Color")
            color: panel.event ? panel.event.primaryColor : "white"
            readout: panel.event ? panel.event.primaryHex : ""
            onPicked: chosen => { if (panel.event) panel.event.setPrimaryColor(chosen) }
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: qsTr("Used for capture buttons and highlights.")
            color: Brand.textSecondary
            font: Fonts.system(11, Font.Normal)
            wrapMode: Text.WordWrap
        }
    }

    Rectangle {
        Layout.leftMargin: 18
        Layout.rightMargin: 18
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: Brand.border
    }

    ToggleRow {
        objectName: "galleryButtonToggle"
        Layout.leftMargin: 18
        Layout.rightMargin: 18
        Layout.bottomMargin: 18
        Layout.fillWidth: true
        title: qsTr("Gallery Button")
        systemImage: "photo.stack"
        isOn: panel.event ? panel.event.showGalleryButton : false
        onToggled: on => { if (panel.event) panel.event.setShowGalleryButton(on) }
    }
}
