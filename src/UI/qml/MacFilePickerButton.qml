import QtQuick
import QtQuick.Dialogs
import Vorquillane

// MacFilePickerButton(contentTypes:onPicked:label:): the label (the button's
// children) as a plain button that opens the open-file dialog for one file of
// `contentTypes` (uniform type identifiers such as "public.png",
// "public.image", "public.movie"). When a file is chosen its whole content is
// read and picked(data, mimeType) is emitted, data an ArrayBuffer and the
// MIME type from the file's extension. A file over `limitBytes` (the user
// default "mediaUploadLimitBytes" unless the caller passes its own) is not
// read: refused(message) says so. A cancelled dialog, or a file that cannot
// be read, ends silently without picked(). With `streamsVideos` a video is
// not read: pickedFile(path, mimeType) hands its path on instead.
Item {
    id: button
    property alias contentTypes: pickerModel.contentTypes
    // The largest file read, in bytes; 0 takes the user default.
    property real limitBytes: 0
    property alias streamsVideos: pickerModel.streamsVideos
    // True while the dialog is up.
    property bool isPresented: false
    default property alias label: labelHolder.data
    signal picked(var data, string mimeType)
    signal pickedFile(string path, string mimeType)
    signal refused(string message)

    implicitWidth: labelHolder.childrenRect.width
    implicitHeight: labelHolder.childrenRect.height

    Item {
        id: labelHolder
        anchors.fill: parent
    }

    TapHandler {
        onTapped: {
            button.isPresented = true
            dialog.open()
        }
    }

    MacFilePickerModel {
        id: pickerModel
        limitBytes: button.limitBytes
        onPicked: (data, mimeType) => button.picked(data, mimeType)
        onPickedFile: (path, mimeType) => button.pickedFile(path, mimeType)
        onRefused: message => button.refused(message)
    }

    FileDialog {
        id: dialog
        fileMode: FileDialog.OpenFile
        nameFilters: pickerModel.nameFilters
        onAccepted: {
            button.isPresented = false
            pickerModel.pick(dialog.selectedFile)
        }
        onRejected: button.isPresented = false
    }
}
