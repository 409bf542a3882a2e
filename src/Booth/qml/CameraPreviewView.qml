import QtQuick
import Vorquillane

// CameraPreviewView(session:mirrored:): the live picture of a webcam session
// filling the view (aspect fill: cropped, never bars), mirrored left to right
// when asked. It follows a new session and a change of `mirrored` at once;
// it draws nothing else, and nothing while the session has no picture. The
// caller owns, starts and stops the session.
CameraPreviewLayer {
    objectName: "cameraPreview"
}
