import QtQuick
import Vorquillane

// MacFullWindowHost: shows what MacFullWindowPresenter currently holds over
// the area it is laid on, and nothing (letting every tap through) while it
// holds nothing.
Item {
    id: root

    Loader {
        objectName: "fullWindowContent"
        anchors.fill: parent
        active: MacFullWindowPresenter.content !== null
        sourceComponent: MacFullWindowPresenter.content
    }
}
