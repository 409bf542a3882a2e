import QtQuick
import QtQuick.Layouts

// A white rounded card of the action sheet family: its content `inset`
// points inside a rectangle of corner radius `radius`.
Rectangle {
    id: card
    property real inset: 14
    default property alias content: body.data

    implicitWidth: body.implicitWidth + 2 * card.inset
    implicitHeight: body.implicitHeight + 2 * card.inset
    radius: 14
    color: "white"

    ColumnLayout {
        id: body
        anchors.fill: parent
        anchors.margins: card.inset
        spacing: 8
    }
}
