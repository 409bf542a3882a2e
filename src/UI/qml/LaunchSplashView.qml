import QtQuick
import Vorquillane

// The badge logo with a spinner under it, on a near-black page. The timing
// lives in LaunchSplashModel so that it outlives the view.
Rectangle {
    id: splash
    color: "#0A0A0B"

    signal finished()

    LaunchSplashModel {
        id: model
        onFinished: splash.finished()
    }

    Component.onCompleted: model.begin()

    Column {
        anchors.centerIn: parent
        spacing: 32

        Item {
            width: 150
            height: 150
            anchors.horizontalCenter: parent.horizontalCenter

            Image {
                anchors.fill: parent
                source: "qrc:/Vorquillane/LogoBadgeIcon.svg"
                sourceSize.width: 300
                sourceSize.height: 300
                fillMode: Image.PreserveAspectFit
            }
            Rectangle {
                anchors.fill: parent
                radius: 36
                color: "transparent"
                border.color: "white"
                border.width: 1.5
            }
        }

        BrandSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
            color: "white"
            size: 46
            lineWidth: 5
        }
    }
}
