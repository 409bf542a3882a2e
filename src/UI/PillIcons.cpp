/*
 * Supplies icon drawings as lists of SVG path texts, and reads a launch switch for preview menus.
 * Each drawing is a function-local static built on first use, so the references handed out stay
 * valid until the process exits. Callers ask for a drawing directly or let forSystemImage() pick
 * one by symbol name. The paths share one scale, roughly 2 to 22 on both axes with y growing
 * downwards, and a new drawing must keep to it to match in size.
 */
#include "PillIcons.h"

#include "UI/KitSingleton.h"

#include <QCoreApplication>

PillIcons& PillIcons::shared() { return kitSingletonInstance<PillIcons>(); }
PillIcons* PillIcons::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<PillIcons>(); }

const QStringList& PillIcons::addCircle() {
    // The circle has centre (12, 12) and radius 10, built from four cubic quarters whose control
    // points sit about 5.523 from the quarters' ends: 12 + 5.5228 = 17.5228. The plus is four
    // strokes between the centre and points 3 units away; they enclose no area, so it shows only
    // when stroked.
    static const QStringList drawing = {
        QStringLiteral("M12 2C17.5228 2 22 6.47715 22 12C22 17.5228 17.5228 22 12 22C6.47715 22 2 17.5228 2 12C2 "
                       "6.47715 6.47715 2 12 2Z"),
        QStringLiteral("M15 12L12 12M12 12L9 12M12 12L12 9M12 12L12 15"),
    };
    return drawing;
}

const QStringList& PillIcons::arrowDown() {
    // An open chevron with its tip at (12, 15); filling it instead of stroking it would give a
    // solid triangle.
    static const QStringList drawing = {QStringLiteral("M19 9L12 15L5 9")};
    return drawing;
}

// The Solar set's drawings below are copied unchanged from its published
// "refresh", "upload", "widget-5" and "pen-new-square" linear icons.
const QStringList& PillIcons::refresh() {
    // Each path is an open arc plus its arrowhead, and the head's tip repeats the arc's start:
    // (3.67981, 13) pointing down, then (20.3139, 11) pointing up. Moving one without the other
    // detaches the head.
    static const QStringList drawing = {
        QStringLiteral("M3.67981 13L3.67981 11.3333C3.67981 6.73096 7.4402 3 12.0789 3C15.1178 3 17.7799 4.60136 "
                       "19.2545 7M2 11.3333L3.67981 13L5.35962 11.3333"),
        QStringLiteral("M20.3139 11V12.6667C20.3139 17.269 16.5391 21 11.8827 21C8.83213 21 6.15995 19.3986 4.67969 "
                       "17M22.0001 12.6667L20.3139 11L18.6277 12.6667"),
    };
    return drawing;
}

const QStringList& PillIcons::upload() {
    // The tray stays open along the top from x = 7 to x = 17, and the arrow's shaft at x = 12
    // passes through that gap; ending the path with Z would draw a line across it.
    static const QStringList drawing = {
        QStringLiteral("M17 9.00195C19.175 9.01406 20.3529 9.11051 21.1213 9.8789C22 10.7576 22 12.1718 22 "
                       "15.0002V16.0002C22 18.8286 22 20.2429 21.1213 21.1215C20.2426 22.0002 18.8284 22.0002 16 "
                       "22.0002H8C5.17157 22.0002 3.75736 22.0002 2.87868 21.1215C2 20.2429 2 18.8286 2 16.0002L2 "
                       "15.0002C2 12.1718 2 10.7576 2.87868 9.87889C3.64706 9.11051 4.82497 9.01406 7 9.00195"),
        QStringLiteral("M12 15L12 2M9 5.5L12 2L15 5.5"),
    };
    return drawing;
}

