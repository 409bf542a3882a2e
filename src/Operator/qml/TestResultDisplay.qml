import QtQuick
import QtQuick.Controls
import Vorquillane

// TestResultDisplay(result:onDone:): one test capture filling the sheet on
// black (a photo cut to the sheet's shape, else a clip looping with its
// sound), the red tag "TEST PHOTO|SLOW-MO|VIDEO - not saved" 60 below the
// top and Done 50 above the bottom. Its player is made when the sheet shows
// and goes with it; a clip that cannot be played asks to close (failed()).
Rectangle {
    id: display
    objectName: "testResultDisplay"
    property string tag
    property var photo
    property url videoURL
    signal done()
    signal failed()

    color: "black"

    AspectFillImage {
        objectName: "resultPhoto"
        anchors.fill: parent
        visible: display.photo !== undefined && display.photo !== null
        image: display.photo ?? null
    }

    // qmllint disable unqualified
    Loader {
        objectName: "resultClip"
        anchors.fill: parent
        active: (display.photo === undefined || display.photo === null) && String(display.videoURL) !== ""
        sourceComponent: LoopingVideoPlayer {
            url: display.videoURL
            onFailed: display.failed()
        }
    }
    // qmllint enable unqualified

    Rectangle {
        objectName: "resultTag"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 60
        width: tagText.implicitWidth + 40
        height: tagText.implicitHeight + 20
        radius: height / 2
        color: Vorquil.red
        Text {
            id: tagText
            anchors.centerIn: parent
            text: display.tag
            textFormat: Text.PlainText
            color: "white"
            font: Fonts.vorquil(14, Font.Bold)
        }
    }

    AbstractButton {
        objectName: "resultDone"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 50
        leftPadding: 28
        rightPadding: 28
        topPadding: 14
        bottomPadding: 14
        onClicked: display.done()
        contentItem: Row {
                spacing: 8
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark.circle.fill"
                    color: "white"
                    size: 18
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Done")
                    color: "white"
                    font: Fonts.vorquil(16, Font.Bold)
                }
        }
        background: Rectangle {
            radius: height / 2
            color: Vorquil.gold
        }
    }
}
