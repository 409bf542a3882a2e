#include "MaterialM.h"

#include "Core/HexColor.h"
#include "UI/DeviceIdiom.h"
#include "UI/KitSingleton.h"
#include "UI/PaletteColor.h"
#include "UI/Vorquil.h"

MaterialM::MaterialM(QObject* parent) : QObject(parent) {
    connect(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged, this, &MaterialM::paletteChanged);
}

MaterialM& MaterialM::shared() { return kitSingletonInstance<MaterialM>(); }
MaterialM* MaterialM::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<MaterialM>(); }

QColor MaterialM::card() { return switchedColor("#FFFFFF", "#1C1C1E"); }
QColor MaterialM::foreground() { return Vorquil::ink(); }
QColor MaterialM::foregroundSoft() { return Vorquil::inkSoft(); }
QColor MaterialM::hairline() { return switchedColor("#E2E2E7", "#3A3A3F"); }
QColor MaterialM::muted() { return switchedColor("#ECECF0", "#2A2A2E"); }
QColor MaterialM::primary() { return Vorquil::navy(); }
QColor MaterialM::primaryEmphasis() { return switchedColor("#000000", "#E4E4E7"); }
QColor MaterialM::secondary() { return Vorquil::gold(); }
QColor MaterialM::onPrimary() { return switchedColor("#FFFFFF", "#000000"); }

QColor MaterialM::pageWrapper() {
    static const QColor value = QColor::fromRgbF(1, 1, 1, 1);
    return value;
}

QColor MaterialM::dark() {
    static const QColor value = colorFromHex(u"#0A0A0B");
    return value;
}

QColor MaterialM::dark2() {
    static const QColor value = QColor::fromRgbF(0, 0, 0, 1);
    return value;
}

QColor MaterialM::border() {
    static const QColor value = QColor::fromRgbF(0, 0, 0, 0);
    return value;
}

QColor MaterialM::red() {
    static const QColor value = colorFromHex(u"#F87171");
    return value;
}
