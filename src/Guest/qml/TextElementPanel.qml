import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// TextElementPanel: the inspector of the start screen's title or subtitle:
// its text, colour and font, all read from and written through `element`.
// It keeps nothing of its own.
ColumnLayout {
    id: panel
    property TextElementBinding element

    spacing: 20

    Text {
        objectName: "panelHeading"
        Layout.leftMargin: 18
        Layout.topMargin: 18
        text: panel.element ? panel.element.heading : ""
        textFormat: Text.PlainText
        color: Brand.textSecondary
        font: Fonts.tracked(Fonts.brandCaption, 0.8)
    }

    ColumnLayout {
        Layout.leftMargin: 18
        Layout.rightMargin: 18
        Layout.fillWidth: true
        spacing: 8
        Text {
            text: qsTr("Content")
            color: Brand.textSecondary
            font: Fonts.brandBody
        }
        TextField {
            objectName: "contentField"
            Layout.fillWidth: true
            placeholderText: qsTr("Text")
            placeholderTextColor: Brand.textSecondary
            text: panel.element ? panel.element.text : ""
            font: Fonts.brandBody
            color: Brand.white
            topPadding: 10
            bottomPadding: 10
            leftPadding: 12
            rightPadding: 12
            background: Rectangle {
                radius: 8
                color: Brand.surfaceElevated
            }
            onTextEdited: if (panel.element) panel.element.setText(text)
        }
    }

    WelcomeColorRow {
        Layout.leftMargin: 18
        Layout.rightMargin: 18
        Layout.fillWidth: true
        title: qsTr("Color")
        color: panel.element ? panel.element.color : "white"
        readout: panel.element ? panel.element.hexReadout : ""
        onPicked: chosen => { if (panel.element) panel.element.setColor(chosen) }
    }

    ColumnLayout {
        Layout.leftMargin: 18
        Layout.rightMargin: 18
        Layout.bottomMargin: 18
        Layout.fillWidth: true
        spacing: 8
        Text {
            text: qsTr("Font")
            color: Brand.textSecondary
            font: Fonts.brandBody
        }
        ComboBox {
            objectName: "fontMenu"
            Layout.fillWidth: true
            model: panel.element ? panel.element.fontTitles : []
            currentIndex: panel.element ? panel.element.fontIndex : 0
            onActivated: index => { if (panel.element) panel.element.setFont(index) }
        }
    }
}
