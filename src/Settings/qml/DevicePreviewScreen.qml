// Loaded components here reach their outer ids: Qt 6.4 refuses to run this
// file's Loaders as bound components, so the lint of those accesses is off.
// qmllint disable unqualified
import QtQuick
import Vorquillane

// The screen inside the preview device, as the panel model chooses it
// (`model.content`): the event's cover, the slow-motion card, the camera
// area, the virtual booth page, or a real guest screen laid out at booth size
// and scaled in, fed with settings built from the unsaved bodies. Guest
// screens that need a session controller get their own, made when they come
// on screen and dropped when they go. Nothing here takes input.
Item {
    id: screen
    required property DevicePreviewPanelModel model

    clip: true

    Loader {
        anchors.fill: parent
        active: screen.model.content === "default"
        sourceComponent: defaultContent
    }
    Loader {
        anchors.fill: parent
        active: screen.model.content === "slowMo"
        sourceComponent: slowMoContent
    }
    Loader {
        anchors.fill: parent
        active: screen.model.content === "camera"
        sourceComponent: cameraContent
    }
    Loader {
        anchors.fill: parent
        active: screen.model.content === "virtualPage"
        sourceComponent: virtualPageContent
    }
    Loader {
        anchors.fill: parent
        active: screen.model.content === "attract"
        sourceComponent: attractContent
    }
    Loader {
        anchors.fill: parent
        active: screen.model.content === "startScreen"
        sourceComponent: startScreenContent
    }
    Loader {
        anchors.fill: parent
        active: screen.model.content === "standby"
        sourceComponent: standbyContent
    }
    Loader {
        anchors.fill: parent
        active: screen.model.content === "operatingHours"
        sourceComponent: operatingHoursContent
    }
    Loader {
        anchors.fill: parent
        active: screen.model.content === "disclaimer"
        sourceComponent: disclaimerContent
    }
    Loader {
        anchors.fill: parent
        active: screen.model.content === "handsFree"
        sourceComponent: handsFreeContent
    }
    Loader {
        anchors.fill: parent
        active: screen.model.content === "inactive"
        sourceComponent: inactiveContent
    }

    Component {
        id: defaultContent
        Rectangle {
            objectName: "previewDefault"
            color: "black"
            Image {
                objectName: "previewCover"
                anchors.fill: parent
                visible: screen.model.coverUrl.toString().length > 0
                source: screen.model.coverUrl
                sourceSize.width: width
                sourceSize.height: height
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                cache: false
            }
            Column {
                objectName: "previewEmptyState"
                anchors.centerIn: parent
                visible: screen.model.coverUrl.toString().length === 0
                spacing: 8
                SymbolImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: screen.model.deviceSymbol
                    size: 30
                    color: Qt.rgba(1, 1, 1, 0.4)
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("No preview yet")
                    textFormat: Text.PlainText
                    font: Fonts.lexend(12, Font.Medium)
                    color: Qt.rgba(1, 1, 1, 0.4)
                }
            }
        }
    }

    Component {
        id: slowMoContent
        Rectangle {
            objectName: "previewSlowMo"
            color: "black"
            Image {
                anchors.fill: parent
                source: screen.model.demoPhotoUrl
                sourceSize.width: width
                sourceSize.height: height
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                visible: status === Image.Ready
            }
            Rectangle {
                objectName: "slowMoLabel"
                x: 16
                y: 16
                width: slowMoRow.implicitWidth + 20
                height: slowMoRow.implicitHeight + 10
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.5)
                Row {
                    id: slowMoRow
                    anchors.centerIn: parent
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 6
                        height: 6
                        radius: 3
                        color: AppTheme.danger
                    }
                    Text {
                        // "Slo-Mo", shown in upper case.
                        text: qsTr("SLO-MO")
                        textFormat: Text.PlainText
                        font: Fonts.system(10, Font.DemiBold)
                        color: "white"
                    }
                }
            }
        }
    }

    Component {
        id: cameraContent
        DevicePreviewCameraArea {
            model: screen.model
        }
    }

    Component {
        id: virtualPageContent
        DevicePreviewScaledScreen {
            canvasWidth: screen.model.canvasWidth
            canvasHeight: screen.model.canvasHeight
            Rectangle {
                anchors.fill: parent
                color: "white"
                // LiveWebPreview by address, so the web engine is loaded only
                // when a virtual booth's page is shown.
                Loader {
                    id: page
                    objectName: "virtualBoothPage"
                    anchors.fill: parent
                    source: "qrc:/Vorquillane/LiveWebPreview.qml"
                }
                Binding {
                    target: page.item
                    property: "url"
                    value: screen.model.virtualPageUrl
                }
                Binding {
                    target: page.item
                    property: "reloadKey"
                    value: screen.model.previewReloadKey
                }
                Binding {
                    target: page.item
                    property: "emptyLabel"
                    value: qsTr("Loading the virtual booth…")
                }
            }
        }
    }

    Component {
        id: attractContent
        DevicePreviewScaledScreen {
            canvasWidth: screen.model.canvasWidth
            canvasHeight: screen.model.canvasHeight
            AttractScreenOverlay {
                anchors.fill: parent
                screen: screen.model.attractScreen
            }
        }
    }

    Component {
        id: startScreenContent
        Item {
            objectName: "previewStartScreen"
            Rectangle {
                objectName: "startBackgroundColor"
                anchors.fill: parent
                color: screen.model.startBackground === "image" ? "black" : screen.model.startBackgroundColor
            }
            Image {
                objectName: "startBackgroundImage"
                anchors.fill: parent
                visible: screen.model.startBackground === "image" && status === Image.Ready
                source: screen.model.startBackground === "image" ? screen.model.startImageUrl : ""
                sourceSize.width: width
                sourceSize.height: height
                fillMode: screen.model.startImageContain ? Image.PreserveAspectFit : Image.PreserveAspectCrop
                asynchronous: true
                cache: false
            }
            Loader {
                anchors.fill: parent
                active: screen.model.startBackground === "camera"
                sourceComponent: DevicePreviewCameraArea {
                    model: screen.model
                }
            }
            DevicePreviewScaledScreen {
                id: startCanvas
                anchors.fill: parent
                canvasWidth: screen.model.canvasWidth
                canvasHeight: screen.model.canvasHeight
                DevicePreviewScreenModel {
                    id: startSession
                    panel: screen.model
                    session: true
                }
                WelcomeOverlay {
                    objectName: "previewWelcome"
                    anchors.fill: parent
                    viewModel: startSession.viewModel
                    pixelScale: startCanvas.contentScale
                }
            }
        }
    }

    Component {
        id: standbyContent
        DevicePreviewScaledScreen {
            canvasWidth: screen.model.canvasWidth
            canvasHeight: screen.model.canvasHeight
            DevicePreviewScreenModel {
                id: standbySettings
                panel: screen.model
            }
            StandbyScreenContent {
                anchors.fill: parent
                settings: standbySettings.settings
            }
        }
    }

    Component {
        id: operatingHoursContent
        DevicePreviewScaledScreen {
            canvasWidth: screen.model.canvasWidth
            canvasHeight: screen.model.canvasHeight
            DevicePreviewScreenModel {
                id: hoursSettings
                panel: screen.model
            }
            OperatingHoursContent {
                anchors.fill: parent
                settings: hoursSettings.settings
            }
        }
    }

    Component {
        id: disclaimerContent
        DevicePreviewScaledScreen {
            canvasWidth: screen.model.canvasWidth
            canvasHeight: screen.model.canvasHeight
            DevicePreviewScreenModel {
                id: disclaimerSettings
                panel: screen.model
            }
            PadSubBackdrop {
                anchors.fill: parent
            }
            DisclaimerOverlayCard {
                objectName: "previewDisclaimer"
                anchors.fill: parent
                settings: disclaimerSettings.settings
            }
        }
    }

    Component {
        id: handsFreeContent
        DevicePreviewScaledScreen {
            canvasWidth: screen.model.canvasWidth
            canvasHeight: screen.model.canvasHeight
            DevicePreviewScreenModel {
                id: handsFreeSession
                panel: screen.model
                session: true
            }
            PadSubBackdrop {
                anchors.fill: parent
            }
            ReadyToStartOverlay {
                objectName: "previewHandsFree"
                anchors.fill: parent
                viewModel: handsFreeSession.viewModel
            }
        }
    }

    Component {
        id: inactiveContent
        Rectangle {
            objectName: "previewInactive"
            color: "black"
            Column {
                anchors.centerIn: parent
                width: parent.width - 48
                spacing: 12
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 56
                    height: 56
                    radius: 28
                    color: Qt.rgba(1, 1, 1, 0.14)
                    EventIconView {
                        anchors.centerIn: parent
                        name: "lock"
                        size: 22
                        color: "white"
                        weight: 2
                    }
                }
                Text {
                    objectName: "inactiveTitle"
                    width: parent.width
                    text: screen.model.inactiveTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    font: Fonts.tracked(Fonts.lexend(16, Font.Bold), -0.3)
                    color: "white"
                }
                Text {
                    objectName: "inactiveHint"
                    width: parent.width
                    text: screen.model.inactiveHint
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    font: Fonts.brand(12.5, Font.Medium)
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
            }
        }
    }
}
