// The sections below are components that reach the tab's ids; Qt 6.4 runs
// them as unbound components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import Vorquillane

// The printing tab of the settings editor: the "Printing" panel with its
// three sections. The event's print rules are rows of the controller's body
// (autosaved); this computer's printer setup is written at once through
// EventPrintingSettingsTabModel. While printing is off every section is
// dimmed and takes no input; the two printing switches stay live. Print
// failures anywhere show the "Direct print failed" alert. What shows and
// every text is the model's.
SettingsTabBody {
    id: tab
    objectName: "eventPrintingSettingsTab"
    // The host keeps the section across tab switches: it starts the tab on
    // `initialSub` and hears every choice through subChosen.
    property string initialSub: ""
    signal subChosen(string sub)
    readonly property EventPrintingSettingsTabModel tabModel: printingModel
    // The printer setup sections, one per slot of the Printing Setup section.
    property Component printMethodSection: Component {
        PrintMethodChoice {
            tabModel: tab.tabModel
        }
    }
    property Component usbPrinterSection: Component {
        USBPrinterCard {
            tabModel: tab.tabModel
        }
    }
    property Component printerStatusSection: Component {
        PrinterStatusCard {
            tabModel: tab.tabModel
        }
    }
    property Component printRoutingSection: Component {
        PrintRoutingSection {
            tabModel: tab.tabModel
        }
    }
    property Component paperFormatSection: Component {
        PaperFormatSection {
            tabModel: tab.tabModel
        }
    }
    property Component printQualitySection: Component {
        PrintQualitySection {
            tabModel: tab.tabModel
        }
    }

    bannerSpacing: 10

    EventPrintingSettingsTabModel {
        id: printingModel
        controller: tab.controller
        onSubChanged: tab.subChosen(printingModel.sub)
    }

    Component.onCompleted: {
        if (tab.initialSub.length > 0)
            printingModel.select(tab.initialSub)
        printingModel.appear()
    }
    Component.onDestruction: printingModel.disappear()

    MacSettingsPanel {
        objectName: "printingPanel"
        width: tab.width
        navTitle: qsTr("Printing")
        navDescription: qsTr("Printers, paper and limits.")
        items: Array.from(printingModel.navItems)
        selected: printingModel.sub
        title: printingModel.title
        description: printingModel.description
        hasHeaderToggle: printingModel.hasHeaderToggle
        headerToggleOn: printingModel.printingEnabled
        onSelect: itemId => printingModel.select(itemId)
        onHeaderToggled: on => printingModel.setPrintingEnabled(on)

        Item {
            objectName: "printingContent"
            width: parent.width
            implicitHeight: sectionLoader.implicitHeight
            height: implicitHeight
            opacity: printingModel.contentOpacity
            enabled: printingModel.printingEnabled

            Loader {
                id: sectionLoader
                objectName: "sectionContent"
                width: parent.width
                sourceComponent: {
                    switch (printingModel.content) {
                    case "printingSetup": return printingSetupSection
                    case "printControls": return printControlsSection
                    case "printAdjustments": return printAdjustmentsSection
                    default: return null
                    }
                }
            }
        }
    }

    PrintFailureAlert {}

    // ---- building blocks ----

    component Rule: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: EventUI.line
    }

    component SectionColumn: Column {
        width: parent ? parent.width : 0
        spacing: 22
    }

    // A slot filled by a later section; nothing while it is empty.
    component Slot: Loader {
        width: parent ? parent.width : 0
        visible: active && sourceComponent !== null
    }

    // A 40-point round stepper button with a 1-point "#CFCFCF" ring.
    component StepButton: Rectangle {
        id: stepButton
        property string glyph
        signal activated()
        width: 40
        height: 40
        radius: 20
        color: "transparent"
        border.width: 1
        border.color: SettingsForm.outline
        Text {
            anchors.centerIn: parent
            text: stepButton.glyph
            textFormat: Text.PlainText
            font: Fonts.system(20, Font.DemiBold)
            color: EventUI.ink
        }
        TapHandler {
            onTapped: stepButton.activated()
        }
    }

    // The stepper: minus, the value, plus, 14 apart. Taps go to `stepped`
    // with −1 or +1; the model clamps and writes.
    component MacStepper: Row {
        id: stepper
        property string valueText
        signal stepped(int direction)
        spacing: 14
        StepButton {
            objectName: "stepperMinus"
            glyph: "\u2212"
            onActivated: stepper.stepped(-1)
        }
        Text {
            objectName: "stepperValue"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(34, implicitWidth)
            horizontalAlignment: Text.AlignHCenter
            text: stepper.valueText
            textFormat: Text.PlainText
            font: Fonts.lexend(20, Font.Bold)
            color: EventUI.ink
        }
        StepButton {
            objectName: "stepperPlus"
            glyph: "+"
            onActivated: stepper.stepped(1)
        }
    }

    // "Main printer" / "Secondary printer", 6 apart.
    component RoleTabs: Row {
        spacing: 6
        Repeater {
            model: tab.tabModel.roleTabs
            delegate: Rectangle {
                id: roleTab
                required property var modelData
                readonly property bool isSelected: tab.tabModel.selectedPrinterRole === roleTab.modelData.value
                objectName: "roleTab_" + roleTab.modelData.value
                width: roleLabel.implicitWidth + 40
                height: 42
                radius: 21
                color: roleTab.isSelected ? EventUI.ink : "transparent"
                border.width: 1
                border.color: roleTab.isSelected ? EventUI.ink : SettingsForm.outline
                Text {
                    id: roleLabel
                    anchors.centerIn: parent
                    text: roleTab.modelData.title
                    textFormat: Text.PlainText
                    font: Fonts.lexend(14, Font.DemiBold)
                    color: roleTab.isSelected ? "white" : EventUI.ink
                }
                TapHandler {
                    onTapped: tab.tabModel.selectedPrinterRole = roleTab.modelData.value
                }
            }
        }
    }

    component LimitLabel: Text {
        textFormat: Text.PlainText
        font: Fonts.brand(15, Font.Bold)
        color: EventUI.ink
    }

    // One calibration slider bound to a field of the selected role's
    // calibration.
    component CalibrationRow: SettingsSliderRow {
        id: calibrationRow
        property string field
        objectName: "calibration_" + calibrationRow.field
        width: parent ? parent.width : 0
        step: 1
        value: tab.tabModel.calibration[calibrationRow.field] ?? 0
        formatted: tab.tabModel.calibrationTexts[calibrationRow.field] ?? ""
        onEdited: value => tab.tabModel.setCalibrationField(calibrationRow.field, value)
    }

    component PlainTextButton: Text {
        id: plainButton
        signal activated()
        textFormat: Text.PlainText
        font: Fonts.brand(12, Font.DemiBold)
        color: tab.tabModel.mutedText
        TapHandler {
            onTapped: plainButton.activated()
        }
    }

    // ---- sections ----

    Component {
        id: printingSetupSection
        SectionColumn {
            objectName: "printingSetupSection"
            SettingsSectionHeader {
                width: parent.width
                title: qsTr("Print method")
            }
            Rectangle {
                objectName: "connectedElsewhereNote"
                visible: tab.tabModel.printerConnectedOn.length > 0
                width: parent.width
                height: visible ? noteRow.implicitHeight + 32 : 0
                radius: 18
                color: Qt.rgba(EventUI.soft.r, EventUI.soft.g, EventUI.soft.b, 0.6)
                Row {
                    id: noteRow
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12
                    Rectangle {
                        width: 38
                        height: 38
                        radius: 19
                        color: EventUI.soft
                        EventIconView {
                            anchors.centerIn: parent
                            name: "printer"
                            size: 19
                            weight: 1.8
                            color: EventUI.ink
                        }
                    }
                    Column {
                        width: parent.width - 50
                        spacing: 4
                        Text {
                            width: parent.width
                            text: tab.tabModel.connectedElsewhereTitle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Fonts.brand(14, Font.Bold)
                            color: EventUI.ink
                        }
                        Text {
                            width: parent.width
                            text: tab.tabModel.connectedElsewhereText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Fonts.brand(12.5, Font.Medium)
                            color: EventUI.mute
                        }
                    }
                }
            }
            Text {
                objectName: "dslrPrinterHint"
                visible: tab.tabModel.printerConnectedOn.length === 0 && tab.tabModel.dslrPrinterHint.length > 0
                width: parent.width
                text: tab.tabModel.dslrPrinterHint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.brand(12.5, Font.Medium)
                color: EventUI.mute
            }
            RoleTabs {
                objectName: "setupRoleTabs"
                visible: tab.tabModel.printerConnectedOn.length === 0
            }
            Slot {
                objectName: "printMethodSlot"
                active: tab.tabModel.printerConnectedOn.length === 0
                sourceComponent: tab.printMethodSection
            }
            Slot {
                objectName: "usbPrinterSlot"
                active: tab.tabModel.printerConnectedOn.length === 0 && tab.tabModel.usesUsbPrinter
                sourceComponent: tab.usbPrinterSection
            }
            Column {
                objectName: "airPrintCards"
                visible: tab.tabModel.printerConnectedOn.length === 0 && !tab.tabModel.usesUsbPrinter
                width: parent.width
                spacing: 22
                PrinterPickerButton {
                    objectName: "printerPickerCard"
                    width: parent.width
                    card: true
                    role: tab.tabModel.selectedPrinterRole
                }
                Slot {
                    objectName: "printerStatusSlot"
                    sourceComponent: tab.printerStatusSection
                }
                Column {
                    objectName: "hubOnlySections"
                    visible: tab.tabModel.hubSections === "hub"
                    width: parent.width
                    spacing: 22
                    // Made each time the hub sections show, dropped when they go.
                    Loader {
                        objectName: "piWiFiSlot"
                        width: parent.width
                        active: tab.tabModel.hubSections === "hub"
                        sourceComponent: PiWiFiSection {}
                    }
                    Slot {
                        objectName: "paperFormatSlot"
                        sourceComponent: tab.paperFormatSection
                    }
                    Slot {
                        objectName: "printQualitySlot"
                        sourceComponent: tab.printQualitySection
                    }
                }
                Text {
                    objectName: "ownSettingsNote"
                    visible: tab.tabModel.hubSections === "ownSettings"
                    width: parent.width
                    topPadding: 4
                    text: tab.tabModel.ownSettingsText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Fonts.brand(11.5, Font.Medium)
                    color: tab.tabModel.mutedText
                }
            }
            Slot {
                objectName: "printRoutingSlot"
                active: tab.tabModel.printerConnectedOn.length === 0
                sourceComponent: tab.printRoutingSection
            }
        }
    }

    Component {
        id: printControlsSection
        SectionColumn {
            objectName: "printControlsSection"
            Column {
                objectName: "printLimits"
                width: parent.width
                spacing: 18
                SettingsSectionHeader {
                    width: parent.width
                    title: qsTr("Print limits")
                }
                Item {
                    width: parent.width
                    height: Math.max(sessionLabel.implicitHeight, sessionStepper.implicitHeight)
                    LimitLabel {
                        id: sessionLabel
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Session print limit")
                    }
                    MacStepper {
                        id: sessionStepper
                        objectName: "sessionLimitStepper"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        valueText: tab.tabModel.sessionLimitText
                        onStepped: direction => tab.tabModel.stepSessionLimit(direction)
                    }
                }
                Item {
                    width: parent.width
                    height: Math.max(eventLabels.implicitHeight, eventStepper.implicitHeight)
                    Column {
                        id: eventLabels
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        LimitLabel {
                            text: qsTr("Event print limit")
                        }
                        Text {
                            text: qsTr("0 = unlimited")
                            textFormat: Text.PlainText
                            font: Fonts.brand(12.5, Font.Medium)
                            color: EventUI.mute
                        }
                    }
                    MacStepper {
                        id: eventStepper
                        objectName: "eventLimitStepper"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        valueText: tab.tabModel.eventLimitText
                        onStepped: direction => tab.tabModel.stepEventLimit(direction)
                    }
                }
            }
            Rule {}
            Column {
                objectName: "autoPrint"
                width: parent.width
                spacing: 14
                SettingsToggleRow {
                    objectName: "autoPrintRow"
                    width: parent.width
                    title: qsTr("Auto print")
                    description: qsTr("Print each capture straight away.")
                    isOn: tab.tabModel.printAutomatically
                    onEdited: on => tab.tabModel.setPrintAutomatically(on)
                }
                SettingsSegmentedRow {
                    objectName: "autoPrintTriggerRow"
                    visible: tab.tabModel.printAutomatically
                    width: parent.width
                    label: qsTr("Use auto print on")
                    selection: tab.tabModel.autoPrintTriggerOn
                    options: tab.tabModel.triggerOptions
                    onEdited: value => tab.tabModel.setAutoPrintTriggerOn(value)
                }
            }
            Rule {}
            Loader {
                width: parent.width
                sourceComponent: printerTweaksSection
            }
        }
    }

    Component {
        id: printAdjustmentsSection
        SectionColumn {
            objectName: "printAdjustmentsSection"
            Loader {
                width: parent.width
                sourceComponent: printerTweaksSection
            }
            Rule {}
            Item {
                width: parent.width
                implicitHeight: alignmentLoader.implicitHeight + 8
                height: implicitHeight
                Loader {
                    id: alignmentLoader
                    y: 8
                    width: parent.width
                    sourceComponent: printerAlignmentSection
                }
            }
        }
    }

    Component {
        id: printerTweaksSection
        Column {
            objectName: "printerTweaks"
            width: parent ? parent.width : 0
            spacing: 18
            SettingsSectionHeader {
                width: parent.width
                title: qsTr("Printer tweaks")
            }
            SettingsSliderRow {
                objectName: "printScaleRow"
                width: parent.width
                label: qsTr("Scale")
                from: 0.5
                to: 1.5
                step: 0.01
                value: tab.tabModel.printScale
                formatted: tab.tabModel.printScaleText
                onEdited: value => tab.tabModel.setPrintScale(value)
            }
            SettingsColumns {
                width: parent.width
                leftRows: [
                    Column {
                        spacing: 8
                        SettingsFieldLabel {
                            text: qsTr("Horizontal offset")
                        }
                        MacStepper {
                            objectName: "horizontalOffsetStepper"
                            valueText: tab.tabModel.horizontalOffsetText
                            onStepped: direction => tab.tabModel.stepHorizontalOffset(direction)
                        }
                    }
                ]
                rightRows: [
                    Column {
                        spacing: 8
                        SettingsFieldLabel {
                            text: qsTr("Vertical offset")
                        }
                        MacStepper {
                            objectName: "verticalOffsetStepper"
                            valueText: tab.tabModel.verticalOffsetText
                            onStepped: direction => tab.tabModel.stepVerticalOffset(direction)
                        }
                    }
                ]
            }
            Row {
                spacing: 10
                MacOutline {
                    objectName: "tweaksResetAlignment"
                    title: qsTr("Reset alignment")
                    buttonHeight: 40
                    onActivated: tab.tabModel.resetAlignment()
                }
                MacOutline {
                    objectName: "printTestPageButton"
                    title: qsTr("Print test page")
                    buttonHeight: 40
                    enabled: tab.tabModel.canPrintTestPage
                    onActivated: tab.tabModel.printTestPage()
                }
            }
        }
    }

    Component {
        id: printerAlignmentSection
        Column {
            objectName: "printerAlignment"
            width: parent ? parent.width : 0
            spacing: 14
            Column {
                width: parent.width
                spacing: 4
                Text {
                    text: qsTr("Printer alignment")
                    textFormat: Text.PlainText
                    font: Fonts.brand(14, Font.DemiBold)
                    color: tab.tabModel.primaryText
                }
                Text {
                    width: parent.width
                    text: qsTr("Fine-tune how the picture sits on the paper for one specific printer. Print a test page after each change. These are on top of the event's Printer Tweaks above.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Fonts.brand(12, Font.Normal)
                    color: tab.tabModel.mutedText
                }
            }
            RoleTabs {
                objectName: "alignmentRoleTabs"
            }
            CalibrationRow {
                field: "scale"
                label: qsTr("Scale")
                from: 50
                to: 150
            }
            CalibrationRow {
                field: "horizontalOffset"
                label: qsTr("Horizontal offset")
                from: -50
                to: 50
            }
            CalibrationRow {
                field: "verticalOffset"
                label: qsTr("Vertical offset")
                from: -50
                to: 50
            }
            Column {
                objectName: "printColour"
                width: parent.width
                spacing: 14
                topPadding: 6
                Column {
                    width: parent.width
                    spacing: 4
                    Text {
                        text: qsTr("Print colour")
                        textFormat: Text.PlainText
                        font: Fonts.brand(14, Font.DemiBold)
                        color: tab.tabModel.primaryText
                    }
                    Text {
                        width: parent.width
                        text: qsTr("Changes only the printed picture, never the gallery or digital copy. A dye-sub printer often prints a little yellow and soft: lower Warmth to remove yellow, add a little Sharpness. Print a real photo after each change.")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Fonts.brand(12, Font.Normal)
                        color: tab.tabModel.mutedText
                    }
                }
                CalibrationRow {
                    field: "warmth"
                    label: qsTr("Warmth (less yellow ← → more yellow)")
                    from: -50
                    to: 50
                }
                CalibrationRow {
                    field: "brightness"
                    label: qsTr("Brightness")
                    from: -30
                    to: 30
                }
                CalibrationRow {
                    field: "sharpness"
                    label: qsTr("Sharpness")
                    from: 0
                    to: 100
                }
                SettingsToggleRow {
                    objectName: "autoCorrectRow"
                    width: parent.width
                    title: qsTr("Auto-correct each photo")
                    description: qsTr("A level stretch of each colour and a gentle vibrance boost, applied to every print before the values above. Try it on and off with a test print.")
                    isOn: tab.tabModel.calibration.autoCorrect ?? false
                    onEdited: on => tab.tabModel.setCalibrationField("autoCorrect", on)
                }
                PlainTextButton {
                    objectName: "resetColourButton"
                    text: qsTr("Reset colour")
                    onActivated: tab.tabModel.resetColour()
                }
            }
            Row {
                spacing: 12
                PlainTextButton {
                    objectName: "alignmentResetButton"
                    text: qsTr("Reset alignment")
                    onActivated: tab.tabModel.resetAlignment()
                }
                Text {
                    objectName: "choosePrinterNote"
                    visible: tab.tabModel.showsChoosePrinterNote
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Choose this printer first (Printing Setup).")
                    textFormat: Text.PlainText
                    font: Fonts.brand(11, Font.Normal)
                    color: tab.tabModel.mutedText
                }
            }
        }
    }
}
