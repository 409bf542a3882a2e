pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vorquillane

// UsePackSheet(store:pack:onClose:onApplied:): applies a whole pack to one
// of the account's events. The title with the close button, the event
// picker (or "No events yet — create one first."), the template picker for
// a pack of two or more templates, the error line and Cancel / Apply. Every
// decision is the model's.
Rectangle {
    id: sheet
    objectName: "usePackSheet"

    required property UsePackSheetModel model

    width: 420
    height: sheetColumn.implicitHeight + 48
    radius: 12
    color: AppTheme.background
    border.width: 1
    border.color: AppTheme.border

    // A pop-up menu picker whose rows are plain text.
    component PlainPicker: ComboBox {
        id: picker
        implicitWidth: 372
        implicitHeight: 34
        background: Rectangle {
            radius: 8
            color: AppTheme.card
            border.width: 1
            border.color: AppTheme.border
        }
        indicator: SymbolImage {
            x: picker.width - width - 10
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            size: 11
            color: AppTheme.textSecondary
        }
        contentItem: Text {
            leftPadding: 10
            verticalAlignment: Text.AlignVCenter
            text: picker.displayText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Fonts.brand(13, Font.Normal)
            color: AppTheme.textPrimary
        }
        popup.background: Rectangle {
            radius: 8
            color: AppTheme.card
            border.width: 1
            border.color: AppTheme.border
        }
        delegate: pickerRow
        Component {
            id: pickerRow
            ItemDelegate {
                id: row
                required property string modelData
                required property int index
                width: picker.width
                highlighted: picker.highlightedIndex === index
                background: Rectangle {
                    color: row.highlighted ? AppTheme.muted : AppTheme.card
                }
                contentItem: Text {
                    text: row.modelData
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Fonts.brand(13, Font.Normal)
                    color: AppTheme.textPrimary
                }
            }
        }
    }

    Column {
        id: sheetColumn
        x: 24
        y: 24
        width: 372
        spacing: 20

        Item {
            width: parent.width
            height: Math.max(sheetTitle.implicitHeight, 20)
            Text {
                id: sheetTitle
                objectName: "usePackTitle"
                anchors.left: parent.left
                anchors.right: closeButton.left
                anchors.rightMargin: 8
                text: sheet.model.title
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Fonts.brand(17, Font.DemiBold)
                color: AppTheme.textPrimary
            }
            AbstractButton {
                id: closeButton
                objectName: "usePackClose"
                anchors.right: parent.right
                anchors.top: parent.top
                width: 20
                height: 20
                background: Item {}
                contentItem: SymbolImage {
                    name: "xmark"
                    size: 13
                    color: AppTheme.textSecondary
                }
                onClicked: sheet.model.close()
            }
        }

        Column {
            width: parent.width
            spacing: 8
            Text {
                text: qsTr("Event")
                font: Fonts.brand(13, Font.DemiBold)
                color: AppTheme.textSecondary
            }
            Text {
                objectName: "usePackNoEvents"
                visible: !sheet.model.hasEligibleEvents
                text: qsTr("No events yet — create one first.")
                font: Fonts.brand(13, Font.Normal)
                color: AppTheme.textSecondary
            }
            PlainPicker {
                objectName: "usePackEventPicker"
                width: parent.width
                visible: sheet.model.hasEligibleEvents
                model: sheet.model.eventChoices
                currentIndex: sheet.model.eventChoiceIndex
                onActivated: index => sheet.model.eventChoiceIndex = index
            }
        }

        Column {
            width: parent.width
            spacing: 8
            visible: sheet.model.showsTemplatePicker
            Text {
                text: qsTr("Photo Template")
                font: Fonts.brand(13, Font.DemiBold)
                color: AppTheme.textSecondary
            }
            PlainPicker {
                objectName: "usePackTemplatePicker"
                width: parent.width
                model: sheet.model.templateChoices
                currentIndex: sheet.model.templateChoiceIndex
                onActivated: index => sheet.model.templateChoiceIndex = index
            }
        }

        Text {
            objectName: "usePackError"
            width: parent.width
            visible: sheet.model.error.length > 0
            text: sheet.model.error
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Fonts.brand(12, Font.Normal)
            color: AppTheme.danger
        }

        Row {
            anchors.right: parent.right
            spacing: 16
            AbstractButton {
                objectName: "usePackCancel"
                anchors.verticalCenter: parent.verticalCenter
                padding: 0
                background: Item {}
                contentItem: Text {
                    text: qsTr("Cancel")
                    font: Fonts.brand(13, Font.DemiBold)
                    color: AppTheme.textSecondary
                }
                onClicked: sheet.model.close()
            }
            AbstractButton {
                objectName: "usePackApply"
                implicitHeight: 40
                leftPadding: 20
                rightPadding: 20
                enabled: sheet.model.canApply
                opacity: enabled ? 1 : 0.4
                background: Rectangle {
                    radius: 8
                    color: "black"
                }
                contentItem: Text {
                    verticalAlignment: Text.AlignVCenter
                    text: sheet.model.applyText
                    font: Fonts.brand(13, Font.DemiBold)
                    color: "white"
                }
                onClicked: sheet.model.apply()
            }
        }
    }
}
