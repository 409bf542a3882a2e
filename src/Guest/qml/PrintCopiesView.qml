pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// The print copies chooser: a printer icon, "How many copies?", a large
// count between a minus and a plus button, and a "Print" pill. It only
// chooses a number: print(copies) and close() go to the caller, which hides
// the screen. The count starts at 1 each time the view is made.
Item {
    id: view
    property int maxCopies: 20
    signal print(int copies)
    signal close()

    PrintCopiesViewModel {
        id: copiesModel
        maxCopies: view.maxCopies
        viewSize: Qt.size(view.width, view.height)
    }

    PadSubBackdrop {
        anchors.fill: parent
    }

    Column {
        objectName: "printColumn"
        anchors.centerIn: parent
        width: parent.width
        spacing: 0

        PadIconCircle {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "printer"
        }
        Item {
            width: 1
            height: 30
        }
        PadHead {
            width: parent.width
            title: copiesModel.title
            subtitle: copiesModel.subtitle
            size: 46
            alignment: Qt.AlignHCenter
        }
        Item {
            width: 1
            height: 38
        }
        Row {
            objectName: "stepperRow"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 48
            PadStepper {
                objectName: "minusButton"
                anchors.verticalCenter: parent.verticalCenter
                icon: "minus"
                filled: false
                enabled: copiesModel.canDecrease
                onAction: copiesModel.decrease()
            }
            Item {
                objectName: "countBox"
                anchors.verticalCenter: parent.verticalCenter
                // Each digit in a cell as wide as the widest digit, so the
                // count keeps its width from 1 to 9 (and the buttons their places).
                width: Math.max(130, countDigits.width)
                height: countDigits.height
                Row {
                    id: countDigits
                    anchors.centerIn: parent
                    Repeater {
                        model: copiesModel.countText.split("")
                        Text {
                            required property string modelData
                            objectName: "countDigit"
                            width: digitMetrics.cellWidth
                            text: modelData
                            textFormat: Text.PlainText
                            font: digitMetrics.font
                            color: "white"
                            horizontalAlignment: Text.AlignHCenter
                        }
                    }
                }
            }
            PadStepper {
                objectName: "plusButton"
                anchors.verticalCenter: parent.verticalCenter
                icon: "plus"
                filled: true
                enabled: copiesModel.canIncrease
                onAction: copiesModel.increase()
            }
        }
        Item {
            objectName: "printPillGap"
            width: 1
            height: copiesModel.printPillGap
        }
        PadWhitePill {
            objectName: "printPill"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 340
            label: copiesModel.printLabel
            onAction: view.print(copiesModel.copies)
        }
    }

    PadBackButton {
        objectName: "backButton"
        onAction: view.close()
    }

    FontMetrics {
        id: digitMetrics
        font: Fonts.tracked(Fonts.lexend(copiesModel.countFontSize, Font.Bold), -4)
        readonly property real cellWidth: Math.max(advanceWidth("0"), advanceWidth("1"), advanceWidth("2"),
                                                   advanceWidth("3"), advanceWidth("4"), advanceWidth("5"),
                                                   advanceWidth("6"), advanceWidth("7"), advanceWidth("8"),
                                                   advanceWidth("9"))
    }

    // A round stepper button: the icon at 34 on a white disc (filled) or a
    // glass disc, 84 across; at 40 % opacity and ignoring taps when disabled.
    component PadStepper: Item {
        id: stepper
        property string icon
        property bool filled: false
        signal action()

        width: 84
        height: 84
        opacity: stepper.enabled ? 1 : 0.4

        TapHandler {
            // A button's tap: grabbed on press, so nothing below reacts too.
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: stepper.action()
        }
        BoothGlassCircle {
            anchors.fill: parent
            visible: !stepper.filled
            icon: stepper.icon
            iconSize: 34
        }
        Rectangle {
            anchors.fill: parent
            visible: stepper.filled
            radius: width / 2
            color: "white"
            EventIconView {
                anchors.centerIn: parent
                name: stepper.icon
                size: 34
                color: EventUI.ink
                weight: 2
            }
        }
    }
}
