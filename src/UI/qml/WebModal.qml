import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Vorquillane

// WebModal(title:onClose:loading:noShadow:content:): the modal card of the
// event sheets. It fills the area it is given: a black backdrop at 45 %, and
// centred on it a white card (radius 32) with the title (Lexend 26 bold,
// tracking -0.7) and a 46-point round close button, then the caller's form
// (this item's children, laid out in a column; give them
// Layout.fillWidth) with 32 points of padding. Sizes come from
// WebModalModel: at most 800 wide with 20 points kept from each side, as
// high as header and form need up to 920; no scrolling.
//
// While `loading` a veil (ultra-thin material under black at 60 % and a white
// spinner) covers the whole card, and neither the backdrop nor the close
// button closes it. Otherwise a click on the backdrop or the close button
// emits close() once; the card never removes itself.
Item {
    id: modal
    objectName: "webModal"
    property string title
    property bool loading: false
    property bool noShadow: false
    default property alias content: form.data
    signal close()

    Rectangle {
        objectName: "webModalBackdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.45)
        InputShield {
            anchors.fill: parent
            onClicked: {
                if (WebModalModel.canClose(modal.loading))
                    modal.close()
            }
        }
    }

    Rectangle {
        id: shadowShape
        anchors.fill: card
        radius: 32
        visible: false
    }
    DropShadow {
        objectName: "webModalShadow"
        anchors.fill: card
        source: shadowShape
        visible: !modal.noShadow
        color: Qt.rgba(0, 0, 0, 0.25)
        radius: 30
        samples: 61
        horizontalOffset: 0
        verticalOffset: 10
        transparentBorder: true
    }

    Rectangle {
        id: card
        objectName: "webModalCard"
        anchors.centerIn: parent
        width: WebModalModel.cardWidth(modal.width)
        height: WebModalModel.cardHeight(column.implicitHeight)
        radius: 32
        color: "white"
        clip: true

        // Clicks on the card stay on the card.
        InputShield {
            anchors.fill: parent
        }

        ColumnLayout {
            id: column
            width: card.width
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                Layout.topMargin: 28
                Layout.bottomMargin: 10
                spacing: 8

                Text {
                    objectName: "webModalTitle"
                    Layout.fillWidth: true
                    text: modal.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Fonts.tracked(Fonts.lexend(26, Font.Bold), -0.7)
                    color: FormLight.text
                }

                AbstractButton {
                    objectName: "webModalClose"
                    Layout.preferredWidth: 46
                    Layout.preferredHeight: 46
                    padding: 0
                    hoverEnabled: false
                    enabled: WebModalModel.canClose(modal.loading)
                    Accessible.name: qsTr("Close")
                    onClicked: modal.close()
                    background: Rectangle {
                        radius: 23
                        color: "white"
                        border.color: EventUI.line
                        border.width: 1
                    }
                    contentItem: Item {
                        EventIconView {
                            anchors.centerIn: parent
                            name: "x"
                            size: 20
                            color: EventUI.ink
                            weight: 1.8
                        }
                    }
                }
            }

            ColumnLayout {
                id: form
                objectName: "webModalContent"
                Layout.fillWidth: true
                Layout.margins: 32
                spacing: 0
            }
        }

        Item {
            objectName: "webModalVeil"
            anchors.fill: parent
            visible: modal.loading

            UltraThinMaterial {
                anchors.fill: parent
                radius: 32
            }
            Rectangle {
                anchors.fill: parent
                radius: 32
                color: Qt.rgba(0, 0, 0, 0.6)
            }
            BrandSpinner {
                anchors.centerIn: parent
                color: "white"
                size: 32
                lineWidth: 3
            }
            // The form under the veil takes no clicks.
            MouseArea {
                anchors.fill: parent
            }
        }
    }
}
