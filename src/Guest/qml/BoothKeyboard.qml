import QtQuick
import QtQuick.Layouts
import Vorquillane

// BoothKeyboard(kind:insert:backspace:clear:returnKey:startsShifted:maxWidth:):
// the booth's touch keyboard. It edits nothing itself: every key press comes
// out as one of its signals. Rows of keys 8 points apart, centred, at most
// `maxWidth` wide (420 for the phone pad and 820 otherwise when 0).
// `hasReturnKey` stands for the optional return action; `keyHeight` is the
// key height its container sets (54 by default).
Item {
    id: keyboard
    property string kind: "full"
    property bool hasReturnKey: false
    property bool startsShifted: false
    property real maxWidth: 0
    property real keyHeight: 54

    signal insert(string text)
    signal backspace()
    signal clear()
    signal returnKey()

    implicitWidth: keys.effectiveMaxWidth
    implicitHeight: column.implicitHeight

    BoothKeyboardModel {
        id: keys
        kind: keyboard.kind
        hasReturnKey: keyboard.hasReturnKey
        startsShifted: keyboard.startsShifted
        maxWidth: keyboard.maxWidth
        onInsert: text => keyboard.insert(text)
        onBackspace: keyboard.backspace()
        onClear: keyboard.clear()
        onReturnKey: keyboard.returnKey()
    }

    Component.onCompleted: keys.appear()
    onVisibleChanged: if (visible) keys.appear()

    Column {
        id: column
        objectName: "keyRows"
        anchors.centerIn: parent
        width: Math.min(keys.effectiveMaxWidth, keyboard.width)
        spacing: 8

        // The key delegates read the keyboard and its model by id; qmllint
        // cannot follow an id into a delegate.
        // qmllint disable unqualified
        Repeater {
            model: keys.rows
            delegate: RowLayout {
                id: row
                required property var modelData
                required property int index
                width: column.width
                height: keyboard.keyHeight
                spacing: 8

                Repeater {
                    model: row.modelData
                    delegate: KeyCap {
                        id: cap
                        objectName: "keyCap"
                        required property var modelData
                        required property int index
                        keyHeight: keyboard.keyHeight
                        referenceWidth: modelData.width
                        label: keys.shownLabel(modelData, keys.shifted)
                        symbol: keys.shownSymbol(modelData, keys.shifted)
                        highlighted: keys.shownHighlighted(modelData, keys.shifted)
                        hasLongPress: modelData.role === "delete"
                        Layout.fillWidth: cap.stretches
                        Layout.preferredWidth: cap.stretches ? 1 : cap.fixedWidth
                        Layout.fillHeight: true
                        onTapped: keys.tap(row.index, cap.index)
                        onLongPressed: keys.longPress(row.index, cap.index)
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
}
