pragma ComponentBehavior: Bound
import QtQuick
import Vorquillane

// The camera area of the device preview: the tethered DSLR's live frame
// filling the area (row 1), a spinner while a connected camera sends none
// yet (row 2), or the camera symbol with a sentence (row 3); over it, for
// the DSLR booth types, the connection badge at the top centre.
Item {
    id: area
    required property DevicePreviewPanelModel model

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    LiveFrameView {
        id: liveFrame
        objectName: "previewLiveFrame"
        anchors.fill: parent
        visible: area.model.cameraRow === 1
        store: area.model.liveFrames
    }
    // Frames come scaled to the view's pixels, so it draws them 1:1.
    Binding {
        target: area.model
        property: "liveFramePixels"
        value: Qt.size(liveFrame.width * Screen.devicePixelRatio, liveFrame.height * Screen.devicePixelRatio)
    }

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 8
        visible: area.model.cameraRow !== 1
        BrandSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: area.model.cameraRow === 2
            color: "white"
            size: 46
            lineWidth: 5
        }
        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: area.model.cameraRow === 3
            name: "camera.fill"
            size: 28
            color: Qt.rgba(1, 1, 1, 0.4)
        }
        Text {
            objectName: "previewCameraText"
            x: 24
            width: parent.width - 48
            text: area.model.cameraText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font: Fonts.brand(11, Font.Normal)
            color: Qt.rgba(1, 1, 1, area.model.cameraRow === 2 ? 0.7 : 0.5)
        }
    }

    Rectangle {
        objectName: "dslrBadge"
        visible: area.model.showsBadge
        anchors.horizontalCenter: parent.horizontalCenter
        y: 10
        width: badgeRow.implicitWidth + 20
        height: badgeRow.implicitHeight + 12
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.55)
        Row {
            id: badgeRow
            anchors.centerIn: parent
            spacing: 6
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 7
                height: 7
                radius: 3.5
                color: area.model.isDSLRConnected ? Vorquil.green : Qt.rgba(1, 1, 1, 0.5)
            }
            Text {
                objectName: "dslrBadgeText"
                text: area.model.badgeText
                textFormat: Text.PlainText
                font: Fonts.brand(11, Font.DemiBold)
                color: "white"
            }
        }
    }
}
