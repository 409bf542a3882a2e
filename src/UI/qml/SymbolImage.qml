import QtQuick
import Vorquillane

// SymbolImage(name:color:size:): a platform symbol by name ("arrow.left")
// drawn in `color` in a `size` × `size` frame, kept in aspect and centred.
// Names map to bootstrap-icons drawings (src/UI/symbols/symbols.txt); a name
// with no row draws nothing.
Item {
    id: symbol
    property string name
    property color color: "white"
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    Image {
        objectName: "symbolImage"
        anchors.centerIn: parent
        width: symbol.size
        height: symbol.size
        fillMode: Image.PreserveAspectFit
        sourceSize.width: Math.max(1, Math.ceil(symbol.size * Screen.devicePixelRatio))
        sourceSize.height: Math.max(1, Math.ceil(symbol.size * Screen.devicePixelRatio))
        source: KitImages.symbolSource(symbol.name, symbol.color)
        smooth: true
    }
}
