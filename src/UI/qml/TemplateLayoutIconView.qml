import QtQuick
import Vorquillane

// TemplateLayoutIconView(template:): a print template stretched over the
// whole item (the axes scale on their own), with muted photo-slot
// placeholders and a 1-point border inside the edge.
Item {
    id: view
    property var templateValue

    TemplateIconCanvas {
        objectName: "iconCanvas"
        anchors.fill: parent
        templateValue: view.templateValue
        style: TemplateIconGeometry.LayoutIcon
    }
}
