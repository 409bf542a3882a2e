import QtQuick
import Vorquillane

// The closed screen of a booth the operator has closed: a moon with the
// operator's message (or "Booth unavailable" and "We will be back soon."),
// over the standby image or video (shaded while the message shows) or the
// dark backdrop, with the operating hours in a pill when the event has them.
Item {
    id: view
    property BoothSettings settings

    StandbyScreenContentModel {
        id: model
        settings: view.settings
    }

    PadSubBackdrop {
        objectName: "standbyBackdrop"
        anchors.fill: parent
        visible: !model.mediaValid
    }
    ClosedScreenMediaLayer {
        objectName: "standbyMedia"
        anchors.fill: parent
        source: model.mediaSource
        isVideo: model.mediaIsVideo
        hasMedia: model.mediaValid
    }
    Rectangle {
        objectName: "standbyShade"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.45)
        visible: model.shadeShown
    }

    PadClosedColumn {
        objectName: "standbyColumn"
        anchors.centerIn: parent
        width: parent.width
        visible: model.messageShown
        icon: model.icon
        title: model.title
        subtitle: model.subtitle
        titleSize: model.titleSize

        Item {
            width: parent.width
            height: pill.visible ? 30 + pill.height : 0

            BoothGlassCapsule {
                id: pill
                objectName: "standbyPill"
                visible: model.pillShown
                y: 30
                width: pillText.implicitWidth + 60
                height: 56
                anchors.horizontalCenter: parent.horizontalCenter

                Text {
                    id: pillText
                    anchors.centerIn: parent
                    text: model.pillText
                    textFormat: Text.PlainText
                    font: Fonts.lexend(19, Font.DemiBold)
                    color: Brand.white
                }
            }
        }
    }
}
