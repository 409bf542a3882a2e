import QtQuick
import Vorquillane

// TemplateLayoutIconView(template:): a print template stretched over the
// whole item (the axes scale on their own), with muted photo-slot
// placeholders and a 1-point border inside the edge. The view is the painted
// item itself, so a page of icons makes one item per icon.
TemplateIconCanvas {
    objectName: "iconCanvas"
    style: TemplateIconGeometry.LayoutIcon
}
