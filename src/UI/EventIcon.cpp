/*
 * Holds the line icons as path strings and finds them by name. Each catalogue entry pairs a name
 * with a function that builds its strings on request, from literal text and from circle and
 * roundedRect, which format their numbers through numberText. paths walks the list from the front
 * and runs only the matching entry's function, while names walks the same list and runs none. The
 * list is built on first use and shared by later calls.
 */
#include "EventIcon.h"

#include "UI/KitSingleton.h"

#include <cmath>
#include <functional>
#include <utility>

EventIcon& EventIcon::shared() { return kitSingletonInstance<EventIcon>(); }
EventIcon* EventIcon::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<EventIcon>(); }

QString EventIcon::numberText(double value) {
    // The shortest form has just enough digits to read back as the same double, so 0.1 stays
    // "0.1".
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 7 is first written "7" and becomes "7.0"; 1.5 and exponent forms stay as they are. Infinity
    // and NaN contain neither a point nor necessarily an e, so the finite test keeps the suffix
    // off them.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QLatin1String(".0");
    return text;
}

QString EventIcon::circle(double cx, double cy, double r) {
    // Two half arcs are needed because an arc that ends where it starts draws nothing. circle(12,
    // 12, 9) starts at 3, 12, goes 18 to the right and then 18 back.
    return QStringLiteral("M%1 %2 a%3 %3 0 1 0 %4 0 a%3 %3 0 1 0 %5 0z")
        .arg(numberText(cx - r), numberText(cy), numberText(r), numberText(2 * r), numberText(-2 * r));
}

QString EventIcon::roundedRect(double x, double y, double w, double h, double r) {
    // The straight runs are the sides less both corners, so r must be at most half of w and of h
    // or a run turns negative. roundedRect(3, 5, 18, 14, 2) starts at 5, 5 and goes 14 across and
    // 10 down, then the same lengths back with the signs reversed; each corner arc moves by r in
    // both directions.
    return QStringLiteral(
               "M%1 %2 h%3 a%4 %4 0 0 1 %4 %4 v%5 a%4 %4 0 0 1 %6 %4 h%7 a%4 %4 0 0 1 %6 %6 "
               "v%8 a%4 %4 0 0 1 %4 %6z")
        .arg(numberText(x + r), numberText(y), numberText(w - 2 * r), numberText(r), numberText(h - 2 * r),
             numberText(-r), numberText(-(w - 2 * r)), numberText(-(h - 2 * r)));
}

