pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// TemplatePackDetailView(store:packID:onUsed:): one pre-made pack. A header
// (the pack's name or "Pack", its category, "Use this package for your
// event") over the spinner, the error message or the tab bar and the
// selected tab: the photo templates (each copied by "Use this design" or
// previewed), the attract videos by orientation, the start images and
// capture buttons, and the overlay videos. The use-pack sheet opens from the
// header. Every decision is the model's.
Rectangle {
    id: detail
    objectName: "templatePackDetail"

    required property TemplatePackDetailViewModel model
    signal back()

    color: AppTheme.background
    // The model's tabs and orientations keep their lower-case names, which
    // QML cannot look up: they are compared by their order (tabs 0 to 3 as
    // the tab bar lists them; portrait 0, landscape 1).

    // The grid of one tab's asset cards: adaptive columns 220 to 260, 16
    // apart, built lazily. Every row is laid out (at the model's row height
    // until its cards exist, then at theirs), but only the rows within one
    // screen above or below what the scroller shows hold cards.
    component AssetGrid: Column {
        id: grid
        property PackAssetListModel assets
        property bool videos: false
        // Attract videos: the first line is the video's label.
        property bool labelled: false
        readonly property real cell: AdaptiveGrid.columnWidth(width, 220, 260, 16)
        readonly property int columns: AdaptiveGrid.columns(width, 220, 16)
        // The grid's top in the scroller's content, read again whenever the
        // content scrolls or changes size.
        readonly property real topInContent: {
            scroller.contentY;
            scroller.contentHeight;
            return grid.visible ? grid.mapToItem(scroller.contentItem, 0, 0).y : 0;
        }
        // The part of the grid, in its own coordinates, whose rows hold cards.
        readonly property real nearTop: scroller.contentY - scroller.height - topInContent
        readonly property real nearBottom: scroller.contentY + 2 * scroller.height - topInContent
        spacing: 16

        FontMetrics {
            id: titleMetrics
            font: grid.labelled ? Fonts.brand(13, Font.Medium) : Fonts.brand(12, Font.Normal)
        }
        FontMetrics {
            id: detailMetrics
            font: Fonts.brand(11, Font.Normal)
        }

        Repeater {
            model: grid.assets ? Math.ceil(grid.assets.count / grid.columns) : 0
            delegate: Item {
                id: gridRow
                required property int index
                readonly property int first: index * grid.columns
                readonly property real laidOut: grid.assets ? grid.assets.rowHeight(first, grid.columns, grid.cell,
                                                                                    titleMetrics.height,
                                                                                    detailMetrics.height) : 0
                // The cards' own height once they exist, for the same width.
                property real measured: 0
                property real measuredCell: 0
                readonly property bool near: grid.visible && y <= grid.nearBottom && y + height >= grid.nearTop
                // The row's cards: none while it is far from the view.
                readonly property int run: near ? grid.columns : 0
                readonly property PackAssetSlice cards: grid.assets.sliceFor(gridRow)
                function fill() {
                    cards.first = first;
                    cards.length = run;
                }
                onFirstChanged: fill()
                onRunChanged: fill()
                Component.onCompleted: fill()
                width: grid.width
                height: measured > 0 && measuredCell === grid.cell ? measured : laidOut

                Row {
                    id: rowCards
                    spacing: 16
                    onHeightChanged: {
                        if (height > 0) {
                            gridRow.measured = height;
                            gridRow.measuredCell = grid.cell;
                        }
                    }
                    Repeater {
                        model: gridRow.cards
                        delegate: Rectangle {
                            id: assetCard
                            required property string assetId
                            required property string title
                            required property string detail
                            required property url mediaUrl
                            required property bool hasMedia
                            required property real aspectRatio
                            objectName: "packAsset-" + assetId
                            width: grid.cell
                            height: assetColumn.implicitHeight + 24
                            radius: 12
                            color: AppTheme.card
                            border.width: 1
                            border.color: AppTheme.border
                            // Players only for cards inside the visible part of the scroller.
                            readonly property real topInContent: grid.topInContent + gridRow.y
                            readonly property bool inView: scroller.contentY + scroller.height > topInContent
                                                             && topInContent + height > scroller.contentY
                            Column {
                                id: assetColumn
                                x: 12
                                y: 12
                                width: parent.width - 24
                                spacing: 8
                                PackVideoPlayer {
                                    visible: grid.videos && assetCard.hasMedia
                                    width: parent.width
                                    height: visible ? Math.min(320, width / assetCard.aspectRatio) : 0
                                    url: visible ? assetCard.mediaUrl : ""
                                    shown: assetCard.inView
                                }
                                Rectangle {
                                    visible: !grid.videos && assetCard.hasMedia
                                    width: parent.width
                                    height: visible ? Math.min(320, width / assetCard.aspectRatio) : 0
                                    radius: 10
                                    color: AppTheme.muted
                                    clip: true
                                    Image {
                                        anchors.fill: parent
                                        source: parent.visible ? assetCard.mediaUrl : ""
                                        fillMode: Image.PreserveAspectCrop
                                        asynchronous: true
                                    }
                                }
                                Text {
                                    width: parent.width
                                    text: assetCard.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: titleMetrics.font
                                    color: AppTheme.textPrimary
                                }
                                Text {
                                    width: parent.width
                                    visible: assetCard.detail.length > 0
                                    text: assetCard.detail
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WordWrap
                                    font: detailMetrics.font
                                    color: AppTheme.textSecondary
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    component EmptyMessage: Text {
        topPadding: 40
        bottomPadding: 40
        horizontalAlignment: Text.AlignHCenter
        font: Fonts.brand(13, Font.Normal)
        color: AppTheme.textSecondary
    }

    component Heading: Text {
        font: Fonts.brand(11, Font.DemiBold)
        color: AppTheme.textSecondary
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The header.
        Item {
            Layout.fillWidth: true
            implicitHeight: packHeader.implicitHeight + 40
            RowLayout {
                id: packHeader
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                anchors.topMargin: 20
                anchors.bottomMargin: 20
                spacing: 0
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Text {
                        objectName: "packBack"
                        text: qsTr("‹ Browse Pre-made")
                        font: Fonts.brand(13, Font.DemiBold)
                        color: AppTheme.textSecondary
                        TapHandler {
                            onTapped: detail.back()
                        }
                    }
                    Text {
                        objectName: "packTitle"
                        text: detail.model.title
                        textFormat: Text.PlainText
                        font: Fonts.brand(20, Font.DemiBold)
                        color: AppTheme.textPrimary
                    }
                    Text {
                        visible: detail.model.categoryText.length > 0
                        text: detail.model.categoryText
                        textFormat: Text.PlainText
                        font: Fonts.brand(13, Font.Normal)
                        color: AppTheme.textSecondary
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                AbstractButton {
                    objectName: "usePackButton"
                    Layout.alignment: Qt.AlignTop
                    visible: detail.model.hasPack
                    implicitHeight: 40
                    leftPadding: 20
                    rightPadding: 20
                    background: Rectangle {
                        radius: height / 2
                        color: "black"
                    }
                    contentItem: Row {
                        spacing: 8
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "shippingbox.fill"
                            size: 14
                            color: "white"
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Use this package for your event")
                            font: Fonts.brand(14, Font.DemiBold)
                            color: "white"
                        }
                    }
                    onClicked: detail.model.openUsePackSheet()
                }
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: AppTheme.border
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: detail.model.contentState === TemplatePackDetailViewModel.Loading
            BrandSpinner {
                anchors.centerIn: parent
                color: "white"
                size: 46
                lineWidth: 5
            }
        }

        Text {
            objectName: "packError"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            visible: detail.model.contentState === TemplatePackDetailViewModel.Failed
            padding: 24
            text: detail.model.loadError
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Fonts.brand(13, Font.Normal)
            color: AppTheme.danger
        }

        // The tab bar.
        Item {
            Layout.fillWidth: true
            visible: detail.model.contentState === TemplatePackDetailViewModel.Loaded
            implicitHeight: tabRow.implicitHeight + 16
            Row {
                id: tabRow
                x: 24
                y: 16
                spacing: 20
                Repeater {
                    model: detail.model.tabTitles
                    delegate: AbstractButton {
                        id: tabButton
                        required property string modelData
                        required property int index
                        readonly property bool selected: detail.model.tab === index
                        objectName: "packTab-" + index
                        padding: 0
                        bottomPadding: 8
                        background: Item {
                            Rectangle {
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                height: 2
                                visible: tabButton.selected
                                color: AppTheme.textPrimary
                            }
                        }
                        contentItem: Text {
                            text: tabButton.modelData
                            font: Fonts.brand(14, Font.Medium)
                            color: tabButton.selected ? AppTheme.textPrimary : AppTheme.textSecondary
                        }
                        onClicked: detail.model.selectTab(index)
                    }
                }
            }
            Rectangle {
                x: 24
                anchors.bottom: parent.bottom
                width: parent.width - 48
                height: 1
                color: AppTheme.border
            }
        }

        Flickable {
            id: scroller
            objectName: "packScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: detail.model.contentState === TemplatePackDetailViewModel.Loaded
            clip: true
            contentWidth: width
            contentHeight: tabBody.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
            }

            Item {
                id: tabBody
                readonly property real inner: scroller.width - 48
                width: scroller.width
                implicitHeight: (photoTab.visible ? photoTab.implicitHeight
                                 : attractTab.visible ? attractTab.implicitHeight
                                 : startTab.visible ? startTab.implicitHeight : overlaysTab.implicitHeight) + 48

                // Photo Template.
                Item {
                    id: photoTab
                    x: 24
                    y: 24
                    width: tabBody.inner
                    visible: detail.model.tab === 0
                    implicitHeight: detail.model.photoTemplates.count > 0 ? photoGrid.implicitHeight : noPhotos.implicitHeight
                    EmptyMessage {
                        id: noPhotos
                        width: parent.width
                        visible: detail.model.photoTemplates.count === 0
                        text: qsTr("No photo templates in this pack.")
                    }
                    Flow {
                        id: photoGrid
                        objectName: "packPhotoGrid"
                        readonly property real cell: AdaptiveGrid.columnWidth(width, 180, 220, 16)
                        width: parent.width
                        spacing: 16
                        visible: detail.model.photoTemplates.count > 0
                        Repeater {
                            model: detail.model.photoTemplates
                            delegate: Rectangle {
                                id: photoCard
                                required property string templateId
                                required property string name
                                required property string sizeText
                                required property var templateValue
                                required property real aspectRatio
                                objectName: "packTemplate-" + templateId
                                width: photoGrid.cell
                                height: photoColumn.implicitHeight + 24
                                radius: 12
                                color: AppTheme.card
                                border.width: 1
                                border.color: AppTheme.border
                                Column {
                                    id: photoColumn
                                    x: 12
                                    y: 12
                                    width: parent.width - 24
                                    AbstractButton {
                                        width: parent.width
                                        height: width / 0.75
                                        padding: 0
                                        background: Rectangle {
                                            radius: 8
                                            color: AppTheme.muted
                                        }
                                        contentItem: Item {
                                            PackPhotoThumbnailView {
                                                readonly property size fit: detail.model.fitted(
                                                    photoCard.aspectRatio, Qt.size(parent.width - 20, parent.height - 20))
                                                anchors.centerIn: parent
                                                width: fit.width
                                                height: fit.height
                                                templateValue: photoCard.templateValue
                                            }
                                        }
                                        onClicked: detail.model.preview(photoCard.templateId)
                                    }
                                    Text {
                                        width: parent.width
                                        topPadding: 8
                                        text: photoCard.name
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font: Fonts.brand(13, Font.Medium)
                                        color: AppTheme.textPrimary
                                    }
                                    Text {
                                        text: photoCard.sizeText
                                        font: Fonts.brand(11, Font.Normal)
                                        color: AppTheme.textSecondary
                                    }
                                    Item {
                                        width: parent.width
                                        height: 8
                                    }
                                    AbstractButton {
                                        objectName: "useDesign-" + photoCard.templateId
                                        width: parent.width
                                        height: 30
                                        enabled: !detail.model.isCopying
                                        background: Rectangle {
                                            radius: 6
                                            color: "black"
                                        }
                                        contentItem: Text {
                                            horizontalAlignment: Text.AlignHCenter
                                            verticalAlignment: Text.AlignVCenter
                                            text: detail.model.useText(photoCard.templateId, detail.model.usingTemplateID)
                                            font: Fonts.brand(12, Font.DemiBold)
                                            color: "white"
                                        }
                                        onClicked: detail.model.useTemplate(photoCard.templateId)
                                    }
                                }
                            }
                        }
                    }
                }

                // Attract Screen.
                Column {
                    id: attractTab
                    x: 24
                    y: 24
                    width: tabBody.inner
                    spacing: 20
                    visible: detail.model.tab === 1
                    EmptyMessage {
                        width: parent.width
                        visible: !detail.model.hasAttractVideos
                        text: qsTr("No attract screen videos in this pack.")
                    }
                    Rectangle {
                        objectName: "orientationBar"
                        visible: detail.model.hasAttractVideos
                        width: parent.width
                        height: orientationRow.implicitHeight + 24
                        radius: 10
                        color: AppTheme.muted
                        Row {
                            id: orientationRow
                            x: 12
                            y: 12
                            spacing: 12
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("Active orientation:")
                                font: Fonts.brand(13, Font.Medium)
                                color: AppTheme.textPrimary
                            }
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: switchRow.implicitWidth
                                height: 28
                                radius: 14
                                clip: true
                                color: AppTheme.card
                                Row {
                                    id: switchRow
                                    Repeater {
                                        model: [qsTr("Portrait"), qsTr("Landscape")]
                                        delegate: AbstractButton {
                                            id: orientationButton
                                            required property string modelData
                                            required property int index
                                            readonly property bool active: detail.model.activeOrientation === index
                                            objectName: "orientation-" + index
                                            height: 28
                                            leftPadding: 14
                                            rightPadding: 14
                                            background: Rectangle {
                                                color: orientationButton.active ? "white" : AppTheme.card
                                            }
                                            contentItem: Text {
                                                verticalAlignment: Text.AlignVCenter
                                                text: orientationButton.modelData
                                                font: Fonts.brand(12, Font.DemiBold)
                                                color: orientationButton.active ? "black" : AppTheme.textSecondary
                                            }
                                            onClicked: detail.model.selectOrientation(index)
                                        }
                                    }
                                }
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 14
                                    color: "transparent"
                                    border.width: 1
                                    border.color: AppTheme.border
                                }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("The other orientation's videos are shown inactive below.")
                                font: Fonts.brand(11, Font.Normal)
                                color: AppTheme.textSecondary
                            }
                        }
                    }
                    Column {
                        objectName: "portraitSection"
                        width: parent.width
                        spacing: 8
                        visible: detail.model.portraitVideos.count > 0
                        opacity: detail.model.activeOrientation === 0 ? 1 : 0.5
                        Heading {
                            text: qsTr("PORTRAIT")
                        }
                        AssetGrid {
                            width: parent.width
                            assets: detail.model.portraitVideos
                            videos: true
                            labelled: true
                        }
                    }
                    Column {
                        objectName: "landscapeSection"
                        width: parent.width
                        spacing: 8
                        visible: detail.model.landscapeVideos.count > 0
                        opacity: detail.model.activeOrientation === 1 ? 1 : 0.5
                        Heading {
                            text: qsTr("LANDSCAPE")
                        }
                        AssetGrid {
                            width: parent.width
                            assets: detail.model.landscapeVideos
                            videos: true
                            labelled: true
                        }
                    }
                }

                // Start Screen.
                Column {
                    id: startTab
                    x: 24
                    y: 24
                    width: tabBody.inner
                    spacing: 24
                    visible: detail.model.tab === 2
                    Column {
                        width: parent.width
                        spacing: 8
                        Heading {
                            text: qsTr("BACKGROUND PHOTOS")
                        }
                        Text {
                            visible: detail.model.startImages.count === 0
                            text: qsTr("None found.")
                            font: Fonts.brand(13, Font.Normal)
                            color: AppTheme.textSecondary
                        }
                        AssetGrid {
                            width: parent.width
                            visible: detail.model.startImages.count > 0
                            assets: detail.model.startImages
                        }
                    }
                    Column {
                        width: parent.width
                        spacing: 8
                        Heading {
                            text: qsTr("CAPTURE BUTTONS")
                        }
                        Text {
                            visible: detail.model.captureButtons.count === 0
                            text: qsTr("None found.")
                            font: Fonts.brand(13, Font.Normal)
                            color: AppTheme.textSecondary
                        }
                        Row {
                            spacing: 16
                            visible: detail.model.captureButtons.count > 0
                            Repeater {
                                model: detail.model.captureButtons
                                delegate: Rectangle {
                                    id: buttonCard
                                    required property string assetId
                                    required property string title
                                    required property url mediaUrl
                                    required property bool hasMedia
                                    objectName: "captureButton-" + assetId
                                    width: buttonColumn.implicitWidth + 24
                                    height: buttonColumn.implicitHeight + 24
                                    radius: 12
                                    color: AppTheme.card
                                    border.width: 1
                                    border.color: AppTheme.border
                                    Column {
                                        id: buttonColumn
                                        anchors.centerIn: parent
                                        spacing: 6
                                        Image {
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            visible: buttonCard.hasMedia
                                            width: 64
                                            height: 64
                                            source: buttonCard.mediaUrl
                                            fillMode: Image.PreserveAspectFit
                                            asynchronous: true
                                        }
                                        Text {
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            text: buttonCard.title
                                            textFormat: Text.PlainText
                                            font: Fonts.brand(11, Font.Normal)
                                            color: AppTheme.textSecondary
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                // Overlays.
                Column {
                    id: overlaysTab
                    x: 24
                    y: 24
                    width: tabBody.inner
                    spacing: 16
                    visible: detail.model.tab === 3
                    Text {
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: qsTr("Not yet used by any feature — stored here so nothing from the pack is lost until GIF/Boomerang/Video overlay support is built.")
                        font: Fonts.brand(12, Font.Normal)
                        color: AppTheme.textSecondary
                    }
                    EmptyMessage {
                        width: parent.width
                        visible: detail.model.overlayVideos.count === 0
                        text: qsTr("No overlay videos in this pack.")
                    }
                    AssetGrid {
                        width: parent.width
                        visible: detail.model.overlayVideos.count > 0
                        assets: detail.model.overlayVideos
                        videos: true
                    }
                }
            }
        }
    }

    // The preview of one design.
    Item {
        objectName: "packPreview"
        anchors.fill: parent
        visible: detail.model.hasPreview
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.4)
            InputShield {
                anchors.fill: parent
                onClicked: detail.model.closePreview()
            }
        }
        Rectangle {
            anchors.centerIn: parent
            width: 420
            height: packPreviewColumn.implicitHeight + 48
            radius: 16
            color: AppTheme.card
            MouseArea {
                anchors.fill: parent
            }
            Column {
                id: packPreviewColumn
                x: 24
                y: 24
                width: 372
                spacing: 16
                Rectangle {
                    id: previewBox
                    readonly property size fit: detail.model.fitted(detail.model.previewAspect, Qt.size(324, 312))
                    width: parent.width
                    height: fit.height + 48
                    radius: 12
                    color: AppTheme.muted
                    clip: true
                    PackPhotoThumbnailView {
                        anchors.centerIn: parent
                        width: previewBox.fit.width
                        height: previewBox.fit.height
                        templateValue: detail.model.previewValue
                    }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: detail.model.previewName
                    textFormat: Text.PlainText
                    font: Fonts.brand(15, Font.DemiBold)
                    color: AppTheme.textPrimary
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 10
                    AbstractButton {
                        anchors.verticalCenter: parent.verticalCenter
                        padding: 0
                        background: Item {}
                        contentItem: Text {
                            text: qsTr("Close")
                            font: Fonts.brand(13, Font.DemiBold)
                            color: AppTheme.textSecondary
                        }
                        onClicked: detail.model.closePreview()
                    }
                    AbstractButton {
                        objectName: "packPreviewUse"
                        implicitHeight: 40
                        leftPadding: 18
                        rightPadding: 18
                        enabled: !detail.model.isCopying
                        background: Rectangle {
                            radius: 8
                            color: "black"
                        }
                        contentItem: Text {
                            verticalAlignment: Text.AlignVCenter
                            text: detail.model.useText(detail.model.previewId, detail.model.usingTemplateID)
                            font: Fonts.brand(13, Font.DemiBold)
                            color: "white"
                        }
                        onClicked: detail.model.usePreviewed()
                    }
                }
            }
        }
    }

    // The use-pack sheet over a dimmed screen.
    Item {
        objectName: "usePackLayer"
        anchors.fill: parent
        visible: detail.model.showUsePackSheet
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.45)
            InputShield {
                anchors.fill: parent
            }
        }
        UsePackSheet {
            anchors.centerIn: parent
            model: detail.model.sheet
        }
    }
}
