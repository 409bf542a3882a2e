// The screens are components the loader makes; Qt 6.4 refuses to run them as
// bound components, so the lint of their accesses to the sheet is off.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// TemplateDesignCreateSheet(store:): the modal sheet in which a new print
// template or overlay frame is started. 24 points in from its edges, 16
// between its parts: the header (the title on the root screen, else Back;
// the close button at the right), the screen the model shows, and the last
// creation's error under every screen. 420 wide, 560 on a layout screen;
// its height follows the screen; closing it clears it for the next opening.
// The sheet only reports: closeRequested() from its close button,
// created(id) after a design was made; closing it is the presenter's work.
Popup {
    id: sheet
    objectName: "templateDesignCreateSheet"

    property EventStore store
    property TemplateDesignCreateSheetModel model: TemplateDesignCreateSheetModel {
        store: sheet.store
    }
    signal closeRequested()
    signal created(string templateId)

    readonly property int screen: sheet.model.screen

    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 24
    width: sheet.model.sheetWidth

    onClosed: sheet.model.reset()

    Connections {
        target: sheet.model
        function onCreated(templateId: string) {
            sheet.created(templateId)
        }
    }

    // A section of the root screen: its title and subtitle over its rows.
    component SectionBlock: ColumnLayout {
        id: block
        property string title
        property string subtitle
        default property alias content: blockContent.data
        spacing: 6
        Text {
            text: block.title
            font: Fonts.brand(14, Font.DemiBold)
            color: AppTheme.textPrimary
        }
        Text {
            Layout.fillWidth: true
            text: block.subtitle
            elide: Text.ElideRight
            font: Fonts.brand(11, Font.Normal)
            color: AppTheme.textSecondary
        }
        ColumnLayout {
            id: blockContent
            Layout.fillWidth: true
            spacing: 2
        }
    }

    // A size row: the canvas's outline (28 at its longer side), its label
    // over its subtitle; the whole row takes clicks.
    component SizeRow: AbstractButton {
        id: sizeRow
        required property string label
        required property string subtitle
        required property int canvasWidth
        required property int canvasHeight
        Layout.fillWidth: true
        topPadding: 6
        bottomPadding: 6
        leftPadding: 0
        rightPadding: 0
        background: Item {}
        contentItem: RowLayout {
            spacing: 12
            LayoutThumbView {
                canvasWidth: sizeRow.canvasWidth
                canvasHeight: sizeRow.canvasHeight
                maxSize: 28
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                Text {
                    Layout.fillWidth: true
                    text: sizeRow.label
                    elide: Text.ElideRight
                    font: Fonts.brand(13, Font.DemiBold)
                    color: AppTheme.textPrimary
                }
                Text {
                    Layout.fillWidth: true
                    text: sizeRow.subtitle
                    elide: Text.ElideRight
                    font: Fonts.brand(11, Font.Normal)
                    color: AppTheme.textSecondary
                }
            }
        }
    }

    // A custom size field: plain text in a 36-high outline.
    component SizeField: TextField {
        Layout.fillWidth: true
        Layout.preferredHeight: 36
        leftPadding: 10
        rightPadding: 10
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        font: Fonts.brand(13, Font.Normal)
        color: AppTheme.textPrimary
        placeholderTextColor: AppTheme.textSecondary
        selectByMouse: true
        background: Rectangle {
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: AppTheme.border
        }
    }

    background: Rectangle {
        objectName: "newDesignPanel"
        radius: 12
        color: AppTheme.background
        border.width: 1
        border.color: AppTheme.border
    }

    // The failure line has an id so that the size fields keep it in sight
    // above the docked keyboard; the content is made at once, not deferred.
    // qmllint disable deferred-property-id
    contentItem: ColumnLayout {
        // qmllint enable deferred-property-id
        spacing: 16

        RowLayout {
            objectName: "newDesignHeader"
            Layout.fillWidth: true
            spacing: 0

            Text {
                objectName: "newDesignTitle"
                visible: sheet.screen === TemplateDesignCreateSheetModel.Root
                text: qsTr("Create Template")
                font: Fonts.brand(17, Font.DemiBold)
                color: AppTheme.textPrimary
            }
            AbstractButton {
                objectName: "newDesignBack"
                visible: sheet.screen !== TemplateDesignCreateSheetModel.Root
                padding: 0
                background: Item {}
                contentItem: Row {
                    spacing: 4
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.left"
                        size: 13
                        color: AppTheme.textSecondary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Back")
                        font: Fonts.brand(13, Font.Medium)
                        color: AppTheme.textSecondary
                    }
                }
                onClicked: sheet.model.back()
            }
            Item {
                Layout.fillWidth: true
            }
            AbstractButton {
                objectName: "newDesignClose"
                padding: 0
                background: Item {}
                contentItem: SymbolImage {
                    name: "xmark"
                    size: 14
                    color: AppTheme.textSecondary
                }
                onClicked: sheet.closeRequested()
            }
        }

        Loader {
            objectName: "newDesignScreen"
            Layout.fillWidth: true
            sourceComponent: sheet.screen === TemplateDesignCreateSheetModel.Aspect ? aspectScreen
                           : sheet.screen === TemplateDesignCreateSheetModel.Layout ? layoutScreen
                           : sheet.screen === TemplateDesignCreateSheetModel.Overlay ? overlayScreen
                           : rootScreen
        }

        Text {
            id: createError
            objectName: "newDesignError"
            Layout.fillWidth: true
            visible: sheet.model.createError.length > 0
            text: sheet.model.createError
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Fonts.brand(12, Font.Normal)
            color: AppTheme.danger
        }
    }

    Component {
        id: rootScreen
        ScrollView {
            id: rootScroll
            objectName: "newDesignRoot"
            implicitHeight: Math.min(rootColumn.implicitHeight, 480)
            // The scroll bar has a lane of its own beside the fields and the button.
            rightPadding: rootScroll.ScrollBar.vertical.visible ? rootScroll.ScrollBar.vertical.width + 6 : 0
            contentWidth: availableWidth
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            ColumnLayout {
                id: rootColumn
                width: rootScroll.availableWidth
                spacing: 20

                SectionBlock {
                    Layout.fillWidth: true
                    title: qsTr("Single Capture")
                    subtitle: qsTr("Overlays that can be used for all modes")
                    Repeater {
                        model: sheet.model.singleRows
                        delegate: SizeRow {
                            required property string key
                            objectName: "singleRow-" + key
                            onClicked: sheet.model.chooseSingle(key)
                        }
                    }
                }

                SectionBlock {
                    Layout.fillWidth: true
                    title: qsTr("Multi Capture")
                    subtitle: qsTr("Print templates can be used for photo only mode")
                    Repeater {
                        model: sheet.model.multiRows
                        delegate: SizeRow {
                            required property string key
                            objectName: "multiRow-" + key
                            onClicked: sheet.model.chooseMulti(key)
                        }
                    }
                }

                SectionBlock {
                    Layout.fillWidth: true
                    title: qsTr("Custom Size")
                    subtitle: sheet.model.boundsText
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        // "Create" and the failure stay in sight with the size fields above the docked keyboard.
                        KeyboardKeep.items: [createButton, createError]
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            SizeField {
                                objectName: "customWidthField"
                                placeholderText: qsTr("Width (px)")
                                text: sheet.model.customWidth
                                onTextEdited: sheet.model.customWidth = text
                            }
                            Text {
                                text: "\u00D7"
                                font: Fonts.brand(12, Font.Normal)
                                color: AppTheme.textSecondary
                            }
                            SizeField {
                                objectName: "customHeightField"
                                placeholderText: qsTr("Height (px)")
                                text: sheet.model.customHeight
                                onTextEdited: sheet.model.customHeight = text
                            }
                        }
                        AbstractButton {
                            id: createButton
                            objectName: "customCreateButton"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 42
                            enabled: sheet.model.customValid && !sheet.model.isCreating
                            background: Rectangle {
                                radius: 8
                                color: sheet.model.customValid ? "white" : AppTheme.muted
                            }
                            contentItem: Text {
                                text: sheet.model.createLabel
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font: Fonts.brand(14, Font.DemiBold)
                                color: sheet.model.customValid ? "black" : AppTheme.textSecondary
                            }
                            onClicked: sheet.model.createCustom()
                        }
                    }
                }
            }
        }
    }

    Component {
        id: aspectScreen
        ColumnLayout {
            objectName: "newDesignAspect"
            spacing: 2
            Repeater {
                model: sheet.model.aspectRows
                delegate: AbstractButton {
                    id: aspectRow
                    required property int index
                    required property string label
                    required property string subtitle
                    objectName: "aspectRow" + index
                    Layout.fillWidth: true
                    topPadding: 10
                    bottomPadding: 10
                    leftPadding: 0
                    rightPadding: 0
                    background: Item {}
                    contentItem: ColumnLayout {
                        spacing: 2
                        Text {
                            Layout.fillWidth: true
                            text: aspectRow.label
                            font: Fonts.brand(13, Font.DemiBold)
                            color: AppTheme.textPrimary
                        }
                        Text {
                            Layout.fillWidth: true
                            text: aspectRow.subtitle
                            wrapMode: Text.WordWrap
                            font: Fonts.brand(11, Font.Normal)
                            color: AppTheme.textSecondary
                        }
                    }
                    onClicked: sheet.model.chooseAspect(index)
                }
            }
        }
    }

    Component {
        id: layoutScreen
        ColumnLayout {
            objectName: "newDesignLayout"
            spacing: 4
            Text {
                text: qsTr("Layout")
                font: Fonts.brand(15, Font.DemiBold)
                color: AppTheme.textPrimary
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("You will be able to change the layout later")
                wrapMode: Text.WordWrap
                font: Fonts.brand(11, Font.Normal)
                color: AppTheme.textSecondary
            }
            ScrollView {
                id: layoutScroll
                objectName: "newDesignLayoutScroll"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(tileGrid.implicitHeight, 420)
                rightPadding: layoutScroll.ScrollBar.vertical.visible ? layoutScroll.ScrollBar.vertical.width + 6 : 0
                contentWidth: availableWidth
                clip: true
                ScrollBar.vertical.policy: ScrollBar.AsNeeded

                GridLayout {
                    id: tileGrid
                    width: layoutScroll.availableWidth
                    columns: 3
                    rowSpacing: 10
                    columnSpacing: 0
                    Repeater {
                        model: sheet.model.layoutTiles
                        delegate: Item {
                            id: cell
                            required property int index
                            required property string label
                            required property var rects
                            required property int canvasWidth
                            required property int canvasHeight
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 10
                            Layout.minimumWidth: 10
                            implicitHeight: tile.implicitHeight
                            AbstractButton {
                                id: tile
                                objectName: "layoutTile" + cell.index
                                anchors.centerIn: parent
                                padding: 10
                                background: Rectangle {
                                    radius: 8
                                    color: "transparent"
                                    border.width: 1
                                    border.color: AppTheme.border
                                }
                                contentItem: ColumnLayout {
                                    spacing: 6
                                    // Every thumbnail in the same square, so portrait and
                                    // landscape tiles are one size and the rows line up.
                                    Item {
                                        objectName: "layoutTileThumbBox"
                                        Layout.alignment: Qt.AlignHCenter
                                        implicitWidth: 110
                                        implicitHeight: 110
                                        LayoutThumbView {
                                            anchors.centerIn: parent
                                            rects: cell.rects
                                            canvasWidth: cell.canvasWidth
                                            canvasHeight: cell.canvasHeight
                                            maxSize: 110
                                        }
                                    }
                                    Text {
                                        Layout.alignment: Qt.AlignHCenter
                                        text: cell.label
                                        font: Fonts.brand(11, Font.Medium)
                                        color: AppTheme.textPrimary
                                    }
                                }
                                onClicked: sheet.model.chooseLayout(cell.index)
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: overlayScreen
        ColumnLayout {
            objectName: "newDesignOverlay"
            spacing: 4
            Text {
                text: sheet.model.overlayTitle
                font: Fonts.brand(15, Font.DemiBold)
                color: AppTheme.textPrimary
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Pick the same size as the event's output size so the frame fits exactly.")
                wrapMode: Text.WordWrap
                font: Fonts.brand(11, Font.Normal)
                color: AppTheme.textSecondary
            }
            Repeater {
                model: sheet.model.overlayRows
                delegate: SizeRow {
                    required property int index
                    objectName: "overlayRow" + index
                    onClicked: sheet.model.chooseOverlaySize(index)
                }
            }
        }
    }
}
