import QtQuick
import Vorquillane

// LetterboxedPreviewImage(image:): one picture shown whole on black. The
// picture is scaled to fit the space it is given keeping its aspect and
// centred; the two sides it does not fill stay black.
// qmllint disable alias type
Rectangle {
    id: root
    property alias image: picture.image

    color: Brand.black

    StillImageLayer {
        id: picture
        objectName: "letterboxedPicture"
        anchors.fill: parent
        fillMode: StillImageLayer.Fit
    }
}
