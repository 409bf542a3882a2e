import QtQuick
import Vorquillane

// PackPhotoThumbnailView(template:): a print template at its own proportions
// fitted into the item and centred, elements with their opacity and
// rotation, photo slots as numbered badges.
Item {
    id: view
    property var templateValue

    TemplateIconCanvas {
        objectName: "iconCanvas"
        anchors.fill: parent
        templateValue: view.templateValue
        style: TemplateIconGeometry.PackPhoto
    }
}
