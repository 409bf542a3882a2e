pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// One cue picker of the audio screen: the title, then one row per cue (its
// label, the check mark on the chosen one) with a ▶ preview on every row
// that has one. A row press asks for its cue through chosen(id); the ▶
// through preview(id).
ColumnLayout {
    id: picker
    property string title
    property var cues: []
    property string selection
    property color plainFill: "white"
    signal chosen(string id)
    signal preview(string id)

    spacing: 10

    Text {
        textFormat: Text.PlainText
        text: picker.title
        color: Vorquil.inkSoft
        font: Fonts.vorquil(13, Font.DemiBold)
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: picker.cues
            Rectangle {
                id: row
                required property var modelData
                readonly property bool isChosen: row.modelData.id === picker.selection
                objectName: "cueRow_" + row.modelData.id
                Layout.fillWidth: true
                implicitHeight: 48
                radius: 12
                color: row.isChosen ? Qt.rgba(Vorquil.navy.r, Vorquil.navy.g, Vorquil.navy.b, 0.1) : picker.plainFill
                border.width: 1
                border.color: Vorquil.border

                RowLayout {
                    x: 12
                    width: parent.width - 24
                    height: parent.height
                    spacing: 10
                    AbstractButton {
                        objectName: "cueChoose"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        onClicked: picker.chosen(row.modelData.id)
                        contentItem: RowLayout {
                            spacing: 10
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: row.modelData.label
                                color: Vorquil.ink
                                font: Fonts.vorquil(14, Font.Medium)
                            }
                            SymbolImage {
                                objectName: "cueCheck"
                                visible: row.isChosen
                                name: "checkmark.circle.fill"
                                color: Vorquil.navy
                                size: 18
                            }
                        }
                        background: Item {}
                    }
                    AbstractButton {
                        objectName: "cuePreview"
                        visible: row.modelData.hasPreview
                        implicitWidth: 24
                        implicitHeight: 24
                        onClicked: picker.preview(row.modelData.id)
                        contentItem: SymbolImage {
                            name: "play.circle.fill"
                            color: Vorquil.inkSoft
                            size: 20
                        }
                        background: Item {}
                    }
                }
            }
        }
    }
}
