import QtQuick
import Vorquillane

// The "Continue" pill of one control family: the label (Lexend semibold) and
// the "arrow" icon, centred, in EventUI.ink on a white capsule while enabled;
// while disabled it ignores taps and shows them in white at 55 % on a
// material capsule with a white fill at 12 % and a 1-point rim at 20 %. The
// width is the caller's. A tap emits action().
Item {
    id: pill
    property SurveyMeasures measures: SurveyControlMeasures.pad
    signal action()

    implicitHeight: measures.pillHeight
    height: measures.pillHeight

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: pill.action()
    }

    Rectangle {
        objectName: "pillEnabledCapsule"
        visible: pill.enabled
        anchors.fill: parent
        radius: height / 2
        color: "white"
    }
    UltraThinMaterial {
        visible: !pill.enabled
        anchors.fill: parent
        radius: height / 2
    }
    Rectangle {
        objectName: "pillDisabledCapsule"
        visible: !pill.enabled
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.12)
        border.color: Qt.rgba(1, 1, 1, 0.2)
        border.width: 1
    }
    Row {
        anchors.centerIn: parent
        spacing: pill.measures.pillGap
        Text {
            objectName: "pillLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.measures.continueLabel
            textFormat: Text.PlainText
            font: Fonts.lexend(pill.measures.pillFontSize, Font.DemiBold)
            color: pill.enabled ? EventUI.ink : Qt.rgba(1, 1, 1, 0.55)
        }
        EventIconView {
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow"
            size: pill.measures.pillIconSize
            weight: 2
            color: pill.enabled ? EventUI.ink : Qt.rgba(1, 1, 1, 0.55)
        }
    }
}
