import QtQuick
import Vorquillane

// KeyCap(label:symbol:width:highlighted:longPress:action:): one key of the
// booth keyboard, `keyHeight` high (the keyboard passes its key height down).
// A symbol, when named, shows instead of the label. `referenceWidth` is the
// key's width at key height 54 (0: the key stretches). Drawn at half opacity
// while pressed; a long press (0.7 s, 10 points of movement at most) is
// reported only when `hasLongPress`.
Item {
    id: key
    property string label
    property string symbol
    property real referenceWidth: 0
    property bool highlighted: false
    property bool hasLongPress: false
    property real keyHeight: 54

    signal tapped()
    signal longPressed()

    readonly property bool stretches: metrics.stretches
    readonly property real fixedWidth: metrics.width

    implicitWidth: metrics.stretches ? metrics.fontSize * 2 : metrics.width
    implicitHeight: keyHeight
    opacity: tap.pressed ? 0.5 : 1

    KeyCapModel {
        id: metrics
        keyHeight: key.keyHeight
        referenceWidth: key.referenceWidth
    }

    Rectangle {
        objectName: "keyFace"
        anchors.fill: parent
        radius: metrics.cornerRadius
        color: key.highlighted ? "white" : Qt.rgba(1, 1, 1, 0.16)
    }

    SymbolImage {
        anchors.centerIn: parent
        visible: key.symbol !== ""
        name: key.symbol
        size: metrics.fontSize
        color: key.highlighted ? "black" : "white"
    }

    Text {
        objectName: "keyLabel"
        anchors.centerIn: parent
        visible: key.symbol === ""
        text: key.label
        textFormat: Text.PlainText
        font.pixelSize: metrics.fontSize
        font.weight: Font.Medium
        color: key.highlighted ? "black" : "white"
    }

    TapHandler {
        id: tap
        dragThreshold: 10
        // Keys without a long press tap however long they are held.
        longPressThreshold: key.hasLongPress ? 0.7 : 3600
        onTapped: key.tapped()
        onLongPressed: if (key.hasLongPress) key.longPressed()
    }
}
