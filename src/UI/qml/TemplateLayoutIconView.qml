import QtQuick
import Vorquillane

// TemplateLayoutIconView(template:): a print template stretched over the
// whole item (the axes scale on their own), with muted photo-slot
// placeholders and a 1-point border inside the edge.
Item {
    id: view
    property var templateValue

    TemplateIconGeometry {
        id: iconGeometry
        templateValue: view.templateValue
        style: TemplateIconGeometry.LayoutIcon
        space: Qt.size(view.width, view.height)
    }

    TemplateIconCanvas {
        objectName: "iconCanvas"
        geometry: iconGeometry
    }

    Rectangle {
        objectName: "iconBorder"
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: AppTheme.border
    }
}
