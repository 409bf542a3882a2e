pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// TemplateLibraryBrowserView(store:onBack:onUsed:): the service's pre-made
// packs and templates. A header (the back link, the title and its line, the
// category button) over a scrolling column: the error banner, the packs
// section and the templates section, each a spinner, a grid or an empty
// state. Over it the category menu (a click outside its panel closes it)
// and the preview of one library template. A pack card asks its owner to
// open the pack; every decision is the model's.
Rectangle {
    id: browser
    objectName: "templateLibraryBrowser"

    required property TemplateLibraryBrowserViewModel model
    signal back()

    color: AppTheme.background

    // The empty state of a section: icon, title and subtitle in an outline.
    component EmptyState: Rectangle {
        id: empty
        property string iconName
        property string title
        property string subtitle
        implicitHeight: emptyColumn.implicitHeight + 80
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: AppTheme.border
        Column {
            id: emptyColumn
            anchors.centerIn: parent
            spacing: 8
            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                name: empty.iconName
                size: 32
                color: AppTheme.textSecondary
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: empty.title
                font: Fonts.brand(15, Font.DemiBold)
                color: AppTheme.textPrimary
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: empty.subtitle
                font: Fonts.brand(13, Font.Normal)
                color: AppTheme.textSecondary
            }
        }
    }

    component SectionSpinner: Item {
        implicitHeight: 20 + 46
        BrandSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 20
            color: "white"
            size: 46
            lineWidth: 5
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The header.
        Item {
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight + 40
            RowLayout {
                id: headerRow
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                anchors.topMargin: 20
                anchors.bottomMargin: 20
                spacing: 0
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    AbstractButton {
                        objectName: "libraryBack"
                        Layout.bottomMargin: 4
                        padding: 0
                        background: Item {}
                        contentItem: Row {
                            spacing: 6
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "arrow.left"
                                size: 12
                                color: AppTheme.textSecondary
                            }
                            Text {
                                text: qsTr("My templates")
                                font: Fonts.brand(13, Font.DemiBold)
                                color: AppTheme.textSecondary
                            }
                        }
                        onClicked: browser.back()
                    }
                    Text {
                        text: qsTr("Browse Pre-made")
                        font: Fonts.brand(20, Font.DemiBold)
                        color: AppTheme.textPrimary
                    }
                    Text {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: qsTr("Ready-made packs — photo template, attract screen, start screen & overlays in one — plus standalone templates.")
                        font: Fonts.brand(13, Font.Normal)
                        color: AppTheme.textSecondary
                    }
                }
                Item {
                    Layout.preferredWidth: 16
                }
                AbstractButton {
                    id: filterButton
                    objectName: "categoryFilterButton"
                    Layout.alignment: Qt.AlignTop
                    readonly property color tint: browser.model.filterActive ? AppTheme.accent : AppTheme.textPrimary
                    implicitHeight: 40
                    leftPadding: 16
                    rightPadding: 16
                    background: Rectangle {
                        radius: 8
                        color: "transparent"
                        border.width: 1
                        border.color: browser.model.filterActive ? AppTheme.accent : AppTheme.border
                    }
                    contentItem: Row {
                        spacing: 8
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "slider.horizontal.3"
                            size: 14
                            color: filterButton.tint
                        }
                        Text {
                            objectName: "categoryFilterText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: browser.model.filterText
                            font: Fonts.brand(14, Font.DemiBold)
                            color: filterButton.tint
                        }
                    }
                    onClicked: browser.model.toggleCategoryMenu()
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppTheme.border
        }

        Flickable {
            id: scroller
            objectName: "libraryScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
            }

            Column {
                id: body
                readonly property real inner: scroller.width - 48
                width: scroller.width
                padding: 24
                spacing: 32

                Rectangle {
                    objectName: "libraryError"
                    visible: browser.model.loadError.length > 0
                    width: Math.min(body.inner, libraryErrorText.implicitWidth + 24)
                    height: libraryErrorText.implicitHeight + 24
                    radius: 10
                    color: Qt.rgba(AppTheme.danger.r, AppTheme.danger.g, AppTheme.danger.b, 0.08)
                    Text {
                        id: libraryErrorText
                        x: 12
                        y: 12
                        width: Math.min(implicitWidth, body.inner - 24)
                        text: browser.model.loadError
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font: Fonts.brand(13, Font.Normal)
                        color: AppTheme.danger
                    }
                }

                // Packs.
                Column {
                    width: body.inner
                    spacing: 16
                    Text {
                        text: qsTr("Packs")
                        font: Fonts.brand(17, Font.DemiBold)
                        color: AppTheme.textPrimary
                    }
                    SectionSpinner {
                        width: parent.width
                        visible: browser.model.packsState === TemplateLibraryBrowserViewModel.Loading
                    }
                    Flow {
                        id: packGrid
                        objectName: "packGrid"
                        readonly property real cell: AdaptiveGrid.columnWidth(width, 160, 200, 16)
                        width: parent.width
                        spacing: 16
                        visible: browser.model.packsState === TemplateLibraryBrowserViewModel.Grid
                        Repeater {
                            model: browser.model.packs
                            delegate: AbstractButton {
                                id: packCard
                                required property string packId
                                required property string name
                                required property string detailText
                                required property url coverUrl
                                required property bool hasCoverUrl
                                objectName: "packCard-" + packId
                                width: packGrid.cell
                                height: packColumn.implicitHeight
                                padding: 0
                                background: Rectangle {
                                    radius: 12
                                    color: AppTheme.card
                                    border.width: 1
                                    border.color: AppTheme.border
                                }
                                contentItem: Item {}
                                onClicked: browser.model.openPack(packId)
                                Column {
                                    id: packColumn
                                    width: parent.width
                                    Item {
                                        width: parent.width
                                        height: width
                                        clip: true
                                        Rectangle {
                                            anchors.fill: parent
                                            anchors.margins: 1
                                            color: AppTheme.muted
                                        }
                                        Image {
                                            anchors.fill: parent
                                            anchors.margins: 1
                                            visible: packCard.hasCoverUrl
                                            source: packCard.coverUrl
                                            fillMode: Image.PreserveAspectCrop
                                            asynchronous: true
                                        }
                                        SymbolImage {
                                            anchors.centerIn: parent
                                            visible: !packCard.hasCoverUrl
                                            name: "photo.on.rectangle"
                                            size: 28
                                            color: AppTheme.textSecondary
                                        }
                                    }
                                    Column {
                                        width: parent.width
                                        padding: 10
                                        spacing: 2
                                        Text {
                                            width: parent.width - 20
                                            text: packCard.name
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                            font: Fonts.brand(13, Font.Medium)
                                            color: AppTheme.textPrimary
                                        }
                                        Text {
                                            width: parent.width - 20
                                            text: packCard.detailText
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            font: Fonts.brand(11, Font.Normal)
                                            color: AppTheme.textSecondary
                                        }
                                    }
                                }
                            }
                        }
                    }
                    EmptyState {
                        objectName: "packsEmpty"
                        width: parent.width
                        visible: browser.model.packsState === TemplateLibraryBrowserViewModel.Empty
                        iconName: "shippingbox"
                        title: browser.model.packsEmptyTitle
                        subtitle: browser.model.packsEmptySubtitle
                    }
                }

                // Templates.
                Column {
                    width: body.inner
                    spacing: 16
                    Text {
                        text: qsTr("Templates")
                        font: Fonts.brand(17, Font.DemiBold)
                        color: AppTheme.textPrimary
                    }
                    SectionSpinner {
                        width: parent.width
                        visible: browser.model.templatesState === TemplateLibraryBrowserViewModel.Loading
                    }
                    Flow {
                        objectName: "libraryTemplateGrid"
                        width: parent.width
                        spacing: 20
                        visible: browser.model.templatesState === TemplateLibraryBrowserViewModel.Grid
                        Repeater {
                            model: browser.model.templates
                            delegate: AbstractButton {
                                id: templateCard
                                required property string templateId
                                required property string name
                                required property string categoryText
                                required property var templateValue
                                required property bool hasElements
                                required property size thumbnailSize
                                objectName: "libraryTemplateCard-" + templateId
                                width: 280
                                height: templateColumn.implicitHeight + 40
                                padding: 0
                                background: Rectangle {
                                    radius: 12
                                    color: AppTheme.muted
                                }
                                contentItem: Item {}
                                onClicked: browser.model.preview(templateId)
                                Column {
                                    id: templateColumn
                                    x: 20
                                    y: 20
                                    width: 240
                                    Item {
                                        width: 240
                                        height: 208
                                        TemplateLayoutIconView {
                                            anchors.centerIn: parent
                                            visible: templateCard.hasElements
                                            width: templateCard.thumbnailSize.width
                                            height: templateCard.thumbnailSize.height
                                            templateValue: templateCard.templateValue
                                        }
                                    }
                                    Text {
                                        width: 240
                                        topPadding: 12
                                        text: templateCard.name
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font: Fonts.brand(14, Font.Medium)
                                        color: AppTheme.textPrimary
                                    }
                                    Text {
                                        width: 240
                                        text: templateCard.categoryText
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font: Fonts.brand(12, Font.Normal)
                                        color: AppTheme.textSecondary
                                    }
                                }
                            }
                        }
                    }
                    EmptyState {
                        objectName: "templatesEmpty"
                        width: parent.width
                        visible: browser.model.templatesState === TemplateLibraryBrowserViewModel.Empty
                        iconName: "rectangle.stack"
                        title: browser.model.templatesEmptyTitle
                        subtitle: browser.model.templatesEmptySubtitle
                    }
                }
            }
        }
    }

    // The category menu over a layer that takes every click.
    InputShield {
        objectName: "categoryMenuLayer"
        anchors.fill: parent
        visible: browser.model.categoryMenuOpen
        onClicked: browser.model.closeCategoryMenu()

        SoftShadow {
            anchors.fill: categoryPanel
            cornerRadius: 12
            blur: 16
            offsetY: 6
            strength: 0.15
            layers: 4
        }
        Rectangle {
            id: categoryPanel
            objectName: "categoryMenu"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 76
            anchors.rightMargin: 24
            width: 240
            height: menuColumn.implicitHeight
            radius: 12
            color: AppTheme.card
            border.width: 1
            border.color: AppTheme.border
            // Clicks on the panel stay on it.
            MouseArea {
                anchors.fill: parent
            }
            Column {
                id: menuColumn
                width: parent.width
                Item {
                    width: parent.width
                    height: 28 + 20
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("All Categories")
                        font: Fonts.brand(14, Font.DemiBold)
                        color: AppTheme.textPrimary
                    }
                    AbstractButton {
                        objectName: "categoryClear"
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        visible: browser.model.filterActive
                        padding: 0
                        background: Item {}
                        contentItem: Text {
                            text: qsTr("Clear")
                            font: Fonts.brand(12, Font.DemiBold)
                            color: AppTheme.textSecondary
                        }
                        onClicked: browser.model.clearCategories()
                    }
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    color: AppTheme.border
                }
                ListView {
                    id: categoryList
                    objectName: "categoryList"
                    width: parent.width
                    height: Math.min(320, contentHeight)
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: browser.model.categories
                    ScrollBar.vertical: ScrollBar {
                        policy: ScrollBar.AlwaysOn
                    }
                    delegate: AbstractButton {
                        id: categoryRow
                        required property string name
                        required property bool ticked
                        objectName: "categoryRow-" + name
                        width: categoryList.width
                        leftPadding: 14
                        rightPadding: 14
                        topPadding: 8
                        bottomPadding: 8
                        background: Item {}
                        contentItem: Row {
                            spacing: 10
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                name: categoryRow.ticked ? "checkmark.square.fill" : "square"
                                size: 14
                                color: categoryRow.ticked ? AppTheme.textPrimary : AppTheme.textSecondary
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: categoryRow.name
                                font: Fonts.brand(13, Font.Normal)
                                color: AppTheme.textPrimary
                            }
                        }
                        onClicked: browser.model.toggleCategory(name)
                    }
                }
            }
        }
    }

    // The preview of one library template.
    Item {
        objectName: "libraryPreview"
        anchors.fill: parent
        visible: browser.model.hasPreview

        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.4)
            InputShield {
                anchors.fill: parent
                onClicked: browser.model.closePreview()
            }
        }
        Rectangle {
            objectName: "libraryPreviewPanel"
            anchors.centerIn: parent
            width: 420
            height: previewColumn.implicitHeight + 48
            radius: 16
            color: AppTheme.card
            MouseArea {
                anchors.fill: parent
            }
            Column {
                id: previewColumn
                x: 24
                y: 24
                width: 372
                spacing: 16
                Rectangle {
                    width: parent.width
                    height: browser.model.previewBoxHeight
                    radius: 12
                    color: AppTheme.muted
                    clip: true
                    TemplateLayoutIconView {
                        anchors.centerIn: parent
                        visible: browser.model.previewHasElements
                        width: browser.model.previewIconSize.width
                        height: browser.model.previewIconSize.height
                        templateValue: browser.model.previewValue
                    }
                }
                Text {
                    width: parent.width
                    text: browser.model.previewCategoryText
                    textFormat: Text.PlainText
                    font: Fonts.brand(13, Font.Normal)
                    color: AppTheme.textSecondary
                }
                Row {
                    anchors.right: parent.right
                    spacing: 20
                    AbstractButton {
                        objectName: "libraryPreviewCancel"
                        anchors.verticalCenter: parent.verticalCenter
                        padding: 0
                        background: Item {}
                        contentItem: Text {
                            text: qsTr("Cancel")
                            font: Fonts.brand(13, Font.DemiBold)
                            color: AppTheme.textSecondary
                        }
                        onClicked: browser.model.closePreview()
                    }
                    AbstractButton {
                        objectName: "libraryPreviewUse"
                        enabled: !browser.model.isUsing
                        implicitHeight: 40
                        leftPadding: 18
                        rightPadding: 18
                        background: Rectangle {
                            radius: 8
                            color: "black"
                        }
                        contentItem: Text {
                            verticalAlignment: Text.AlignVCenter
                            text: browser.model.useButtonText
                            font: Fonts.brand(13, Font.DemiBold)
                            color: "white"
                        }
                        onClicked: browser.model.usePreviewed()
                    }
                }
            }
        }
    }
}
