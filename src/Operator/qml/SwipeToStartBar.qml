import QtQuick
import Vorquillane

// The slide-to-start bar of the event header card: a white track with its
// label and a dark round handle that only the handle's drag moves. Released
// past 85 % of the travel it completes (`complete`); every decision is the
// model's. One accessible button; its press action completes at once.
Item {
    id: bar
    objectName: "swipeToStartBar"
    property string label
    property bool large: true
    // 0: the form's default handle.
    property real handleSize: 0
    readonly property SwipeToStartBarModel model: barModel
    signal complete()

    implicitHeight: barModel.barHeight
    implicitWidth: 320

    SwipeToStartBarModel {
        id: barModel
        label: bar.label
        large: bar.large
        handleSize: bar.handleSize
        width: bar.width
        onCompleted: bar.complete()
    }

    Accessible.role: Accessible.Button
    Accessible.name: barModel.accessibleName
    Accessible.onPressAction: barModel.press()

    Rectangle {
        objectName: "swipeTrack"
        anchors.fill: parent
        radius: height / 2
        color: "white"
    }

    Text {
        objectName: "swipeLabel"
        x: barModel.handle + barModel.inset
        width: bar.width - x
        height: bar.height
        text: barModel.label
        textFormat: Text.PlainText
        font: Fonts.lexend(barModel.labelSize, Font.DemiBold)
        color: EventUI.ink
        opacity: barModel.labelOpacity
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    Rectangle {
        id: handle
        objectName: "swipeHandle"
        x: barModel.inset + barModel.offset
        y: barModel.inset
        width: barModel.handle
        height: barModel.handle
        radius: width / 2
        color: EventUI.ink
        Accessible.ignored: true

        Behavior on x {
            enabled: barModel.settling
            SpringAnimation {
                spring: 6
                damping: 0.45
                epsilon: 0.25
            }
        }

        EventIconView {
            anchors.centerIn: parent
            name: "arrow"
            size: 20
            color: "white"
            weight: 1.8
        }

        DragHandler {
            id: drag
            target: null
            xAxis.enabled: true
            yAxis.enabled: false
            dragThreshold: 10
            onTranslationChanged: if (drag.active) barModel.dragChanged(drag.translation.x)
            onActiveChanged: if (!drag.active) barModel.dragReleased()
        }
    }
}
