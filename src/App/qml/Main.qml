import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    width: 1200
    height: 800
    minimumWidth: 900
    minimumHeight: 640
    visible: true
    color: "black"
}