const QStringList& PillIcons::widget5() {
    // Four closed tiles, a tall and a short one in each column. The columns are 3.5 units apart (x
    // = 10 to 13.5), and the tiles within a column 3 apart: y = 8.5 to 11.5 on the right, 12.5 to
    // 15.5 on the left.
    static const QStringList drawing = {
        QStringLiteral("M13.5 15.5C13.5 13.6144 13.5 12.6716 14.0858 12.0858C14.6716 11.5 15.6144 11.5 17.5 "
                       "11.5C19.3856 11.5 20.3284 11.5 20.9142 12.0858C21.5 12.6716 21.5 13.6144 21.5 15.5V17.5C21.5 "
                       "19.3856 21.5 20.3284 20.9142 20.9142C20.3284 21.5 19.3856 21.5 17.5 21.5C15.6144 21.5 "
                       "14.6716 21.5 14.0858 20.9142C13.5 20.3284 13.5 19.3856 13.5 17.5V15.5Z"),
        QStringLiteral("M2 8.5C2 10.3856 2 11.3284 2.58579 11.9142C3.17157 12.5 4.11438 12.5 6 12.5C7.88562 12.5 "
                       "8.82843 12.5 9.41421 11.9142C10 11.3284 10 10.3856 10 8.5V6.5C10 4.61438 10 3.67157 9.41421 "
                       "3.08579C8.82843 2.5 7.88562 2.5 6 2.5C4.11438 2.5 3.17157 2.5 2.58579 3.08579C2 3.67157 2 "
                       "4.61438 2 6.5V8.5Z"),
        QStringLiteral("M13.5 5.5C13.5 4.56812 13.5 4.10218 13.6522 3.73463C13.8552 3.24458 14.2446 2.85523 "
                       "14.7346 2.65224C15.1022 2.5 15.5681 2.5 16.5 2.5H18.5C19.4319 2.5 19.8978 2.5 20.2654 "
                       "2.65224C20.7554 2.85523 21.1448 3.24458 21.3478 3.73463C21.5 4.10218 21.5 4.56812 21.5 "
                       "5.5C21.5 6.43188 21.5 6.89782 21.3478 7.26537C21.1448 7.75542 20.7554 8.14477 20.2654 "
                       "8.34776C19.8978 8.5 19.4319 8.5 18.5 8.5H16.5C15.5681 8.5 15.1022 8.5 14.7346 8.34776C14.2446 "
                       "8.14477 13.8552 7.75542 13.6522 7.26537C13.5 6.89782 13.5 6.43188 13.5 5.5Z"),
        QStringLiteral("M2 18.5C2 19.4319 2 19.8978 2.15224 20.2654C2.35523 20.7554 2.74458 21.1448 3.23463 "
                       "21.3478C3.60218 21.5 4.06812 21.5 5 21.5H7C7.93188 21.5 8.39782 21.5 8.76537 21.3478C9.25542 "
                       "21.1448 9.64477 20.7554 9.84776 20.2654C10 19.8978 10 19.4319 10 18.5C10 17.5681 10 17.1022 "
                       "9.84776 16.7346C9.64477 16.2446 9.25542 15.8552 8.76537 15.6522C8.39782 15.5 7.93188 15.5 7 "
                       "15.5H5C4.06812 15.5 3.60218 15.5 3.23463 15.6522C2.74458 15.8552 2.35523 16.2446 2.15224 "
                       "16.7346C2 17.1022 2 17.5681 2 18.5Z"),
    };
    return drawing;
}

const QStringList& PillIcons::penNewSquare() {
    // The frame runs from (22, 10.5) round to (13.5, 2), leaving the top right corner open for the
    // pen in the second path.
    static const QStringList drawing = {
        QStringLiteral("M22 10.5V12C22 16.714 22 19.0711 20.5355 20.5355C19.0711 22 16.714 22 12 22C7.28595 22 "
                       "4.92893 22 3.46447 20.5355C2 19.0711 2 16.714 2 12C2 7.28595 2 4.92893 3.46447 "
                       "3.46447C4.92893 2 7.28595 2 12 2H13.5"),
        QStringLiteral("M16.652 3.45506L17.3009 2.80624C18.3759 1.73125 20.1188 1.73125 21.1938 2.80624C22.2687 "
                       "3.88124 22.2687 5.62415 21.1938 6.69914L20.5449 7.34795M16.652 3.45506C16.652 3.45506 16.7331 "
                       "4.83379 17.9497 6.05032C19.1662 7.26685 20.5449 7.34795 20.5449 7.34795M16.652 "
                       "3.45506L10.6872 9.41993C10.2832 9.82394 10.0812 10.0259 9.90743 10.2487C9.70249 10.5114 "
                       "9.52679 10.7957 9.38344 11.0965C9.26191 11.3515 9.17157 11.6225 8.99089 12.1646L8.41242 "
                       "13.9M8.41242 13.9L8.03811 15.0229C7.9492 15.2897 8.01862 15.5837 8.21744 15.7826C8.41626 "
                       "15.9814 8.71035 16.0508 8.97709 15.9619L10.1 15.5876L11.8354 15.0091C12.3775 14.8284 12.6485 "
                       "14.7381 12.9035 14.6166C13.2043 14.4732 13.4886 14.2975 13.7513 14.0926C13.9741 13.9188 "
                       "14.1761 13.7168 14.5801 13.3128L20.5449 7.34795M10.1 15.5876L8.41242 13.9"),
    };
    return drawing;
}

// The match is exact and case-sensitive; any other name, the empty one included, gets the tiles of
// widget5().
QStringList PillIcons::forSystemImage(const QString& systemImage) {
    if (systemImage == QLatin1String("square.and.pencil")) return penNewSquare();
    if (systemImage == QLatin1String("square.and.arrow.up")) return upload();
    return widget5();
}

// Only a whole argument equal to the flag counts, so "-uiPreviewMenusOpen=1" gives false.
bool PillIcons::previewMenusOpen(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("-uiPreviewMenusOpen"));
}

bool PillIcons::previewMenusOpen() {
    // The first call fixes the answer, so it must come after the QCoreApplication is made: before
    // that Qt returns an empty argument list, and false would stick.
    static const bool open = previewMenusOpen(QCoreApplication::arguments());
    return open;
}
