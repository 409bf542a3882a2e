import QtQuick
import Vorquillane

// One capture-mode button of the start screen: a round disc (a custom image,
// or the disc colour with the mode's line icon or text glyph) above the
// upper-case label, in a column `columnWidth` wide; the whole column is the
// tap target. `ownRing` draws the selection ring here (a single button); a
// row of several draws one ring that slides between its buttons instead.
Item {
    id: button
    property string label
    property string iconName
    property string glyphText
    // A platform symbol in place of the line icon (the operator's tiles).
    property string symbolName
    property url imageSource
    property real columnWidth: 160
    property real iconSquare: 148
    property real discSize: 130
    property real lineGlyphSize: 52
    property color discColor: Brand.white
    property color glyphColor: EventUI.ink
    property color labelColor: Brand.white
    property font labelFont: Fonts.vorquil(16, Font.Bold)
    property font textGlyphFont: Fonts.lexend(33.8, Font.Bold)
    property bool selected: false
    property bool ownRing: false
    property real labelSpacing: 14
    // More than one lets the label wrap over that many lines.
    property int labelLineCount: 1
    // The icon square's top-left corner in the button.
    readonly property real iconX: (width - iconSquare) / 2
    readonly property real iconY: 0

    signal tapped()

    implicitWidth: columnWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: button.columnWidth
        spacing: button.labelSpacing

        Item {
            objectName: "buttonIconSquare"
            width: button.iconSquare
            height: button.iconSquare
            anchors.horizontalCenter: parent.horizontalCenter

            Item {
                id: disc
                objectName: "buttonDisc"
                width: button.discSize
                height: button.discSize
                anchors.centerIn: parent

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: button.discColor
                }
                SymbolImage {
                    objectName: "buttonSymbol"
                    anchors.centerIn: parent
                    visible: button.symbolName !== "" && custom.status !== Image.Ready
                    name: button.symbolName
                    size: button.lineGlyphSize
                    color: button.glyphColor
                }
                EventIconView {
                    anchors.centerIn: parent
                    visible: button.iconName !== "" && custom.status !== Image.Ready
                    name: button.iconName
                    size: button.lineGlyphSize
                    color: button.glyphColor
                    weight: 1.9
                }
                Text {
                    anchors.centerIn: parent
                    visible: button.glyphText !== "" && custom.status !== Image.Ready
                    text: button.glyphText
                    textFormat: Text.PlainText
                    font: button.textGlyphFont
                    color: button.glyphColor
                }
                // The custom image fills the disc.
                CircleImage {
                    id: custom
                    objectName: "buttonImage"
                    anchors.fill: parent
                    source: button.imageSource
                }
            }

            Rectangle {
                objectName: "buttonOwnRing"
                anchors.fill: parent
                visible: button.ownRing && button.selected
                radius: width / 2
                color: "transparent"
                border.color: Qt.rgba(1, 1, 1, 0.6)
                border.width: 6
            }
        }

        Text {
            objectName: "buttonLabel"
            width: button.columnWidth
            text: button.label
            textFormat: Text.PlainText
            font: button.labelFont
            color: button.labelColor
            horizontalAlignment: Text.AlignHCenter
            maximumLineCount: button.labelLineCount
            wrapMode: button.labelLineCount > 1 ? Text.WordWrap : Text.NoWrap
            elide: Text.ElideRight
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: button.tapped()
    }
}
