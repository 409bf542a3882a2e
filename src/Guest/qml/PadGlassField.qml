import QtQuick
import Vorquillane

// The glass field look of the booth's dark screens (padGlassField(height:)):
// the content framed at `fieldHeight` points on a capsule of the ultra-thin
// material, a white capsule at opacity 0.16 over it and a 1-point white rim
// at opacity 0.28 inside the edge. The width is the caller's.
BoothGlassCapsule {
    id: field
    property real fieldHeight: 68

    height: fieldHeight
    implicitHeight: fieldHeight
}
