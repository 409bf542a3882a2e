import QtQuick
import Vorquillane

// PhoneShareGlassCircle(icon:size:): a glass disc `size` across with the icon
// at 20 points in white (weight 2).
BoothGlassCircle {
    property real size: 44
    width: size
    height: size
    iconSize: 20
}
