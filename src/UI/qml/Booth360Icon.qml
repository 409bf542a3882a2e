import QtQuick
import Vorquillane

// Booth360Icon(color:size:): the 360 symbol (the application's one-colour
// "Icon360" image, used as a template: only its shape counts) painted in
// `color`, scaled to fit a `size` × `size` frame with its aspect kept and
// centred (a wide image leaves bands above and below).
Item {
    id: icon
    property color color: "white"
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    Image {
        objectName: "icon360Image"
        anchors.centerIn: parent
        width: icon.size
        height: icon.size
        fillMode: Image.PreserveAspectFit
        sourceSize.width: Math.max(1, Math.ceil(icon.size * Screen.devicePixelRatio))
        sourceSize.height: Math.max(1, Math.ceil(icon.size * Screen.devicePixelRatio))
        source: KitImages.templateSource("Icon360", icon.color)
        smooth: true
    }
}
