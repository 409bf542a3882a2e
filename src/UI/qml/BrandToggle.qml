import QtQuick
import QtQuick.Controls
import Vorquillane

// BrandToggle(isOn:): a switch in the booth's dark look, 51 × 31 points. The
// track is a capsule of Brand.white when on, white at opacity 0.18 when off;
// the knob (31 − 2 × inset = 25 points) is Brand.black on the trailing side
// when on, Brand.white on the leading side when off. A tap flips `isOn` and
// emits toggled(); bind `isOn` to the caller's value and write it back in
// onToggled. Knob and colours move together on one spring (response 0.28 s,
// damping fraction 0.75).
AbstractButton {
    id: toggle
    property bool isOn: false
    readonly property real inset: 3
    signal toggled()

    // The spring of the tap. QML's SpringAnimation steps every 16 ms with
    // velocity += (spring × distance − damping × velocity) / mass, so a
    // response of 0.28 s (ω = 2π / 0.28) and a damping fraction of 0.75 are
    // spring ω² × 0.016 ≈ 8.06 and damping 2 × 0.75 × ω × 0.016 ≈ 0.54.
    readonly property real springStiffness: 8.06
    readonly property real springDamping: 0.54

    implicitWidth: 51
    implicitHeight: 31
    padding: 0
    hoverEnabled: false
    onClicked: {
        toggle.isOn = !toggle.isOn
        toggle.toggled()
    }

    // 0 off … 1 on; overshoots a little on the spring.
    property real progress: isOn ? 1 : 0
    Behavior on progress {
        SpringAnimation {
            spring: toggle.springStiffness
            damping: toggle.springDamping
            epsilon: 0.001
        }
    }
    readonly property real colorProgress: Math.max(0, Math.min(1, progress))

    background: Item {}
    contentItem: Item {
        Rectangle {
            objectName: "toggleTrack"
            anchors.fill: parent
            radius: height / 2
            color: Qt.tint(Qt.rgba(1, 1, 1, 0.18), Qt.rgba(Brand.white.r, Brand.white.g, Brand.white.b,
                                                           toggle.colorProgress))
        }
        Rectangle {
            objectName: "toggleKnob"
            width: 31 - 2 * toggle.inset
            height: width
            radius: width / 2
            y: toggle.inset
            x: toggle.inset + toggle.progress * (51 - width - 2 * toggle.inset)
            color: Qt.tint(Brand.white, Qt.rgba(Brand.black.r, Brand.black.g, Brand.black.b, toggle.colorProgress))
        }
    }
}
