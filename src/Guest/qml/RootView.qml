import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vorquillane

// The booth of a launched event. It owns the event's session controller
// (made when the view first appears) and keeps the event's settings fresh
// while it is shown. Every stage without a screen of its own shows the live
// camera stage; until the other screens arrive, those stages show the
// event's name and the two ways out of the admin menu.
Rectangle {
    id: root
    objectName: "rootView"
    color: Brand.black

    property BoothSettings settings
    readonly property BoothViewModel viewModel: rootModel.viewModel

    signal exitRequested(bool ending)

    RootViewModel {
        id: rootModel
        settings: root.settings
    }

    Component.onCompleted: rootModel.appear()
    Component.onDestruction: rootModel.disappear()

    Loader {
        objectName: "liveCameraStageLoader"
        anchors.fill: parent
        active: rootModel.showsLiveCameraStage
        // qmllint disable unqualified
        sourceComponent: LiveCameraStageView {
            viewModel: root.viewModel
            onExitRequested: function(ending) { root.exitRequested(ending) }
        }
        // qmllint enable unqualified
    }

    // The session's last screen, made anew each time the share stage comes.
    Loader {
        objectName: "shareViewLoader"
        anchors.fill: parent
        active: rootModel.showsShareView
        // qmllint disable unqualified
        sourceComponent: ShareView {
            viewModel: root.viewModel
        }
        // qmllint enable unqualified
    }

    ColumnLayout {
        visible: !rootModel.showsLiveCameraStage && !rootModel.showsShareView
        anchors.centerIn: parent
        spacing: 24

        Label {
            Layout.alignment: Qt.AlignHCenter
            objectName: "rootEventName"
            text: root.settings ? root.settings.eventName : ""
            textFormat: Text.PlainText
            color: Brand.white
            font: Fonts.vorquilDisplay(40, Font.Bold)
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 16
            Button {
                objectName: "pauseEventButton"
                text: qsTr("Pause Event")
                onClicked: root.exitRequested(false)
            }
            Button {
                objectName: "endEventButton"
                text: qsTr("End Event")
                onClicked: root.exitRequested(true)
            }
        }
    }

    // Floats over every booth stage while a print is being started.
    PrintingToastModifier {}
}
