pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vorquillane

// BoothTypeSegmented(selection:): the booth-type picker of the event sheets.
// The heading "Booth type", then one segment per booth type in a white
// capsule (4 points of padding, 4 between segments, each an equal share and
// 44 high), the selected one in black with white text, then the sentence of
// the selected type. A press announces its type through chosen(type), also
// when it is already selected; the caller writes its selection.
ColumnLayout {
    id: picker
    property string selection
    signal chosen(string type)

    spacing: 8

    Text {
        text: qsTr("Booth type")
        textFormat: Text.PlainText
        font: Fonts.lexend(15, Font.DemiBold)
        color: FormLight.text
    }

    Rectangle {
        objectName: "boothTypeSegments"
        Layout.fillWidth: true
        implicitHeight: 44 + 8
        radius: height / 2
        color: "white"
        border.width: 1
        border.color: SettingsForm.outline

        RowLayout {
            anchors.fill: parent
            anchors.margins: 4
            spacing: 4
            Repeater {
                model: BoothTypeOptions.types
                Rectangle {
                    id: segment
                    required property string modelData
                    required property int index
                    readonly property bool selected: BoothTypeOptions.selectedIndex(picker.selection) === index
                    objectName: "boothTypeSegment_" + modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 44
                    radius: 22
                    color: selected ? "black" : "transparent"
                    Text {
                        anchors.centerIn: parent
                        text: segment.modelData
                        textFormat: Text.PlainText
                        font: Fonts.brand(14, Font.Medium)
                        color: segment.selected ? "white" : FormLight.textSecondary
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: picker.chosen(segment.modelData)
                    }
                }
            }
        }
    }

    Text {
        objectName: "boothTypeHelper"
        Layout.fillWidth: true
        text: BoothTypeOptions.helper(picker.selection)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.brand(12, Font.Normal)
        color: FormLight.textSecondary
    }
}
