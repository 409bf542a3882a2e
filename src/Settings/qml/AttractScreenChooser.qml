pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vorquillane

// The attract screen chooser as a plain list: the account's screens of the
// chooser's orientation, then the library's designs, one row each; a row
// picks its screen or adopts its design. The list, the busy state and the
// error sentence are the model's.
Column {
    id: chooser
    property EventInterfaceSettingsTabModel tabModel

    spacing: 6

    Row {
        spacing: 12
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Choose an attract screen")
            textFormat: Text.PlainText
            font: Fonts.brand(14, Font.DemiBold)
            color: EventUI.ink
        }
        SettingsOutlineButton {
            objectName: "attractChooserClose"
            title: qsTr("Close")
            onClicked: chooser.tabModel.closeAttractPicker()
        }
    }
    Text {
        objectName: "attractChooserStatus"
        width: chooser.width
        visible: text !== ""
        text: chooser.tabModel.attractChooserStatus
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(12.5, Font.Medium)
        color: EventUI.mute
    }
    Repeater {
        model: chooser.tabModel.attractChooserEntries
        delegate: AbstractButton {
            id: entryRow
            required property var modelData
            objectName: "attractChooserEntry"
            width: chooser.width
            height: 40
            enabled: !chooser.tabModel.attractBusy
            onClicked: chooser.tabModel.pickAttractEntrySoon(entryRow.modelData.mine, entryRow.modelData.variantId)
            background: Rectangle {
                radius: 8
                color: "white"
                border.color: SettingsForm.outline
                border.width: 1
            }
            contentItem: Text {
                leftPadding: 12
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: entryRow.modelData.title + " · " + entryRow.modelData.label + " · " + entryRow.modelData.subtitle
                textFormat: Text.PlainText
                font: Fonts.brand(13, Font.Medium)
                color: EventUI.ink
            }
        }
    }
}
