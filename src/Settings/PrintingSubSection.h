#pragma once

#include "Model/Vocabulary.h"

#include <QString>

#include <array>

// The three sections of the printing tab, in the navigation's order. The
// raw value is the navigation row's id and title; fromRaw<PrintingSubSection>
// matches it exactly, and a text that names no section gives none.
enum class PrintingSubSection { printingSetup, printControls, printAdjustments };

template <>
struct Vocabulary<PrintingSubSection> {
    static constexpr std::array cases{PrintingSubSection::printingSetup, PrintingSubSection::printControls,
                                      PrintingSubSection::printAdjustments};
};

// "Printing Setup", "Print Controls", "Print Adjustments".
QString rawValue(PrintingSubSection sub);
// The panel's title: "Printing setup", "Print controls", "Print adjustments".
QString title(PrintingSubSection sub);
// The panel's description under the title.
QString description(PrintingSubSection sub);
// The case's own name ("printingSetup"), which the view's sections go by.
QString caseName(PrintingSubSection sub);
