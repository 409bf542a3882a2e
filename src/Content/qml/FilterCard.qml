import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// One colour filter card: a 96-high muted placeholder with the
// "camera.filters" symbol (no rendering of the look), then the info row:
// the title, or the name field while renaming (Return commits), over the
// kind, and for the account's own filters the menu with "Rename" and
// "Delete".
Rectangle {
    id: card
    property string title
    property string kindText
    property bool isLibrary
    property bool renaming: false
    property string renameValue
    signal renameEdited(string text)
    signal renameCommitted()
    signal renameRequested()
    signal deleteRequested()

    radius: 14
    color: AppTheme.card
    border.width: 1
    border.color: AppTheme.border
    clip: true

    Column {
        width: card.width

        Rectangle {
            width: card.width
            height: 96
            color: AppTheme.muted
            radius: 14
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 14
                color: AppTheme.muted
            }
            SymbolImage {
                anchors.centerIn: parent
                name: "camera.filters"
                size: 24
                color: AppTheme.textSecondary
            }
        }

        RowLayout {
            x: 10
            width: card.width - 20
            height: 54
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 2
                Text {
                    objectName: "filterTitle"
                    visible: !card.renaming
                    Layout.fillWidth: true
                    text: card.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Fonts.brand(13, Font.Medium)
                    color: AppTheme.textPrimary
                }
                TextField {
                    id: renameField
                    objectName: "filterRenameField"
                    visible: card.renaming
                    Layout.fillWidth: true
                    padding: 0
                    background: null
                    placeholderText: qsTr("Name")
                    text: card.renameValue
                    font: Fonts.brand(13, Font.Medium)
                    color: AppTheme.textPrimary
                    selectByMouse: true
                    onTextEdited: card.renameEdited(text)
                    onAccepted: card.renameCommitted()
                    onVisibleChanged: if (visible) forceActiveFocus()
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: card.kindText
                    elide: Text.ElideRight
                    font: Fonts.brand(11, Font.Normal)
                    color: AppTheme.textSecondary
                }
            }
            ContentCardMenu {
                objectName: "filterMenu"
                visible: !card.isLibrary
                entries: [qsTr("Rename"), qsTr("Delete")]
                onTriggered: entry => {
                    if (entry === qsTr("Rename")) card.renameRequested()
                    else card.deleteRequested()
                }
            }
        }
    }
}
