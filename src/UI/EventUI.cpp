/*
 * Defines five fixed colours through the palette macro, four from hex text and page as opaque
 * white, and gives access to the single EventUI object.
 */
#include "EventUI.h"

#include "Core/HexColor.h"
#include "UI/KitSingleton.h"
#include "UI/PaletteColor.h"

EventUI& EventUI::shared() { return kitSingletonInstance<EventUI>(); }
EventUI* EventUI::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<EventUI>(); }

VQ_PALETTE_FIXED(EventUI, ink, colorFromHex(u"#0A0A0A"))
VQ_PALETTE_FIXED(EventUI, mute, colorFromHex(u"#6B6B6B"))
VQ_PALETTE_FIXED(EventUI, line, colorFromHex(u"#E6E6E6"))
VQ_PALETTE_FIXED(EventUI, soft, colorFromHex(u"#F3F3F3"))
VQ_PALETTE_FIXED(EventUI, page, QColor::fromRgbF(1, 1, 1, 1))
