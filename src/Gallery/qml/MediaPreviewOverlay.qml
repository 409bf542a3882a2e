pragma ComponentBehavior: Bound

import QtQuick
import Vorquillane

// The full-window preview of one gallery capture: the card (a looping video,
// an animated GIF or the still) beside (landscape) or above (portrait) the
// round actions, the error line under them, and the back button. The QR
// card, the e-mail and phone entries and the print copies chooser fade in
// over it (0.2 s), later ones above earlier ones. The gallery builds the
// model with the item and passes it as `model`; close() asks it to remove
// the overlay.
Item {
    id: view
    objectName: "mediaPreviewOverlay"
    property MediaPreviewOverlayModel model: MediaPreviewOverlayModel {}
    signal close()

    Binding {
        target: view.model
        property: "viewSize"
        value: Qt.size(view.width, view.height)
    }
    Component.onCompleted: view.model.loadPadImage()

    PadSubBackdrop {
        anchors.fill: parent
    }

    component PreviewCard: Item {
        id: card
        property MediaPreviewOverlayModel model
        width: card.model.cardSize.width
        height: card.model.cardSize.height
        CapturedMediaPreview {
            objectName: "previewCardMedia"
            anchors.fill: parent
            visible: card.model.cardKind !== "spinner"
            kind: card.model.cardKind === "image" ? "photo" : card.model.cardKind
            image: card.model.padImage
            fileURL: card.model.playbackURL
            radius: 24
        }
        BrandSpinner {
            objectName: "previewCardSpinner"
            anchors.centerIn: parent
            visible: card.model.cardKind === "spinner"
            color: "white"
            size: 46
            lineWidth: 5
        }
    }

    component ActionRow: Row {
        id: row
        property MediaPreviewOverlayModel model
        property bool large
        Repeater {
            model: row.model.actions
            PadOptionTile {
                id: optionTile
                required property string key
                required property string tileIcon
                required property string tileTitle
                objectName: "previewAction_" + optionTile.key
                iconName: optionTile.tileIcon
                title: optionTile.tileTitle
                large: row.large
                busy: row.model.workingAction === optionTile.key
                enabled: row.model.workingAction === ""
                onAction: row.model.activateAction(optionTile.key)
            }
        }
    }

    component ErrorLine: Text {
        id: errorLine
        property MediaPreviewOverlayModel model
        visible: errorLine.model.hasActionError
        text: errorLine.model.actionError
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.weight: Font.Medium
        color: Qt.rgba(1, 0.6, 0.6, 1)
        wrapMode: Text.Wrap
    }

    // Landscape: the card, 100 apart from a 504-wide column of heading,
    // subtitle, actions and the error line.
    Row {
        objectName: "previewLandscape"
        anchors.centerIn: parent
        visible: view.model.isLandscape
        spacing: 100
        PreviewCard {
            model: view.model
            objectName: "previewCard"
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: 504
            Text {
                objectName: "previewHeading"
                width: parent.width
                text: view.model.heading
                textFormat: Text.PlainText
                font: Fonts.tracked(Fonts.lexend(54, Font.Bold), -1.5)
                color: "white"
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.floor(54 * 0.7)
            }
            Item { width: 1; height: 12 }
            Text {
                width: parent.width
                text: view.model.subheading
                textFormat: Text.PlainText
                font.pixelSize: 19
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.8)
            }
            Item { width: 1; height: 48 }
            ActionRow {
                model: view.model
                objectName: "previewActionsSmall"
                spacing: 6
                large: false
            }
            Item { width: 1; height: 20; visible: view.model.hasActionError }
            ErrorLine {
                model: view.model
                objectName: "previewErrorLandscape"
                width: parent.width
            }
        }
    }

    // Portrait: 110 from the top and 60 from the bottom, the card above the
    // large actions (56 apart) and the error line, centred.
    Item {
        anchors.fill: parent
        anchors.topMargin: 110
        anchors.bottomMargin: 60
        visible: !view.model.isLandscape
        Column {
            objectName: "previewPortrait"
            anchors.centerIn: parent
            width: parent.width
            spacing: 0
            PreviewCard {
                model: view.model
                objectName: "previewCardPortrait"
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Item { width: 1; height: 56 }
            ActionRow {
                model: view.model
                objectName: "previewActionsLarge"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                large: true
            }
            Item { width: 1; height: 20; visible: view.model.hasActionError }
            ErrorLine {
                model: view.model
                objectName: "previewErrorPortrait"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, parent.width - 64)
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }

    PadBackButton {
        objectName: "previewBack"
        onAction: view.close()
    }

    // The sub-screens, each fading in and out over 0.2 s.
    component FadeLayer: Loader {
        id: layer
        property bool shown
        anchors.fill: parent
        active: shown || opacity > 0
        opacity: shown ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
        }
    }

    FadeLayer {
        objectName: "qrLayer"
        shown: view.model.isShowingQR
        sourceComponent: MediaQRView {
            url: view.model.qrURL
            offline: view.model.qrIsLocal
            onClose: view.model.closeQR()
        }
    }
    FadeLayer {
        objectName: "emailLayer"
        shown: view.model.isShowingEmailEntry
        sourceComponent: DeliveryEntryView {
            model: DeliveryEntryViewModel {
                icon: "envelope"
                placeholder: qsTr("Enter your email")
                keyboardKind: "email"
                id: emailModel
                mediaWord: "photo"
                Component.onCompleted: view.model.attachDelivery(emailModel, "email")
            }
            onClose: view.model.isShowingEmailEntry = false
        }
    }
    FadeLayer {
        objectName: "textLayer"
        shown: view.model.isShowingTextEntry
        sourceComponent: DeliveryEntryView {
            model: DeliveryEntryViewModel {
                icon: "iphone"
                placeholder: qsTr("Enter your phone number")
                keyboardKind: "phone"
                id: textModel
                mediaWord: "photo"
                Component.onCompleted: view.model.attachDelivery(textModel, "sms")
            }
            onClose: view.model.isShowingTextEntry = false
        }
    }
    FadeLayer {
        objectName: "printLayer"
        shown: view.model.isShowingPrintCopies
        sourceComponent: PrintCopiesView {
            maxCopies: 20
            onPrint: copies => {
                view.model.printItem(copies)
                view.model.isShowingPrintCopies = false
            }
            onClose: view.model.isShowingPrintCopies = false
        }
    }
}
