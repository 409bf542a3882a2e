import QtQuick
import Vorquillane

// The window's splash: when it is done, the application moves on.
LaunchSplashView {
    id: splash
    property VorquillaneApp app
    finishAction: splash.app ? splash.app.onFinished : null
}
