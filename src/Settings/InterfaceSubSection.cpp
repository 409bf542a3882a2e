/*
 * Turns an interface section into its strings and turns a stored name back into a section. Nothing
 * here holds state. rawValue gives the navigation id, title falls back to it for the displayed
 * text, and caseName gives the spelling the editor stores. interfaceSubFromCaseName reverses
 * caseName by running it over the cases in Vocabulary. A new section therefore needs an
 * enumerator, an entry in cases and a branch in the three switches.
 */
#include "InterfaceSubSection.h"

// These texts are ids as well as labels: rewording one changes what an exact lookup by raw value
// accepts. The switch has no default, so a compiler that checks enum switches can report a section
// left out.
QString rawValue(InterfaceSubSection sub) {
    switch (sub) {
    case InterfaceSubSection::screenOrientation: return QStringLiteral("Screen Orientation");
    case InterfaceSubSection::attractScreen: return QStringLiteral("Attract Screen");
    case InterfaceSubSection::startScreen: return QStringLiteral("Start Screen");
    case InterfaceSubSection::digitalHost: return QStringLiteral("Digital Host");
    case InterfaceSubSection::standbyScreen: return QStringLiteral("Standby Screen");
    case InterfaceSubSection::eventAutoStart: return QStringLiteral("Event Auto Start");
    case InterfaceSubSection::disclaimer: return QStringLiteral("Disclaimer");
    case InterfaceSubSection::handsFree: return QStringLiteral("Hands-Free Mode");
    case InterfaceSubSection::lockPin: return QStringLiteral("Lock PIN");
    // This cannot reuse "Start Screen", which startScreen already has; the raw values must differ
    // for a lookup to tell the two apart.
    case InterfaceSubSection::virtualHeader: return QStringLiteral("Header");
    case InterfaceSubSection::virtualBackground: return QStringLiteral("Background");
    case InterfaceSubSection::virtualFullScreen: return QStringLiteral("Full Screen");
    case InterfaceSubSection::virtualStartButton: return QStringLiteral("Start Button");
    }
    // Reached when the value matches no case, such as an integer cast to the enum; the result is a
    // null string.
    return {};
}

// Titles are not unique: virtualHeader and startScreen both give "Start Screen", so a section must
// be looked up by raw value or case name instead.
QString title(InterfaceSubSection sub) {
    if (sub == InterfaceSubSection::virtualHeader) return QStringLiteral("Start Screen");
    return rawValue(sub);
}

QString macDescription(InterfaceSubSection sub) {
    switch (sub) {
    case InterfaceSubSection::screenOrientation: return QStringLiteral("Which way the screen is mounted at the booth.");
    case InterfaceSubSection::attractScreen: return QStringLiteral("The idle screen guests see between sessions.");
    case InterfaceSubSection::startScreen: return QStringLiteral("The first thing a guest sees.");
    case InterfaceSubSection::digitalHost: return QStringLiteral("A host video that guides guests through the booth.");
    case InterfaceSubSection::standbyScreen: return QStringLiteral("Shown while the booth is paused.");
    case InterfaceSubSection::eventAutoStart: return QStringLiteral("Open and close the booth on a schedule.");
    case InterfaceSubSection::disclaimer: return QStringLiteral("Terms guests accept before they start.");
    case InterfaceSubSection::handsFree: return QStringLiteral("Guests start with a wave instead of a tap.");
    case InterfaceSubSection::lockPin: return QStringLiteral("The passcode that opens settings on every device.");
    case InterfaceSubSection::virtualHeader: return QStringLiteral("The first thing guests see: logo, title and subtitle.");
    case InterfaceSubSection::virtualBackground: return QStringLiteral("The page background.");
    case InterfaceSubSection::virtualFullScreen: return QStringLiteral("One image or video for the whole page.");
    case InterfaceSubSection::virtualStartButton: return QStringLiteral("The graphic on the start button.");
    }
    return {};
}

// The strings repeat the enumerators' spelling by hand. Changing one makes a selection stored
// under the old spelling come back as nullopt.
QString caseName(InterfaceSubSection sub) {
    switch (sub) {
    case InterfaceSubSection::screenOrientation: return QStringLiteral("screenOrientation");
    case InterfaceSubSection::attractScreen: return QStringLiteral("attractScreen");
    case InterfaceSubSection::startScreen: return QStringLiteral("startScreen");
    case InterfaceSubSection::digitalHost: return QStringLiteral("digitalHost");
    case InterfaceSubSection::standbyScreen: return QStringLiteral("standbyScreen");
    case InterfaceSubSection::eventAutoStart: return QStringLiteral("eventAutoStart");
    case InterfaceSubSection::disclaimer: return QStringLiteral("disclaimer");
    case InterfaceSubSection::handsFree: return QStringLiteral("handsFree");
    case InterfaceSubSection::lockPin: return QStringLiteral("lockPin");
    case InterfaceSubSection::virtualHeader: return QStringLiteral("virtualHeader");
    case InterfaceSubSection::virtualBackground: return QStringLiteral("virtualBackground");
    case InterfaceSubSection::virtualFullScreen: return QStringLiteral("virtualFullScreen");
    case InterfaceSubSection::virtualStartButton: return QStringLiteral("virtualStartButton");
    }
    return {};
}

// The match is exact and case-sensitive: "lockPin" finds lockPin, while its raw value "Lock PIN"
// gives nullopt, as does an empty name.
std::optional<InterfaceSubSection> interfaceSubFromCaseName(const QString& name) {
    // The search covers what Vocabulary lists, so a section absent from cases is not found even if
    // caseName knows it.
    for (InterfaceSubSection sub : Vocabulary<InterfaceSubSection>::cases)
        if (caseName(sub) == name) return sub;
    return std::nullopt;
}
