#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The preview devices of the settings editor's device preview: phones, pads
// and desktop displays with their screen sizes in points (portrait for
// phones and pads), and the proportions of a device drawing around such a
// screen.
//
// frame(landscape) gives every rectangle of the drawing as a fraction of the
// whole drawing (horizontal values of its width, vertical ones of its
// height, both corner radii of its width), so a view scales it to any size.
// With W the point width: the bezel b, the outer corner radius k and, for a
// desktop, a stand allowance of 0.085·W below the body and a chin of 0.024·W
// inside it under the screen are
//   desktop b = 0.008·W, k = 0.006·W
//   phone   b = 0.03·W,  k = 0.165·W·1.06
//   pad     b = 0.046·W, k = 0.064·W·1.092
// and a rim of 0.014·W surrounds the body on every side (room for the side
// buttons). Phones and pads swap the screen's sides in landscape; a desktop
// is drawn in its own orientation whatever is asked.
//
// A plain value; any thread.
struct DeviceMockup {
    QString id;
    QString name;
    bool isPhone = false;
    double pointWidth = 0;
    double pointHeight = 0;
    bool isDesktop = false;

    struct Frame {
        double aspect = 1;
        double screenX = 0;
        double screenY = 0;
        double screenWidth = 0;
        double screenHeight = 0;
        double screenCornerRadius = 0;
        double bodyX = 0;
        double bodyY = 0;
        double bodyWidth = 0;
        double bodyHeight = 0;
        double bodyCornerRadius = 0;
    };

    // The catalogue: 20 devices, phones first, then pads, then desktops.
    static const QList<DeviceMockup>& all();
    // The entry whose id is exactly `id`; "iphone-16" when none is.
    static DeviceMockup named(QStringView id);

    Frame frame(bool landscape) const;

    bool operator==(const DeviceMockup&) const = default;
};
