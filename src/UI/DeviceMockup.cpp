/*
 * Holds a fixed catalogue of devices and computes the proportions of a drawing around a device's
 * screen. A lookup copies out one entry, whose point size and kind flags then drive the frame
 * calculation. That works in points and divides by the drawing's whole size last.
 */
#include "DeviceMockup.h"

#include <algorithm>

const QList<DeviceMockup>& DeviceMockup::all() {
    // Built on the first call and then kept, so the returned reference stays valid. The helpers
    // fill the fields by position, in the order the struct declares them; a pad is an entry with
    // both flags false.
    static const QList<DeviceMockup> catalogue = [] {
        auto phone = [](const char* id, const char* name, double w, double h) {
            return DeviceMockup{QString::fromUtf8(id), QString::fromUtf8(name), true, w, h, false};
        };
        auto pad = [](const char* id, const char* name, double w, double h) {
            return DeviceMockup{QString::fromUtf8(id), QString::fromUtf8(name), false, w, h, false};
        };
        auto desktop = [](const char* id, const char* name, double w, double h) {
            return DeviceMockup{QString::fromUtf8(id), QString::fromUtf8(name), false, w, h, true};
        };
        return QList<DeviceMockup>{
            phone("iphone-16", "iPhone 16", 393, 852),
            phone("iphone-16-plus", "iPhone 16 Plus", 430, 932),
            phone("iphone-16-pro", "iPhone 16 Pro", 402, 874),
            phone("iphone-16-pro-max", "iPhone 16 Pro Max", 440, 956),
            phone("iphone-17", "iPhone 17", 402, 874),
            phone("iphone-17-pro", "iPhone 17 Pro", 402, 874),
            phone("iphone-17-pro-max", "iPhone 17 Pro Max", 440, 956),
            phone("iphone-18-pro", "iPhone 18 Pro", 402, 874),
            phone("iphone-18-pro-max", "iPhone 18 Pro Max", 440, 956),
            phone("iphone-air", "iPhone Air", 420, 912),
            pad("ipad-a16", "iPad (A16)", 820, 1180),
            pad("ipad-air-11-m4", "iPad Air 11\" (M4)", 820, 1180),
            pad("ipad-air-13-m4", "iPad Air 13\" (M4)", 1032, 1376),
            pad("ipad-pro-m5-11", "iPad Pro 11\" (M5)", 834, 1210),
            pad("ipad-pro-m5-13", "iPad Pro 13\" (M5)", 1032, 1376),
            pad("ipad-mini-a17-pro", "iPad mini (A17 Pro)", 744, 1133),
            desktop("desktop-macbook-air-13", "MacBook Air 13\"", 1470, 956),
            desktop("desktop-macbook-pro-14", "MacBook Pro 14\"", 1512, 982),
            desktop("desktop-imac-24", "iMac 24\"", 2240, 1260),
            desktop("desktop-studio-display", "Studio Display", 2560, 1440),
        };
    }();
    return catalogue;
}

DeviceMockup DeviceMockup::named(QStringView id) {
    for (const DeviceMockup& device : all())
        if (device.id == id) return device;
    // The fallback goes by position: whichever entry is listed first answers for an unknown or
    // empty id.
    return all().first();
}

DeviceMockup::Frame DeviceMockup::frame(bool landscape) const {
    const double W = pointWidth;
    const double P = pointHeight;
    double bezel = 0;
    double corner = 0;
    double stand = 0;
    double chin = 0;
    if (isDesktop) {
        bezel = 0.008 * W;
        corner = 0.006 * W;
        stand = 0.085 * W;
        chin = 0.024 * W;
    } else if (isPhone) {
        bezel = 0.03 * W;
        corner = 0.165 * W * 1.06;
    } else {
        bezel = 0.046 * W;
        corner = 0.064 * W * 1.092;
    }
    // Bezel, corner and rim come from pointWidth before the swap, so turning a device keeps their
    // thickness. At 393 by 852 a phone has a bezel of 11.79 and a rim of 5.502, giving a whole of
    // 427.584 by 886.584, or the reverse in landscape.
    const bool swapped = landscape && !isDesktop;
    const double screenAcross = swapped ? P : W;
    const double screenDown = swapped ? W : P;
    const double rim = 0.014 * W;
    const double bodyWidth = screenAcross + 2 * bezel;
    const double bodyHeight = screenDown + 2 * bezel + chin;
    const double totalWidth = bodyWidth + 2 * rim;
    // The stand counts in the whole but not in the body, so bodyHeight ends above it.
    const double totalHeight = bodyHeight + stand + 2 * rim;

    Frame f;
    f.aspect = totalWidth / totalHeight;
    f.screenX = (bezel + rim) / totalWidth;
    f.screenY = (bezel + rim) / totalHeight;
    f.screenWidth = screenAcross / totalWidth;
    f.screenHeight = screenDown / totalHeight;
    // A desktop's corner is smaller than its bezel (0.006 against 0.008 of W), so the difference
    // is negative and its screen corners become square.
    f.screenCornerRadius = std::max(corner - bezel, 0.0) / totalWidth;
    f.bodyX = rim / totalWidth;
    f.bodyY = rim / totalHeight;
    f.bodyWidth = bodyWidth / totalWidth;
    f.bodyHeight = bodyHeight / totalHeight;
    f.bodyCornerRadius = corner / totalWidth;
    return f;
}
