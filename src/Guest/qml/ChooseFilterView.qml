import QtQuick
import QtQuick.Layouts
import Vorquillane

// ChooseFilterView(viewModel:): the guest picks a colour look for the photo.
// Back to front: black, the displayed image blurred and darkened, then the
// landscape form (card beside a column of title, strip and Next) or the
// portrait form (title, card, strip and Next in a column), and Reshoot in
// the top-left corner. ChooseFilterViewModel decides the samples, the
// selection, the preview and every size.
Item {
    id: root
    objectName: "chooseFilterView"
    property BoothViewModel viewModel

    ChooseFilterViewModel {
        id: chooser
        viewModel: root.viewModel
        windowSize: Qt.size(root.width, root.height)
    }
    Component.onCompleted: chooser.appear()
    Component.onDestruction: chooser.disappear()

    // 1: black under everything.
    Rectangle {
        anchors.fill: parent
        color: Brand.black
    }
    // 2: the displayed image, blurred and darkened.
    Item {
        objectName: "filterBackdrop"
        anchors.fill: parent
        visible: chooser.hasDisplayedImage && chooser.hasBackdrop
        AspectFillImage {
            anchors.fill: parent
            image: chooser.backdrop
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.35)
        }
    }

    // qmllint disable unqualified

    // 3: the content in its landscape or portrait form.
    RowLayout {
        objectName: "landscapeForm"
        anchors.centerIn: parent
        visible: chooser.isLandscape
        spacing: 90

        Loader {
            Layout.alignment: Qt.AlignVCenter
            active: chooser.isLandscape
            sourceComponent: previewCard
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: 520
            Layout.maximumWidth: 520
            spacing: 0
            Text {
                objectName: "filterTitle"
                Layout.preferredWidth: 520
                text: chooser.title
                color: Brand.white
                font: Fonts.tracked(Fonts.lexend(chooser.titleSize, Font.Bold), -1.5)
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.round(chooser.titleSize * 0.7)
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Loader {
                Layout.topMargin: 40
                Layout.preferredWidth: 520
                Layout.preferredHeight: 174
                active: chooser.isLandscape
                sourceComponent: TileStrip {
                    tileWidth: 112
                    tileHeight: 150
                    sideInset: 0
                    centred: false
                }
            }
            Loader {
                Layout.topMargin: 36
                active: chooser.isLandscape
                sourceComponent: NextButton { width: 300 }
            }
        }
    }

    ColumnLayout {
        objectName: "portraitForm"
        anchors.fill: parent
        anchors.bottomMargin: 56
        visible: !chooser.isLandscape
        spacing: 0

        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 56
            Layout.maximumWidth: root.width
            text: chooser.title
            color: Brand.white
            font: Fonts.tracked(Fonts.lexend(chooser.titleSize, Font.Bold), -1.5)
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 24
        }
        Loader {
            Layout.alignment: Qt.AlignHCenter
            active: !chooser.isLandscape
            sourceComponent: previewCard
        }
        Loader {
            Layout.topMargin: 44
            Layout.preferredWidth: root.width
            Layout.preferredHeight: 188
            active: !chooser.isLandscape
            sourceComponent: TileStrip {
                tileWidth: 122
                tileHeight: 164
                sideInset: 28
                centred: true
            }
        }
        Loader {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 48
            active: !chooser.isLandscape
            sourceComponent: NextButton { width: 340 }
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 0
        }
    }

    // 4: Reshoot, 32 points in from the top-left corner.
    BoothGlassCapsule {
        objectName: "reshootButton"
        x: 32
        y: 32
        width: reshootLabel.implicitWidth + 52
        height: 56
        Row {
            id: reshootLabel
            anchors.centerIn: parent
            spacing: 10
            EventIconView {
                anchors.verticalCenter: parent.verticalCenter
                name: "trash"
                size: 21
                weight: 1.9
                color: Brand.white
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: chooser.reshootLabel
                color: Brand.white
                font: Fonts.lexend(17, Font.DemiBold)
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: chooser.reshoot()
        }
    }

    // The card: the displayed image, or the capture itself when there is no
    // still, with the spinner over it while a preview is being made.
    Component {
        id: previewCard
        Item {
            objectName: "filterCard"
            width: chooser.cardSize.width
            height: chooser.cardSize.height
            implicitWidth: width
            implicitHeight: height
            AspectFillImage {
                objectName: "filterCardImage"
                anchors.fill: parent
                visible: chooser.hasDisplayedImage
                radius: 24
                image: chooser.displayedImage
            }
            Loader {
                anchors.fill: parent
                active: !chooser.hasDisplayedImage && chooser.mediaKind !== ""
                sourceComponent: CapturedMediaPreview {
                    radius: 24
                    kind: chooser.mediaKind
                    image: chooser.mediaImage
                    gifData: chooser.mediaGifData
                    fileURL: chooser.mediaFileURL
                }
            }
            BrandSpinner {
                objectName: "previewSpinner"
                anchors.centerIn: parent
                visible: chooser.isRenderingPreview
                color: Brand.white
                size: 26
                lineWidth: 2.5
            }
        }
    }

    // The strip of looks: tiles 14 apart, padded 12 above and below and 4 at
    // the sides (plus `sideInset`); a short row sits centred when `centred`.
    component TileStrip: ListView {
        id: strip
        objectName: "filterStrip"
        property real tileWidth
        property real tileHeight
        property real sideInset
        property bool centred
        readonly property real rowWidth: count * tileWidth + Math.max(count - 1, 0) * 14 + 8
        orientation: ListView.Horizontal
        spacing: 14
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        topMargin: 12
        bottomMargin: 12
        leftMargin: centred ? Math.max(sideInset + 4, (width - rowWidth) / 2 + 4) : 4
        rightMargin: sideInset + 4
        model: chooser.tiles
        delegate: Component {
            FilterTile {
                width: strip.tileWidth
                height: strip.tileHeight
            }
        }
    }

    component FilterTile: Item {
        id: tile
        objectName: "filterTile"
        required property string filterId
        required property string name
        required property var thumbnail
        required property bool hasThumbnail
        required property bool selected
        readonly property real cornerRadius: 22

        AspectFillImage {
            anchors.fill: parent
            visible: tile.hasThumbnail
            radius: tile.cornerRadius
            image: tile.thumbnail
        }
        Rectangle {
            anchors.fill: parent
            visible: !tile.hasThumbnail
            radius: tile.cornerRadius
            color: Qt.rgba(0.15, 0.15, 0.15, 1)
            BrandSpinner {
                anchors.centerIn: parent
                color: Brand.white
                size: 16
                lineWidth: 2
            }
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.height * 0.45
            radius: tile.cornerRadius
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.75) }
            }
        }
        Text {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            anchors.bottomMargin: 10
            text: tile.name
            textFormat: Text.PlainText
            color: Brand.white
            font: Fonts.lexend(13, Font.DemiBold)
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Rectangle {
            objectName: "filterTileRing"
            anchors.fill: parent
            radius: tile.cornerRadius
            color: "transparent"
            border.width: 3
            border.color: tile.selected ? Brand.white : "transparent"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: chooser.select(tile.filterId)
        }
    }

    component NextButton: Rectangle {
        objectName: "nextButton"
        height: 68
        radius: 34
        color: Brand.white
        Row {
            anchors.centerIn: parent
            spacing: 12
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: chooser.nextLabel
                color: EventUI.ink
                font: Fonts.lexend(20, Font.DemiBold)
            }
            EventIconView {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow"
                size: 22
                weight: 2
                color: EventUI.ink
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: chooser.commitSelection()
        }
    }
    // qmllint enable unqualified
}
