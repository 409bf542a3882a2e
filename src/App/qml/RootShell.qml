import QtQuick
import Vorquillane

// The operator's shell, opening again on the dashboard of the event whose
// booth was left last.
AppShell {
    id: shell
    initialEvent: shell.app ? shell.app.lastExitedEventId : ""
}
