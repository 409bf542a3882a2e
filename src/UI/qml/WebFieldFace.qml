import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The face of the date and time fields: a plain button, 54 points high with
// 18 points of padding left and right, showing `label`, a flexible space and
// the line icon `iconName`, on the field surface. While `open` a 1-point
// EventUI.ink ring of `ringRadius` is drawn over the surface.
AbstractButton {
    id: face
    property string label
    property color labelColor: FormLight.text
    property font labelFont: Fonts.brand(16, Font.Normal)
    property string iconName
    property real iconSize: 18
    property color iconTint: EventUI.ink
    property real surfaceRadius: 18
    property real ringRadius: 18
    property bool open: false

    implicitHeight: 54
    padding: 0
    leftPadding: 18
    rightPadding: 18
    hoverEnabled: false

    background: FieldSurface {
        requestedRadius: face.surfaceRadius
    }

    contentItem: RowLayout {
        spacing: 8
        Text {
            objectName: "webFieldText"
            Layout.fillWidth: true
            text: face.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: face.labelFont
            color: face.labelColor
        }
        EventIconView {
            Layout.preferredWidth: face.iconSize
            Layout.preferredHeight: face.iconSize
            name: face.iconName
            size: face.iconSize
            color: face.iconTint
        }
    }

    Rectangle {
        objectName: "webFieldRing"
        anchors.fill: parent
        z: 1
        radius: face.ringRadius
        color: "transparent"
        border.width: 1
        border.color: face.open ? EventUI.ink : "transparent"
    }
}
