import QtQuick
import Vorquillane

// The in-event settings overlay over the running booth, wired to the
// application and to the session of the booth it lies over.
InEventSettingsOverlay {
    id: layer
    property VorquillaneApp app
    property RootView booth
    readonly property BoothViewModel session: layer.booth ? layer.booth.viewModel : null
    settings: layer.app ? layer.app.boothSettings : null
    camera: layer.session ? layer.session.camera : null
    isBoothOpen: layer.session ? layer.session.isBoothOpen : true
    onBoothOpenChangeRequested: open => { if (layer.session) layer.session.setBoothOpenManually(open) }
    onExitEvent: { if (layer.app) layer.app.onExit(false) }
}
