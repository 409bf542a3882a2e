/*
 * Maps each section of the printing tab to its fixed texts: raw value, panel title, description
 * and case name. Raw value and title differ only in letter case, so they are not interchangeable
 * where text is matched exactly.
 */
#include "PrintingSubSection.h"

QString rawValue(PrintingSubSection sub) {
    // Without a default branch, compilers can warn when a new section lacks a text here; the same
    // holds for the switches below.
    switch (sub) {
    case PrintingSubSection::printingSetup: return QStringLiteral("Printing Setup");
    case PrintingSubSection::printControls: return QStringLiteral("Print Controls");
    case PrintingSubSection::printAdjustments: return QStringLiteral("Print Adjustments");
    }
    // Reached only by a value outside the enumerators, for example one cast from an integer.
    return {};
}

QString title(PrintingSubSection sub) {
    switch (sub) {
    case PrintingSubSection::printingSetup: return QStringLiteral("Printing setup");
    case PrintingSubSection::printControls: return QStringLiteral("Print controls");
    case PrintingSubSection::printAdjustments: return QStringLiteral("Print adjustments");
    }
    return {};
}

QString description(PrintingSubSection sub) {
    switch (sub) {
    case PrintingSubSection::printingSetup: return QStringLiteral("Printer settings stay on this device.");
    case PrintingSubSection::printControls: return QStringLiteral("Limits, auto print and alignment.");
    case PrintingSubSection::printAdjustments: return QStringLiteral("Scale and offset, for fine alignment.");
    }
    return {};
}

QString caseName(PrintingSubSection sub) {
    switch (sub) {
    case PrintingSubSection::printingSetup: return QStringLiteral("printingSetup");
    case PrintingSubSection::printControls: return QStringLiteral("printControls");
    case PrintingSubSection::printAdjustments: return QStringLiteral("printAdjustments");
    }
    return {};
}
