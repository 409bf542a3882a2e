import QtQuick
import Vorquillane

// The booth of the launched event; leaving it hands back to the application.
RootView {
    id: booth
    property VorquillaneApp app
    settings: booth.app ? booth.app.boothSettings : null
    onExitRequested: ending => { if (booth.app) booth.app.onExit(ending) }
}
