import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vorquillane

// The editor's parts are components the loader and repeaters make; qmllint
// cannot follow the root's id into them.
// qmllint disable unqualified
// TemplateEditorView(store:templateID:): one template on the editor screen.
// A spinner while the model loads, the load error alone if it fails, else
// the toolbar over three columns: layers (220), the canvas and the
// inspector (280). The model's load runs each time the screen is shown.
// The keys of the screen (undo, redo, duplicate, delete, nudging) are taken
// here and decided by the state, never while a text input has the focus.
FocusScope {
    id: root
    objectName: "templateEditorRoot"

    property EventStore store
    property string templateID
    // Previews hand a state over a filled model instead.
    property TemplateEditorViewState viewState: TemplateEditorViewState {
        store: root.store
        templateID: root.templateID
    }
    readonly property TemplateEditorViewModel vm: root.viewState ? root.viewState.viewModel : null
    // The editor's marks over the print's drawing; off shows the print alone.
    property bool marks: true
    // The text inspector's font picker starts open (previews of the screen).
    property bool fontPickerOpen: false

    focus: true

    // A pull-down of the toolbar: its title and a chevron in an outlined box.
    component TemplateEditorPicker: Rectangle {
        id: picker
        property string title
        default property Menu menu
        implicitWidth: pickerRow.implicitWidth + 20
        implicitHeight: 30
        radius: 6
        color: "transparent"
        border.color: AppTheme.border
        border.width: 1
        Component.onCompleted: if (picker.menu) picker.menu.parent = picker
        Row {
            id: pickerRow
            anchors.centerIn: parent
            spacing: 4
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: picker.title
                font: Fonts.brand(12, Font.Medium)
                color: AppTheme.textPrimary
            }
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.down"
                size: 9
                color: AppTheme.textPrimary
            }
        }
        TapHandler {
            onTapped: if (picker.menu) picker.menu.popup(0, picker.height)
        }
    }

    // An icon button of the toolbar: 30 × 30, dimmed while disabled.
    component TemplateEditorIconButton: Item {
        id: iconButton
        property string symbol
        signal clicked()
        implicitWidth: 30
        implicitHeight: 30
        SymbolImage {
            anchors.centerIn: parent
            name: iconButton.symbol
            size: 16
            color: iconButton.enabled ? AppTheme.textPrimary : AppTheme.textSecondary
            opacity: iconButton.enabled ? 1 : 0.3
        }
        TapHandler {
            onTapped: iconButton.clicked()
        }
    }

    Binding {
        target: root.viewState
        property: "shown"
        value: root.visible
    }

    Keys.onPressed: event => {
        event.accepted = root.viewState.handleKeyWithFocus(event.key, event.modifiers, event.isAutoRepeat,
                                                           root.Window.activeFocusItem)
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    // Holds the keyboard focus for the screen's keys (they reach the root's
    // handler from here); a press on the canvas brings it back from a field.
    Item {
        id: keyTarget
        objectName: "editorKeyTarget"
        focus: true
    }

    BrandSpinner {
        objectName: "loadingSpinner"
        anchors.centerIn: parent
        visible: root.viewState.isLoading
        color: "white"
        size: 46
        lineWidth: 5
    }

    Text {
        objectName: "loadErrorText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 40)
        visible: !root.viewState.isLoading && root.viewState.hasLoadError
        text: root.viewState.loadError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: Fonts.brand(14, Font.Normal)
        color: AppTheme.danger
    }

    Loader {
        objectName: "editorLayout"
        anchors.fill: parent
        active: !root.viewState.isLoading && !root.viewState.hasLoadError && root.vm !== null
        sourceComponent: ColumnLayout {
            spacing: 0
            Component.onCompleted: keyTarget.forceActiveFocus()

            // --- Toolbar: title, mode area, variant state, undo and redo, add menu, save state.
            Item {
                objectName: "toolbarRow"
                Layout.fillWidth: true
                implicitHeight: toolbar.implicitHeight + 24

                RowLayout {
                    id: toolbar
                    anchors.fill: parent
                    anchors.leftMargin: 20
                    anchors.rightMargin: 20
                    anchors.topMargin: 12
                    anchors.bottomMargin: 12
                    spacing: 14

                    Text {
                        objectName: "toolbarTitle"
                        text: root.viewState.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        Layout.maximumWidth: 260
                        font: Fonts.brand(15, Font.DemiBold)
                        color: AppTheme.textPrimary
                    }

                    Rectangle {
                        objectName: "overlayBadge"
                        visible: root.viewState.isOverlayFrame
                        implicitWidth: badgeText.implicitWidth + 20
                        implicitHeight: 30
                        radius: 15
                        color: AppTheme.muted
                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            text: root.viewState.overlayBadge
                            textFormat: Text.PlainText
                            font: Fonts.brand(12, Font.DemiBold)
                            color: AppTheme.textPrimary
                        }
                    }

                    TemplateEditorPicker {
                        objectName: "modePicker"
                        visible: !root.viewState.isOverlayFrame
                        title: root.viewState.modeTitle
                        Menu {
                            MenuItem { text: qsTr("Normal"); onTriggered: root.viewState.chooseModeKind("normal") }
                            MenuItem { text: qsTr("AI"); onTriggered: root.viewState.chooseModeKind("ai") }
                            MenuItem { text: qsTr("GIF"); onTriggered: root.viewState.chooseModeKind("gif") }
                            MenuItem { text: qsTr("Boomerang"); onTriggered: root.viewState.chooseModeKind("boomerang") }
                            MenuItem { text: qsTr("Video"); onTriggered: root.viewState.chooseModeKind("video") }
                        }
                    }

                    TemplateEditorPicker {
                        objectName: "orientationPicker"
                        visible: !root.viewState.isOverlayFrame && !root.viewState.isNormalMode
                        title: root.viewState.orientationTitle
                        Menu {
                            MenuItem { text: qsTr("Portrait"); onTriggered: root.viewState.chooseOrientation(false) }
                            MenuItem { text: qsTr("Landscape"); onTriggered: root.viewState.chooseOrientation(true) }
                        }
                    }

                    Text {
                        objectName: "variantNotDesigned"
                        visible: !root.viewState.isNormalMode && !root.vm.isCurrentVariantDesigned
                        text: qsTr("Not designed — falls back to Normal")
                        font: Fonts.brand(11, Font.Normal)
                        color: AppTheme.textSecondary
                    }

                    Text {
                        objectName: "clearVariant"
                        visible: !root.viewState.isNormalMode && root.vm.isCurrentVariantDesigned
                        text: qsTr("Clear variant")
                        font: Fonts.brand(11, Font.Medium)
                        color: AppTheme.danger
                        TapHandler {
                            onTapped: root.vm.clearCurrentVariant()
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    TemplateEditorIconButton {
                        objectName: "undoButton"
                        symbol: "arrow.uturn.backward"
                        enabled: root.vm.canUndo
                        onClicked: root.vm.undo()
                    }

                    TemplateEditorIconButton {
                        objectName: "redoButton"
                        symbol: "arrow.uturn.forward"
                        enabled: root.vm.canRedo
                        onClicked: root.vm.redo()
                    }

                    Rectangle {
                        implicitWidth: 1
                        implicitHeight: 20
                        color: AppTheme.border
                    }

                    Rectangle {
                        objectName: "addElementMenu"
                        implicitWidth: addRow.implicitWidth + 28
                        implicitHeight: 32
                        radius: 7
                        color: "black"
                        Row {
                            id: addRow
                            anchors.centerIn: parent
                            spacing: 6
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "plus.circle.fill"
                                size: 14
                                color: "white"
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("Add Element")
                                font: Fonts.brand(13, Font.DemiBold)
                                color: "white"
                            }
                        }
                        TapHandler {
                            onTapped: addMenu.popup()
                        }
                        Menu {
                            id: addMenu
                            MenuItem {
                                objectName: "addPhotoSlot"
                                text: qsTr("Photo Slot")
                                visible: root.viewState.offersSlotsAndCodes
                                height: visible ? implicitHeight : 0
                                onTriggered: root.viewState.addPhotoSlot()
                            }
                            MenuItem {
                                objectName: "addText"
                                text: qsTr("Text")
                                onTriggered: root.viewState.addText()
                            }
                            MenuItem {
                                objectName: "addImage"
                                text: qsTr("Image…")
                                onTriggered: root.viewState.isUploadingImage = true
                            }
                            MenuItem {
                                objectName: "addQRCode"
                                text: qsTr("QR Code")
                                visible: root.viewState.offersSlotsAndCodes
                                height: visible ? implicitHeight : 0
                                onTriggered: root.viewState.addQRCode()
                            }
                        }
                    }

                    Item {
                        objectName: "saveState"
                        implicitWidth: 20
                        implicitHeight: 20
                        BrandSpinner {
                            anchors.centerIn: parent
                            visible: root.viewState.saveState === TemplateEditorViewState.Saving
                            color: "white"
                            size: 20
                            lineWidth: 2
                        }
                        SymbolImage {
                            anchors.centerIn: parent
                            visible: root.viewState.saveState === TemplateEditorViewState.Failed
                            name: "exclamationmark.triangle.fill"
                            size: 16
                            color: AppTheme.danger
                        }
                        SymbolImage {
                            anchors.centerIn: parent
                            visible: root.viewState.saveState === TemplateEditorViewState.Saved
                            name: "checkmark.circle.fill"
                            size: 16
                            color: AppTheme.success
                            opacity: 0.7
                        }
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

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                // --- Layers: front-most first, drag to restack, order buttons while selected.
                Item {
                    objectName: "layersColumn"
                    Layout.preferredWidth: 220
                    Layout.fillHeight: true

                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 0

                        Text {
                            Layout.leftMargin: 14
                            Layout.rightMargin: 14
                            Layout.topMargin: 12
                            Layout.bottomMargin: 12
                            text: qsTr("Layers")
                            font: Fonts.brand(13, Font.DemiBold)
                            color: AppTheme.textPrimary
                        }

                        Item {
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            clip: true

                            // Index 0 (the back) at the bottom: rows read front to back.
                            ListView {
                                id: layerList
                                objectName: "layerList"
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                height: Math.min(contentHeight, parent.height)
                                verticalLayoutDirection: ListView.BottomToTop
                                interactive: contentHeight > height
                                model: root.vm.elementList
                                delegate: Item {
                                    id: layerRow
                                    required property int index
                                    required property string elementId
                                    required property string kind
                                    required property var slotIndex
                                    required property var text
                                    readonly property bool selected: root.viewState.selectedId === layerRow.elementId
                                    objectName: "layerRow-" + layerRow.elementId
                                    width: layerList.width
                                    height: 38
                                    z: rowDrag.active ? 1 : 0

                                    Rectangle {
                                        id: rowFace
                                        x: 10
                                        y: 4 + rowDrag.translation.y * (rowDrag.active ? 1 : 0)
                                        width: parent.width - 20
                                        height: 30
                                        radius: 6
                                        color: layerRow.selected ? AppTheme.muted : "transparent"

                                        Row {
                                            anchors.left: parent.left
                                            anchors.right: parent.right
                                            anchors.leftMargin: 8
                                            anchors.rightMargin: 8
                                            anchors.verticalCenter: parent.verticalCenter
                                            spacing: 8
                                            SymbolImage {
                                                anchors.verticalCenter: parent.verticalCenter
                                                name: root.viewState.icon(layerRow.kind)
                                                size: 12
                                                color: AppTheme.textSecondary
                                            }
                                            Text {
                                                anchors.verticalCenter: parent.verticalCenter
                                                width: parent.width - 20
                                                text: root.viewState.label(layerRow.kind, layerRow.slotIndex, layerRow.text)
                                                textFormat: Text.PlainText
                                                elide: Text.ElideRight
                                                maximumLineCount: 1
                                                font: Fonts.brand(12, Font.Medium)
                                                color: AppTheme.textPrimary
                                            }
                                        }
                                    }

                                    TapHandler {
                                        onTapped: root.viewState.select(layerRow.elementId)
                                    }
                                    DragHandler {
                                        id: rowDrag
                                        target: null
                                        xAxis.enabled: false
                                        onActiveChanged: {
                                            if (rowDrag.active) return
                                            const count = layerList.count
                                            const row = count - 1 - layerRow.index
                                            root.viewState.moveLayers([row], root.viewState.layerDropDestination(
                                                row, rowDrag.translation.y, layerRow.height, count))
                                        }
                                    }
                                }
                            }
                        }

                        Row {
                            objectName: "orderBar"
                            visible: root.viewState.selectedId.length > 0
                            Layout.margins: 10
                            spacing: 6
                            Repeater {
                                model: [
                                    { symbol: "square.3.layers.3d.top.filled", action: "front" },
                                    { symbol: "arrow.up", action: "forward" },
                                    { symbol: "arrow.down", action: "backward" },
                                    { symbol: "square.3.layers.3d.bottom.filled", action: "back" }
                                ]
                                delegate: Rectangle {
                                    id: orderButton
                                    required property var modelData
                                    objectName: "order-" + orderButton.modelData.action
                                    width: 26
                                    height: 26
                                    radius: 6
                                    color: "transparent"
                                    border.color: AppTheme.border
                                    border.width: 1
                                    SymbolImage {
                                        anchors.centerIn: parent
                                        name: orderButton.modelData.symbol
                                        size: 12
                                        color: AppTheme.textSecondary
                                    }
                                    TapHandler {
                                        onTapped: {
                                            switch (orderButton.modelData.action) {
                                            case "front": root.vm.bringToFront(); break
                                            case "forward": root.vm.moveForward(); break
                                            case "backward": root.vm.moveBackward(); break
                                            default: root.vm.sendToBack()
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Rectangle {
                        anchors.right: parent.right
                        width: 1
                        height: parent.height
                        color: AppTheme.border
                    }
                }

                // --- Canvas: fitted with 40 points of margin, background, elements, guides.
                Rectangle {
                    id: canvasColumn
                    objectName: "canvasColumn"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    color: AppTheme.muted
                    clip: true

                    readonly property real fit: root.viewState.fitScale(canvasColumn.width, canvasColumn.height,
                                                                         root.viewState.canvasWidth, root.viewState.canvasHeight)

                    Item {
                        id: canvasItem
                        objectName: "templateCanvas"
                        visible: canvasColumn.fit > 0
                        width: root.viewState.canvasWidth * canvasColumn.fit
                        height: root.viewState.canvasHeight * canvasColumn.fit
                        x: (canvasColumn.width - canvasItem.width) / 2
                        y: (canvasColumn.height - canvasItem.height) / 2

                        SoftShadow {
                            anchors.fill: parent
                            blur: 12
                            offsetY: 4
                            strength: 0.15
                        }

                        Rectangle {
                            anchors.fill: parent
                            color: "white"
                        }

                        Item {
                            objectName: "canvasBackground"
                            anchors.fill: parent
                            clip: true

                            Rectangle {
                                anchors.fill: parent
                                visible: root.viewState.background === TemplateEditorViewState.Colour
                                         || (root.viewState.background === TemplateEditorViewState.Picture
                                             && !backgroundPicture.hasImage)
                                color: root.viewState.backgroundColour
                            }
                            CheckerboardView {
                                anchors.fill: parent
                                visible: root.viewState.background === TemplateEditorViewState.Checkerboard
                            }
                            RemoteImageView {
                                id: backgroundPicture
                                anchors.fill: parent
                                visible: root.viewState.background === TemplateEditorViewState.Picture
                                fills: true
                                urlString: root.viewState.background === TemplateEditorViewState.Picture
                                           ? root.viewState.backgroundUrl : ""
                            }
                            Loader {
                                anchors.fill: parent
                                active: root.viewState.background === TemplateEditorViewState.Video
                                        && root.viewState.backgroundUrl.length > 0
                                sourceComponent: AnimatedOverlayPlayer {
                                    url: root.viewState.backgroundUrl
                                    fills: true
                                }
                            }
                        }

                        MouseArea {
                            objectName: "canvasClickArea"
                            anchors.fill: parent
                            onClicked: root.viewState.clearSelection()
                        }

                        Repeater {
                            model: root.vm.elementList
                            delegate: TemplateElementHandleView {
                                viewModel: root.vm
                                canvasScale: canvasColumn.fit
                                canvas: canvasItem
                                focusTarget: keyTarget
                                selectedId: root.viewState.selectedId
                                marks: root.marks
                            }
                        }

                        Repeater {
                            model: root.viewState.guidesV
                            delegate: Rectangle {
                                required property real modelData
                                objectName: "guideV"
                                x: modelData * canvasColumn.fit
                                width: 1
                                height: canvasItem.height
                                color: KitColors.guideLine
                            }
                        }
                        Repeater {
                            model: root.viewState.guidesH
                            delegate: Rectangle {
                                required property real modelData
                                objectName: "guideH"
                                y: modelData * canvasColumn.fit
                                width: canvasItem.width
                                height: 1
                                color: KitColors.guideLine
                            }
                        }
                    }
                }

                // --- Inspector column.
                ScrollView {
                    id: inspectorScroll
                    objectName: "inspectorColumn"
                    Layout.preferredWidth: 280
                    Layout.fillHeight: true
                    ScrollBar.vertical.policy: ScrollBar.AsNeeded
                    contentWidth: availableWidth
                    contentHeight: inspectorContent.implicitHeight + 32
                    // The rule along the column's left edge stays put while
                    // the content scrolls.
                    background: Item {
                        Rectangle {
                            width: 1
                            height: parent.height
                            color: AppTheme.border
                        }
                    }

                    TemplateEditorInspector {
                        id: inspectorContent
                        x: 16
                        y: 16
                        width: inspectorScroll.availableWidth - 32
                        viewModel: root.vm
                        viewState: root.viewState
                        fontPickerOpen: root.fontPickerOpen
                    }
                }

            }
        }
    }

    // The choosers hang on the screen; their flags open them.
    FileDialog {
        id: imageChooser
        fileMode: FileDialog.OpenFile
        nameFilters: root.viewState.imageNameFilters()
        onAccepted: {
            root.viewState.isUploadingImage = false
            root.viewState.startImageUpload(imageChooser.selectedFile)
        }
        onRejected: root.viewState.isUploadingImage = false
    }
    FileDialog {
        id: videoChooser
        fileMode: FileDialog.OpenFile
        nameFilters: root.viewState.videoNameFilters()
        onAccepted: {
            root.viewState.isUploadingOverlayVideo = false
            root.viewState.startOverlayVideoUpload(videoChooser.selectedFile)
        }
        onRejected: root.viewState.isUploadingOverlayVideo = false
    }
    FileDialog {
        id: fontChooser
        fileMode: FileDialog.OpenFile
        nameFilters: root.viewState.fontNameFilters()
        onAccepted: {
            root.viewState.isUploadingFont = false
            root.viewState.startFontUpload(fontChooser.selectedFile)
        }
        onRejected: root.viewState.isUploadingFont = false
    }
    Connections {
        target: root.viewState
        function onUploadingChanged() {
            if (root.viewState.isUploadingFont && !fontChooser.visible) fontChooser.open()
            if (root.viewState.isUploadingImage && !imageChooser.visible) imageChooser.open()
            if (root.viewState.isUploadingOverlayVideo && !videoChooser.visible) videoChooser.open()
        }
    }
}
