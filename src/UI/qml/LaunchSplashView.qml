import QtQuick
import Vorquillane

// LaunchSplashView(onFinished:): the badge logo with a white spinner under
// it, 32 points apart, centred on MaterialM.dark. Each time it comes on screen it
// starts one 1.3 s wait and then calls `finishAction` (give it a method of an
// object that outlives the splash, e.g. the application's onFinished): the
// wait is not tied to the view and calls it even after the splash is gone.
// finished() is also emitted while the view still exists.
Rectangle {
    id: splash
    property var finishAction: null
    signal finished()

    color: MaterialM.dark

    LaunchSplashModel {
        id: splashModel
        onFinished: splash.finished()
    }

    Component.onCompleted: splashModel.begin(splash.finishAction)

    Column {
        anchors.centerIn: parent
        spacing: 32

        Item {
            objectName: "splashBadge"
            width: 150
            height: 150
            anchors.horizontalCenter: parent.horizontalCenter

            // The badge artwork has its own 36-point rounded corners.
            Image {
                anchors.fill: parent
                source: "qrc:/Vorquillane/LogoBadgeIcon.svg"
                sourceSize.width: 300
                sourceSize.height: 300
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
            Rectangle {
                objectName: "splashBadgeOutline"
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