namespace {

using EventIconEntry = std::pair<const char*, std::function<QStringList()>>;

// The literals are plain ASCII, so reading them as Latin-1 keeps every character.
QString ei(const char* text) { return QString::fromLatin1(text); }

// The order here is the order names() returns. Names must stay unique, since paths() stops at the
// first match and a second entry of the same name would never be reached.
const QList<EventIconEntry>& eventIconCatalogue() {
    using I = EventIcon;
    // A function-local static is initialised once even when several threads arrive together, and
    // it is only read afterwards.
    static const QList<EventIconEntry> catalogue = {
        {"back", [] { return QStringList{ei("M15 5l-7 7 7 7")}; }},
        {"next", [] { return QStringList{ei("M9 5l7 7-7 7")}; }},
        {"down", [] { return QStringList{ei("M5 9l7 7 7-7")}; }},
        {"up", [] { return QStringList{ei("M5 15l7-7 7 7")}; }},
        {"dots", [] { return QStringList{ei("M5 12h.01"), ei("M12 12h.01"), ei("M19 12h.01")}; }},
        {"x", [] { return QStringList{ei("M18 6L6 18"), ei("M6 6l12 12")}; }},
        {"arrow", [] { return QStringList{ei("M5 12h14"), ei("M13 18l6-6"), ei("M13 6l6 6")}; }},
        {"arrow-up-right", [] { return QStringList{ei("M7 17L17 7"), ei("M8 7h9v9")}; }},
        {"search", [] { return QStringList{I::circle(10, 10, 7), ei("M21 21l-6-6")}; }},
        {"image",
         [] {
             // The two ridges end on the frame: the first starts at its left edge, x 3, and the
             // second runs 14 + 1 + 3 + 3 = 21, its right edge.
             return QStringList{ei("M15 8h.01"), I::roundedRect(3, 3, 18, 18, 3),
                                ei("M3 16l5-5c.928-.893 2.072-.893 3 0l5 5"),
                                ei("M14 14l1-1c.928-.893 2.072-.893 3 0l3 3")};
         }},
        {"play", [] { return QStringList{ei("M7 4v16l13-8z")}; }},
        {"hand",
         [] {
             // The compiler joins the split literal, so the blank before the break matters: it
             // parts the rotation 0 from "012.5-1.5", which reads as flags 0 and 1 and the end
             // offset 2.5, -1.5.
             return QStringList{ei("M8 12V6a1.5 1.5 0 013 0v5"), ei("M11 10V4.5a1.5 1.5 0 013 0V11"),
                                ei("M14 10V6a1.5 1.5 0 013 0v7a6 6 0 01-6 6h-1a6 6 0 01-5-3l-2-4a1.5 1.5 0 "
                                   "012.5-1.5L8 14")};
         }},
        {"qr",
         [] {
             // The three squares span 3 to 10 and 14 to 21 on each axis; the small marks fill the
             // remaining quarter from 14, 14.
             return QStringList{I::roundedRect(3, 3, 7, 7, 1.5), I::roundedRect(14, 3, 7, 7, 1.5),
                                I::roundedRect(3, 14, 7, 7, 1.5), ei("M14 14h3v3h-3z"), ei("M20 14v.01"),
                                ei("M14 20h.01"), ei("M17 20h4v-3")};
         }},
        {"mail", [] { return QStringList{I::roundedRect(3, 5, 18, 14, 2), ei("M3 7l9 6 9-6")}; }},
        {"message", [] { return QStringList{ei("M21 12a8 8 0 01-11.6 7.1L4 20l1-4.6A8 8 0 1121 12z")}; }},
        {"lock", [] { return QStringList{ei("M7 11V8a5 5 0 0110 0v3"), I::roundedRect(5, 11, 14, 10, 2)}; }},
        {"pause", [] { return QStringList{ei("M9 5v14"), ei("M15 5v14")}; }},
        {"exit",
         [] {
             // The frame is left open from 14, 8 to 14, 16, so the arrow at y 12 passes through
             // the gap.
             return QStringList{ei("M14 8V6a2 2 0 00-2-2H5a2 2 0 00-2 2v12a2 2 0 002 2h7a2 2 0 002-2v-2"),
                                ei("M9 12h12"), ei("M18 9l3 3-3 3")};
         }},
        {"rotate", [] { return QStringList{ei("M21 12a9 9 0 11-3-6.7"), ei("M21 3v6h-6")}; }},
        {"warn", [] { return QStringList{ei("M12 3l10 18H2z"), ei("M12 10v5"), ei("M12 18h.01")}; }},
        {"stop", [] { return QStringList{ei("M8 2h8l6 6v8l-6 6H8l-6-6V8z"), ei("M12 7v6"), ei("M12 16h.01")}; }},
        {"moon", [] { return QStringList{ei("M21 12.8A9 9 0 1111.2 3a7 7 0 009.8 9.8z")}; }},
        {"clock", [] { return QStringList{I::circle(12, 12, 9), ei("M12 7v5l3 2")}; }},
        {"retake",
         [] { return QStringList{ei("M3 12a9 9 0 109-9 9.75 9.75 0 00-6.74 2.74L3 8"), ei("M3 3v5h5")}; }},
        {"boomerang",
         [] {
             // The last two strings are the first two turned by half a circle about 12, 12 (4, 12
             // becomes 20, 12 and 18, 3 becomes 6, 21), so a change to one half needs the same
             // change in the other.
             return QStringList{ei("M4 12a8 8 0 0113.7-5.6"), ei("M18 3v4h-4"), ei("M20 12a8 8 0 01-13.7 5.6"),
                                ei("M6 21v-4h4")};
         }},
        {"link",
         [] {
             // In the last string a second arc follows the first without its own letter: after the
             // end offset -7.127, 0 the numbers from 4.972 on are read as another "a".
             return QStringList{ei("M9 15l6-6"), ei("M11 6l.463-.536a5 5 0 017.071 7.072L18 13"),
                                ei("M13 18l-.397.534a5.068 5.068 0 01-7.127 0 4.972 4.972 0 010-7.071L6 11")};
         }},
        {"copy",
         [] {
             // The rear sheet starts on the front sheet's top edge at 16, 8 and stops on its left
             // edge at 8, 16. Strokes hide nothing, so the covered corner has to be left out.
             return QStringList{I::roundedRect(8, 8, 12, 12, 2),
                                ei("M16 8V6a2 2 0 00-2-2H6a2 2 0 00-2 2v8a2 2 0 002 2h2")};
         }},
        {"printer",
         [] {
             // The body's outline stops at x 17 and x 7, the sides of the paper drawn by the
             // rounded rectangle, so no line crosses the sheet.
             return QStringList{ei("M17 17h2a2 2 0 002-2v-4a2 2 0 00-2-2H5a2 2 0 00-2 2v4a2 2 0 002 2h2"),
                                ei("M17 9V5a2 2 0 00-2-2H9a2 2 0 00-2 2v4"), I::roundedRect(7, 13, 10, 8, 2)};
         }},
        {"eye",
         [] {
             // Each "s" mirrors the control point before it, which keeps the lids smooth at 12, 18
             // and 12, 6; the last curve ends at the start, 21, 12.
             return QStringList{I::circle(12, 12, 2),
                                ei("M21 12c-2.4 4-5.4 6-9 6s-6.6-2-9-6c2.4-4 5.4-6 9-6s6.6 2 9 6")};
         }},
        {"share",
         [] {
             return QStringList{ei("M4 17v2a2 2 0 002 2h12a2 2 0 002-2v-2"), ei("M7 9l5-5 5 5"), ei("M12 4v12")};
         }},
        {"download",
         [] {
             // Tray and shaft are the same as in "share"; only the head differs, with its tip at y
             // 16 instead of y 4.
             return QStringList{ei("M4 17v2a2 2 0 002 2h12a2 2 0 002-2v-2"), ei("M7 11l5 5 5-5"),
                                ei("M12 4v12")};
         }},
        {"sliders",
         [] {
             // Each track is cut where its knob sits: the knob at x 14 with radius 2 covers 12 to
             // 16, so the lines run from 4 to 12 and from 16 to 20. Moving a knob means changing
             // both of its lines.
             return QStringList{I::circle(14, 6, 2),  ei("M4 6h8"),    ei("M16 6h4"),
                                I::circle(8, 12, 2),  ei("M4 12h2"),   ei("M10 12h10"),
                                I::circle(17, 18, 2), ei("M4 18h11"),  ei("M19 18h1")};
         }},
        {"info", [] { return QStringList{I::circle(12, 12, 9), ei("M12 8h.01"), ei("M11 12h1v4h1")}; }},
        {"drop", [] { return QStringList{ei("M12 3s6 6 6 10a6 6 0 01-12 0c0-4 6-10 6-10z")}; }},
        {"camera",
         [] {
             return QStringList{ei("M5 7h1a2 2 0 002-2a1 1 0 011-1h6a1 1 0 011 1a2 2 0 002 2h1a2 2 0 012 2v9a2 2 "
                                   "0 01-2 2H5a2 2 0 01-2-2V9a2 2 0 012-2"),
                                I::circle(12, 13, 3)};
         }},
        {"spark", [] { return QStringList{ei("M12 3l2 6 6 2-6 2-2 6-2-6-6-2 6-2z")}; }},
        {"grid",
         [] {
             return QStringList{I::roundedRect(4, 4, 6, 6, 1.5), I::roundedRect(14, 4, 6, 6, 1.5),
                                I::roundedRect(4, 14, 6, 6, 1.5), I::roundedRect(14, 14, 6, 6, 1.5)};
         }},
        {"monitor", [] { return QStringList{I::roundedRect(3, 4, 18, 12, 2), ei("M8 20h8"), ei("M12 16v4")}; }},
        {"calendar",
         [] {
             return QStringList{I::roundedRect(4, 5, 16, 16, 2), ei("M16 3v4"), ei("M8 3v4"), ei("M4 11h16")};
         }},
        {"user", [] { return QStringList{I::circle(12, 7, 4), ei("M6 21v-2a4 4 0 014-4h4a4 4 0 014 4v2")}; }},
        {"briefcase",
         [] {
             return QStringList{I::roundedRect(3, 7, 18, 13, 2), ei("M8 7V5a2 2 0 012-2h4a2 2 0 012 2v2"),
                                ei("M3 13a20 20 0 0018 0")};
         }},
        {"logout",
         [] {
             // The same open frame as "exit"; here the shaft and one barb form a single stroke and
             // the other barb is drawn from the tip.
             return QStringList{ei("M14 8V6a2 2 0 00-2-2H5a2 2 0 00-2 2v12a2 2 0 002 2h7a2 2 0 002-2v-2"),
                                ei("M9 12h12l-3-3"), ei("M21 12l-3 3")};
         }},
        {"plus", [] { return QStringList{ei("M12 5v14"), ei("M5 12h14")}; }},
        {"minus", [] { return QStringList{ei("M5 12h14")}; }},
        {"check", [] { return QStringList{ei("M5 12l5 5 9-10")}; }},
        {"doc",
         [] { return QStringList{ei("M7 3h8l4 4v14H7z"), ei("M15 3v4h4"), ei("M10 12h6"), ei("M10 16h6")}; }},
        {"chart", [] { return QStringList{ei("M4 20V10"), ei("M10 20V4"), ei("M16 20v-8"), ei("M22 20H2")}; }},
        {"users",
         [] {
             return QStringList{I::circle(9, 7, 3.5), ei("M3 21v-1a5 5 0 015-5h2a5 5 0 015 5v1"),
                                I::circle(17, 8, 2.5), ei("M17 14a4 4 0 014 4v1")};
         }},
        {"trash",
         [] {
             // The bin's sides start at 5, 7 and end at 19, 7, both on the lid line drawn at y 7
             // by the first string.
             return QStringList{ei("M4 7h16"), ei("M10 11v6"), ei("M14 11v6"),
                                ei("M5 7l1 12a2 2 0 002 2h8a2 2 0 002-2l1-12"),
                                ei("M9 7V4a1 1 0 011-1h4a1 1 0 011 1v3")};
         }},
    };
    return catalogue;
}

}  // namespace

QStringList EventIcon::paths(const QString& name) {
    // The comparison is case-sensitive, and the strings are built only once a name matches.
    for (const EventIconEntry& entry : eventIconCatalogue())
        if (name == QLatin1String(entry.first)) return entry.second();
    return {};
}

QStringList EventIcon::names() {
    QStringList names;
    for (const EventIconEntry& entry : eventIconCatalogue()) names.append(QString::fromLatin1(entry.first));
    return names;
}
