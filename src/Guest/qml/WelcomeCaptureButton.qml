import QtQuick
import Vorquillane

// One button of the start screen with the screen's shared look and tap, for
// the row and for the free layout alike.
CaptureModeButton {
    id: button
    property WelcomeOverlayModel look
    property string key

    objectName: "captureButton_" + key
    columnWidth: look ? look.columnWidth : 160
    iconSquare: look ? look.iconSquare : 148
    discSize: look ? look.discSize : 130
    lineGlyphSize: look ? look.lineGlyphSize : 52
    discColor: look ? look.discColor : Brand.white
    glyphColor: look ? look.glyphColor : EventUI.ink
    labelColor: look ? look.labelColor : Brand.white
    labelFont: look ? look.labelFont : Fonts.vorquil(16, Font.Bold)
    textGlyphFont: look ? look.textGlyphFont : Fonts.lexend(33.8, Font.Bold)
    selected: look !== null && look.ringKey === key
    ownRing: look !== null && !look.rowHasMultipleButtons
    onTapped: if (look) look.tap(key)
}
