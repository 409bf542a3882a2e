/*
 * Gives each printer role its raw value and its title. Raw values are part of stored settings
 * keys, so renaming one orphans saved settings.
 */
#include "PrinterRole.h"

QString rawValue(PrinterRole role) {
    switch (role) {
    case PrinterRole::main: return QStringLiteral("main");
    case PrinterRole::secondary: return QStringLiteral("secondary");
    }
    return {};
}

QString title(PrinterRole role) {
    switch (role) {
    case PrinterRole::main: return QStringLiteral("Main Printer");
    case PrinterRole::secondary: return QStringLiteral("Secondary Printer");
    }
    return {};
}
