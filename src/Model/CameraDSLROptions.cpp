/*
 * Holds the fixed choice lists for a tethered camera's exposure settings. Each list is built on
 * its first call and handed out by const reference, so callers share one copy. The stored texts
 * double as lookup keys for the tables in CanonEOSValues, so a text changed here must change there
 * too.
 */
#include "CameraDSLROptions.h"

namespace CameraDSLROptions {

const QStringList& iso() {
    static const QStringList list = {"100",  "125",  "160",  "200",  "250",  "320",  "400",  "500",
                                     "640",  "800",  "1000", "1250", "1600", "2000", "2500", "3200",
                                     "4000", "5000", "6400", "8000", "10000", "12800"};
    return list;
}

// Runs from long to short exposures: plain numbers are seconds and "1/n" texts are fractions, so
// "4" and "1/4" are different entries.
const QStringList& shutterSpeed() {
    static const QStringList list = {
        "Bulb",  "30",    "25",    "20",    "15",     "13",     "10",     "8",      "6",      "5",     "4",
        "3.2",   "2.5",   "2",     "1.6",   "1.3",    "1",      "0.8",    "0.6",    "0.5",    "0.4",   "0.3",
        "1/4",   "1/5",   "1/6",   "1/8",   "1/10",   "1/13",   "1/15",   "1/20",   "1/25",   "1/30",  "1/40",
        "1/50",  "1/60",  "1/80",  "1/100", "1/125",  "1/160",  "1/200",  "1/250",  "1/320",  "1/400", "1/500",
        "1/640", "1/800", "1/1000", "1/1250", "1/1600", "1/2000", "1/2500", "1/3200", "1/4000"};
    return list;
}

// The decimal is part of the key: "8.0" has a code, while "8" would find none.
const QStringList& aperture() {
    static const QStringList list = {"4.5",  "5.0",  "5.6",  "6.3",  "7.1",  "8.0",  "9.0", "10.0",
                                     "11.0", "13.0", "14.0", "16.0", "18.0", "20.0", "22.0"};
    return list;
}

// The first text of each pair is stored and looked up; the second is only the title.
const OptionList& whiteBalance() {
    static const OptionList list = {
        {QStringLiteral("cloudy"), QStringLiteral("Cloudy")},
        {QStringLiteral("auto"), QStringLiteral("Auto")},
        {QStringLiteral("daylight"), QStringLiteral("Daylight")},
        {QStringLiteral("shade"), QStringLiteral("Shade")},
        {QStringLiteral("tungsten"), QStringLiteral("Tungsten")},
        {QStringLiteral("whiteFluorescent"), QStringLiteral("White Fluorescent Light")},
    };
    return list;
}

}  // namespace CameraDSLROptions
