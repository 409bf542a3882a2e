import QtQuick
import Vorquillane

// PackPhotoThumbnailView(template:): a print template at its own proportions
// fitted into the item and centred, elements with their opacity and
// rotation, photo slots as numbered badges.
Item {
    id: view
    property var templateValue

    TemplateIconGeometry {
        id: packGeometry
        templateValue: view.templateValue
        style: TemplateIconGeometry.PackPhoto
        space: Qt.size(view.width, view.height)
    }

    TemplateIconCanvas {
        objectName: "iconCanvas"
        anchors.centerIn: parent
        geometry: packGeometry
    }
}
