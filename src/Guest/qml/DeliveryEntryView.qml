pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vorquillane

// The full-window screen on which a guest types where a link to their media
// goes: an e-mail address ("email") or a mobile number with the country's
// dialling code ("phone"). A caller that delivers builds the model in C++
// (with its send) and passes it as `model`; else the view makes one from its
// own inputs. close() asks the caller to remove the screen: the back button,
// or a send that succeeded.
Item {
    id: view
    property string icon
    property string placeholder
    property string keyboardKind: "email"
    property string mediaWord: "photo"
    property DeliveryEntryViewModel model: DeliveryEntryViewModel {
        icon: view.icon
        placeholder: view.placeholder
        keyboardKind: view.keyboardKind
        mediaWord: view.mediaWord
    }
    signal close()

    Connections {
        target: view.model
        function onClose() { view.close() }
    }
    Component.onCompleted: {
        view.model.appear()
        field.forceActiveFocus()
    }
    Component.onDestruction: view.model.disappear()

    PadSubBackdrop {
        anchors.fill: parent
    }

    Column {
        objectName: "entryColumn"
        anchors.centerIn: parent
        width: parent.width
        spacing: 0

        PadIconCircle {
            anchors.horizontalCenter: parent.horizontalCenter
            name: view.model.iconName
        }
        Item {
            width: 1
            height: 30
        }
        PadHead {
            width: parent.width
            title: view.model.title
            subtitle: view.model.padSubheadline
            size: 46
            alignment: Qt.AlignHCenter
        }
        Item {
            width: 1
            height: 40
        }
        Item {
            id: capsule
            objectName: "entryCapsule"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 560
            height: 76

            UltraThinMaterial {
                anchors.fill: parent
                radius: height / 2
            }
            Row {
                x: 30
                width: parent.width - 60
                height: parent.height

                Item {
                    id: countryButton
                    objectName: "countryMenuButton"
                    visible: view.model.isPhone
                    width: visible ? countryLabel.width + 16 + 1 + 16 : 0
                    height: parent.height

                    Row {
                        id: countryLabel
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: view.model.countryFlag
                            textFormat: Text.PlainText
                            font.pixelSize: 22
                            color: "white"
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: view.model.countryDialLabel
                            textFormat: Text.PlainText
                            font.pixelSize: 17
                            font.weight: Font.Medium
                            color: Qt.rgba(1, 1, 1, 0.85)
                        }
                        EventIconView {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "down"
                            size: 14
                            color: Qt.rgba(1, 1, 1, 0.8)
                            weight: 2
                        }
                    }
                    Rectangle {
                        objectName: "countryDivider"
                        x: countryLabel.width + 16
                        anchors.verticalCenter: parent.verticalCenter
                        width: 1
                        height: 28
                        color: Qt.rgba(1, 1, 1, 0.35)
                    }
                    TapHandler {
                        // A button's tap: grabbed on press, so nothing below reacts too.
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: countryMenu.open()
                    }
                    // The pull-down list of every country, in table order.
                    Popup {
                        id: countryMenu
                        objectName: "countryMenu"
                        y: countryButton.height
                        width: 340
                        height: Math.min(480, view.height - 40)
                        padding: 4
                        contentItem: ListView {
                            clip: true
                            model: view.model.countries
                            currentIndex: view.model.countryIndex
                            ScrollIndicator.vertical: ScrollIndicator {}
                            delegate: ItemDelegate {
                                required property int index
                                required property string title
                                width: ListView.view.width
                                text: title
                                highlighted: index === ListView.view.currentIndex
                                onClicked: {
                                    view.model.chooseCountry(index)
                                    countryMenu.close()
                                }
                            }
                        }
                    }
                }

                TextField {
                    id: field
                    objectName: "entryField"
                    width: parent.width - countryButton.width
                    height: parent.height
                    background: null
                    leftPadding: 0
                    rightPadding: 0
                    verticalAlignment: TextInput.AlignVCenter
                    text: view.model.value
                    onTextEdited: view.model.value = text
                    font.pixelSize: 21
                    font.weight: Font.Medium
                    color: "white"
                    selectionColor: "white"
                    selectedTextColor: EventUI.ink
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    onActiveFocusChanged: view.model.isFocused = activeFocus
                    onAccepted: view.model.submit()
                    cursorDelegate: Rectangle {
                        width: 2
                        color: "white"
                        visible: field.cursorVisible
                    }
                    // The placeholder, drawn where the style draws its own but
                    // as plain text (the style's renders markup).
                    Text {
                        objectName: "entryPlaceholder"
                        x: field.leftPadding
                        y: field.topPadding
                        width: field.width - field.leftPadding - field.rightPadding
                        height: field.height - field.topPadding - field.bottomPadding
                        visible: field.length === 0 && field.preeditText === ""
                        text: view.model.placeholder
                        textFormat: Text.PlainText
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        font: field.font
                        color: Qt.rgba(1, 1, 1, 0.65)
                    }
                }
            }
            // The sheen lets touches through; the rim brightens with focus.
            Rectangle {
                objectName: "entryRim"
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.16)
                border.color: view.model.isFocused ? Qt.rgba(1, 1, 1, 0.6) : Qt.rgba(1, 1, 1, 0.28)
                border.width: view.model.isFocused ? 2 : 1
            }
        }
        Item {
            visible: view.model.isPhone
            width: 1
            height: 14
        }
        Text {
            objectName: "consentText"
            visible: view.model.isPhone
            anchors.horizontalCenter: parent.horizontalCenter
            width: 560
            text: view.model.consentText
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.72)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Item {
            visible: view.model.errorMessage !== ""
            width: 1
            height: 14
        }
        Text {
            objectName: "errorText"
            visible: view.model.errorMessage !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, view.width)
            text: view.model.errorMessage
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.Medium
            color: Qt.rgba(1.0, 0.6, 0.6, 1)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Item {
            width: 1
            height: 20
        }
        PadWhitePill {
            objectName: "sendPill"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 560
            label: view.model.sendLabel
            enabled: view.model.canSend
            loading: view.model.isSending
            onAction: view.model.submit()
        }
    }

    PadBackButton {
        objectName: "backButton"
        onAction: view.model.close()
    }
}
