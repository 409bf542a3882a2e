#include "EventUI.h"

#include "Core/HexColor.h"
#include "UI/KitSingleton.h"

EventUI& EventUI::shared() { return kitSingletonInstance<EventUI>(); }
EventUI* EventUI::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<EventUI>(); }

QColor EventUI::ink() {
    static const QColor value = colorFromHex(u"#0A0A0A");
    return value;
}

QColor EventUI::mute() {
    static const QColor value = colorFromHex(u"#6B6B6B");
    return value;
}

QColor EventUI::line() {
    static const QColor value = colorFromHex(u"#E6E6E6");
    return value;
}

QColor EventUI::soft() {
    static const QColor value = colorFromHex(u"#F3F3F3");
    return value;
}

QColor EventUI::page() {
    static const QColor value = QColor::fromRgbF(1, 1, 1, 1);
    return value;
}
