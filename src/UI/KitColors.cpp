/*
 * Gives the kit's fixed colours their values, each bound to its accessor by one macro line. QML
 * gets its object through create(), which hands out the same instance that shared() returns in
 * C++.
 */
#include "KitColors.h"

#include "Core/HexColor.h"
#include "UI/KitSingleton.h"
#include "UI/PaletteColor.h"

// Application-object parenting happens on the first call, so the QCoreApplication must already
// exist by then.
KitColors& KitColors::shared() { return kitSingletonInstance<KitColors>(); }
KitColors* KitColors::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<KitColors>(); }

// Opaque colours are written as hex text. The two translucent ones use QColor's red, green, blue,
// alpha order, so the header's "#33808080", with alpha first, becomes QColor(0x80, 0x80, 0x80,
// 0x33).
VQ_PALETTE_FIXED(KitColors, systemGray, colorFromHex(u"#8E8E93"))
VQ_PALETTE_FIXED(KitColors, systemRed, colorFromHex(u"#FF3B30"))
VQ_PALETTE_FIXED(KitColors, systemBlue, colorFromHex(u"#0A84FF"))
VQ_PALETTE_FIXED(KitColors, quietGrey, colorFromHex(u"#9B9B9B"))
VQ_PALETTE_FIXED(KitColors, tileFill, colorFromHex(u"#F5F5F5"))
VQ_PALETTE_FIXED(KitColors, previewBackdrop, colorFromHex(u"#E9E9EC"))
VQ_PALETTE_FIXED(KitColors, stripPlaceholder, colorFromHex(u"#EDEDED"))
VQ_PALETTE_FIXED(KitColors, coverPlaceholder, colorFromHex(u"#1B1B1B"))
VQ_PALETTE_FIXED(KitColors, placeholderTint, QColor(0x80, 0x80, 0x80, 0x33))
VQ_PALETTE_FIXED(KitColors, switchOffTrack, colorFromHex(u"#C7C7CC"))
VQ_PALETTE_FIXED(KitColors, guideLine, colorFromHex(u"#FF6B5B"))
VQ_PALETTE_FIXED(KitColors, noticeFill, colorFromHex(u"#FFF8E6"))
VQ_PALETTE_FIXED(KitColors, noticeLine, colorFromHex(u"#F0C36D"))
VQ_PALETTE_FIXED(KitColors, noticeText, colorFromHex(u"#7A5200"))
VQ_PALETTE_FIXED(KitColors, divider, colorFromHex(u"#D0D0D0"))
VQ_PALETTE_FIXED(KitColors, accountLine, colorFromHex(u"#DEDEE0"))
VQ_PALETTE_FIXED(KitColors, accountSelection, colorFromHex(u"#F2F2F3"))
VQ_PALETTE_FIXED(KitColors, tileShadeFoot, QColor(0, 0, 0, 0x8C))
