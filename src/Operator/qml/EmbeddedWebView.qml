import QtQuick
import Vorquillane

// A web page of the application's own surfaces (the notifications panel and
// the web sheets), made once with `url`.
Item {
    id: embedded
    property url url
    signal result(url link)

    WebViewRepresentable {
        anchors.fill: parent
        url: embedded.url
        onResult: link => embedded.result(link)
    }
}
