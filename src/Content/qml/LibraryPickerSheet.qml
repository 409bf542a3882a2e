// The sheet's parts are components its loaders make; Qt 6.4 runs them as
// unbound components, so the lint of their accesses to the sheet is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// LibraryPickerSheet(kind:loadLibrary:own:assignedIds:preferred:animated:
// busy:errorText:onPickLibrary:onPickOwn:onClose:): the modal sheet in which
// one design is picked from the account's own and the service's library.
// Everything it shows is its model's; the sheet lays it out: the header
// (Back in the detail view, the title, the search field while browsing,
// the close button), then the browsing view (chips and a grid of cards) or
// the detail view (the variants, a large preview, the footer lines and the
// pick button). 880 × 680, never larger than the window. Opening it starts a
// showing of the model (one library load), closing it ends it. It never
// closes itself: the close button asks the model, whose owner closes it.
Popup {
    id: sheet
    objectName: "libraryPickerSheet"
    property LibraryPickerSheetModel model
    readonly property size sheetSize: sheet.model && sheet.parent
        ? sheet.model.sheetSize(Qt.size(sheet.parent.width, sheet.parent.height)) : Qt.size(880, 680)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: sheet.sheetSize.width
    height: sheet.sheetSize.height
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 0
    onOpened: if (sheet.model) sheet.model.appear()
    onClosed: if (sheet.model) sheet.model.disappear()

    background: Rectangle {
        color: "white"
        radius: 12
    }

    contentItem: Loader {
        active: sheet.model !== null
        sourceComponent: sheetBody
    }

    Component {
        id: sheetBody
        ColumnLayout {
            spacing: 0
            // Header.
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 22
                Layout.rightMargin: 22
                Layout.topMargin: 16
                Layout.bottomMargin: 16
                spacing: 12
                RoundSymbolButton {
                    objectName: "pickerBackButton"
                    visible: sheet.model.inDetail
                    side: 36
                    symbol: "chevron.left"
                    symbolSize: 14
                    outlined: true
                    onClicked: sheet.model.back()
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "pickerTitle"
                        Layout.fillWidth: true
                        text: sheet.model.headerTitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Fonts.lexend(19, Font.Bold)
                        color: EventUI.ink
                    }
                    Text {
                        visible: !sheet.model.inDetail
                        text: sheet.model.headerSubtitle
                        font: Fonts.materialM(12, Font.Medium)
                        color: EventUI.mute
                    }
                }
                Rectangle {
                    objectName: "pickerSearch"
                    visible: !sheet.model.inDetail
                    Layout.preferredWidth: 220
                    Layout.preferredHeight: 38
                    radius: 19
                    color: "white"
                    border.width: 1
                    border.color: SettingsForm.outline
                    SymbolImage {
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: "magnifyingglass"
                        size: 13
                        color: EventUI.mute
                    }
                    TextInput {
                        id: searchField
                        objectName: "pickerSearchField"
                        x: 35
                        width: parent.width - 49
                        anchors.verticalCenter: parent.verticalCenter
                        clip: true
                        text: sheet.model.search
                        font: Fonts.materialM(13, Font.Normal)
                        color: EventUI.ink
                        onTextEdited: sheet.model.search = text
                        Text {
                            anchors.fill: parent
                            visible: searchField.text.length === 0
                            text: sheet.model.searchPrompt
                            textFormat: Text.PlainText
                            font: searchField.font
                            color: EventUI.mute
                        }
                    }
                }
                RoundSymbolButton {
                    objectName: "pickerCloseButton"
                    side: 34
                    symbol: "xmark"
                    symbolSize: 13
                    filled: true
                    enabled: sheet.model.closeEnabled
                    onClicked: sheet.model.close()
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: EventUI.line
            }
            Loader {
                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: sheet.model.inDetail ? detailView : listView
            }
        }
    }

    // Browsing: chips over the grid, the spinner or the message.
    Component {
        id: listView
        ColumnLayout {
            spacing: 0
            Flickable {
                Layout.fillWidth: true
                Layout.preferredHeight: 60
                contentWidth: chipRow.implicitWidth + 44
                flickableDirection: Flickable.HorizontalFlick
                clip: true
                Row {
                    id: chipRow
                    x: 22
                    y: 12
                    spacing: 8
                    Repeater {
                        model: sheet.model.chips
                        Rectangle {
                            id: chip
                            required property var modelData
                            readonly property bool selected: chip.modelData.value === sheet.model.category
                            objectName: "pickerChip"
                            width: chipText.implicitWidth + 32
                            height: 36
                            radius: 18
                            color: chip.selected ? EventUI.ink : "white"
                            border.width: 1
                            border.color: chip.selected ? EventUI.ink : SettingsForm.outline
                            Text {
                                id: chipText
                                anchors.centerIn: parent
                                text: chip.modelData.text
                                textFormat: Text.PlainText
                                font: Fonts.materialM(13, Font.DemiBold)
                                color: chip.selected ? "white" : EventUI.ink
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: sheet.model.category = chip.modelData.value
                            }
                        }
                    }
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                BrandSpinner {
                    objectName: "pickerSpinner"
                    visible: sheet.model.loading
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 60
                    size: 46
                    lineWidth: 5
                    color: EventUI.mute
                }
                Text {
                    objectName: "pickerMessage"
                    visible: sheet.model.showsMessage
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 50
                    width: parent.width - 44
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: sheet.model.messageText
                    font: Fonts.materialM(13, Font.Normal)
                    color: EventUI.mute
                }
                GridView {
                    id: grid
                    objectName: "pickerGrid"
                    visible: !sheet.model.loading && !sheet.model.showsMessage
                    anchors.fill: parent
                    anchors.leftMargin: 22
                    anchors.rightMargin: 6
                    clip: true
                    readonly property int columns: sheet.model.columnsFor(width - 16)
                    readonly property real cardWidth: Math.floor((width - 16 - 16 * (columns - 1)) / columns)
                    cellWidth: cardWidth + 16
                    cellHeight: sheet.model.previewHeight + 8 + 40 + 18
                    bottomMargin: 24
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}
                    model: sheet.model.shown
                    delegate: Item {
                        id: cell
                        required property int index
                        required property string title
                        required property string subtitle
                        required property bool hasThumb
                        required property var thumbTemplate
                        required property bool thumbStrip
                        required property url thumbVideo
                        required property url thumbPosterVideo
                        required property url thumbPosterImage
                        required property bool playable
                        required property bool playing
                        objectName: "pickerCard"
                        width: grid.cardWidth
                        height: grid.cellHeight - 18

                        HoverHandler {
                            onHoveredChanged: hovered ? sheet.model.hoverEntered(cell.index)
                                                      : sheet.model.hoverExited(cell.index)
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: sheet.model.open(cell.index)
                        }
                        Column {
                            width: parent.width
                            spacing: 8
                            Rectangle {
                                objectName: "pickerCardPreview"
                                width: parent.width
                                height: sheet.model.previewHeight
                                radius: 16
                                color: sheet.model.previewFill
                                border.width: 1
                                border.color: EventUI.line
                                clip: true
                                Rectangle {
                                    visible: sheet.model.extraLayer
                                    anchors.fill: parent
                                    anchors.margins: 1
                                    radius: 15
                                    color: KitColors.tileFill
                                }
                                LibraryThumb {
                                    visible: cell.hasThumb
                                    anchors.fill: parent
                                    anchors.margins: sheet.model.thumbPadding
                                    templateValue: cell.thumbTemplate
                                    strip: cell.thumbStrip
                                    overPhoto: sheet.model.overPhoto
                                    videoURL: cell.thumbVideo
                                    playing: cell.playing
                                    posterVideo: cell.thumbPosterVideo
                                    posterImage: cell.thumbPosterImage
                                }
                            }
                            Text {
                                width: parent.width
                                text: cell.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: Fonts.materialM(13.5, Font.DemiBold)
                                color: EventUI.ink
                            }
                            Text {
                                width: parent.width
                                topPadding: -4
                                text: cell.subtitle
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: Fonts.materialM(11.5, Font.Normal)
                                color: EventUI.mute
                            }
                        }
                        Rectangle {
                            objectName: "pickerPlayButton"
                            visible: cell.playable
                            x: parent.width - 10 - width
                            y: sheet.model.playButtonTop
                            width: 32
                            height: 32
                            radius: 16
                            color: Qt.rgba(0, 0, 0, 0.7)
                            SymbolImage {
                                anchors.centerIn: parent
                                name: cell.playing ? "pause.fill" : "play.fill"
                                size: 12
                                color: "white"
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: sheet.model.togglePlay(cell.index)
                            }
                        }
                    }
                }
            }
        }
    }

    // One design: its variants, the preview and the footer.
    Component {
        id: detailView
        ColumnLayout {
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 18
                spacing: 16
                GridView {
                    id: variantGrid
                    objectName: "pickerVariants"
                    Layout.preferredWidth: sheet.model.variantListWidth
                    Layout.fillHeight: true
                    clip: true
                    leftMargin: 6
                    topMargin: 6
                    rightMargin: 6
                    bottomMargin: 6
                    readonly property real cellW: (width - 12 - 10 * (sheet.model.variantColumns - 1))
                                                  / sheet.model.variantColumns
                    cellWidth: cellW + 10
                    cellHeight: sheet.model.variantThumbHeight + 16 + 6 + 18 + 10
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}
                    model: sheet.model.variants
                    delegate: Rectangle {
                        id: variantCell
                        required property int index
                        required property var modelData
                        readonly property bool selected: variantCell.index === sheet.model.selectedIndex
                        objectName: "pickerVariant"
                        width: variantGrid.cellW
                        height: variantGrid.cellHeight - 10
                        radius: 14
                        color: "white"
                        border.width: variantCell.selected ? 2.5 : 1
                        border.color: variantCell.selected ? EventUI.ink : EventUI.line
                        MouseArea {
                            anchors.fill: parent
                            onClicked: sheet.model.selectVariant(variantCell.index)
                        }
                        Column {
                            x: 8
                            y: 8
                            width: parent.width - 16
                            spacing: 6
                            Rectangle {
                                width: parent.width
                                height: sheet.model.variantThumbHeight
                                radius: 8
                                color: sheet.model.extraLayer ? KitColors.tileFill : "transparent"
                                clip: true
                                LibraryThumb {
                                    anchors.fill: parent
                                    anchors.margins: sheet.model.variantThumbPadding
                                    templateValue: variantCell.modelData.templateValue
                                    strip: variantCell.modelData.strip
                                    overPhoto: sheet.model.overPhoto
                                    posterVideo: variantCell.modelData.posterVideo
                                    posterImage: variantCell.modelData.posterImage
                                }
                            }
                            Row {
                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: 4
                                Text {
                                    text: variantCell.modelData.caption
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Fonts.materialM(11, Font.DemiBold)
                                    color: EventUI.ink
                                }
                                SymbolImage {
                                    visible: variantCell.modelData.hasPhotos
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "camera"
                                    size: 9
                                    color: EventUI.mute
                                }
                                Text {
                                    visible: variantCell.modelData.hasPhotos
                                    text: variantCell.modelData.photos
                                    textFormat: Text.PlainText
                                    font: Fonts.materialM(11, Font.DemiBold)
                                    color: EventUI.mute
                                }
                            }
                        }
                    }
                }
                Rectangle {
                    id: previewBox
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    radius: 16
                    color: KitColors.tileFill
                    LibraryThumb {
                        objectName: "pickerDetailPreview"
                        visible: sheet.model.hasSelection
                        anchors.centerIn: parent
                        width: Math.min(previewBox.width - 32, sheet.model.previewMaxWidth)
                        height: Math.min(previewBox.height - 32, sheet.model.previewMaxHeight)
                        templateValue: sheet.model.selectedTemplate
                        strip: sheet.model.selectedStrip
                        overPhoto: sheet.model.overPhoto
                        videoURL: sheet.model.selectedAnimatedUrl
                        playing: sheet.model.animated
                        posterVideo: sheet.model.selectedPosterVideo
                        posterImage: sheet.model.selectedPosterImage
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: EventUI.line
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 22
                Layout.rightMargin: 22
                Layout.topMargin: 14
                Layout.bottomMargin: 14
                spacing: 16
                ColumnLayout {
                    spacing: 3
                    Text {
                        objectName: "pickerFooterTitle"
                        visible: sheet.model.hasSelection
                        text: sheet.model.footerTitle
                        textFormat: Text.PlainText
                        font: Fonts.lexend(16, Font.Bold)
                        color: EventUI.ink
                    }
                    Text {
                        objectName: "pickerSizeLine"
                        visible: sheet.model.sizeLine.length > 0
                        text: sheet.model.sizeLine
                        font: Fonts.materialM(12, Font.Medium)
                        color: EventUI.mute
                    }
                    Text {
                        objectName: "pickerWarningLine"
                        visible: sheet.model.warningLine.length > 0
                        text: sheet.model.warningLine
                        font: Fonts.materialM(12, Font.DemiBold)
                        color: Vorquil.red
                    }
                    Text {
                        objectName: "pickerErrorLine"
                        visible: sheet.model.hasSelection && sheet.model.hasErrorText
                        Layout.maximumWidth: 560
                        wrapMode: Text.Wrap
                        text: sheet.model.errorText
                        textFormat: Text.PlainText
                        font: Fonts.materialM(12, Font.DemiBold)
                        color: Vorquil.red
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                Rectangle {
                    objectName: "pickerPickButton"
                    Layout.preferredWidth: pickText.implicitWidth + 56
                    Layout.preferredHeight: 44
                    radius: 22
                    color: EventUI.ink
                    opacity: sheet.model.pickEnabled ? 1 : 0.5
                    Text {
                        id: pickText
                        anchors.centerIn: parent
                        text: sheet.model.pickText
                        font: Fonts.lexend(14, Font.DemiBold)
                        color: "white"
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: sheet.model.pickEnabled
                        onClicked: sheet.model.pick()
                    }
                }
            }
        }
    }

    // A round button holding one symbol: an outlined or a filled circle.
    component RoundSymbolButton: Rectangle {
        id: roundButton
        property real side: 34
        property string symbol
        property real symbolSize: 13
        property bool outlined: false
        property bool filled: false
        signal clicked()
        Layout.preferredWidth: side
        Layout.preferredHeight: side
        radius: side / 2
        color: roundButton.filled ? EventUI.soft : "white"
        border.width: roundButton.outlined ? 1 : 0
        border.color: SettingsForm.outline
        opacity: roundButton.enabled ? 1 : 0.5
        SymbolImage {
            anchors.centerIn: parent
            name: roundButton.symbol
            size: roundButton.symbolSize
            color: EventUI.ink
        }
        MouseArea {
            anchors.fill: parent
            enabled: roundButton.enabled
            onClicked: roundButton.clicked()
        }
    }
}
