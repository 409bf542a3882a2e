pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vorquillane

// TemplatesManagerView(store:): the account's print templates and overlay
// frames. A header (the title, the count line and the buttons, a line
// under it) over a scrolling column: the error line, then the spinner, the
// grid of print templates or the empty state, then the overlay frames. A
// card opens the template editor (pushed; its back row returns), duplicates,
// exports to a JSON file, or asks before deleting. "Create Template"
// presents the new-design sheet; a design made there opens in the editor and
// the list is read again. Every decision is the model's.
Rectangle {
    id: manager
    objectName: "templatesManager"

    property EventStore store
    // A model of its own unless one is given (the fixtures give theirs).
    property TemplatesManagerViewModel model: ownModel
    signal closeRequested()

    color: AppTheme.background

    TemplatesManagerViewModel {
        id: ownModel
        store: manager.store
    }
    // The library browser's and the pack screen's state live as long as the
    // manager, so a copy that ends after its screen has gone still opens
    // the editor here.
    TemplateLibraryBrowserViewModel {
        id: libraryModel
        objectName: "libraryModel"
        store: manager.store
        onUsed: templateId => manager.model.libraryUsed(templateId)
    }
    TemplatePackDetailViewModel {
        id: packModel
        objectName: "packModel"
        store: manager.store
        onUsed: templateId => {
            libraryModel.closePack()
            manager.model.libraryUsed(templateId)
        }
    }
    Component.onCompleted: {
        manager.model.reload()
        // A target set before the screen showed: the alert opens once the
        // screen is in its window.
        if (manager.model.hasDeleteTarget) presentLater.start()
    }
    Timer {
        id: presentLater
        interval: 0
        onTriggered: if (manager.model.hasDeleteTarget) deleteAlert.open()
    }

    // A header button: its icon and title, 40 high, padded 18 at the sides;
    // the primary one is white on black, the others outlined.
    component HeaderButton: AbstractButton {
        id: button
        property string title
        property string iconName
        property bool primary: false
        implicitHeight: 40
        leftPadding: 18
        rightPadding: 18
        topPadding: 0
        bottomPadding: 0
        background: Rectangle {
            radius: 8
            color: button.primary ? "black" : "transparent"
            border.width: button.primary ? 0 : 1
            border.color: AppTheme.border
        }
        contentItem: Row {
            spacing: 8
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: button.iconName
                size: 14
                color: button.primary ? "white" : AppTheme.textPrimary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.title
                font: Fonts.brand(14, Font.DemiBold)
                color: button.primary ? "white" : AppTheme.textPrimary
            }
        }
    }

    // One grid of cards: as many 280-wide cards in a row as fit, 20 apart.
    component CardGrid: Flow {
        id: grid
        property TemplateCardListModel cards
        spacing: 20
        Repeater {
            model: grid.cards
            delegate: TemplateCard {
                onOpen: manager.model.openTemplate(templateId)
                onDuplicate: manager.model.duplicateTemplate(templateId)
                onDownload: manager.model.downloadTemplate(templateId)
                onDeleteRequested: manager.model.requestDelete(templateId)
            }
        }
    }

    TemplateDesignCreateSheet {
        id: createSheet
        store: manager.store
        onCloseRequested: manager.model.closeCreate()
        onCreated: templateId => manager.model.templateCreated(templateId)
    }

    Dialog {
        id: deleteAlert
        objectName: "deleteTemplateAlert"
        anchors.centerIn: parent
        modal: true
        width: 320
        padding: 20
        title: qsTr("Delete this template?")
        contentItem: Text {
            text: qsTr("This can't be undone.")
            wrapMode: Text.WordWrap
            font: Fonts.brand(13, Font.Normal)
            color: AppTheme.textSecondary
        }
        footer: DialogButtonBox {
            Button {
                objectName: "deleteAlertCancel"
                text: qsTr("Cancel")
                onClicked: manager.model.cancelDelete()
            }
            Button {
                objectName: "deleteAlertDelete"
                text: qsTr("Delete")
                palette.buttonText: AppTheme.danger
                onClicked: manager.model.confirmDelete()
            }
        }
        // Escape dismisses it as Cancel does.
        onClosed: manager.model.cancelDelete()
    }

    FileDialog {
        id: designPicker
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("Images (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)")]
        onAccepted: manager.model.designChosen(designPicker.selectedFile)
        onRejected: manager.model.designChosen("")
    }

    FileDialog {
        id: exporter
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("JSON (*.json)")]
        defaultSuffix: "json"
        onAccepted: manager.model.saveDownload(exporter.selectedFile)
        onRejected: manager.model.saveDownload("")
    }

    Connections {
        target: manager.model
        function onShowCreateChanged() {
            if (manager.model.showCreate && !createSheet.opened) createSheet.open()
            else if (!manager.model.showCreate && createSheet.opened) createSheet.close()
        }
        function onDeleteTargetChanged() {
            if (manager.model.hasDeleteTarget && !deleteAlert.opened) deleteAlert.open()
            else if (!manager.model.hasDeleteTarget && deleteAlert.opened) deleteAlert.close()
        }
        function onIsExportingDownloadChanged() {
            if (!manager.model.isExportingDownload || exporter.visible) return
            exporter.selectedFile = manager.model.proposedDownloadFile(exporter.currentFolder)
            exporter.open()
        }
        function onShowLibraryChanged() {
            if (manager.model.showLibrary) libraryModel.reload()
        }
        function onIsUploadingDesignChanged() {
            if (manager.model.isUploadingDesign && !designPicker.visible) designPicker.open()
        }
        function onOpenTemplateIDChanged() {
            stack.pop(null)
            if (manager.model.openTemplateID.length > 0)
                stack.push(editorPage, { templateID: manager.model.openTemplateID })
        }
    }

    Connections {
        target: libraryModel
        function onOpenPackIDChanged() {
            if (libraryModel.openPackID.length > 0) {
                packModel.packID = libraryModel.openPackID
                packModel.reload()
                stack.push(packPage)
            } else if (stack.depth > 1 && stack.currentItem.objectName === "packPage") {
                stack.pop()
            }
        }
    }

    StackView {
        id: stack
        objectName: "templatesStack"
        anchors.fill: parent
        initialItem: listPage
    }

    Component {
        id: listPage
        Item {
        // In place of the content while shown; it loads each time it shows.
        TemplateLibraryBrowserView {
            anchors.fill: parent
            visible: manager.model.showLibrary
            model: libraryModel
            onBack: manager.model.closeLibrary()
        }
        ColumnLayout {
            anchors.fill: parent
            visible: !manager.model.showLibrary
            spacing: 0

            // The header: title and count, the buttons, a line under it.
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
                        Text {
                            text: qsTr("Templates")
                            font: Fonts.brand(20, Font.DemiBold)
                            color: AppTheme.textPrimary
                        }
                        Text {
                            objectName: "templatesCount"
                            text: manager.model.countText
                            font: Fonts.brand(13, Font.Normal)
                            color: AppTheme.textSecondary
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Row {
                        Layout.alignment: Qt.AlignTop
                        spacing: 10
                        HeaderButton {
                            objectName: "browsePremadeButton"
                            title: qsTr("Browse pre-made")
                            iconName: "square.grid.2x2"
                            onClicked: manager.model.browseLibrary()
                        }
                        HeaderButton {
                            objectName: "uploadDesignButton"
                            title: qsTr("Upload Design")
                            iconName: "square.and.arrow.up"
                            onClicked: manager.model.chooseDesign()
                        }
                        HeaderButton {
                            objectName: "createTemplateButton"
                            title: qsTr("Create Template")
                            iconName: "plus.circle.fill"
                            primary: true
                            onClicked: manager.model.createTemplate()
                        }
                        Text {
                            objectName: "closeTemplatesManager"
                            anchors.verticalCenter: parent.verticalCenter
                            leftPadding: 6
                            text: qsTr("Done")
                            font: Fonts.brand(13, Font.Medium)
                            color: AppTheme.textPrimary
                            TapHandler {
                                onTapped: manager.closeRequested()
                            }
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

            Flickable {
                id: scroller
                objectName: "templatesScroller"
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
                    spacing: 20

                    Rectangle {
                        objectName: "templatesError"
                        visible: manager.model.loadError.length > 0
                        width: Math.min(body.inner, errorText.implicitWidth + 24)
                        height: errorText.implicitHeight + 24
                        radius: 10
                        color: Qt.rgba(AppTheme.danger.r, AppTheme.danger.g, AppTheme.danger.b, 0.08)
                        Text {
                            id: errorText
                            x: 12
                            y: 12
                            width: Math.min(implicitWidth, body.inner - 24)
                            text: manager.model.loadError
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font: Fonts.brand(13, Font.Normal)
                            color: AppTheme.danger
                        }
                    }

                    Item {
                        objectName: "templatesSpinner"
                        visible: manager.model.contentState === TemplatesManagerViewModel.Loading
                        width: body.inner
                        height: 60 + 46
                        BrandSpinner {
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: 60
                            color: "white"
                            size: 46
                            lineWidth: 5
                        }
                    }

                    CardGrid {
                        objectName: "templatesGrid"
                        visible: manager.model.contentState === TemplatesManagerViewModel.Grid
                        width: body.inner
                        cards: manager.model.templates
                    }

                    Column {
                        objectName: "templatesEmpty"
                        visible: manager.model.contentState === TemplatesManagerViewModel.Empty
                        width: body.inner
                        topPadding: 60
                        spacing: 8
                        SymbolImage {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "rectangle.stack"
                            size: 32
                            color: AppTheme.textSecondary
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("No templates yet")
                            font: Fonts.brand(15, Font.DemiBold)
                            color: AppTheme.textPrimary
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("Create your first template to get started.")
                            font: Fonts.brand(13, Font.Normal)
                            color: AppTheme.textSecondary
                        }
                    }

                    Column {
                        objectName: "overlayFramesTitle"
                        visible: manager.model.overlayFrames.count > 0
                        width: body.inner
                        topPadding: 16
                        spacing: 6
                        Text {
                            text: qsTr("Overlay Frames")
                            font: Fonts.brand(15, Font.DemiBold)
                            color: AppTheme.textPrimary
                        }
                        Text {
                            width: parent.width
                            wrapMode: Text.WordWrap
                            text: qsTr("Transparent frames for GIF, Boomerang and Video captures — choose them in an event's Modes settings.")
                            font: Fonts.brand(12, Font.Normal)
                            color: AppTheme.textSecondary
                        }
                    }

                    CardGrid {
                        objectName: "overlayFramesGrid"
                        visible: manager.model.overlayFrames.count > 0
                        width: body.inner
                        cards: manager.model.overlayFrames
                    }
                }
            }
        }
        }
    }

    Component {
        id: packPage
        TemplatePackDetailView {
            objectName: "packPage"
            model: packModel
            onBack: libraryModel.closePack()
        }
    }

    Component {
        id: editorPage
        Item {
            id: page
            property string templateID

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                Text {
                    objectName: "templatesBack"
                    Layout.margins: 8
                    Layout.leftMargin: 20
                    text: qsTr("‹ Templates")
                    font: Fonts.brand(13, Font.Medium)
                    color: AppTheme.textPrimary
                    TapHandler {
                        onTapped: manager.model.closeEditor()
                    }
                }

                TemplateEditorView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    store: manager.store
                    templateID: page.templateID
                }
            }
        }
    }
}
