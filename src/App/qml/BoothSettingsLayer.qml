import QtQuick
import Vorquillane

// The in-event settings overlay over the running booth, wired to the
// application and to the booth's session.
InEventSettingsOverlay {
    id: layer
    property VorquillaneApp app
    property BoothViewModel session
    settings: layer.app ? layer.app.boothSettings : null
    camera: layer.session ? layer.session.camera : null
    isBoothOpen: layer.session ? layer.session.isBoothOpen : true
    onBoothOpenChangeRequested: open => { if (layer.session) layer.session.setBoothOpenManually(open) }
    onExitEvent: { if (layer.app) layer.app.onExit(false) }
}
