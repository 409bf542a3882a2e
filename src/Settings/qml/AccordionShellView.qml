import QtQuick
import Vorquillane

// The frame of an effect card in a settings tab's detail pane: the card's
// content under a header row of "Enabled" and the card's switch
// (`trailing`), which is left out when the hosting panel carries the
// switches in its navigation rows (`macNavHasToggle` set on an ancestor).
// The title, `isExpanded` and the tap are the card's; the host shows the
// title itself and the content is always shown. `macBareShell` set on an
// ancestor is the only presentation the hosts give.
Column {
    id: shell
    property string title
    property bool isExpanded: true
    signal tapped
    property alias trailing: trailingHolder.data
    default property alias content: contentHolder.data
    readonly property bool navHasToggle: navToggle.value === true
    readonly property bool bare: bareShell.value === true

    width: parent ? parent.width : implicitWidth
    spacing: 18

    InheritedValue {
        id: navToggle
        from: shell
        name: "macNavHasToggle"
    }
    InheritedValue {
        id: bareShell
        from: shell
        name: "macBareShell"
    }

    Item {
        objectName: "shellHeader"
        visible: !shell.navHasToggle
        width: shell.width
        height: Math.max(enabledText.implicitHeight, trailingHolder.childrenRect.height)
        Text {
            id: enabledText
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Enabled")
            textFormat: Text.PlainText
            font: Fonts.lexend(15, Font.DemiBold)
            color: EventUI.ink
        }
        Item {
            id: trailingHolder
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
    Item {
        id: contentHolder
        width: shell.width
        height: childrenRect.height
    }
}
