import QtQuick
import Vorquillane

// PackPhotoThumbnailView(template:): a print template at its own proportions
// fitted into the item and centred, elements with their opacity and
// rotation, photo slots as numbered badges. The view is the painted item
// itself.
TemplateIconCanvas {
    objectName: "iconCanvas"
    style: TemplateIconGeometry.PackPhoto
}
