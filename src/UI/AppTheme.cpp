#include "AppTheme.h"

#include "Core/HexColor.h"
#include "UI/KitSingleton.h"
#include "UI/PaletteColor.h"
#include "UI/Vorquil.h"

AppTheme& AppTheme::shared() { return kitSingletonInstance<AppTheme>(); }
AppTheme* AppTheme::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<AppTheme>(); }

#define VQ_APP_THEME_SWITCHED_ONCE(member, lightHex, darkHex)   \
    QColor AppTheme::member() {                                 \
        static const SwitchedOnceColor value(lightHex, darkHex); \
        return value.value();                                   \
    }

VQ_APP_THEME_SWITCHED_ONCE(background, "#F5F5F7", "#0A0A0B")
VQ_APP_THEME_SWITCHED_ONCE(card, "#F3F3F3", "#141416")
VQ_APP_THEME_SWITCHED_ONCE(textPrimary, "#1D1D1F", "#F5F5F6")
VQ_APP_THEME_SWITCHED_ONCE(textSecondary, "#6E6E73", "#8F8F97")
VQ_APP_THEME_SWITCHED_ONCE(muted, "#ECECF0", "#2A2A2E")
VQ_APP_THEME_SWITCHED_ONCE(disabledFill, "#ECECF0", "#2A2A2E")
VQ_APP_THEME_SWITCHED_ONCE(disabledText, "#6E6E73", "#8F8F97")
VQ_APP_THEME_SWITCHED_ONCE(accent, "#1D1D1F", "#F5F5F6")
VQ_APP_THEME_SWITCHED_ONCE(gold, "#6E6E73", "#9A9AA2")

#undef VQ_APP_THEME_SWITCHED_ONCE

QColor AppTheme::border() {
    static const QColor value = colorFromHex(u"#3A3A3F");
    return value;
}

QColor AppTheme::success() {
    static const QColor value = Vorquil::green();
    return value;
}

QColor AppTheme::danger() {
    static const QColor value = Vorquil::red();
    return value;
}
