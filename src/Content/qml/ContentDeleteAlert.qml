import QtQuick
import QtQuick.Controls
import Vorquillane

// The delete confirmation of the content hub's screens: the title the
// screen gives (a name from the service, shown as plain text), "This can't
// be undone.", "Cancel" and "Delete". Either button closes it; Escape acts
// as "Cancel". The screen's model captures the target when "Delete" is
// pressed.
Dialog {
    id: alert
    property string heading
    signal confirmed()
    signal cancelled()

    property bool deciding: false

    anchors.centerIn: parent
    modal: true
    width: 320
    padding: 20
    header: Text {
        objectName: "contentDeleteTitle"
        leftPadding: 20
        rightPadding: 20
        topPadding: 20
        width: alert.width
        text: alert.heading
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font: Fonts.brand(15, Font.DemiBold)
        color: AppTheme.textPrimary
    }
    contentItem: Text {
        text: qsTr("This can't be undone.")
        wrapMode: Text.WordWrap
        font: Fonts.brand(13, Font.Normal)
        color: AppTheme.textSecondary
    }
    footer: DialogButtonBox {
        Button {
            objectName: "contentDeleteCancel"
            text: qsTr("Cancel")
            onClicked: {
                alert.deciding = true
                alert.cancelled()
                alert.close()
            }
        }
        Button {
            objectName: "contentDeleteConfirm"
            text: qsTr("Delete")
            palette.buttonText: AppTheme.danger
            onClicked: {
                alert.deciding = true
                alert.confirmed()
                alert.close()
            }
        }
    }
    onOpened: alert.deciding = false
    // Closed by Escape: as "Cancel".
    onClosed: if (!alert.deciding) alert.cancelled()
}
