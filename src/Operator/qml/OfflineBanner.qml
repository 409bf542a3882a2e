import QtQuick
import Vorquillane

// The banner of the event tabs while the booth service cannot be reached;
// it follows the network status at once, whatever the tab shows. It takes
// no height while hidden.
Item {
    id: banner
    objectName: "offlineBanner"
    property OfflineBannerModel model: ownModel

    OfflineBannerModel {
        id: ownModel
    }

    visible: banner.model.shown
    implicitHeight: banner.visible ? bannerText.implicitHeight + 16 : 0

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Qt.rgba(1, 0.584, 0, 0.18)
    }
    Text {
        id: bannerText
        x: 14
        y: 8
        width: banner.width - 28
        text: banner.model.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        font: Fonts.system(12, Font.Medium)
        color: Qt.rgba(0, 0, 0, 0.7)
    }
}
