import QtQuick
import QtQuick.Controls
import Vorquillane

// The text field of the sign-in and password reset screens: 14 regular black
// text, 14 in from either side, 48 high, on white in a 12-radius rounded
// rectangle whose 1-point border is black at 40 % while the field has the
// keyboard focus and at 15 % otherwise. Nothing the operator types is
// predicted, corrected or remembered by an input method.
TextField {
    id: field
    implicitHeight: 48
    leftPadding: 14
    rightPadding: 14
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    font: Fonts.materialM(14, Font.Normal)
    color: "black"
    placeholderTextColor: Qt.rgba(0.4, 0.4, 0.4, 1)
    selectByMouse: true
    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
    background: Rectangle {
        objectName: "authFieldFace"
        radius: 12
        color: "white"
        border.width: 1
        border.color: field.activeFocus ? Qt.rgba(0, 0, 0, 0.4) : Qt.rgba(0, 0, 0, 0.15)
    }
}
